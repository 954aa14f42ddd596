// The four encounters' opening (set-up, trigger wait, approach, appearance)
// as one family: every member row of the generated table through the
// function map, each encounter's values typed here from its tables, the set-up
// memory-diff checked, and one walk per encounter from its set-up to the
// struggle's first handler.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/event_overlay/section_038_rows.h"
#include "velquora/section_011.h"
#include "velquora/section_153.h"
#include "velquora/section_017.h"
#include "velquora/section_014.h"

namespace {

using namespace scene38_test;

// Turns an offset inside the module into an address by adding the fixture's base. The tables below
// keep most of their module data in this form, so a value can be compared with a word in memory,
// or written to, without further sums.
constexpr uint32_t M(uint32_t offset) { return base + offset; }

// A bank entry's word, and its loaded address, tell its bank and entry apart.
constexpr uint32_t entry_word(uint32_t bank, uint32_t entry) { return (bank << 12) | (entry << 4); }
// For example bank 770 (0x302), entry 38 (0x26) gives 0x80730226, while entry_word(770, 6) gives
// 0x302060. Both forms stay unique only for entries below 256: a larger entry would run into the
// bank's digits and two different pairs could then share one value.
constexpr uint32_t loaded(uint32_t bank, uint32_t entry) { return 0x80700000u + 0x100u * bank + entry; }

// The state expected of one object after its encounter's set-up has run once. Rows are filled by
// position, so a changed field order changes the meaning of the tables, often without a compile
// error. Several fields have a value that means the test does not look at that part at all.
struct Obj {
    uint32_t sort_key, bank, entry;
    uint32_t model;      // +0x40: entry_word of the second bank entry, or 0 (left)
    // Used as a mask, not as the full value: the test asks that these bits are set in the record's
    // word at +0x24 and lets the other bits be anything.
    uint32_t or_bits;
    uint32_t display;    // +0x30
    // The base fixture seeds those four source bytes with 0xA1 to 0xA4, so a copy shows up as that
    // run and cannot be mistaken for a colour written from a table.
    bool f32_colour;     // +0x4C..+0x4F copied from game_state +0xF32
    // The pair {3, 1} with bytes {0xFF} checks the single byte at +0x4B, because the first
    // expected byte belongs to +0x48 + first and not to +0x48. A count of 0 checks none.
    int first, count;    // colour bytes written from +0x48 + first
    uint8_t bytes[8];
    int visible;         // -1: left as created
    int yaw;             // -1: left
    // When set, the three floats from +0x18 are expected to be 10.0 after the set-up.
    bool scaled;
};

// One encounter's handler addresses, data addresses and expected values, filled by position.
// Nearly all of the members are plain uint32_t, so two swapped values would still compile; the
// tests that compare handlers or flags are what would notice.
struct Enc {
    uint32_t setup, wait, approach, appearance, scatter;
    std::vector<Obj> objects;
    // An entry of bank 770. The set-up is expected to leave that entry's loaded address in the
    // task's word at +0x74, and the wait clears the word again when the trigger fires.
    uint32_t collision_entry;
    // True for the first encounter alone: its set-up writes 1 to the task's +0x94 and 0 to +0x96.
    // The other three set-ups must leave both halfwords as they find them.
    bool e1_stores;
    // The trigger is a flag number from 301 to 304. The second value is an index into the
    // encounter's objects: the object that the wait moves to the spot, the circle shows, the
    // fade-in brightens and the face-off fades away again.
    uint32_t trigger, fade;
    // The spot's x and z, with y taken as 0. The fade object, the spot glow, the placed opponent
    // and several camera targets are checked against this one pair.
    float sx, sz;
    // Four bytes expected from game_state +0x204 and three from +0x208 once the trigger has fired.
    // The eighth byte, +0x20B, has no value here because the wait must not touch it.
    uint8_t colour_a[4], colour_b[3];
    uint32_t fraction;
    // What the approach hands on: the tag and number of its camera request, the first argument of
    // the opponent's spawn, and the address of the module word in which the spawned task is kept
    // for the later states.
    uint32_t tag, tag_number, type, word;
    uint32_t glow_y;
    // Flag 307 to 310, which the hand-over names to the fight and the following wait looks for.
    // The last member is not a task state but the routine that moves the props; the waiting states
    // run it too, as the counters at +0x90 and +0x92 show.
    uint32_t fight_flag, hand_over, wait_won, victory, props;
    uint32_t return_camera, return_fraction, return_tag, return_number, wait_312, final_state;
    // The two states between the struggle and the fight, and the face-off's camera tag, camera
    // number and sound. The second point is the address of three floats to which the opponent is
    // sent on the face-off's frame 20.
    uint32_t face_off, fight_start, face_tag, face_number, face_sound, second_point;
    uint32_t face_x, face_z, effect_x, effect_z, effect_w2;  // module doubles (0: the literal -128.0 / 150.0 below) and float
};

constexpr uint32_t sec11_a = 0xC017AF38, sec11_b = 0xC017AF90;
// Display words in module data are stored with bit 30 set, so an address such as 0x80258000 is
// expected as 0xC0258000. The two section 11 words above are typed with that bit already in them.
constexpr uint32_t disp(uint32_t offset) { return (base + offset) | 0x40000000; }

// The row order matters beyond this table: the struggles and victories tables use the same index,
// the triggers run 301 to 304 and the fight flags 307 to 310 along it, and several expected values
// are worked out as 10 * (n + 1) or 100 * (n + 1).
const Enc encounters[] = {
    {0x8024A610, 0x8024ABC0, 0x8024ACD8, 0x8024AF30, 0x8024B0E0,
     {{0x80000900, 770, 6, 0, 0x500, disp(0x184F8), true, 3, 1, {0xFF}, -1, -1, false},
      {0x80000900, 770, 14, 0, 0x400, sec11_a, true, 0, 0, {}, 0, -1, false},
      {0x80000900, 770, 42, 0, 0x400, sec11_a, true, 0, 0, {}, 0, -1, false},
      {0x80000900, 770, 22, 0, 0x400, sec11_b, true, 0, 0, {}, -1, -1, false},
      {0x80000600, 770, 30, loaded(770, 38), 0x4100, disp(0x18598), false, 0, 8, {0, 0xB4, 0xFF, 0x80, 0, 0, 0xFF, 0xFF}, 0, -1, false},
      {0x80000900, 770, 45, 0, 0x100, disp(0x18640), false, 0, 4, {0, 0, 0, 0xFF}, 1, 0x1000, false},
      {0x80000300, 3, 1, 0, 0x60100, disp(0x18690), false, 0, 4, {0xFF, 0xFF, 0xFF, 0}, 0, -1, true}},
     7, true, 301, 6, -128.0f, 150.0f, {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0xC0, 0xFF},
     M(0x1C6C4), M(0x1C4AC), 653, 251, 0x8025DDE0, M(0x1C6D8),
     307, 0x8024BB18, 0x8024BB68, 0x8024BBD4, 0x8024CEA0, 0x8024C3BC, M(0x1C734), M(0x1C610), 1201, 0x8024C560, 0x8024C5A8,
     0x8024B7A8, 0x8024B96C, M(0x1C4E8), 899, 550, M(0x184E8), 0, M(0x1C6F8), 0, M(0x1C700), M(0x1C708)},
    {0x8024D030, 0x8024D650, 0x8024D768, 0x8024D9B8, 0x8024DB60,
     {{0x80000900, 770, 8, 0, 0x500, disp(0x18780), true, 3, 1, {0xFF}, -1, -1, false},
      {0x80000900, 770, 15, 0, 0x400, sec11_a, true, 0, 0, {}, 0, -1, false},
      {0x80000900, 770, 21, 0, 0x400, sec11_b, true, 0, 0, {}, -1, -1, false},
      {0x80000900, 770, 39, loaded(760, 12), 0x4100, disp(0x18820), false, 3, 5, {0xFF, 0, 0, 0xFF, 0xFF}, -1, -1, false},
      {0x80000600, 770, 40, loaded(760, 12), 0x4100, disp(0x18820), false, 3, 5, {0xFF, 0, 0, 0xFF, 0xFF}, 0, -1, false},
      {0x80000600, 770, 41, loaded(760, 12), 0x4100, disp(0x18820), false, 3, 5, {0x80, 0, 0, 0xFF, 0xFF}, 0, -1, false},
      {0x80000900, 770, 45, 0, 0x100, disp(0x188C0), false, 0, 4, {0, 0, 0, 0xFF}, -1, 0x800, false},
      {0x80000300, 3, 1, 0, 0x60100, disp(0x18910), false, 0, 4, {0xFF, 0xFF, 0xFF, 0}, 0, -1, true}},
     9, false, 302, 7, -143.0f, -130.0f, {0xFF, 0xFF, 0xF0, 0xFF}, {0xFF, 0x00, 0x00},
     M(0x1C944), M(0x1C79C), 605, 250, 0x8025DDF0, M(0x1C968),
     308, 0x8024E598, 0x8024E5E8, 0x8024E654, 0x8024F294, 0x8024EE8C, M(0x1C9EC), M(0x1C908), 1160, 0x8024F030, 0x8024F078,
     0x8024E230, 0x8024E3F0, M(0x1C7E0), 852, 549, M(0x18770), M(0x1C9A0), M(0x1C9A8), M(0x1C9B0), M(0x1C9B8), M(0x1C9C0)},
    {0x8024F4F0, 0x8024FB5C, 0x8024FC74, 0x8024FEC4, 0x8025006C,
     {{0x80000900, 770, 10, 0, 0x500, disp(0x189A0), true, 3, 1, {0xFF}, -1, -1, false},
      {0x80000900, 770, 16, 0, 0x400, sec11_a, true, 0, 0, {}, 0, -1, false},
      {0x80000900, 770, 43, 0, 0x400, sec11_a, true, 0, 0, {}, 0, -1, false},
      {0x80000900, 770, 23, 0, 0x400, sec11_b, true, 0, 0, {}, -1, -1, false},
      {0x80000600, 770, 19, loaded(760, 19), 0x4100, disp(0x18A40), false, 0, 8, {0x14, 0x14, 0xFF, 0x80, 0, 0, 0xFF, 0xFF}, 0, -1, false},
      {0x80000600, 770, 25, loaded(760, 17), 0x4100, disp(0x18A40), false, 0, 8, {0xFF, 0x64, 0xAA, 0xCC, 0, 0, 0xFF, 0xFF}, 0, -1, false},
      {0x80000900, 770, 45, 0, 0x100, disp(0x18AE8), false, 0, 4, {0, 0, 0, 0xFF}, 1, 0, false},
      {0x80000300, 3, 1, 0, 0x60100, disp(0x18B38), false, 0, 4, {0xFF, 0xFF, 0xFF, 0}, 0, -1, true}},
     11, false, 303, 7, 125.0f, -142.0f, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xC8, 0x00},
     M(0x1CBF8), M(0x1CA40), 617, 252, 0x8025DE00, M(0x1CC20),
     309, 0x80250A98, 0x80250AE8, 0x80250B54, 0x80251750, 0x80251350, M(0x1CC9C), M(0x1CBB8), 1170, 0x802514F4, 0x8025153C,
     0x80250730, 0x802508F0, M(0x1CA88), 866, 551, M(0x18990), M(0x1CC58), M(0x1CC60), M(0x1CC68), M(0x1CC70), M(0x1CC78)},
    {0x80251820, 0x80251E6C, 0x80251F80, 0x802521D0, 0x80252378,
     {{0x80000900, 770, 4, 0, 0x500, disp(0x18BE0), true, 3, 1, {0xFF}, -1, -1, false},
      {0x80000900, 770, 13, 0, 0x400, sec11_a, true, 0, 0, {}, 0, -1, false},
      {0x80000600, 770, 44, 0, 0x500, disp(0x18C30), true, 3, 1, {0x60}, 0, -1, false},
      {0x80000900, 770, 24, 0, 0x400, sec11_b, true, 0, 0, {}, -1, -1, false},
      {0x80000600, 770, 17, loaded(770, 18), 0x4100, disp(0x18C80), false, 0, 8, {0x96, 0x64, 0xFF, 0x80, 0, 0, 0xFF, 0xFF}, 0, -1, false},
      {0x80000600, 770, 20, loaded(770, 18), 0x4100, disp(0x18C80), false, 0, 8, {0xC8, 0xFF, 0xC8, 0x4C, 0, 0, 0xFF, 0xFF}, 0, -1, false},
      {0x80000900, 770, 45, 0, 0x100, disp(0x18D28), false, 0, 4, {0, 0, 0, 0xFF}, -1, 0x1800, false},
      {0x80000300, 3, 1, 0, 0x60100, disp(0x18D78), false, 0, 4, {0xFF, 0xFF, 0xFF, 0}, 0, -1, true}},
     5, false, 304, 7, 150.0f, 125.0f, {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0xFF, 0x00},
     M(0x1CEA8), M(0x1CCF0), 604, 253, 0x8025DE10, M(0x1CED0),
     310, 0x80252DBC, 0x80252E0C, 0x80252E78, 0x80253A80, 0x80253680, M(0x1CF4C), M(0x1CE68), 1157, 0x80253824, 0x8025386C,
     0x80252A54, 0x80252C14, M(0x1CD38), 853, 552, M(0x18BD0), M(0x1CF08), M(0x1CF10), M(0x1CF18), M(0x1CF20), M(0x1CF28)},
};

// The struggle: what the four encounters' tables give.
struct Struggle {
    // The four states after the scatter follow each other as orbit, close-in, circle and fade-in.
    // The pulse is no state of its own: it is called with the task and its object array, and the
    // states run it once a frame, which its counter at +0x96 shows.
    uint32_t pulse, orbit, close_in, circle, fade_in;
    // Offsets from game_state of the two colour bytes that swing. Both fall within the seven bytes
    // the wait wrote on the trigger's frame.
    uint32_t pulse_byte[2];
    uint32_t pulse_amp[2], pulse_centre[2];  // module doubles (0: E2's literal 24.0 and 216.0)
    uint32_t scatter_x, scatter_z;           // module doubles (0: E1's literal -128.0)
    // Address of three floats, the goal given to the opponent at the end of the close-in. The test
    // finds them in the opponent task from +0x98.
    uint32_t point;
    // The index of the object that disappears when the fade object reaches its switch; the list
    // after it names the objects that appear on the same frame.
    uint32_t hidden;
    std::vector<uint32_t> shown;
    float camera[4][3];
    // Split in two when written: the first 15 bytes go to game_state +0xF20 and the last four to
    // +0xF32, the bytes some of the set-ups copy into their objects.
    uint8_t environment[19];
    // Expected at game_state +0x2A0. Its neighbour at +0x29C is 5.0 for all four encounters and is
    // therefore typed in the test and not here.
    float environment_2a0;
    uint32_t face_off;
};

// Rows stand in the order of the encounters table, since the tests take encounters[n] and
// struggles[n] together. The scatter, which begins the struggle, is kept in the other table.
const Struggle struggles[] = {
    {0x8024CCC4, 0x8024B2A4, 0x8024B368, 0x8024B444, 0x8024B524, {0x205, 0x209}, {M(0x1C748), M(0x1C758)}, {M(0x1C750), M(0x1C760)},
     0, M(0x1C6F0), M(0x184DC), 5, {2, 4}, {{0.6f, 0.0f, 22}, {0.0f, -0.4f, 0}, {-0.3f, 0.0f, -34}, {0.0f, 0.0f, -34}},
     {1, 1, 1, 90, 160, 255, 216, 131, 72, 220, 220, 255, 60, 125, 0, 0, 0, 0, 185}, 200.0f, 0x8024B7A8},
    {0x8024F0B0, 0x8024DD20, 0x8024DDE4, 0x8024DEC4, 0x8024DFA8, {0x206, 0x208}, {0, M(0x1C9F0)}, {0, M(0x1C9F8)},
     M(0x1C990), M(0x1C998), M(0x18764), 6, {4, 5}, {{-0.2f, -0.4f, 0}, {-0.2f, -0.4f, 0}, {0.4f, 0.1f, -22}, {0.4f, 0.1f, -22}},
     {100, 50, 0, 255, 80, 20, 226, 131, 50, 255, 150, 0, 226, 125, 20, 0, 0, 0, 185}, 1800.0f, 0x8024E230},
    {0x80251574, 0x8025022C, 0x802502F0, 0x802503CC, 0x802504AC, {0x206, 0x208}, {M(0x1CCA0), M(0x1CCB0)}, {M(0x1CCA8), M(0x1CCB8)},
     M(0x1CC48), M(0x1CC50), M(0x18984), 6, {4, 5, 2}, {{0.6f, 0.0f, 22}, {0.0f, -0.4f, 0}, {-0.3f, 0.0f, -34}, {0.0f, 0.0f, -34}},
     {0, 0, 1, 160, 255, 160, 30, 90, 45, 255, 255, 255, 0, 138, 184, 0, 0, 0, 185}, 200.0f, 0x80250730},
    {0x802538A4, 0x80252538, 0x802525FC, 0x802526DC, 0x802527C0, {0x206, 0x209}, {M(0x1CF50), M(0x1CF60)}, {M(0x1CF58), M(0x1CF68)},
     M(0x1CEF8), M(0x1CF00), M(0x18BC4), 6, {4, 5, 2}, {{-0.02f, -0.15f, 0}, {-0.02f, -0.15f, 0}, {-0.02f, -0.15f, 0}, {-0.02f, -0.15f, 0}},
     {50, 62, 30, 1, 110, 1, 6, 131, 246, 200, 200, 200, 15, 81, 192, 0, 0, 0, 185}, 200.0f, 0x80252A54},
};

constexpr uint32_t spot_glow_descriptor = 0x802408F0 + 0x184B4;
constexpr uint32_t part_glow_descriptor = 0x802408F0 + 0x184C8;
// The word expected at +0x30 of every opponent record, first when the appearance places the
// opponent and again at the end of the circle. Unlike the props' words it has bit 30 clear.
constexpr uint32_t opponent_display = 0x8017BAD8;

// Base of the fixtures in this file. It lays out the banks, the module numbers and the player and
// camera records an encounter reads, and replaces three section 11 functions with fakes, so that
// loaded addresses are predictable and an opponent exists only when a test supplies one.
class Scene38Encounter : public Scene38Test {
protected:
    // The order counts in two places: the parent fixture goes first because memory and the pools
    // come from it, and the floats are written after the doubles because some of them share
    // addresses.
    void SetUp() override {
        Scene38Test::SetUp();
        // The entry counts are the highest entry used plus one: 45 in bank 770, 19 in bank 760 and
        // 1 in bank 3. A new table row with a higher entry needs a larger bank here.
        bank(770, 46);
        bank(760, 20);
        bank(3, 2);
        // Four different values, so that a set-up which copied the bytes in the wrong order, or
        // copied one of them four times, would not match.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0xA1 + i));
        // The glow tasks idle where they are created: their own handlers are other sets of tests'.
        data.task_descriptor(spot_glow_descriptor, 0x390, 20, m38::walkup_idle);
        // The ids 0x390 and 0x391 are how the tests later pick a spot glow or a part glow out of
        // the parent's list of children.
        data.task_descriptor(part_glow_descriptor, 0x391, 20, m38::walkup_idle);
        // The module doubles the handlers aim with (E1's literal -128.0 where its table says so).
        for (uint32_t o = 0x1C6C8; o <= 0x1C6E8; o += 8) data.f64(base + o, 10.0);
        // Encounter n gets 10 * (n + 1) in all of its own doubles, 20.0 for the second. A handler
        // that read a neighbour's block would therefore aim at a visibly different point.
        for (uint32_t o = 0x1C948; o <= 0x1C988; o += 8) data.f64(base + o, 20.0);
        for (uint32_t o = 0x1CC00; o <= 0x1CC40; o += 8) data.f64(base + o, 30.0);
        for (uint32_t o = 0x1CEB0; o <= 0x1CEF0; o += 8) data.f64(base + o, 40.0);
        // Has to stay after the four loops of doubles. Each glow_y lies inside one of those
        // ranges, the first at 0x1C6D8 between 0x1C6C8 and 0x1C6E8, so a double written later
        // would replace the 6.5 that the appearance test expects.
        for (const Enc& e : encounters) {
            data.f32(e.fraction, 0.5f);
            data.f32(e.glow_y, 6.5f);
        }
        // The game state points at an object and the object's word at +0x2C points at its record,
        // so both links are needed before a handler can reach the player's position and yaw. The
        // camera below is linked in the same way.
        mem.write_u32(gs + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player_record);
        mem.write_u32(gs + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        mem.write_u32(gs + 0x44, parent);  // the layer-3 parent of the glow tasks
        // Loaded bank entries: an address that encodes (bank, entry).
        entry_address = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                                     velquora::section_11::get_bank_entry_address);
        // The bank arrives in r4, the entry in r5 and the result leaves in r2. Because the address
        // is computed from both, a wrong bank or entry shows in the value a set-up stores.
        entry_address->on_call([](uint8_t*, zephr_context* x) {
            x->r2 = static_cast<int32_t>(loaded(static_cast<uint32_t>(x->r4), static_cast<uint32_t>(x->r5)));
        });
        resolve = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::resolve_bank_entry_address_address,
                                                               velquora::section_11::resolve_bank_entry_address);
        // This variant returns nothing: it stores the address where r5 points, and so takes its
        // bank and entry one register later than the fake above.
        resolve->on_call([](uint8_t* rdram, zephr_context* x) {
            zephr::store_u32(rdram, static_cast<uint32_t>(x->r5),
                             loaded(static_cast<uint32_t>(x->r6), static_cast<uint32_t>(x->r7)));
        });
        // No behaviour is set here. Each test that needs an opponent scripts the returned task, or
        // leaves the fake alone and writes the encounter's word itself.
        opponents = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::spawn_task_from_table_83300_address,
                                                                 velquora::section_11::spawn_task_from_table_83300);
    }
    // The fakes go in the reverse order of their creation and before the parent is torn down,
    // while the memory and functions they were laid over still exist.
    void TearDown() override {
        opponents.reset();
        resolve.reset();
        entry_address.reset();
        Scene38Test::TearDown();
    }
    // Makes a bank and then gives each entry a word that names its bank and index, so that a test
    // can read back from an object which entry it was drawn from.
    void bank(uint32_t b, uint32_t entries) {
        write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), entries);
        // Two steps lead to the entry words: the table at 0x80171CEC holds one pointer per bank,
        // and the second word of what it points to is the address of the entries. Bank 3's pointer
        // is at 0x80171CF8.
        const uint32_t words = mem.u32(mem.u32(0x80171CEC + 4 * b) + 4);
        for (uint32_t i = 0; i < entries; ++i) mem.write_u32(words + 4 * i, entry_word(b, i));
    }
    // A task that ran its set-up.
    uint32_t built(const Enc& e) {
        // The set-up is called directly and not through a frame of the task walk. The task is then
        // in the wait, and a test can call any later state on it without running those in between.
        const uint32_t t = spawn(e.setup);
        call_state(e.setup, t);
        return t;
    }
    // Uses the game's own arctangent with the floats passed as raw bits, so the tests check which
    // two differences a handler aims with and leave the accuracy of the arctangent itself out of
    // it.
    float atan_of(float dx, float dz) {
        return static_cast<float>(call(velquora::section_6::atan2_13bit_address, {std::bit_cast<uint32_t>(dx),
                                                                                  std::bit_cast<uint32_t>(dz)}).v0);
    }
    // An opponent task that can move (spawn_task_from_table_83300 sets the bit) with `parts` objects.
    testbench::SceneActor opponent(uint16_t parts) {
        testbench::SceneActor a = actor(m38::walkup_idle, parts);
        // Bit 2 of the halfword at +0x28 marks a task as able to move. Without it the appearance
        // waits for ever, the close-in makes no part glows and the face-off falls back to an angle
        // of -1.
        mem.write_u16(a.task + 0x28, static_cast<uint16_t>(mem.u16(a.task + 0x28) | 2));
        return a;
    }
    // An encounter task after its set-up, with a movable opponent of `parts` objects in its word.
    std::pair<uint32_t, testbench::SceneActor> staged(const Enc& e, uint16_t parts) {
        const uint32_t t = built(e);
        testbench::SceneActor opp = opponent(parts);
        // Puts the opponent where the approach would have stored it. A struggle or face-off state
        // can then be tested without the camera approach and the spawn that normally come first.
        mem.write_u32(e.word, opp.task);
        return {t, opp};
    }
    std::unique_ptr<testbench::PatchedEntryFake> entry_address, resolve, opponents;
};

// Collects the handlers named in this file's tables and compares them with the generated rows in
// both directions, so a row that is missing and a row that is too many both fail.
TEST_F(Scene38Encounter, TheTableHoldsEveryMemberOnceAndEachIsInTheFunctionMap) {
    std::set<uint32_t> expected;
    for (const Enc& e : encounters) {
        // Twelve addresses for each of the four encounters, three end states, eight victory poses
        // and orbits and five struggle handlers for each encounter make 48 + 3 + 8 + 20 = 79. The
        // props routines are left out, so a row for one of them would fail the comparison.
        expected.insert({e.setup, e.wait, e.approach, e.appearance, e.hand_over, e.wait_won, e.return_camera, e.wait_312,
                         e.face_off, e.fight_start, e.victory, e.scatter});
        if (e.final_state != 0x8024C5A8) expected.insert(e.final_state);  // E1's end is an empty state
    }
    // The victory poses and orbits.
    expected.insert({0x8024BD1C, 0x8024BF7C, 0x8024E79C, 0x8024EA0C, 0x80250C9C, 0x80250F04, 0x80252FC0, 0x80253220});
    for (const Struggle& g : struggles) expected.insert({g.pulse, g.orbit, g.close_in, g.circle, g.fade_in});
    std::set<uint32_t> rows;
    for (const auto& row : velquora::event_overlay::section_38::encounter) {
        // The insertion reports false for an address already seen. Without this check a repeated
        // row would vanish in the set and the final comparison would still pass.
        EXPECT_TRUE(rows.insert(row.address).second) << std::hex << row.address;
        EXPECT_NE(zephr::get_function(static_cast<int32_t>(row.address)), nullptr);
    }
    EXPECT_EQ(rows, expected);
}

TEST_F(Scene38Encounter, EachSetUpBuildsItsObjectsWithTheirBanksDrawWordsAndColours) {
    for (const Enc& e : encounters) {
        SCOPED_TRACE(e.setup);
        const uint32_t t = spawn(e.setup);
        // The value 9 makes every store visible. The halfwords at +0x90 and +0x92 must come back
        // as 0, while +0x94 and +0x96 must still be 9 unless the encounter is the first.
        mem.write_u16(t + 0x94, 9);
        mem.write_u16(t + 0x96, 9);
        mem.write_u16(t + 0x90, 9);
        mem.write_u16(t + 0x92, 9);
        call_state(e.setup, t);
        EXPECT_EQ(handler(t), e.wait);
        // Stops the test when the count is wrong, since the loop below would otherwise follow
        // object pointers that the set-up never made.
        ASSERT_EQ(object_count(t), e.objects.size());
        for (uint32_t i = 0; i < e.objects.size(); ++i) {
            SCOPED_TRACE(i);
            const Obj& o = e.objects[i];
            const uint32_t r = scenery(t, i);
            EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), o.sort_key);
            EXPECT_EQ(mem.u32(r + 0x28), entry_word(o.bank, o.entry));
            if (o.model != 0) {
                EXPECT_EQ(mem.u32(r + 0x40), o.model);
            }
            EXPECT_EQ(mem.u32(r + 0x24) & o.or_bits, o.or_bits);
            EXPECT_EQ(mem.u32(r + 0x30), o.display);
            if (o.f32_colour) {
                for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mem.u8(r + 0x4C + k), 0xA1 + k);
            }
            // Reads from +0x48 + first but compares with bytes[k] counted from 0. With first 3 and
            // count 5, as in the second encounter, the bytes checked run from +0x4B to +0x4F.
            for (int k = 0; k < o.count; ++k) EXPECT_EQ(mem.u8(r + 0x48 + static_cast<uint32_t>(o.first + k)), o.bytes[k]) << k;
            if (o.visible >= 0) {
                EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), o.visible);
            }
            if (o.yaw >= 0) {
                EXPECT_EQ(mem.u16(r + 0x12), o.yaw);
            }
            if (o.scaled) {
                for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(r + 0x18 + 4 * k), 10.0f);
            }
        }
        // Only the first encounter's object 4 has its position checked here, so the three
        // coordinates are typed in place and have no field in the table.
        if (e.setup == 0x8024A610) {
            EXPECT_EQ(mem.f32(scenery(t, 4) + 4), -152.0f);
            EXPECT_EQ(mem.f32(scenery(t, 4) + 8), 0.0f);
            EXPECT_EQ(mem.f32(scenery(t, 4) + 0xC), 148.0f);
        }
        // Compared as a whole word: after the set-up the collision bit 0x800 is set and no other
        // bit of the task's flags is.
        EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
        EXPECT_EQ(mem.u32(t + 0x74), loaded(770, e.collision_entry));
        EXPECT_EQ(mem.u16(t + 0x90), 0);
        EXPECT_EQ(mem.u16(t + 0x92), 0);
        EXPECT_EQ(mem.u16(t + 0x94), e.e1_stores ? 1 : 9) << "pulse_step";
        EXPECT_EQ(mem.u16(t + 0x96), e.e1_stores ? 0 : 9) << "color_pulse_count";
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";
        // Gives the task and its objects back before the next encounter is built. The pools are
        // shared, and with seven or eight objects to a set-up they would run out within the loop.
        retire(t);
    }
}

// Covers what the value checks cannot: a stray write outside the places a set-up may touch. The
// listed ranges are the permission, and a change anywhere else is returned as text, so the empty
// string means that nothing unexpected moved.
TEST_F(Scene38Encounter, EachSetUpCallWritesOnlyItsTaskItsObjectsAndThePools) {
    namespace k = velquora::kernel::task_globals;
    for (const Enc& e : encounters) {
        SCOPED_TRACE(e.setup);
        const uint32_t t = spawn(e.setup);
        // The object array is filled before the snapshot, so that only the set-up's own stores are
        // counted. For the same reason the set-up is then called directly with that array.
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(e.setup, {t, object_array});
        // The task's range from +0x2C is 0x88 bytes long and so reaches the collision word at
        // +0x74 and the counters at +0x90 to +0x96. The object array is allowed eight pointers,
        // the largest number of objects an encounter builds.
        EXPECT_EQ(unexpected_changes(before, {{testbench::scene_modules::heap_start, testbench::scene_modules::heap_size},
                                              {k::task_system_state, 0x200},
                                              {t + 0x1C, 4}, {t + 0x28, 2}, {t + 0x2C, 0x88},
                                              {object_array, 4 * 8}}),
                  "");
        retire(t);
    }
}

TEST_F(Scene38Encounter, TheWaitKeepsTheCollisionBitInStepWithTheFightModeAndFiresOnItsTrigger) {
    for (const Enc& e : encounters) {
        SCOPED_TRACE(e.trigger);
        // The flags outlive a task, so whatever the previous encounter set would count as this
        // one's start if it were not cleared.
        for (uint32_t f = 301; f <= 306; ++f) set_flag(f, false);
        const uint32_t t = built(e);
        // With 1 in this byte the wait drops the collision bit, and with 0 it puts it back. Both
        // directions are tried before any trigger is set, to show that the bit follows the mode on
        // waiting frames as well.
        mem.write_u8(gs + 0x3A0, 1);
        call_state(e.wait, t);
        EXPECT_EQ(mem.u32(t + 0x2C) & 0x800, 0u);
        EXPECT_EQ(handler(t), e.wait);
        mem.write_u8(gs + 0x3A0, 0);
        call_state(e.wait, t);
        EXPECT_EQ(mem.u32(t + 0x2C) & 0x800, 0x800u);
        EXPECT_EQ(handler(t), e.wait);
        // Another encounter's trigger does not fire this one.
        set_flag(e.trigger == 301 ? 302 : 301);
        call_state(e.wait, t);
        EXPECT_EQ(handler(t), e.wait);
        set_flag(e.trigger == 301 ? 302 : 301, false);

        // Marks everything the trigger's frame should reset or write, and the one byte at +0x20B
        // it should leave. Without these values a handler that skipped a store could pass on zeros
        // that were there already.
        mem.write_u16(t + 0x3C, 77);
        mem.write_u8(t + 0x98, 77);
        mem.write_u16(gs + 0x18E, 0);
        mem.write_u16(gs + 0x190, 0);
        mem.write_u8(gs + 0x20B, 0x5A);
        set_flag(e.trigger);
        // Flags 305 and 306 are set later by the struggle, at the end of the close-in and of the
        // circle. A leftover 306 would make new part glows fade at once, so the trigger's frame
        // has to clear both.
        set_flag(305);
        set_flag(306);
        mem.write_u8(gs + 0x3A0, 1);
        // A single call does it all: the collision bit follows the mode, the flags are cleared,
        // the fade object is moved, the colours are written and the next state is installed.
        call_state(e.wait, t);
        EXPECT_EQ(mem.u32(t + 0x2C) & 0x800, 0u) << "in step on the trigger's frame too";
        EXPECT_EQ(handler(t), e.approach);
        EXPECT_FALSE(flag(e.trigger));
        EXPECT_FALSE(flag(305));
        EXPECT_FALSE(flag(306));
        EXPECT_EQ(mem.u16(gs + 0x190), 2);
        EXPECT_EQ(mem.u16(gs + 0x18E), 1);
        const uint32_t r = scenery(t, e.fade);
        EXPECT_EQ(mem.f32(r + 4), e.sx);
        EXPECT_EQ(mem.f32(r + 8), 0.0f);
        EXPECT_EQ(mem.f32(r + 0xC), e.sz);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(gs + 0x204 + i), e.colour_a[i]) << i;
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(gs + 0x208 + i), e.colour_b[i]) << i;
        EXPECT_EQ(mem.u8(gs + 0x20B), 0x5A) << "not written";
        EXPECT_EQ(mem.u32(t + 0x74), 0u);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.u8(t + 0x98), 0);
        retire(t);
    }
}

// Two ways lead out of the approach, the camera's arrival and an eye close to the player. Here the
// camera is kept away from its goal so that the second way is tested by itself; the next test
// covers the first.
TEST_F(Scene38Encounter, TheApproachWaitsForTheCameraOrItsEyeWithin10ThenAimsAtTheSpotAndMakesTheOpponent) {
    for (const Enc& e : encounters) {
        SCOPED_TRACE(e.tag_number);
        const uint32_t t = built(e);
        write_point(player_record + 4, 1.0f, 2.0f, 3.0f);
        mem.write_u16(player_record + 0x12, 0);
        // The camera far from its goal and 20 units from the player: it stays.
        write_point(camera_record + 0x30, 21.0f, 40.0f, 3.0f);
        write_point(camera_record + 0x3C, 100.0f, 100.0f, 100.0f);
        // A made-up task address. The approach stores it in the encounter's word without needing a
        // real task behind it, and the test reads it back from there.
        opponents->script_returns({}, 0x80560000);
        call_state(e.approach, t);
        EXPECT_EQ(handler(t), e.approach);
        EXPECT_TRUE(opponents->calls().empty());
        // Still moving, but the eye within 10 of the player: it goes on.
        write_point(camera_record + 0x30, 1.0f + 9.9f, 40.0f, 3.0f);
        // Drops the requests of the first call, so that the last one recorded below belongs to the
        // frame that left the approach.
        services->camera.clear_calls();
        mem.write_u16(t + 0x3C, 5);
        call_state(e.approach, t);
        EXPECT_EQ(handler(t), e.appearance);
        ASSERT_FALSE(services->camera.calls().empty());
        const auto r = testbench::camera_request(services->camera.calls().back());
        EXPECT_EQ(r.tag, e.tag);
        EXPECT_EQ(r.number, e.tag_number);
        EXPECT_EQ(r.owner, t);
        EXPECT_EQ(r.mode, 0u);
        EXPECT_EQ(r.target[0], e.sx);
        EXPECT_EQ(r.target[1], 14.0f);
        EXPECT_EQ(r.target[2], e.sz);
        // The player stands at y = 2, so 2 + 15 = 17. The target's height of 14 does not depend on
        // the player.
        EXPECT_FLOAT_EQ(r.eye[1], 17.0f) << "15 above the player";
        EXPECT_EQ(r.f2, 35.0f);
        ASSERT_EQ(opponents->calls().size(), 1u);
        EXPECT_EQ(opponents->calls()[0].a0, e.type);
        // The word is the only link between the encounter and its opponent. The appearance, the
        // struggle and the face-off read the task from here.
        EXPECT_EQ(mem.u32(e.word), 0x80560000u);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        opponents->clear_calls();
        retire(t);
    }
}

// Complements the test above: eye and target are placed exactly on the goal, and the state must
// end on its first call.
TEST_F(Scene38Encounter, AnArrivedCameraEndsTheApproachWhereverItsEyeIs) {
    const Enc& e = encounters[0];
    const uint32_t t = built(e);
    write_point(player_record + 4, 0.0f, 0.0f, 0.0f);
    mem.write_u16(player_record + 0x12, 0);
    // Eye and target already at the approach's goal (yaw 0: target 40 ahead in z).
    write_point(camera_record + 0x30, 0.0f, 18.0f, 0.0f);
    write_point(camera_record + 0x3C, 0.0f, 15.0f, 40.0f);
    call_state(e.approach, t);
    EXPECT_EQ(handler(t), e.appearance);
    // E1 aims from the player toward (-128.0, the double 10.0): the eye 70 back from (-128.0, 10.0).
    const uint32_t a = static_cast<uint32_t>(atan_of(-128.0f, 10.0f));
    const auto r = testbench::camera_request(services->camera.calls().back());
    // The product with the sine is rounded to a float first and only then subtracted as a double.
    // The expected value copies that order to stay within the few last places the comparison
    // allows.
    EXPECT_FLOAT_EQ(r.eye[0], static_cast<float>(-128.0 - static_cast<double>(70.0f * sin13(a))));
    EXPECT_FLOAT_EQ(r.eye[2], static_cast<float>(10.0 - static_cast<double>(70.0f * cos13(a))));
}

// Divides the state into its first frame, the frames of waiting and the thirtieth frame. The glow
// and the sound are checked after 29 calls, to show that they came early and came once, and the
// opponent is checked only after the last call.
TEST_F(Scene38Encounter, TheAppearanceGlowsTurnsAndSoundsOnceThenPlacesTheOpponentOnItsThirtiethFrame) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        SCOPED_TRACE(e.appearance);
        const uint32_t t = built(e);
        write_point(player_record + 4, 1.0f, 2.0f, 3.0f);
        testbench::SceneActor opp = opponent(3);
        mem.write_u32(e.word, opp.task);
        services->sound.clear_calls();
        // Counted anew for each encounter because the glow is made under a parent they all share;
        // only the increase says anything about this run.
        const uint32_t children = child_count(parent);
        for (int frame_no = 1; frame_no < 30; ++frame_no) {
            call_state(e.appearance, t);
            ASSERT_EQ(handler(t), e.appearance) << frame_no;
        }
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 386u);
        ASSERT_EQ(child_count(parent), children + 1) << "one spot glow";
        // Follows the parent's children from sibling to sibling until the id of a spot glow turns
        // up. The count checked just before makes sure that a new child is there to be found.
        uint32_t glow = mem.u32(parent + velquora::kernel::game_task::first_child);
        while (mem.u32(glow + 0x10) != 0x390) glow = mem.u32(glow + velquora::kernel::game_task::next);
        EXPECT_EQ(mem.f32(glow + 0x90), e.sx);
        EXPECT_EQ(mem.f32(glow + 0x94), 6.5f);
        EXPECT_EQ(mem.f32(glow + 0x98), e.sz);
        // The first encounter turns toward a literal -128.0 in x and its double in z; the others
        // use two doubles. For the second this is (20, 20), and with the player at (1, 3) the
        // differences passed to the arctangent are 19 and 17.
        const float turn_x = n == 0 ? -128.0f : 10.0f * static_cast<float>(n + 1);
        const float turn_z = 10.0f * static_cast<float>(n + 1);
        EXPECT_EQ(mem.u16(player_record + 0x12),
                  static_cast<uint16_t>(atan_of(static_cast<float>(static_cast<double>(turn_x) - 1.0),
                                                static_cast<float>(static_cast<double>(turn_z) - 3.0))));
        for (uint32_t i = 0; i < 3; ++i) {
            // Cleared just before the thirtieth call, so that the words and alphas found
            // afterwards must have been written by that call.
            mem.write_u32(opp.records[i] + 0x30, 0);
            mem.write_u8(opp.records[i] + 0x4B, 0x77);
        }
        call_state(e.appearance, t);
        EXPECT_EQ(handler(t), e.scatter);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.f32(opp.records[0] + 4), e.sx);
        EXPECT_EQ(mem.f32(opp.records[0] + 8), 0.0f);
        EXPECT_EQ(mem.f32(opp.records[0] + 0xC), e.sz);
        // The opponent's yaw is taken with both differences reversed, from the aimed point back to
        // the player: for the second encounter -19 and -17. The aimed point comes from the module
        // doubles, not from the spot where the opponent is put.
        EXPECT_EQ(mem.u16(opp.records[0] + 0x12),
                  static_cast<uint16_t>(atan_of(static_cast<float>(1.0 - static_cast<double>(turn_x)),
                                                static_cast<float>(3.0 - static_cast<double>(turn_z)))));
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(mem.u32(opp.records[i] + 0x30), opponent_display) << i;
            EXPECT_EQ(mem.u8(opp.records[i] + 0x4B), 0) << i;
        }
        EXPECT_EQ(services->sound.calls().size(), 1u) << "the sound once";
        // The glow does not belong to the encounter's task and would survive it, so it is given
        // back separately.
        retire(glow);
        retire(opp.task);
        retire(t);
    }
}

TEST_F(Scene38Encounter, AnOpponentThatCannotMoveHoldsTheAppearanceAndTheTimerWrapsToTheFirstFrameAgain) {
    const Enc& e = encounters[1];
    const uint32_t t = built(e);
    // An empty word stands for an opponent that never came. The state must neither go on nor read
    // through the null address, and keeps counting its frames.
    mem.write_u32(e.word, 0);
    services->sound.clear_calls();
    for (int i = 0; i < 40; ++i) call_state(e.appearance, t);
    EXPECT_EQ(handler(t), e.appearance);
    EXPECT_EQ(mem.u16(t + 0x3C), 40);
    EXPECT_EQ(services->sound.calls().size(), 1u);
    // The call that finds 0xFFFF wraps the timer to 0 and makes no sound. The next call finds 0,
    // which the handler takes for its first frame, and so the sound is made a second time.
    mem.write_u16(t + 0x3C, 0xFFFF);
    call_state(e.appearance, t);
    EXPECT_EQ(mem.u16(t + 0x3C), 0) << "16 bits";
    EXPECT_EQ(services->sound.calls().size(), 1u);
    call_state(e.appearance, t);
    EXPECT_EQ(services->sound.calls().size(), 2u) << "the first-frame actions again";
    EXPECT_EQ(mem.u16(t + 0x3C), 1);
}

TEST_F(Scene38Encounter, AnOpponentWithoutObjectsIsStillPlacedAndTurned) {
    const Enc& e = encounters[2];
    const uint32_t t = built(e);
    write_point(player_record + 4, 1.0f, 2.0f, 3.0f);
    testbench::SceneActor opp = opponent(1);
    // The model's count becomes 0 while the record itself stays. The loop over the parts then does
    // nothing, so the two marks below survive, yet position and yaw are still written because they
    // do not depend on that loop.
    mem.write_u16(opp.model + 0x0C, 0);
    mem.write_u32(opp.records[0] + 0x30, 0x1234);
    mem.write_u8(opp.records[0] + 0x4B, 0x77);
    mem.write_u32(e.word, opp.task);
    // The handler tests the timer before it counts, so 29 makes the next call the thirtieth frame.
    mem.write_u16(t + 0x3C, 29);
    call_state(e.appearance, t);
    EXPECT_EQ(handler(t), e.scatter);
    EXPECT_EQ(mem.f32(opp.records[0] + 4), e.sx);
    EXPECT_EQ(mem.f32(opp.records[0] + 0xC), e.sz);
    EXPECT_EQ(mem.u32(opp.records[0] + 0x30), 0x1234u);
    EXPECT_EQ(mem.u8(opp.records[0] + 0x4B), 0x77);
}

TEST_F(Scene38Encounter, ThePartGlowCreatorKeepsTheIndexsLowByteAndTheTask) {
    const uint32_t owner = 0x80561234;
    // The index 0x1205 is kept as 0x05, because the new task has one byte for it at +0x90. The
    // owner is stored at +0x94 as it came and may be an address with no task behind it.
    const uint32_t made = call(0x8024CF18, {owner, 0x1205}).v0;
    ASSERT_NE(made, 0u);
    EXPECT_EQ(mem.u32(made + 0x10), 0x391u);
    EXPECT_EQ(mem.u8(made + 0x90), 0x05);
    EXPECT_EQ(mem.u32(made + 0x94), owner);
}

// Uses real frames of the task walk where the tests above call the states directly, and so checks
// that each state installs the next and that none is skipped or run twice in a frame.
TEST_F(Scene38Encounter, EachEncounterWalksFromItsSetUpToTheStruggle) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        SCOPED_TRACE(e.setup);
        for (uint32_t f = 301; f <= 306; ++f) set_flag(f, false);
        write_point(player_record + 4, 1.0f, 2.0f, 3.0f);
        // The eye is put straight above the player. Its distance on the ground is then 0 and the
        // approach ends in one frame, without a camera that really moves.
        write_point(camera_record + 0x30, 1.0f, 50.0f, 3.0f);
        testbench::SceneActor opp = opponent(2);
        opponents->script_returns({}, static_cast<int32_t>(opp.task));
        const uint32_t t = spawn(e.setup);
        frames(3);
        EXPECT_EQ(handler(t), e.wait);
        set_flag(e.trigger);
        frame();
        // One frame for the wait to see its trigger, one for the approach, then 29 that stay in
        // the appearance and a thirtieth that leaves it.
        EXPECT_EQ(handler(t), e.approach);
        frame();
        EXPECT_EQ(handler(t), e.appearance);
        EXPECT_EQ(mem.u32(e.word), opp.task);
        frames(29);
        EXPECT_EQ(handler(t), e.appearance);
        // The struggle's first handler is another set of tests': the walk stops before it runs.
        frame();
        EXPECT_EQ(handler(t), e.scatter);
        retire(t);
        retire(opp.task);
    }
}

// The glow tasks.
constexpr uint32_t spot_glow_setup = 0x8024C5B4, update_spot_glow = 0x8024C794;
// The part glow's two states. The first runs on the task's first frame and installs the second,
// which does the work from then on; the spot glow above is built the same way.
constexpr uint32_t part_glow_setup = 0x8024C8F4, update_part_glow = 0x8024CA74;

// Adds what the two glow tasks read: their banks, three module floats and the colours the wait
// normally stores. Their animation, effects and part positions are faked, so every number a glow
// writes can be worked out by hand.
class Scene38Glow : public Scene38Encounter {
protected:
    void SetUp() override {
        Scene38Encounter::SetUp();
        bank(1202, 2);
        bank(1203, 2);
        // Makes bank 3 again with four entries, since the spot glow draws entry 2 and the
        // encounters' version ends at entry 1.
        bank(3, 4);
        // Three different floats so that a mix-up shows: the spot glow's scale, the part glow's
        // scale and the rise given to its effects.
        data.f32(M(0x1C738), 2.5f);
        data.f32(M(0x1C73C), 1.5f);
        data.f32(M(0x1C740), 0.75f);
        for (uint32_t i = 0; i < 3; ++i) {
            // The two colour triples differ in their upper digit, 0x31 to 0x33 and 0x41 to 0x43,
            // so a glow that swapped them would fail.
            mem.write_u8(gs + 0x204 + i, static_cast<uint8_t>(0x31 + i));
            mem.write_u8(gs + 0x208 + i, static_cast<uint8_t>(0x41 + i));
        }
        set_flag(306, false);
        animation = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::start_task_animation_default_address,
                                                                 velquora::section_11::start_task_animation_default);
        effects = std::make_unique<testbench::PatchedEntryFake>(velquora::section_153::spawn_effect_task_at_address,
                                                               velquora::section_153::spawn_effect_task_at);
        parts = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_part_world_position_address,
                                                             velquora::section_11::get_part_world_position);
        // Answers with a point that depends on the part number, which arrives in r7: part 2 is at
        // (9, 20, -5). The result is stored through the address in r4.
        parts->on_call([](uint8_t* rdram, zephr_context* x) {
            const uint32_t v = static_cast<uint32_t>(x->r4);
            zephr::store_f32(rdram, v, 7.0f + static_cast<float>(x->r7));
            zephr::store_f32(rdram, v + 4, 20.0f);
            zephr::store_f32(rdram, v + 8, -5.0f);
        });
    }
    void TearDown() override {
        parts.reset();
        effects.reset();
        animation.reset();
        Scene38Encounter::TearDown();
    }
    bool alive(uint32_t t) {
        // Walks the global task list, whose link is the first word of each task. A finished task
        // must not be read for its fields, so the tests ask this first.
        for (uint32_t c = mem.u32(velquora::kernel::task_globals::task_root); c != 0; c = mem.u32(c))
            if (c == t) return true;
        return false;
    }
    // The draw rng_next makes next, from the seed in game_state as the game forms it.
    uint32_t next_random(uint32_t range) {
        // Only predicts: the seed in memory is left for the game to advance. From 1234 the next
        // seed is (28382 + 2345) % 4535 = 3517. The prediction has to be made before the frame
        // that draws, or it is one draw too late.
        const uint32_t seed = (mem.u16(gs + 0x2A) * 23u + 2345u) % 4535u;
        return static_cast<uint32_t>(static_cast<float>(mem.f64(0x8018D530) * static_cast<double>(range * seed)));
    }
    // Three bytes from +0x48 and three from +0x4C. The fourth byte of the first group is the
    // alpha, which changes every frame and is checked by the tests themselves.
    void expect_colours(uint32_t r) {
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(mem.u8(r + 0x48 + i), 0x31 + i);
            EXPECT_EQ(mem.u8(r + 0x4C + i), 0x41 + i);
        }
    }
    std::unique_ptr<testbench::PatchedEntryFake> animation, effects, parts;
};

TEST_F(Scene38Glow, TheSpotGlowFadesInTo158ThenFlickersFromTheDrawsAndFadesOutBy4ToItsEnd) {
    const uint32_t t = spawn(spot_glow_setup);
    // The creator leaves the position in the task from +0x90. It must be there before the first
    // frame, because the set-up moves it into the record and then uses the same place as a
    // halfword that starts at 0.
    write_point(t + 0x90, -128.0f, 6.5f, 150.0f);
    frame();
    EXPECT_EQ(handler(t), update_spot_glow);
    ASSERT_EQ(object_count(t), 1u);
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000300u);
    EXPECT_EQ(mem.u32(r + 0x28), entry_word(3, 2));
    EXPECT_EQ(mem.u32(r + 0x40), loaded(1203, 0));
    EXPECT_EQ(mem.u32(r + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(r + 0x30), disp(0x186F0));
    EXPECT_EQ(mem.f32(r + 4), -128.0f);
    EXPECT_EQ(mem.f32(r + 8), 6.5f);
    EXPECT_EQ(mem.f32(r + 0xC), 150.0f);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(r + 0x18 + 4 * k), 2.5f);
    EXPECT_EQ(mem.u16(r + 0x10), 0x1800);
    EXPECT_EQ(mem.u16(r + 0x12), 0);
    EXPECT_EQ(mem.u16(r + 0x14), 0);
    expect_colours(r);
    EXPECT_EQ(mem.u8(r + 0x4B), 0);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    // Seventy-nine frames at 2 each bring the alpha to 158. The eightieth does not go on to 160
    // but jumps to 200, where the flicker takes over.
    for (int k = 1; k < 80; ++k) {
        frame();
        ASSERT_EQ(mem.u8(r + 0x4B), 2 * k) << k;
    }
    set_flag(306);  // seen on the first flicker frame: the fade-in runs its 80 frames first
    mem.write_u8(gs + 0x204, 0x99);
    frame();
    EXPECT_EQ(mem.u8(r + 0x4B), 200) << "on the 80th frame";
    EXPECT_EQ(mem.u8(r + 0x48), 0x99) << "the colours follow every frame";
    EXPECT_EQ(mem.u16(t + 0x3C), 1);
    // Fixes the seed so that the next draw can be predicted. The flicker writes 170 plus a draw
    // with range 30, and it still does so on the frame that first sees flag 306.
    mem.write_u16(gs + 0x2A, 1234);
    const uint32_t draw = next_random(30);
    frame();
    EXPECT_EQ(mem.u8(r + 0x4B), 170 + draw) << "drawn also on the frame that sees 306";
    EXPECT_EQ(mem.u16(t + 0x3C), 2);
    int n = 0;
    uint8_t alpha = static_cast<uint8_t>(170 + draw);
    // Runs the fade-out to its end. From an alpha of 170 the 41st frame leaves 6 and the 42nd
    // leaves 2, which is below 4 and ends the task, and 170 / 4 is 42 too. The limit of 100 is
    // more than a byte can need.
    while (alive(t) && n < 100) {
        frame();
        ++n;
        alpha = static_cast<uint8_t>(alpha - 4);
        if (alive(t)) {
            ASSERT_EQ(mem.u8(r + 0x4B), alpha);
        }
    }
    EXPECT_FALSE(alive(t));
    EXPECT_EQ(n, static_cast<int>((170 + draw) / 4)) << "ends on the frame its alpha drops below 4";
}

TEST_F(Scene38Glow, ThePartGlowFollowsItsPartThrowsEffectsOnItsTurnAndFadesInTo196) {
    testbench::SceneActor opp = opponent(3);
    mem.write_u32(0x8025DDE0, opp.task);
    // Parts 1 and 2 have a turn within the cycle of 32 frames. Part 32 can never equal a counter
    // taken modulo 32 and so throws no effects at all.
    for (uint32_t part : {1u, 2u, 32u}) {
        SCOPED_TRACE(part);
        const uint32_t t = spawn(part_glow_setup);
        // Index and owner are written before the first frame, as the creator would do, since the
        // glow needs them from then on to find the part it follows.
        mem.write_u8(t + 0x90, static_cast<uint8_t>(part));
        mem.write_u32(t + 0x94, opp.task);
        animation->clear_calls();
        effects->clear_calls();
        frame();
        EXPECT_EQ(handler(t), update_part_glow);
        const uint32_t r = scenery(t, 0);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
        EXPECT_EQ(mem.u32(r + 0x28), entry_word(1202, 0));
        ASSERT_EQ(animation->calls().size(), 1u);
        EXPECT_EQ(animation->calls()[0].a0, t);
        EXPECT_EQ(animation->calls()[0].a1, 1202u);
        EXPECT_EQ(animation->calls()[0].a2, 1u);
        EXPECT_EQ(std::bit_cast<float>(animation->calls()[0].a3), 1.0f);
        EXPECT_EQ(animation->calls()[0].stack[0], 1u);
        EXPECT_EQ(mem.u32(r + 0x24), 0x60300u);
        EXPECT_EQ(mem.u32(r + 0x30), 0xC0175C58u);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(r + 0x18 + 4 * k), 1.5f);
        expect_colours(r);
        EXPECT_EQ(mem.u8(r + 0x4B), 0);
        std::vector<uint32_t> effect_frames;
        // Collects the frames on which an effect was thrown while it checks the alpha: 4 more each
        // frame up to 196, reached at k = 48 and then held.
        for (uint32_t k = 0; k < 70; ++k) {
            const size_t before = effects->calls().size();
            frame();
            if (effects->calls().size() != before) effect_frames.push_back(k);
            ASSERT_EQ(mem.u8(r + 0x4B), std::min<uint32_t>(4 * (k + 1), 196)) << k;
        }
        EXPECT_EQ(mem.f32(r + 4), 7.0f + static_cast<float>(part));
        // The glow stands 4 above the part, whose faked height is 20. The x and z are taken over
        // unchanged.
        EXPECT_EQ(mem.f32(r + 8), 24.0f);
        EXPECT_EQ(mem.f32(r + 0xC), -5.0f);
        if (part >= 32) {
            EXPECT_TRUE(effect_frames.empty());
        } else {
            EXPECT_EQ(effect_frames, (std::vector<uint32_t>{part, part + 32, part + 64}));
            const auto& e = effects->calls().back();
            EXPECT_EQ(e.stack[0], std::bit_cast<uint32_t>(0.75f)) << "the rise";
            EXPECT_EQ(e.stack[1], 0u);
            EXPECT_EQ(e.stack[2] & 0xFF, 5u);
            EXPECT_EQ(e.a3, 0u);
            // The effect's offset from the glow in x and z; adding 5 undoes the glow's z of -5.
            // Its direction is drawn at random, so only the length of 1 is checked.
            const float dx = e.f12 - (7.0f + static_cast<float>(part)), dz = std::bit_cast<float>(e.a2) + 5.0f;
            EXPECT_NEAR(dx * dx + dz * dz, 1.0f, 1e-3f) << "one unit from the glow";
            EXPECT_EQ(e.f14, 24.0f);
        }
        retire(t);
    }
}

TEST_F(Scene38Glow, AtFlag306APartGlowFadesBy2AndEndsBelow20AndAnAlphaOf1WrapsTo255) {
    testbench::SceneActor opp = opponent(2);
    struct Case {
        uint8_t alpha;
        bool ends;
        uint8_t after;
    };
    // The end is tested on the stored byte: 21 becomes 19 and ends, 22 becomes 20 and stays. An
    // alpha of 1 wraps to 255 and one of 0 to 254, and neither is below 20, so such a glow goes
    // on.
    for (const Case& c : {Case{21, true, 19}, Case{22, false, 20}, Case{2, true, 0}, Case{1, false, 255}, Case{0, false, 254}}) {
        SCOPED_TRACE(static_cast<int>(c.alpha));
        const uint32_t t = spawn(part_glow_setup);
        mem.write_u32(t + 0x94, opp.task);
        // Part 40 has no turn in the cycle of 32, which keeps effects out of this test.
        mem.write_u8(t + 0x90, 40);
        frame();
        set_flag(306);
        const uint32_t r = scenery(t, 0);
        mem.write_u8(r + 0x4B, c.alpha);
        frame();
        EXPECT_EQ(alive(t), !c.ends);
        // An ended glow has given itself back already, so it is neither read nor retired a second
        // time.
        if (!c.ends) {
            EXPECT_EQ(mem.u8(r + 0x4B), c.after);
            retire(t);
        }
        set_flag(306, false);
    }
}

// The fight hand-over, the wait for the fight, the props and the return.
class Scene38EncounterFight : public Scene38Encounter {
protected:
    void SetUp() override {
        Scene38Encounter::SetUp();
        sound_alt = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::play_sound_alt_address,
                                                                 velquora::section_6::play_sound_alt);
        // The floats the return reads and the factor the props scale their counters with. A factor
        // of 0.5 makes the cut to whole numbers visible, because odd counters leave a half.
        for (const Enc& e : encounters) data.f32(e.return_fraction, 0.5f);
        data.f64(M(0x1CA00), 0.5);
        // The entries the third encounter's prop goes through. The step from 4 to 6 shows that
        // they come from this table and are not worked out from the counter.
        const uint16_t cycle[5] = {1, 2, 3, 4, 6};
        for (uint32_t i = 0; i < 5; ++i) mem.write_u16(M(0x18B98) + 2 * i, cycle[i]);
    }
    void TearDown() override {
        sound_alt.reset();
        Scene38Encounter::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> sound_alt;
};

TEST_F(Scene38EncounterFight, TheHandOverNamesTheEncountersFlagAndTheWaitMovesOnOnceItIsSetAndTheFightModeIsOver) {
    for (const Enc& e : encounters) {
        SCOPED_TRACE(e.fight_flag);
        for (uint32_t f = 307; f <= 310; ++f) set_flag(f, false);
        const uint32_t t = built(e);
        // Any value would do here. The hand-over copies the halfword from game_state +0x02 to
        // +0x3A2, beside the flag number it leaves at +0x3A4.
        mem.write_u16(gs + 0x02, 0x4321);
        sound_alt->clear_calls();
        call_state(e.hand_over, t);
        EXPECT_EQ(handler(t), e.wait_won);
        EXPECT_EQ(mem.u16(gs + 0x3A4), e.fight_flag);
        EXPECT_EQ(mem.u16(gs + 0x3A2), 0x4321);
        ASSERT_EQ(sound_alt->calls().size(), 1u);
        EXPECT_EQ(sound_alt->calls()[0].a0, 10u);

        mem.write_u8(gs + 0x3A0, 0);
        // Each wait must look at its own flag. The first encounter is tried with 308 and the
        // others with 307, so a handler that accepted any won fight would move on here.
        set_flag(e.fight_flag == 307 ? 308 : 307);  // another encounter's flag
        call_state(e.wait_won, t);
        EXPECT_EQ(handler(t), e.wait_won);
        EXPECT_EQ(mem.u16(t + 0x90), 1) << "the props move while it waits";
        set_flag(e.fight_flag);
        mem.write_u8(gs + 0x3A0, 1);
        call_state(e.wait_won, t);
        EXPECT_EQ(handler(t), e.wait_won) << "the fight mode is still on";
        mem.write_u16(gs + 0x18E, 0);
        mem.write_u16(gs + 0x190, 0);
        // Mode 2 lets the wait go on although it is not zero, so the test in the handler is not
        // simply whether the byte is set.
        mem.write_u8(gs + 0x3A0, 2);
        call_state(e.wait_won, t);
        EXPECT_EQ(handler(t), e.victory);
        EXPECT_EQ(mem.u16(gs + 0x190), 2);
        EXPECT_EQ(mem.u16(gs + 0x18E), 1);
        // Three calls have been made, one after each change above. The counter at +0x90 has gone
        // up to 3 and the one at +0x92 down to -3, stored as 0xFFFD; the props use both.
        EXPECT_EQ(mem.u16(t + 0x90), 3);
        EXPECT_EQ(mem.u16(t + 0x92), 0xFFFD);
        retire(t);
    }
}

TEST_F(Scene38EncounterFight, E1sPropTurnsBack54AFrameAndItsAlphaTurnsAt154And36) {
    const Enc& e = encounters[0];
    const uint32_t t = built(e);
    const uint32_t r = scenery(t, 4);
    mem.write_u16(r + 0x12, 20);
    mem.write_u8(r + 0x4B, 150);
    // The alpha climbs by 1 to 154, where the step in the task's +0x94 turns, and then falls. Six
    // calls are enough to see both directions.
    const uint8_t want[] = {151, 152, 153, 154, 153, 152};
    for (uint8_t w : want) {
        call_state(e.props, t);
        EXPECT_EQ(mem.u8(r + 0x4B), w);
    }
    // Six turns of 54 make 324, and 20 - 324 = -304 is kept within the 13-bit circle as 7888.
    EXPECT_EQ(mem.u16(r + 0x12), (20 - 6 * 54) & 0x1FFF);
    mem.write_u8(r + 0x4B, 37);
    call_state(e.props, t);
    EXPECT_EQ(mem.u8(r + 0x4B), 36);
    call_state(e.props, t);
    EXPECT_EQ(mem.u8(r + 0x4B), 37) << "turned at 36";
    // The step is +1 again after the turn at 36, so 255 becomes 0. That is below the lower limit,
    // and the step changes to -1: a turn reverses the step's sign and does not choose a direction
    // by the limit that was crossed.
    mem.write_u8(r + 0x4B, 255);
    call_state(e.props, t);
    EXPECT_EQ(mem.u8(r + 0x4B), 0) << "stored modulo 256, then tested as stored";
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x94)), -1);
}

TEST_F(Scene38EncounterFight, TheOtherPropsRampWithTheCountersAndE3CyclesItsEntryShowingOneFrameIn15) {
    const uint32_t t2 = built(encounters[1]);
    call_state(encounters[1].props, t2);  // down 0 first
    EXPECT_EQ(mem.u8(scenery(t2, 3) + 0x4D), 0);
    EXPECT_EQ(mem.u16(t2 + 0x92), 0xFFFF);
    // The down counter is already at 0xFFFF from the first call. It is read as 65535 and not as
    // -1, so half of it is 32767 and its low byte is 0xFF, while the up counter gives 11 * 0.5 =
    // 5.5, stored as 5.
    mem.write_u16(t2 + 0x90, 11);
    call_state(encounters[1].props, t2);
    EXPECT_EQ(mem.u8(scenery(t2, 3) + 0x4D), 0xFF) << "trunc(0.5 * 65535) = 32767";
    EXPECT_EQ(mem.u8(scenery(t2, 4) + 0x4D), 5);
    EXPECT_EQ(mem.u8(scenery(t2, 5) + 0x4C), 5);
    retire(t2);  // the object pool holds two encounters' objects at a time

    const uint32_t t4 = built(encounters[3]);
    mem.write_u16(t4 + 0x90, 601);
    mem.write_u16(t4 + 0x92, 7);
    call_state(encounters[3].props, t4);
    // Half of 601 is 300.5, cut to 300, and the byte keeps 44. The down counter's 7 gives 3 in the
    // same way.
    EXPECT_EQ(mem.u8(scenery(t4, 4) + 0x4C), 300 & 0xFF);
    EXPECT_EQ(mem.u8(scenery(t4, 5) + 0x4C), 3);
    retire(t4);

    const uint32_t t3 = built(encounters[2]);
    ASSERT_EQ(object_count(t3), 8u);
    mem.write_u8(scenery(t3, 4) + 0x4C, 255);
    // The counter is divided by 15 for the table index, and the object shows only where the
    // division leaves nothing: 15 gives index 1 and a visible frame, 16 the same entry but hidden.
    mem.write_u16(t3 + 0x90, 15);
    call_state(encounters[2].props, t3);
    EXPECT_EQ(mem.u32(scenery(t3, 5) + 0x28), entry_word(770, 2)) << "table index 1";
    EXPECT_EQ(mem.u8(object_of(t3, 5) + 0x22), 1);
    EXPECT_EQ(mem.u8(scenery(t3, 4) + 0x4C), 1) << "+2, wrapping";
    call_state(encounters[2].props, t3);
    EXPECT_EQ(mem.u8(object_of(t3, 5) + 0x22), 0);
    for (int k = 0; k < 13; ++k) call_state(encounters[2].props, t3);
    EXPECT_EQ(mem.u8(object_of(t3, 5) + 0x22), 0) << "hidden up to the 15th";
    // 74 / 15 is 4, the last index. The following call sees 75, whose index 5 wraps to 0, and as a
    // multiple of 15 it shows the object again.
    mem.write_u16(t3 + 0x90, 74);
    call_state(encounters[2].props, t3);
    EXPECT_EQ(mem.u32(scenery(t3, 5) + 0x28), entry_word(770, 6)) << "index 4";
    call_state(encounters[2].props, t3);
    EXPECT_EQ(mem.u32(scenery(t3, 5) + 0x28), entry_word(770, 1)) << "back to index 0";
    EXPECT_EQ(mem.u8(object_of(t3, 5) + 0x22), 1);
}

TEST_F(Scene38EncounterFight, TheReturnFollowsThePlayerUntilTheCameraArrivesThenHoldsItAndGivesControlBack) {
    for (const Enc& e : encounters) {
        SCOPED_TRACE(e.return_number);
        const uint32_t t = built(e);
        // Stands for a collision address still in place. It is checked again after the arrival,
        // when the return has to have cleared it.
        mem.write_u32(t + 0x74, 0x1234);
        write_point(player_record + 4, 0.0f, 0.0f, 0.0f);
        mem.write_u16(player_record + 0x12, 0);
        // Away from the goal in x and z. This call must leave the state as it is and must not ask
        // for the player's action yet, or control would come back while the camera still moves.
        write_point(camera_record + 0x30, 60.0f, 20.0f, 60.0f);
        write_point(camera_record + 0x3C, 0.0f, 17.0f, 0.0f);
        actions_ready();
        actions.clear();
        call_state(e.return_camera, t);
        EXPECT_EQ(handler(t), e.return_camera);
        EXPECT_TRUE(actions.empty());
        // At the goal: 40 behind the player (yaw 0: -z), 20 above, looking at 17 above.
        write_point(camera_record + 0x30, 0.0f, 20.0f, -40.0f);
        services->camera.clear_calls();
        call_state(e.return_camera, t);
        EXPECT_EQ(handler(t), e.wait_312);
        ASSERT_FALSE(services->camera.calls().empty());
        expect_camera(services->camera.calls().back(), e.return_tag, e.return_number, t, 2, {0.0f, 20.0f, -40.0f},
                      {0.0f, 17.0f, 0.0f}, 35.0f);
        EXPECT_EQ(mem.u32(t + 0x74), 0u);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].id, 1u);
        EXPECT_EQ(actions[0].block_address, 0u);
        retire(t);
    }
}

TEST_F(Scene38EncounterFight, Flag312HidesObject1AndTheLaterEndsKeepItHiddenOnlyWhileItIsSet) {
    for (const Enc& e : encounters) {
        SCOPED_TRACE(e.wait_312);
        set_flag(312, false);
        const uint32_t t = built(e);
        const uint32_t o1 = object_of(t, 1);
        // The object is shown by hand so that hiding it can be seen. The same is done before each
        // later call, because the end states differ in what they do with it.
        mem.write_u8(o1 + 0x22, 1);
        call_state(e.wait_312, t);
        EXPECT_EQ(handler(t), e.wait_312);
        EXPECT_EQ(mem.u8(o1 + 0x22), 1);
        set_flag(312);
        call_state(e.wait_312, t);
        EXPECT_EQ(handler(t), e.final_state);
        EXPECT_EQ(mem.u8(o1 + 0x22), 0);
        mem.write_u8(o1 + 0x22, 1);
        call_state(e.final_state, t);
        EXPECT_EQ(mem.u8(o1 + 0x22), e.final_state == 0x8024C5A8 ? 1 : 0) << "E1's end does nothing";
        set_flag(312, false);
        mem.write_u8(o1 + 0x22, 1);
        call_state(e.final_state, t);
        EXPECT_EQ(mem.u8(o1 + 0x22), 1) << "not hidden without the flag, and not shown";
        mem.write_u8(o1 + 0x22, 0);
        call_state(e.final_state, t);
        EXPECT_EQ(mem.u8(o1 + 0x22), 0);
        retire(t);
    }
}

// The face-off and the fight start.
class Scene38EncounterFaceOff : public Scene38Encounter {
protected:
    void SetUp() override {
        Scene38Encounter::SetUp();
        // Each encounter gets its own hundreds and each double its own unit: for the second, 201
        // and 202 aim the face-off and 203 and 204 place the effects. Where the table has 0 the
        // handler uses its literal and nothing is written.
        for (uint32_t n = 0; n < 4; ++n) {
            const Enc& e = encounters[n];
            const double k = 100.0 * (n + 1);
            if (e.face_x != 0) data.f64(e.face_x, k + 1.0);
            data.f64(e.face_z, k + 2.0);
            if (e.effect_x != 0) data.f64(e.effect_x, k + 3.0);
            data.f64(e.effect_z, k + 4.0);
            data.f32(e.effect_w2, 0.25f * static_cast<float>(n + 1));
            write_point(e.second_point, 1.0f + static_cast<float>(n), 2.0f, 3.0f);
        }
        data.f64(M(0x1CA00), 0.5);
        effects = std::make_unique<testbench::PatchedEntryFake>(velquora::section_153::spawn_effect_task_at_address,
                                                               velquora::section_153::spawn_effect_task_at);
        singleton = std::make_unique<testbench::PatchedEntryFake>(velquora::section_17::ensure_overlay17_singleton_task_address,
                                                                 velquora::section_17::ensure_overlay17_singleton_task);
        fight = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::switch_to_overlay20_handler_address,
                                                             velquora::section_11::switch_to_overlay20_handler);
        // The switch to the fight answers 1, which lets the fight start go on to the hand-over on
        // the same frame.
        fight->script_returns({}, 1);
    }
    void TearDown() override {
        fight.reset();
        singleton.reset();
        effects.reset();
        Scene38Encounter::TearDown();
    }
    // Number 438 belongs to the camera's one-frame drift steps. Counting them tells on how many
    // frames a state moved the camera, apart from its one numbered shot.
    size_t requests_numbered(uint32_t number) {
        size_t k = 0;
        for (const auto& c : services->camera.calls()) k += c.a1 == number ? 1 : 0;
        return k;
    }
    std::unique_ptr<testbench::PatchedEntryFake> effects, singleton, fight;
};

TEST_F(Scene38EncounterFaceOff, TheFaceOffAimsOnFrame20ThenSinksAndEndsWhenTheFadeAlphaWrapsOnFrame83) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        SCOPED_TRACE(e.face_number);
        const auto [t, opp] = staged(e, 2);
        // One eighth of the 8192 units of a full turn. Sine and cosine are then both different
        // from zero, so the yaw matters to both coordinates of the eye.
        mem.write_u16(opp.records[0] + 0x12, 0x0400);
        const uint32_t fade = object_of(t, e.fade);
        mem.write_u8(fade + 0x22, 1);
        mem.write_u8(scenery(t, e.fade) + 0x4B, 255);
        services->camera.clear_calls();
        services->sound.clear_calls();
        // The timer runs from 0 to 19 here, and neither camera nor fade object may move. The next
        // call does the shot, the sound, the opponent's goal and the first step of the fade
        // together.
        for (uint32_t k = 0; k < 20; ++k) call_state(e.face_off, t);
        EXPECT_TRUE(services->camera.calls().empty());
        EXPECT_EQ(mem.u8(scenery(t, e.fade) + 0x4B), 255);
        call_state(e.face_off, t);  // t = 20
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const double x0 = e.face_x == 0 ? -128.0 : 100.0 * (n + 1) + 1.0;
        const double z0 = 100.0 * (n + 1) + 2.0;
        const float s = sin13(0x0400), c = cos13(0x0400);
        expect_camera(services->camera.calls()[0], e.face_tag, e.face_number, t, 0,
                      {static_cast<float>(static_cast<double>(100.0f * s) + x0), 45.0f,
                       static_cast<float>(static_cast<double>(100.0f * c) + z0)},
                      {e.sx, 12.0f, e.sz}, 35.0f);
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, e.face_sound);
        EXPECT_EQ(mem.f32(opp.task + 0x98), 1.0f + static_cast<float>(n)) << "sent to the second point";
        EXPECT_EQ(mem.f32(opp.task + 0x9C), 2.0f);
        EXPECT_EQ(mem.u8(scenery(t, e.fade) + 0x4B), 251);
        // Sixty-two more frames at 4 each take the alpha from 251 to 3. The next step would give
        // -1, which the byte stores as 255, and this wrap is what ends the state.
        for (uint32_t k = 21; k < 83; ++k) {
            call_state(e.face_off, t);
            ASSERT_EQ(handler(t), e.face_off) << k;
        }
        EXPECT_EQ(mem.u8(scenery(t, e.fade) + 0x4B), 3);
        EXPECT_EQ(requests_numbered(438), 62u) << "one drift step a frame after 20";
        EXPECT_EQ(mem.u8(fade + 0x22), 1);
        call_state(e.face_off, t);  // t = 83
        EXPECT_EQ(handler(t), e.fight_start);
        EXPECT_EQ(mem.u8(fade + 0x22), 0);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.u16(t + 0x90), 84) << "the props every frame";
        retire(opp.task);
        retire(t);
    }
}

TEST_F(Scene38EncounterFaceOff, AnOpponentThatCannotMoveGivesTheFaceOffTheAngleMinus1) {
    const Enc& e = encounters[0];
    const uint32_t t = built(e);
    mem.write_u32(e.word, 0);
    // Starts on the frame of the shot. The opponent's yaw is replaced by -1, which sine and cosine
    // read as 8191, almost a full turn, so the camera still gets a usable place.
    mem.write_u16(t + 0x3C, 20);
    call_state(e.face_off, t);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto r = testbench::camera_request(services->camera.calls()[0]);
    EXPECT_EQ(r.eye[0], static_cast<float>(static_cast<double>(100.0f * sin13(8191)) - 128.0));
    EXPECT_EQ(r.eye[2], static_cast<float>(static_cast<double>(100.0f * cos13(8191)) + 102.0));
}

TEST_F(Scene38EncounterFaceOff, TheFightStartThrows30EffectsDriftsFor120StartsTheSingletonOnceAndHandsOverOn150) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        SCOPED_TRACE(e.fight_start);
        const uint32_t t = built(e);
        // A different made-up address for each encounter. The state only passes it on to the
        // fight, and the test checks that it is the right encounter's.
        const uint32_t opp = 0x80561000 + n;
        mem.write_u32(e.word, opp);
        effects->clear_calls();
        singleton->clear_calls();
        fight->clear_calls();
        services->camera.clear_calls();
        actions_ready();
        actions.clear();
        std::vector<uint32_t> singleton_frames;
        // Frames 0 to 149: drift steps on the first 120, the singleton on frame 120, and 30
        // effects in between. The fight must not have been asked for before the call that follows.
        for (uint32_t k = 0; k < 150; ++k) {
            const size_t before = singleton->calls().size();
            call_state(e.fight_start, t);
            if (singleton->calls().size() != before) singleton_frames.push_back(k);
            ASSERT_EQ(handler(t), e.fight_start) << k;
        }
        EXPECT_EQ(effects->calls().size(), 30u);
        EXPECT_EQ(requests_numbered(438), 120u);
        EXPECT_EQ(singleton_frames, std::vector<uint32_t>{120});
        EXPECT_TRUE(fight->calls().empty());
        const double x0 = e.effect_x == 0 ? -128.0 : 100.0 * (n + 1) + 3.0;
        const double z0 = 100.0 * (n + 1) + 4.0;
        for (const auto& c : effects->calls()) {
            // Measures each effect's distance from its encounter's centre. The angle and radius
            // are drawn, so the test accepts a band from 2 to 4.9 with a little room for rounding.
            const double dx = static_cast<double>(c.f12) - x0, dz = static_cast<double>(std::bit_cast<float>(c.a2)) - z0;
            const double d = std::sqrt(dx * dx + dz * dz);
            EXPECT_GE(d, 1.99);
            EXPECT_LE(d, 4.91);
            EXPECT_EQ(c.f14, 14.0f);
            EXPECT_EQ(c.a3, 0u);
            EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(0.25f * static_cast<float>(n + 1)));
            EXPECT_EQ(c.stack[1], 0u);
            EXPECT_EQ(c.stack[2] & 0xFF, 5u);
        }
        call_state(e.fight_start, t);  // t = 150
        ASSERT_EQ(fight->calls().size(), 1u);
        EXPECT_EQ(fight->calls()[0].a0, opp);
        EXPECT_EQ(handler(t), e.hand_over);
        EXPECT_EQ(mem.u16(t + 0x3C), 151) << "not reset";
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].id, 1u);
        EXPECT_EQ(actions[0].block_address, 0u);
        retire(t);
    }
}

// The victory sequence.
struct Victory {
    // The three states between a won fight and the return, in the order they run. The encounters
    // table names the first of them as the state the wait for the fight leads to.
    uint32_t whiteout, pose, orbit;
    float eye[3], target[3];  // target y of E1 and E2: their module float, written 33.0 here
    // Addresses of module floats. A target_y of 0 means that the height is a literal in the
    // handler, so the value in the target above is the real one and nothing is written for it.
    uint32_t target_y, fraction;
    // The object that the pose moves, and the address of three doubles one after another that are
    // added to its x, y and z on each of the first 121 frames.
    uint32_t moving, velocity;
    // Objects hidden when the pose ends, and objects whose word at +0x30 is exchanged on the same
    // frame for the one made from data_w.
    std::vector<uint32_t> pose_hide, word30;
    uint32_t data_w;
    bool orbit_animates;
    uint32_t tag, number, alpha_k;
    // Objects whose alpha the orbit lowers during its first 90 frames, and those it hides on its
    // last. The lists may differ: the third encounter fades 0 and 4 but hides 0 and 2.
    std::vector<uint32_t> fade_list, end_hide;
    // Two places in the game state's list of tasks, which the orbit clears at its end, and the
    // argument of its subscene request. That argument doubles from one encounter to the next: 2,
    // 4, 8, 16.
    uint32_t entries[2], subscene;
};

const Victory victories[] = {
    {0x8024BBD4, 0x8024BD1C, 0x8024BF7C, {-168.0f, 86.0f, 180.0f}, {-78.0f, 33.0f, -218.0f}, M(0x1C70C), M(0x1C710),
     3, M(0x1C718), {4, 3}, {0}, M(0x18548), false, M(0x1C5D4), 1153, M(0x1C730), {0}, {0, 2}, {1, 2}, 2},
    {0x8024E654, 0x8024E79C, 0x8024EA0C, {-173.0f, 86.0f, -180.0f}, {191.0f, 33.0f, -46.0f}, M(0x1C9C4), M(0x1C9C8),
     2, M(0x1C9D0), {2}, {0, 4, 3}, M(0x187D0), true, M(0x1C8CC), 1109, M(0x1C9E8), {0, 4, 3, 5}, {0, 4, 3, 5}, {7, 8}, 4},
    {0x80250B54, 0x80250C9C, 0x80250F04, {165.0f, 88.0f, -190.0f}, {134.0f, 223.0f, 150.0f}, 0, M(0x1CC7C),
     3, M(0x1CC80), {5, 4, 3}, {0}, M(0x189F0), false, M(0x1CB78), 1123, M(0x1CC98), {0, 4}, {0, 2}, {5, 6}, 8},
    {0x80252E78, 0x80252FC0, 0x80253220, {190.0f, 75.0f, 160.0f}, {-5.0f, 180.0f, 140.0f}, 0, M(0x1CF2C),
     3, M(0x1CF30), {4, 3}, {0}, M(0x18C30), true, M(0x1CE28), 1109, M(0x1CF48), {0, 5}, {0, 2, 5}, {3, 4}, 16},
};

constexpr uint32_t listed_descriptor = 0x80570000;

// Writes the numbers of the whiteout, the pose and the orbit for all four encounters and records
// subscene requests without carrying them out.
class Scene38Victory : public Scene38Encounter {
protected:
    void SetUp() override {
        Scene38Encounter::SetUp();
        data.f64(M(0x1CA00), 0.5);
        for (const Victory& v : victories) {
            if (v.target_y != 0) data.f32(v.target_y, 33.0f);
            data.f32(v.fraction, 0.5f);
            // Halves and quarters are exact in binary, so the test can repeat the additions and
            // compare the positions for equality.
            data.f64(v.velocity, 0.5);
            data.f64(v.velocity + 8, 0.25);
            data.f64(v.velocity + 16, -0.5);
            data.f32(v.alpha_k, 2.0f);
        }
        subscene = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::request_subscene_change_address,
                                                                velquora::section_11::request_subscene_change);
    }
    void TearDown() override {
        subscene.reset();
        Scene38Encounter::TearDown();
    }
    void won(uint32_t n) {
        // Sets the first n of the four fight flags and clears the rest, so a call also undoes what
        // an earlier one left. won(0) clears all four.
        for (uint32_t f = 307; f <= 310; ++f) set_flag(f, f < 307 + n);
    }
    std::unique_ptr<testbench::PatchedEntryFake> subscene;
};

TEST_F(Scene38Victory, TheWhiteoutRaisesTheFirstThreeColoursBy2UntilTheCameraArrives) {
    // One encounter whose target height is a module float and one with a literal, which covers
    // both ways the goal is put together.
    for (uint32_t n : {0u, 2u}) {
        const Enc& e = encounters[n];
        const Victory& v = victories[n];
        SCOPED_TRACE(v.whiteout);
        const uint32_t t = built(e);
        // Rising values show how far the change reaches: after one call the third byte goes from
        // 102 to 104, and the fourth stays at 103.
        for (uint32_t i = 0; i < 15; ++i) mem.write_u8(gs + 0xF20 + i, static_cast<uint8_t>(100 + i));
        write_point(camera_record + 0x30, 0.0f, 0.0f, 0.0f);
        write_point(camera_record + 0x3C, 0.0f, 0.0f, 0.0f);
        services->sound.clear_calls();
        call_state(v.whiteout, t);
        EXPECT_EQ(handler(t), v.whiteout);
        EXPECT_EQ(mem.u8(gs + 0xF20), 102);
        EXPECT_EQ(mem.u8(gs + 0xF22), 104);
        EXPECT_EQ(mem.u8(gs + 0xF23), 103) << "the others stay";
        EXPECT_EQ(mem.u16(t + 0x90), 1) << "the props";
        // Both points are put on the goal. The camera counts as arrived only when the target is
        // there as well as the eye, so the pair is written together.
        write_point(camera_record + 0x30, v.eye[0], v.eye[1], v.eye[2]);
        write_point(camera_record + 0x3C, v.target[0], v.target[1], v.target[2]);
        mem.write_u16(t + 0x3C, 9);
        call_state(v.whiteout, t);
        EXPECT_EQ(handler(t), v.pose);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 336u);
        EXPECT_EQ(mem.u8(gs + 0xF20), 104) << "kept where it got to";
        retire(t);
    }
}

TEST_F(Scene38Victory, ThePoseDriftsItsPropFor121FramesAndOnFrame150PicksTheActionByTheWonCount) {
    struct Case {
        uint32_t won;
        uint16_t a;
        uint32_t word;
        float speed;
    };
    // What the action request must contain for each number of fights won. A count of 0 asks for no
    // action, and the fourth encounter is given that row, so its pose ends without a request.
    const Case cases[] = {{1, 0x1000, 0x04100043, 5.0f}, {2, 0x1000, 0x0410002C, 5.0f},
                          {3, 0x1100, 0x01B80026, 3.0f}, {4, 0x1100, 0x01B80032, 10.0f}, {0, 0, 0, 0.0f}};
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        const Victory& v = victories[n];
        const Case& c = cases[n == 3 ? 4 : n];
        SCOPED_TRACE(v.pose);
        won(c.won);
        const uint32_t t = built(e);
        const uint32_t r = scenery(t, v.moving);
        write_point(r + 4, 1.0f, 2.0f, 3.0f);
        actions_ready();
        actions.clear();
        services->sound.clear_calls();
        for (uint32_t k = 0; k < 150; ++k) {
            call_state(v.pose, t);
            ASSERT_EQ(handler(t), v.pose) << k;
        }
        float x = 1.0f, y = 2.0f, z = 3.0f;
        // Repeats the handler's sums one by one, with a double added and the result stored as a
        // float. The end is (61.5, 32.25, -57.5), and the 29 later frames must not add to it.
        for (int k = 0; k < 121; ++k) {
            x = static_cast<float>(static_cast<double>(x) + 0.5);
            y = static_cast<float>(static_cast<double>(y) + 0.25);
            z = static_cast<float>(static_cast<double>(z) - 0.5);
        }
        EXPECT_EQ(mem.f32(r + 4), x);
        EXPECT_EQ(mem.f32(r + 8), y);
        EXPECT_EQ(mem.f32(r + 0xC), z);
        EXPECT_TRUE(actions.empty());
        // Shown by hand on the last moment before the call that should hide them; the set-up
        // leaves some of them hidden already.
        for (uint32_t i : v.pose_hide) mem.write_u8(object_of(t, i) + 0x22, 1);
        call_state(v.pose, t);  // c = 150
        EXPECT_EQ(handler(t), v.orbit);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        for (uint32_t i : v.pose_hide) EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 0) << i;
        // data_w is a full module address, so the base is taken off again before disp adds it and
        // sets the display bit.
        for (uint32_t i : v.word30) EXPECT_EQ(mem.u32(scenery(t, i) + 0x30), disp(v.data_w - base)) << i;
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 394u);
        EXPECT_EQ(mem.u8(t + 0x99), c.won);
        if (c.won == 0) {
            EXPECT_TRUE(actions.empty());
        } else {
            ASSERT_EQ(actions.size(), 1u);
            EXPECT_EQ(actions[0].id, 4u);
            EXPECT_EQ(actions[0].block, BlockBuilder{}.u16(0, c.a).u32(4, c.word).f32(8, c.speed).b);
        }
        retire(t);
    }
}

TEST_F(Scene38Victory, TheFourthWinCountsAllFourFlagsWhateverTheEncounter) {
    won(4);
    // The second encounter is used on purpose: with four flags set it gets the fourth win's
    // action, so the count decides and not which encounter was won.
    const uint32_t t = built(encounters[1]);
    mem.write_u16(t + 0x3C, 150);
    actions_ready();
    call_state(victories[1].pose, t);
    EXPECT_EQ(mem.u8(t + 0x99), 4);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].block, BlockBuilder{}.u16(0, 0x1100).u32(4, 0x01B80032).f32(8, 10.0f).b);
}

TEST_F(Scene38Victory, TheOrbitCirclesThePlayerFadesItsListFor90FramesAndOn150ClearsTheListedTasksAndAsksForTheSubscene) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        const Victory& v = victories[n];
        SCOPED_TRACE(v.orbit);
        const uint32_t t = built(e);
        // The number of wins is normally left here by the pose. A 1 makes the orbit ask for action
        // 5, and a 3 must make it ask for nothing.
        mem.write_u8(t + 0x99, n == 0 ? 1 : 3);
        write_point(player_record + 4, 10.0f, 2.0f, -4.0f);
        mem.write_u16(player_record + 0x12, 100);
        // Two listed tasks with an object each, at the encounter's entries.
        const uint32_t listed[2] = {spawn(m38::walkup_idle), spawn(m38::walkup_idle)};
        // The list's length. Nine is the least that lets index 8, the highest in the victories
        // table, be a valid place.
        mem.write_u16(gs + 0x3B8, 9);
        for (uint32_t k = 0; k < 2; ++k) {
            data.object_descriptor(listed_descriptor, 0x0100, 0x10, 0x0003, 1);
            call(velquora::section_6::create_object_address, {listed[k], listed_descriptor});
            mem.write_u32(gs + 0x3BC + 4 * v.entries[k], listed[k]);
            // Each listed task gets a collision word and one object, since clearing a listed task
            // means both: the word becomes 0 and the object is hidden.
            mem.write_u32(listed[k] + 0x74, 0x77);
        }
        action_running(0);
        actions_ready();
        actions.clear();
        services->camera.clear_calls();
        subscene->clear_calls();
        for (uint32_t k = 0; k < 150; ++k) {
            call_state(v.orbit, t);
            ASSERT_EQ(handler(t), v.orbit) << k;
            if (k == 0) {
                // The orbit advances by 45 before it aims, so the player's yaw of 100 gives 145 on
                // the first frame. The eye is 15 away from the player at the player's own height
                // and looks 20 above it.
                const uint32_t a = (100 + 45) & 0x1FFF;
                const auto r = testbench::camera_request(services->camera.calls().back());
                EXPECT_EQ(r.number, v.number);
                EXPECT_EQ(r.tag, v.tag);
                EXPECT_EQ(r.eye[0], static_cast<float>(10.0 - static_cast<double>(sin13(a)) * 15.0));
                EXPECT_EQ(r.eye[1], 2.0f);
                EXPECT_EQ(r.eye[2], static_cast<float>(-4.0 - static_cast<double>(cos13(a)) * 15.0));
                EXPECT_EQ(r.target[1], 22.0f);
                // Eye and target are also kept in the game state, as six floats from +0x1E8. The
                // second check reads the fifth of them, the target's height.
                EXPECT_EQ(mem.f32(gs + 0x1E8), r.eye[0]);
                EXPECT_EQ(mem.f32(gs + 0x1F8), 22.0f);
            }
            if (k < 90) {
                // With the module factor at 2 the alpha is 255 - 2 * k. The last step at k = 89
                // leaves 77, and the object keeps it until the orbit's end.
                for (uint32_t i : v.fade_list) ASSERT_EQ(mem.u8(scenery(t, i) + 0x4B), 255 - 2 * k) << k;
            }
        }
        for (uint32_t i : v.fade_list) EXPECT_EQ(mem.u8(scenery(t, i) + 0x4B), 77) << "the value of c = 89 stays";
        // Action 5 only for the first or second win, whenever no action runs (none is made to run here).
        EXPECT_EQ(actions.size(), n == 0 ? 150u : 0u);
        if (n == 0) {
            EXPECT_EQ(actions[0].id, 5u);
            EXPECT_EQ(actions[0].block, BlockBuilder{}.u16(0, 0x1100).u32(4, 0x01B80026).f32(8, 3.0f).u16(12, 10).b);
        }
        EXPECT_TRUE(subscene->calls().empty());
        mem.write_u8(object_of(t, 1) + 0x22, 0);
        call_state(v.orbit, t);  // c = 150
        EXPECT_EQ(handler(t), e.return_camera);
        for (uint32_t i : v.end_hide) EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 0) << i;
        EXPECT_EQ(mem.u8(object_of(t, 1) + 0x22), 1);
        for (uint32_t k = 0; k < 2; ++k) {
            EXPECT_EQ(mem.u8(object_of(listed[k], 0) + 0x22), 0);
            EXPECT_EQ(mem.u32(listed[k] + 0x74), 0u);
        }
        ASSERT_EQ(subscene->calls().size(), 1u);
        EXPECT_EQ(subscene->calls()[0].a0, v.subscene);
        EXPECT_EQ(mem.u32(t + 0x2C) & 0x800, 0u);
        EXPECT_EQ(mem.u16(t + 0x3C), 151) << "not reset on leaving";
        retire(listed[0]);
        retire(listed[1]);
        retire(t);
    }
}

TEST_F(Scene38Victory, AMissingListEntryIsSkipped) {
    const uint32_t t = built(encounters[0]);
    mem.write_u16(gs + 0x3B8, 9);
    // Entries 1 and 2 are the ones this encounter clears. With null there the orbit has to pass
    // over them, and the memory comparison below would show a write made through the null address.
    mem.write_u32(gs + 0x3BC + 4, 0);
    mem.write_u32(gs + 0x3BC + 8, 0);
    mem.write_u16(t + 0x3C, 150);
    testbench::MemorySnapshot before(rdram());
    call_state(victories[0].orbit, t);
    EXPECT_EQ(handler(t), encounters[0].return_camera);
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x2C, 4}, {t + 0x3C, 2}, {gs + 0x1E8, 24},
                                          {testbench::scene_modules::heap_start, testbench::scene_modules::heap_size},
                                          {velquora::kernel::task_globals::task_system_state, 0x200}, {gs + 0xF20, 0x30},
                                          {gs + 0x29C, 8}, {gs + 0x18E, 0x60}}),
              "");
}

// Fills the numbers of the struggle's five states and its pulse, and models the game's random
// numbers so that the places of the effects can be predicted exactly.
class Scene38Struggle : public Scene38Encounter {
protected:
    void SetUp() override {
        Scene38Encounter::SetUp();
        for (uint32_t n = 0; n < 4; ++n) {
            const Struggle& g = struggles[n];
            for (uint32_t k = 0; k < 2; ++k) {
                // An amplitude of 100 around a centre of 50 makes the swing leave the byte's range
                // at the bottom, so the rule for negative values is tested as well. An entry of 0
                // marks a literal in the handler.
                if (g.pulse_amp[k] != 0) data.f64(g.pulse_amp[k], 100.0);
                if (g.pulse_centre[k] != 0) data.f64(g.pulse_centre[k], 50.0);
            }
            if (g.scatter_x != 0) data.f64(g.scatter_x, 10.0 * (n + 1));
            data.f64(g.scatter_z, 20.0 * (n + 1));
            write_point(g.point, 5.0f, 6.0f, 7.0f + static_cast<float>(n));
        }
        effects = std::make_unique<testbench::PatchedEntryFake>(velquora::section_153::spawn_effect_task_at_address,
                                                               velquora::section_153::spawn_effect_task_at);
    }
    void TearDown() override {
        effects.reset();
        Scene38Encounter::TearDown();
    }
    // The game's step from one seed to the next, the same one the glow fixture uses for a single
    // draw. The result is always below 4535.
    uint32_t next_seed(uint32_t seed) { return (seed * 23u + 2345u) % 4535u; }
    // Advances the caller's seed, so several draws in a row follow the game's sequence. The calls
    // must be made in the order in which the handler draws.
    int32_t draw(uint32_t& seed, uint32_t range) {
        seed = next_seed(seed);
        return static_cast<int32_t>(static_cast<float>(mem.f64(0x8018D530) * static_cast<double>(range * seed)));
    }
    size_t requests_numbered(uint32_t number) {
        size_t k = 0;
        for (const auto& c : services->camera.calls()) k += c.a1 == number ? 1 : 0;
        return k;
    }
    std::unique_ptr<testbench::PatchedEntryFake> effects;
};

TEST_F(Scene38Struggle, ThePulseSwingsTwoEffectBytesAroundTheirCentres) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Struggle& g = struggles[n];
        SCOPED_TRACE(g.pulse);
        const uint32_t t = built(encounters[n]);
        // 0 gives the full cosine. At 41 the first angle is 4100, close to half a turn, and the
        // value falls below zero. At 1000 the angles 100000 and 110000 have to wrap, to 1696 and
        // 3504.
        for (uint16_t c : {uint16_t{0}, uint16_t{41}, uint16_t{1000}}) {
            mem.write_u16(t + 0x96, c);
            call(g.pulse, {t, object_array});
            EXPECT_EQ(mem.u16(t + 0x96), c + 1);
            const uint32_t angles[2] = {(c * 100u) % 8192u, (c * 110u) & 0x1FFFu};
            for (uint32_t k = 0; k < 2; ++k) {
                const bool literal = g.pulse_amp[k] == 0;
                const double v = (literal ? 216.0 : 50.0) + (literal ? 24.0 : 100.0) * static_cast<double>(cos13(angles[k]));
                // A negative value is stored as 0xFF and does not wrap, while a value above 255
                // keeps its low byte. The two cases after the loop test one side each.
                const uint8_t want = v < 0.0 ? uint8_t{0xFF} : static_cast<uint8_t>(static_cast<int64_t>(std::trunc(v)));
                EXPECT_EQ(mem.u8(gs + g.pulse_byte[k]), want) << c << " " << k;
            }
        }
        retire(t);
    }
    // Below zero 0xFF; 256 or more its low byte.
    const uint32_t t = built(encounters[0]);
    data.f64(M(0x1C750), -60.0);
    mem.write_u16(t + 0x96, 41);
    call(struggles[0].pulse, {t, object_array});
    EXPECT_EQ(mem.u8(gs + 0x205), 0xFF);
    // At counter 0 the cosine is 1, so the value is 300 + 10 = 310 and the byte keeps 54.
    data.f64(M(0x1C750), 300.0);
    data.f64(M(0x1C748), 10.0);
    mem.write_u16(t + 0x96, 0);
    call(struggles[0].pulse, {t, object_array});
    EXPECT_EQ(mem.u8(gs + 0x205), 310 - 256);
}

TEST_F(Scene38Struggle, TheScatterSpawnsOn0_10_20AndEveryEvenFrameFrom26To40WithItsDrawsMadeEachTime) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        SCOPED_TRACE(e.scatter);
        const uint32_t t = built(e);
        effects->clear_calls();
        effects->script_returns({}, 0);  // refused: the draws are made all the same
        services->sound.clear_calls();
        mem.write_u16(gs + 0x2A, 77);
        // A second copy of the seed that runs beside the game's. If the handler made one draw more
        // or less, or in another order, the places and the final seed would no longer agree.
        uint32_t seed = 77;
        std::vector<uint32_t> spawned;
        for (uint32_t k = 0; k <= 40; ++k) {
            const size_t before = effects->calls().size();
            call_state(e.scatter, t);
            if (effects->calls().size() != before) {
                spawned.push_back(k);
                // Angle first, then distance, then height. The ranges give a distance from 1.0
                // upward in hundredths and a height from 10.0 upward in tenths.
                const int32_t angle = draw(seed, 8192);
                const float scale = static_cast<float>(1.0 + draw(seed, 100) / 100.0);
                const int32_t h = draw(seed, 100);
                const auto& c = effects->calls().back();
                const double x0 = n == 0 ? -128.0 : 10.0 * (n + 1);
                EXPECT_EQ(c.f12, static_cast<float>(static_cast<double>(scale * sin13(static_cast<uint32_t>(angle))) + x0));
                EXPECT_EQ(c.f14, static_cast<float>(10.0 + h / 10.0));
                EXPECT_EQ(std::bit_cast<float>(c.a2),
                          static_cast<float>(static_cast<double>(scale * cos13(static_cast<uint32_t>(angle))) + 20.0 * (n + 1)));
                EXPECT_EQ(c.stack[2] & 0xFF, 9u);
            }
            if (k < 40) {
                ASSERT_EQ(handler(t), e.scatter) << k;
            }
        }
        EXPECT_EQ(spawned, (std::vector<uint32_t>{0, 10, 20, 26, 28, 30, 32, 34, 36, 38, 40}));
        EXPECT_EQ(mem.u16(gs + 0x2A), seed) << "three draws per spawn";
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 387u);
        EXPECT_EQ(handler(t), struggles[n].orbit);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.u16(t + 0x96), 41) << "the pulse every frame";
        retire(t);
    }
}

TEST_F(Scene38Struggle, TheOrbitWaits60FramesThenTurnsTheCameraAndBurstsAtTheSpotEvery10) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        const Struggle& g = struggles[n];
        SCOPED_TRACE(g.orbit);
        const uint32_t t = built(e);
        effects->clear_calls();
        services->camera.clear_calls();
        services->sound.clear_calls();
        // Sixty frames without camera or effects, counted 0 to 59. From 60 to 90 there are then 31
        // drift steps, and bursts on 60, 70, 80 and 90.
        for (uint32_t k = 0; k < 60; ++k) call_state(g.orbit, t);
        EXPECT_TRUE(services->camera.calls().empty());
        EXPECT_TRUE(effects->calls().empty());
        for (uint32_t k = 60; k < 90; ++k) {
            call_state(g.orbit, t);
            ASSERT_EQ(handler(t), g.orbit);
        }
        call_state(g.orbit, t);
        EXPECT_EQ(handler(t), g.close_in);
        EXPECT_EQ(requests_numbered(438), 31u);
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 388u);
        ASSERT_EQ(effects->calls().size(), 4u);
        for (const auto& c : effects->calls()) {
            EXPECT_EQ(c.f12, e.sx);
            EXPECT_EQ(c.f14, 0.0f);
            EXPECT_EQ(std::bit_cast<float>(c.a2), e.sz);
            EXPECT_EQ(c.stack[2] & 0xFF, 10u);
        }
        retire(t);
    }
}

TEST_F(Scene38Struggle, TheCloseInSets305AndGivesEachOpponentObjectAfterTheFirstAPartGlow) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        const Struggle& g = struggles[n];
        SCOPED_TRACE(g.close_in);
        set_flag(305, false);
        const auto [t, opp] = staged(e, 3);
        services->sound.clear_calls();
        // Forty-five calls leave everything as it was. Flag, glows, the opponent's goal and the
        // next state all come with the forty-sixth.
        for (uint32_t k = 0; k < 45; ++k) call_state(g.close_in, t);
        EXPECT_EQ(handler(t), g.close_in);
        EXPECT_FALSE(flag(305));
        const uint32_t before = child_count(parent);
        call_state(g.close_in, t);
        EXPECT_EQ(handler(t), g.circle);
        EXPECT_TRUE(flag(305));
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        // Three objects give two glows, because object 0 has none. The loop below looks at their
        // owner and index to make sure they are parts 1 and 2 of this opponent.
        EXPECT_EQ(child_count(parent), before + 2);
        std::set<uint32_t> parts;
        for (uint32_t c = mem.u32(parent + velquora::kernel::game_task::first_child); c != 0;
             c = mem.u32(c + velquora::kernel::game_task::next))
            if (mem.u32(c + 0x10) == 0x391 && mem.u32(c + 0x94) == opp.task) parts.insert(mem.u8(c + 0x90));
        EXPECT_EQ(parts, (std::set<uint32_t>{1, 2}));
        EXPECT_EQ(mem.f32(opp.task + 0x98), 5.0f);
        EXPECT_EQ(mem.f32(opp.task + 0xA0), 7.0f + static_cast<float>(n));
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 389u);
        for (uint32_t c = mem.u32(parent + velquora::kernel::game_task::first_child); c != 0;) {
            // The next sibling is read before the task is given back, because retiring it takes it
            // out of the list that is being walked.
            const uint32_t after = mem.u32(c + velquora::kernel::game_task::next);
            if (mem.u32(c + 0x10) == 0x391) retire(c);
            c = after;
        }
        retire(opp.task);
        retire(t);
    }
}

TEST_F(Scene38Struggle, AnOpponentWithOneObjectOrNoneThatCanMoveGetsNoPartGlow) {
    const Enc& e = encounters[0];
    for (bool movable : {true, false}) {
        SCOPED_TRACE(movable);
        const uint32_t t = built(e);
        // Two reasons for having no parts: a movable opponent whose only object is number 0, and
        // one with three objects whose movement bit is not set.
        testbench::SceneActor opp = movable ? opponent(1) : actor(m38::walkup_idle, 3);
        mem.write_u32(e.word, opp.task);
        mem.write_u16(t + 0x3C, 45);
        const uint32_t before = child_count(parent);
        call_state(struggles[0].close_in, t);
        EXPECT_EQ(handler(t), struggles[0].circle);
        EXPECT_EQ(child_count(parent), before) << "the count 0xFFFF of an opponent that cannot move runs no step";
        retire(opp.task);
        retire(t);
    }
}

TEST_F(Scene38Struggle, TheCircleSets306ShowsTheFadeObjectAndGivesTheOpponentsObjectsTheirWord) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        const Struggle& g = struggles[n];
        SCOPED_TRACE(g.circle);
        set_flag(306, false);
        const auto [t, opp] = staged(e, 2);
        services->camera.clear_calls();
        // The last of the 91 frames does the work. Before it the fade object must still be hidden,
        // although the camera has turned on every frame.
        for (uint32_t k = 0; k < 90; ++k) call_state(g.circle, t);
        EXPECT_EQ(handler(t), g.circle);
        EXPECT_EQ(mem.u8(object_of(t, e.fade) + 0x22), 0);
        call_state(g.circle, t);
        EXPECT_EQ(handler(t), g.fade_in);
        EXPECT_TRUE(flag(306));
        EXPECT_EQ(mem.u8(object_of(t, e.fade) + 0x22), 1);
        for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(mem.u32(opp.records[i] + 0x30), opponent_display);
        EXPECT_EQ(requests_numbered(438), 91u);
        EXPECT_EQ(mem.u16(t + 0x96), 91);
        retire(opp.task);
        retire(t);
    }
}

TEST_F(Scene38Struggle, TheFadeInBringsTheOpponentTo252AndOnTheFadeObjectsSwitchPushesThePlayer20AndSetsTheEnvironment) {
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        const Struggle& g = struggles[n];
        SCOPED_TRACE(g.fade_in);
        const auto [t, opp] = staged(e, 2);
        // A yaw of 0 pushes the player along z and 2048, a quarter of a turn, along x. Using both
        // makes sure that sine and cosine go to the right coordinates.
        const uint16_t yaw = n % 2 == 0 ? 0 : 2048;
        write_point(player_record + 4, 1.0f, 50.0f, 3.0f);
        mem.write_u16(player_record + 0x12, yaw);
        services->sound.clear_calls();
        effects->clear_calls();
        // The opponent's alpha climbs by 4 and stops at 252, reached at k = 62. The fade object
        // starts at k = 52 with steps of 16, so it stands at 224 when the loop ends.
        for (uint32_t k = 0; k < 66; ++k) {
            call_state(g.fade_in, t);
            ASSERT_EQ(handler(t), g.fade_in) << k;
            ASSERT_EQ(mem.u8(opp.records[1] + 0x4B), std::min<uint32_t>(4 * (k + 1), 252)) << k;
            if (k >= 52) {
                ASSERT_EQ(mem.u8(scenery(t, e.fade) + 0x4B), 16 * (k - 51)) << k;
            }
        }
        EXPECT_EQ(mem.u8(t + 0x98), 252);
        call_state(g.fade_in, t);  // t = 66: 240
        EXPECT_EQ(handler(t), g.face_off);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        // The step to 240 is the switch, and on that same frame the handler replaces it with 255.
        // The face-off begins its own fade from there.
        EXPECT_EQ(mem.u8(scenery(t, e.fade) + 0x4B), 255);
        EXPECT_EQ(mem.u8(object_of(t, g.hidden) + 0x22), 0);
        for (uint32_t i : g.shown) EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 1) << i;
        EXPECT_FLOAT_EQ(mem.f32(player_record + 4), 1.0f + 20.0f * sin13(yaw));
        EXPECT_FLOAT_EQ(mem.f32(player_record + 0xC), 3.0f + 20.0f * cos13(yaw));
        EXPECT_EQ(mem.f32(player_record + 8), 50.0f);
        for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(mem.u8(gs + 0xF20 + i), g.environment[i]) << i;
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(gs + 0xF32 + i), g.environment[15 + i]) << i;
        EXPECT_EQ(mem.f32(gs + 0x29C), 5.0f);
        EXPECT_EQ(mem.f32(gs + 0x2A0), g.environment_2a0);
        ASSERT_EQ(services->sound.calls().size(), 1u);
        EXPECT_EQ(services->sound.calls()[0].a0, 390u);
        ASSERT_EQ(effects->calls().size(), 4u) << "kind 11 on 52, 56, 60, 64";
        EXPECT_EQ(effects->calls()[0].stack[2] & 0xFF, 11u);
        retire(opp.task);
        retire(t);
    }
}

TEST_F(Scene38Struggle, AFadeObjectStartingAt8SwitchesOnTheFifteenthStepAt248) {
    const Enc& e = encounters[1];
    const uint32_t t = built(e);
    mem.write_u32(e.word, 0);
    // Eight more than usual, so the alpha never equals 240. It is 232 after 14 steps and 248 after
    // 15, which must still switch: the handler asks whether the limit has been passed, not whether
    // it was hit.
    mem.write_u8(scenery(t, e.fade) + 0x4B, 8);
    mem.write_u16(t + 0x3C, 52);
    for (int k = 1; k < 15; ++k) call_state(struggles[1].fade_in, t);
    EXPECT_EQ(mem.u8(scenery(t, e.fade) + 0x4B), 8 + 16 * 14);
    EXPECT_EQ(handler(t), struggles[1].fade_in);
    call_state(struggles[1].fade_in, t);
    EXPECT_EQ(handler(t), struggles[1].face_off);
}

// One encounter's whole chain on the task walk, its fight scripted: the states in order and the frames each lasts.
class Scene38EncounterRoad : public Scene38Struggle {
protected:
    // The scene's set pieces all at once: more tasks, objects and records than one set piece needs.
    Scene38EncounterRoad() { pools_ = {96, 160, 48, 96}; }
    void SetUp() override {
        Scene38Struggle::SetUp();
        // Repeats only the floats that the victory and return states need. Velocity and alpha
        // factor stay unset, since this fixture checks the order and length of the states and not
        // their movements.
        for (const Victory& v : victories) {
            data.f32(v.fraction, 0.5f);
            if (v.target_y != 0) data.f32(v.target_y, 33.0f);
        }
        for (const Enc& e : encounters) data.f32(e.return_fraction, 0.5f);
        fight = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::switch_to_overlay20_handler_address,
                                                             velquora::section_11::switch_to_overlay20_handler);
        fight->script_returns({}, 1);
        singleton = std::make_unique<testbench::PatchedEntryFake>(velquora::section_17::ensure_overlay17_singleton_task_address,
                                                                 velquora::section_17::ensure_overlay17_singleton_task);
        subscene = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::request_subscene_change_address,
                                                                velquora::section_11::request_subscene_change);
        parts = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_part_world_position_address,
                                                             velquora::section_11::get_part_world_position);
    }
    void TearDown() override {
        parts.reset();
        subscene.reset();
        singleton.reset();
        fight.reset();
        Scene38Struggle::TearDown();
    }
    // Frames the task stays in `state` (the frame that installs the next one counted), at most `cap`.
    int frames_in(uint32_t t, uint32_t state, int cap = 400) {
        int k = 0;
        // The cap makes a state that never ends return 400 and fail its comparison, where the test
        // would otherwise hang.
        while (handler(t) == state && k < cap) {
            frame();
            ++k;
        }
        return k;
    }
    // Encounter n from its set-up to its wait on flag 312, the release task beside it; the encounter task.
    uint32_t walk_to_wait_312(uint32_t n, uint32_t release) {
        const Enc& e = encounters[n];
        const Struggle& g = struggles[n];
        const Victory& v = victories[n];
        SCOPED_TRACE(e.setup);
        for (uint32_t f : {301u, 302u, 303u, 304u, 305u, 306u, 312u}) set_flag(f, false);
        write_point(player_record + 4, 1.0f, 2.0f, 3.0f);
        write_point(camera_record + 0x30, 1.0f, 50.0f, 3.0f);
        const testbench::SceneActor opp = opponent(2);
        // Remembered for the callers, which retire the opponent later; the encounter's own task
        // does not do that for it.
        opponent_of[n] = opp.task;
        opponents->script_returns({}, static_cast<int32_t>(opp.task));
        fight->clear_calls();
        subscene->clear_calls();
        const uint32_t t = spawn(e.setup);
        frames(3);
        EXPECT_EQ(handler(t), e.wait);
        set_flag(e.trigger);
        EXPECT_EQ(frames_in(t, e.wait), 1);
        EXPECT_EQ(frames_in(t, e.approach), 1) << "the eye within 10 of the player";
        EXPECT_EQ(mem.u32(e.word), opp.task);
        EXPECT_EQ(frames_in(t, e.appearance), 30);
        EXPECT_EQ(frames_in(t, e.scatter), 41);
        EXPECT_EQ(frames_in(t, g.orbit), 91);
        EXPECT_EQ(frames_in(t, g.close_in), 46);
        EXPECT_TRUE(flag(305));
        EXPECT_EQ(frames_in(t, g.circle), 91);
        EXPECT_TRUE(flag(306));
        EXPECT_EQ(frames_in(t, g.fade_in), 67);
        EXPECT_EQ(frames_in(t, g.face_off), 84);
        EXPECT_EQ(frames_in(t, e.fight_start), 151);
        EXPECT_EQ(fight->calls().size(), 1u);
        if (fight->calls().empty()) return t;
        EXPECT_EQ(fight->calls()[0].a0, opp.task);
        EXPECT_EQ(frames_in(t, e.hand_over), 1);
        EXPECT_EQ(mem.u16(gs + 0x3A4), e.fight_flag);
        // The fight, outside the module: it sets the flag it was named and ends.
        frames(5);
        EXPECT_EQ(handler(t), e.wait_won);
        set_flag(e.fight_flag);
        EXPECT_EQ(frames_in(t, e.wait_won), 1);
        // The release task counts the same flags. After the first three fights it must still wait,
        // and the fourth starts its countdown on the frame in which the encounter leaves its wait.
        EXPECT_EQ(handler(release), n < 3 ? release_wait : release_countdown) << "the release's wait on 307-310";
        // The camera request is recorded, not carried out: the camera is put at the goal.
        frames(3);
        EXPECT_EQ(handler(t), v.whiteout);
        write_point(camera_record + 0x30, v.eye[0], v.eye[1], v.eye[2]);
        write_point(camera_record + 0x3C, v.target[0], v.target[1], v.target[2]);
        EXPECT_EQ(frames_in(t, v.whiteout), 1);
        EXPECT_EQ(frames_in(t, v.pose), 151);
        EXPECT_EQ(mem.u8(t + 0x99), n + 1) << "one more flag won each time";
        EXPECT_EQ(frames_in(t, v.orbit), 151);
        EXPECT_EQ(subscene->calls().size(), 1u);
        if (subscene->calls().empty()) return t;
        EXPECT_EQ(subscene->calls()[0].a0, v.subscene);
        frames(3);
        EXPECT_EQ(handler(t), e.return_camera);
        const float px = mem.f32(player_record + 4), py = mem.f32(player_record + 8), pz = mem.f32(player_record + 0xC);
        const uint16_t yaw = mem.u16(player_record + 0x12);
        // The return's goal depends on where the player stands by now, since the fade-in pushed
        // the player by 20. It is therefore computed from memory: 40 back along the yaw and 20 up,
        // with the target 17 up.
        write_point(camera_record + 0x30, static_cast<float>(static_cast<double>(px) - 40.0 * static_cast<double>(sin13(yaw))),
                    py + 20.0f, static_cast<float>(static_cast<double>(pz) - 40.0 * static_cast<double>(cos13(yaw))));
        write_point(camera_record + 0x3C, px, py + 17.0f, pz);
        EXPECT_EQ(frames_in(t, e.return_camera), 1);
        EXPECT_EQ(handler(t), e.wait_312);
        frames(3);
        EXPECT_EQ(handler(t), e.wait_312);
        EXPECT_EQ(mem.u8(object_of(t, 1) + 0x22), 1);
        return t;
    }
    // The glow tasks the encounters left under the layer-3 parent.
    void retire_glows() {
        for (uint32_t c = mem.u32(parent + velquora::kernel::game_task::first_child); c != 0;) {
            const uint32_t after = mem.u32(c + velquora::kernel::game_task::next);
            if (mem.u32(c + 0x10) == 0x390 || mem.u32(c + 0x10) == 0x391) retire(c);
            c = after;
        }
    }
    // A game-mode request (mode, scene, 1, 1, last).
    void expect_mode_request(const testbench::RecordedCall& c, uint32_t mode, uint32_t scene, uint32_t last) {
        EXPECT_EQ(c.a0, mode);
        EXPECT_EQ(c.a1, scene);
        EXPECT_EQ(c.a2, 1u);
        EXPECT_EQ(c.a3, 1u);
        EXPECT_EQ(c.stack[0], last);
    }
    static constexpr uint32_t release_init = 0x80257B10, release_wait = 0x80257DA0, release_countdown = 0x80257E48;
    static constexpr uint32_t closing_init = 0x80253C20, closing_wait = 0x802543F8, closing_waves = 0x80254470,
                              closing_quake = 0x80254808, closing_fade_in = 0x80254B3C;
    static constexpr uint32_t handover_init = 0x80254D48, handover_wait = 0x802550A8, handover_done = 0x80256308;
    static constexpr uint32_t platform_start = 0x80241A60, platform_ride_setup = 0x80241C34;
    uint32_t opponent_of[4] = {};
    std::unique_ptr<testbench::PatchedEntryFake> fight, singleton, subscene, parts;
};

TEST_F(Scene38EncounterRoad, EachEncounterRunsFromItsTriggerThroughItsFightToItsEnd) {
    for (uint32_t f = 301; f <= 312; ++f) set_flag(f, false);
    // The four-flag release runs beside them and waits for all four fights.
    const uint32_t release = spawn(release_init);
    frame();
    ASSERT_EQ(handler(release), release_wait);
    for (uint32_t n = 0; n < 4; ++n) {
        const Enc& e = encounters[n];
        const uint32_t t = walk_to_wait_312(n, release);
        ASSERT_EQ(handler(t), e.wait_312);
        // Set by hand here. The whole-road test below lets the release set it. It is cleared again
        // before the next encounter, which would otherwise not stop in its wait.
        set_flag(312);
        frame();
        EXPECT_EQ(handler(t), e.final_state);
        EXPECT_EQ(mem.u8(object_of(t, 1) + 0x22), 0);
        set_flag(312, false);
        retire(t);
        retire(opponent_of[n]);
        retire_glows();
    }
}

// The scene's whole flag road on one walk: the four triggers and fights (301-310), the release (311, 312) that ends
// every encounter and starts the hand-over and the closing, the hand-over's flags 313-317 in order, the closing's
// request of game mode 9 for scene 41, and, on the scene's next entry with flag 317 set, the platform ride's request
// of game mode 16 for scene 50. Scripted: the fights, the camera's arrivals, the player's walk into the circle and
// the closing of each message.
TEST_F(Scene38EncounterRoad, TheWholeFlagRoadRunsFromTheTriggersToTheClosingAndPlatformRequests) {
    data.f32(base + 0x1D498, 321.0f);
    data.f64(base + 0x1D4A0, 0.0625);
    data.f32(base + 0x1D4A8, 0.375f);
    testbench::PatchedEntryFake scene_change(velquora::section_11::request_scene_change_address,
                                             velquora::section_11::request_scene_change);
    // The hand-over's and the closing's module data and banks; their child tasks idle where they are created.
    for (uint32_t b : {1241u, 885u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 4);
    for (uint32_t b : {771u, 772u, 760u, 762u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 40);
    bank(3, 4);
    for (uint32_t d : {0x802596F8u, 0x8025975Cu, 0x80259734u, 0x80259748u, 0x802596E4u, 0x8025970Cu, 0x80259720u})
        data.task_descriptor(d, 0x3B0, 5, m38::walkup_idle);
    write_handover_data();
    data.f64(base + 0x1D3D0, 0.25);
    data.f64(base + 0x1D3D8, 0.5);
    testbench::PatchedEntryFake mode(velquora::section_11::request_game_mode_address, velquora::section_11::request_game_mode);
    for (uint32_t f = 301; f <= 317; ++f) set_flag(f, false);
    // The order of the three spawns is kept on purpose: the walk runs the closing before the
    // hand-over, and a check near the end depends on the closing seeing flag 317 one frame later.
    const uint32_t release = spawn(release_init);
    services->bank.script_returns({1});
    const uint32_t closing = spawn(closing_init);
    const uint32_t handover = spawn(handover_init);
    frame();
    ASSERT_EQ(handler(release), release_wait);
    ASSERT_EQ(handler(closing), closing_wait);
    ASSERT_EQ(handler(handover), handover_wait);
    uint32_t waiting[4] = {};
    for (uint32_t n = 0; n < 4; ++n) {
        waiting[n] = walk_to_wait_312(n, release);
        ASSERT_EQ(handler(waiting[n]), encounters[n].wait_312);
        // The fight ended its opponent and the glows faded out by themselves; here they idle and are retired.
        retire(opponent_of[n]);
        retire_glows();
        // Checks the four flags together after each fight: those up to this encounter's are set
        // and the later ones are not.
        for (uint32_t f = 307; f <= 310; ++f) EXPECT_EQ(flag(f), f <= 307 + n) << f;
        EXPECT_FALSE(flag(311));
    }
    // The countdown's 601 frames began on the fourth win; 313 of them passed in the fourth encounter's victory and return.
    ASSERT_EQ(handler(release), release_countdown);
    int counting = 0;
    while (handler(release) == release_countdown && counting < 700) {
        frame();
        ++counting;
    }
    ASSERT_EQ(handler(release), 0x80257F34u) << "the dissolve";
    // The 313 frames after the fourth win are 3 + 1 in the whiteout, 151 in the pose, 151 in the
    // orbit, 3 + 1 in the return and 3 in the wait on 312. That leaves 288 to count here.
    EXPECT_EQ(counting, 601 - 313);
    ASSERT_EQ(scene_change.calls().size(), 1u);
    EXPECT_EQ(scene_change.calls()[0].a0, 32u);
    actions_ready();
    int dissolving = 0;
    while (handler(release) == 0x80257F34u && dissolving < 200) {
        EXPECT_FALSE(flag(311));
        frame();
        ++dissolving;
    }
    // Of these 87 frames the last 42 lower the alpha, and 255 - 42 * 6 = 3.
    EXPECT_EQ(dissolving, 87) << "the alpha from 255 by 6 at n = 45..86";
    EXPECT_TRUE(flag(311));
    EXPECT_FALSE(flag(312));
    ASSERT_EQ(handler(release), 0x80258268u) << "the camera back behind the player";
    // The camera's approach is scripted (the encounters' own camera moves ran for real): one frame on its way, then arrived.
    testbench::PatchedEntryFake approach(velquora::section_14::camera_move_toward_goal_address,
                                         velquora::section_14::camera_move_toward_goal);
    // First 1 for a camera still on its way, then 0 for one that has arrived. The release needs
    // both frames before it goes on to watch the player.
    approach.script_returns({1, 0});
    frames(2);
    ASSERT_EQ(handler(release), 0x802583FCu);
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(handler(waiting[n]), encounters[n].wait_312);
    // The player's walk is scripted: outside the circle of radius 15 around (-76, 12), then on its edge.
    write_point(player_record + 4, -76.0f, 1.0f, 27.01f);
    frame();
    EXPECT_FALSE(flag(312));
    // Exactly 15 from the centre in z, where the point before was 15.01 away. The edge itself
    // belongs to the circle.
    write_point(player_record + 4, -76.0f, 1.0f, 27.0f);
    frame();
    EXPECT_TRUE(flag(312));
    // The flag was set during the last frame. One further frame gives every waiting task a chance
    // to see it, wherever it stands in the walk.
    frame();
    for (uint32_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(handler(waiting[n]), encounters[n].final_state);
        EXPECT_EQ(mem.u8(object_of(waiting[n], 1) + 0x22), 0);
    }
    EXPECT_EQ(handler(release), 0x80258580u);
    EXPECT_EQ(handler(closing), closing_waves) << "flag 312 starts the colour waves";
    for (uint32_t f = 313; f <= 317; ++f) EXPECT_FALSE(flag(f)) << f;

    // The action runner, outside the module, takes up the release's request of the action mode.
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    actions_ready();
    // The hand-over: each message closed as soon as it shows; its flags 313 to 317 one after another, each once.
    std::vector<uint32_t> order;
    // Bounded so that a hand-over that gets stuck ends in a failed check. Each flag is noted only
    // when first seen, so the list gives the order in which they were set.
    for (int k = 0; k < 3000 && handler(handover) != handover_done; ++k) {
        if (current_message() != 0) end_message();
        frame();
        for (uint32_t f = 313; f <= 317; ++f)
            if (flag(f) && std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
        // Until flag 317 is set no task may have asked for a new game mode, or the scene would be
        // left in the middle of the messages.
        if (!flag(317)) {
            ASSERT_TRUE(mode.calls().empty());
        }
    }
    ASSERT_EQ(handler(handover), handover_done);
    EXPECT_EQ(order, (std::vector<uint32_t>{313, 314, 315, 316, 317}));
    // The closing runs before the hand-over in the walk: it sees flag 317 on the next frame.
    EXPECT_EQ(handler(closing), closing_waves);
    frame();
    EXPECT_EQ(handler(closing), closing_quake) << "flag 317 starts the quake";

    // The closing: the quake's 121 frames, the fade-in's 91 and the drop's request at its n = 150, once.
    EXPECT_EQ(frames_in(closing, closing_quake), 121);
    EXPECT_EQ(frames_in(closing, closing_fade_in), 91);
    // A value other than 0, so that the clearing of this byte together with the request can be
    // seen.
    mem.write_u8(gs + 0x3A6, 7);
    // The counter runs from 0 to 149 in these frames and nothing may be asked for yet. The
    // following frame is n = 150 and makes the one request.
    frames(150);
    EXPECT_TRUE(mode.calls().empty());
    frame();
    ASSERT_EQ(mode.calls().size(), 1u);
    expect_mode_request(mode.calls()[0], 9, 41, 1);
    EXPECT_EQ(mem.u16(gs + 0x04), 41);
    EXPECT_EQ(mem.u8(gs + 0x3A6), 0);

    // The game mode leaves the scene; on its next entry flag 317 is set and the platform entry takes the ride.
    for (uint32_t n = 0; n < 4; ++n) retire(waiting[n]);
    for (uint32_t task : {release, closing, handover}) retire(task);
    write_ride_data();
    data.task_descriptor(base + 0x17CE4, 0x3C0, 5, m38::walkup_idle);
    testbench::PatchedEntryFake orbits(velquora::section_14::camera_orbit_target_ext_address,
                                       velquora::section_14::camera_orbit_target_ext);
    mode.clear_calls();
    services->camera.clear_calls();
    // Both bytes start at 0 because the ride is expected to set them to 1 with its request, and
    // the closing has used the first of them before.
    mem.write_u8(gs + 0x3A6, 0);
    mem.write_u8(gs + 0x3A7, 0);
    const uint32_t platform = spawn(platform_start);
    frame();
    ASSERT_EQ(handler(platform), platform_ride_setup);
    services->camera.script_returns({0, 0, 0, 0, 0, 1, 1, 0}, 0);  // the shots' arrivals
    // Runs until the ride makes its request, however long its shots take, with a limit that turns
    // a ride without an end into a failure.
    for (int k = 0; k < 3000 && mode.calls().empty(); ++k) frame();
    ASSERT_EQ(mode.calls().size(), 1u);
    expect_mode_request(mode.calls()[0], 16, 50, 2);
    EXPECT_EQ(mem.u16(gs + 0x04), 50);
    EXPECT_EQ(mem.u16(gs + 0x06), 1);
    EXPECT_EQ(mem.u8(gs + 0x3A6), 1);
    EXPECT_EQ(mem.u8(gs + 0x3A7), 1);
}

}  // namespace
