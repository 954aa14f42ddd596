// The rooms R1-R3: the set-up from tables of the rooms' objects and of the
// barrier counts, the wait's marks, the loop's sound parameters, the return
// sequence on the walk, the colour animation, and the waiting calls
// memory-diff checked.
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

// One row of the rooms table: the addresses of a room's states and the values its set-up, wait,
// loop and return sequence must produce. The order inside the vectors matters. The tests pair
// marker_x, walkup_done and triggers by index with consecutive objects of the room task, and use
// element 0 or 1 of done, returns and walkup_done as the flag to set.
struct Room {
    const char* name;
    uint32_t init, wait, loop, back, animate;
    uint32_t bank;
    uint32_t centre_display, marker_display;
    std::vector<float> marker_x;
    float marker_y;
    int marker_yaw;  // -1: not written
    std::vector<uint32_t> done;
    std::vector<std::pair<uint32_t, uint32_t>> triggers;  // (bank entry, flag) of the trigger indicators
    std::vector<uint32_t> walkup_done;                    // the walk-up objects B' done flags
    std::vector<std::pair<uint32_t, uint32_t>> returns;   // (flag, bit)
    std::vector<std::pair<uint32_t, uint32_t>> marks;     // (flag, slot)
    float sound[3];
    uint32_t tag, number;
    float eye[3], target[3];
    uint32_t scene;
};

// Floats that the rooms read from module data instead of carrying them in code. SetUp writes them,
// so each must equal what the table or a test expects: 123.5 is R2's eye x, -77.25 is R3's target
// x, and 388.5 and 386.5 are the x of R3's two walk-up tasks.
constexpr uint32_t r2_eye_x = 0x8025C9AC;     // module offset 0x1C0BC
constexpr uint32_t r3_target_x = 0x8025CAC4;  // 0x1C1D4
constexpr uint32_t r3_walkup_x1 = 0x8025CABC; // 0x1C1CC
constexpr uint32_t r3_walkup_x2 = 0x8025CAC0; // 0x1C1D0

// The rooms differ in more than positions. R1 has four barriers and no walk-up objects, while R2
// and R3 have two of each. R3 also swaps the bits of its return flags, so 296 gives 2 and 297
// gives 1, where R1 and R2 do the opposite. Keep such pairs in step with the code under test, not
// with each other.
const Room rooms[] = {
    {"R1", 0x80244250, 0x80244D1C, 0x80244DF8, 0x80244E2C, 0x80245040, 763, 0x80258758, 0x802587F8,
     {-364.0f, -374.0f, -384.0f, -394.0f}, 0.0f, -1, {280, 281, 282, 283}, {{2, 279}, {3, 278}, {4, 277}, {5, 276}}, {},
     {{296, 1}, {297, 2}, {298, 4}, {299, 8}}, {{276, 1}, {277, 2}, {278, 3}, {279, 4}}, {0.0f, 0.0f, 0.0f},
     0x8025C80C, 507, {-324.0f, 28.0f, -26.0f}, {-336.0f, 22.0f, -18.0f}, 43},
    {"R2", 0x80246290, 0x80246B40, 0x80246BD4, 0x80246C0C, 0x80246DE0, 765, 0x80258918, 0x802589B8,
     {364.0f, 374.0f}, -100.0f, 0x1000, {288, 289}, {{4, 286}, {5, 287}}, {284, 285}, {{296, 1}, {297, 2}},
     {{286, 4}, {287, 2}}, {0.0f, -100.0f, 0.0f}, 0x8025C974, 436, {123.5f, -80.0f, 28.0f}, {308.0f, -81.0f, 20.0f}, 45},
    {"R3", 0x80247A00, 0x802482A0, 0x80248334, 0x8024836C, 0x80248538, 767, 0x80258AA8, 0x80258B48,
     {-360.0f, -370.0f}, -200.0f, 0, {294, 295}, {{4, 293}, {5, 292}}, {290, 291}, {{296, 2}, {297, 1}},
     {{293, 3}, {292, 2}}, {0.0f, -200.0f, 0.0f}, 0x8025CA84, 437, {-302.0f, -196.0f, 35.0f}, {-77.25f, -183.0f, 2.0f}, 47},
};

// Seeds the banks and module floats, and puts fakes on three entry points so that sound
// parameters, bank entry look-ups and mode requests can be read back as recorded calls.
class Scene38Rooms : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        for (uint32_t b : {763u, 765u, 767u, 774u, 760u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(0x1000 + b), 12);
        data.f32(r2_eye_x, 123.5f);
        data.f32(r3_target_x, -77.25f);
        data.f32(r3_walkup_x1, 388.5f);
        data.f32(r3_walkup_x2, 386.5f);
        // These four bytes read back as the word 0x41424344, which the walk-up objects and trigger
        // indicators must carry at 0x4C. Four distinct values also show up a swapped byte.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x41 + i));
        params = std::make_unique<PatchedEntryFake>(velquora::section_6::set_playing_sound_param_address,
                                                    velquora::section_6::set_playing_sound_param);
        entries = std::make_unique<PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                     velquora::section_11::get_bank_entry_address);
        // Returns an address made from both arguments, so a test can tell which bank and entry
        // were asked for. Bank 774 (0x306) with entry 5 gives 0x80700000 + 0x30600 + 5 =
        // 0x80730605.
        entries->on_call([](uint8_t*, zephr_context* c) { c->r2 = static_cast<int32_t>(0x80700000u + 0x100u * static_cast<uint32_t>(c->r4) + static_cast<uint32_t>(c->r5)); });
        mode = std::make_unique<PatchedEntryFake>(velquora::section_11::request_game_mode_address,
                                                  velquora::section_11::request_game_mode);
    }
    // The fakes go in the reverse order of their creation and before the base teardown, while the
    // set-up they were patched into still stands.
    void TearDown() override {
        mode.reset();
        entries.reset();
        params.reset();
        Scene38Test::TearDown();
    }
    // The word expected in a record for a bank entry: entry 6 gives 0x610 and entry 10 gives
    // 0xA10. Comparing it shows which entry an object was given.
    static uint32_t entry_word(uint32_t entry) { return 0x10 + 0x100 * entry; }
    // A room task after its set-up, and the walk-up B tasks it made (removed, so no frame runs them).
    uint32_t set_up(const Room& room, uint32_t flags_word = 0x0002) {
        // Runs the set-up state by a direct call instead of a frame, so the counter at 0x3C is
        // still 0 when a test starts counting frames. The flags word is written first because the
        // set-up adds 0x800 to it when it places a gate.
        const uint32_t t = spawn(room.init);
        mem.write_u32(t + 0x2C, flags_word);
        call_state(room.init, t);
        while (mem.u32(layer_parent + 8) != 0) call(velquora::section_6::destroy_task_address, {mem.u32(layer_parent + 8)});
        return t;
    }
    // The range 270 to 319 covers each flag in the table (276 to 299), so nothing set for one room
    // or case leaks into the next.
    void clear_flags() {
        for (uint32_t f = 270; f < 320; ++f) set_flag(f, false);
    }
    std::unique_ptr<PatchedEntryFake> params, entries, mode;
};

// Calls the set-up itself instead of set_up(), because that helper destroys the walk-up tasks this
// test has to inspect.
TEST_F(Scene38Rooms, EachRoomSetsUpItsCentreMarkersIndicatorsAndWalkUpTasks) {
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        clear_flags();
        set_flag(room.triggers[0].second);  // the first trigger indicator shows entry 1
        const uint32_t t = spawn(room.init);
        call_state(room.init, t);
        const size_t markers = room.marker_x.size();
        // The objects come in a fixed order: the gate at 0, the centre at 1, then the markers, the
        // walk-up objects and the trigger indicators. R1 has 2 + 4 + 0 + 4 = 10, R2 and R3 have 2
        // + 2 + 2 + 2 = 8.
        const size_t objects = 2 + markers + room.walkup_done.size() + room.triggers.size();
        EXPECT_EQ(mem.u32(object_at(t, objects - 1) + 0x10), 0u);
        ASSERT_NE(object_at(t, objects - 1), 0u);
        EXPECT_EQ(mem.u32(object_at(t, 0) + 0x24), 0x20u) << "the descriptor's own key";
        EXPECT_EQ(mem.u32(object_at(t, 1) + 0x24), 0x80000900u);
        const uint32_t c = record_at(t, 1);
        EXPECT_EQ(mem.u32(c + 0x28), entry_word(6));
        EXPECT_EQ(mem.u32(c + 0x40), entry_word(10));
        EXPECT_EQ(mem.u32(c + 0x24) & 0x4000u, 0x4000u);
        EXPECT_EQ(mem.u32(c + 0x30), room.centre_display | 0x40000000u);
        EXPECT_EQ(mem.u32(c + 0x4C), 0x0000FFFFu);
        // Marker colours by position, the same for all rooms; R2 and R3 use just the first two
        // rows. The fourth byte, 230, is the value the return sequence later fades.
        const uint8_t colours[4][4] = {{250, 2, 79, 230}, {27, 250, 0, 230}, {61, 5, 254, 230}, {226, 254, 5, 230}};
        for (uint32_t k = 0; k < markers; ++k) {
            SCOPED_TRACE(k);
            const uint32_t r = record_at(t, 2 + k);
            EXPECT_EQ(mem.u32(object_at(t, 2 + k) + 0x24), 0x80000600u);
            EXPECT_EQ(mem.u32(r + 0x28), entry_word(k));
            EXPECT_EQ(mem.u32(r + 0x40), entry_word(4));
            EXPECT_EQ(mem.u32(r + 0x24) & 0x4100u, 0x4100u);
            EXPECT_EQ(mem.u32(r + 0x30), room.marker_display | 0x40000000u);
            EXPECT_EQ(mem.f32(r + 4), room.marker_x[k]);
            EXPECT_EQ(mem.f32(r + 8), room.marker_y);
            EXPECT_EQ(mem.f32(r + 0xC), 0.0f);
            // R1 is skipped here because its table entry says the yaw is not written, so there is
            // no value to hold it to.
            if (room.marker_yaw >= 0) {
                EXPECT_EQ(mem.u16(r + 0x12), room.marker_yaw);
            }
            for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(mem.u8(r + 0x48 + b), colours[k][b]);
            EXPECT_EQ(mem.u32(r + 0x4C), 0x0000FFFFu);
            EXPECT_EQ(mem.u8(object_at(t, 2 + k) + 0x22), 1) << "no barrier done";
        }
        // The index i is not reset between the next two loops. It runs on from the walk-up objects
        // to the indicators, as the objects do: in R2 the walk-ups are 4 and 5 and the indicators
        // 6 and 7.
        uint32_t i = static_cast<uint32_t>(2 + markers);
        for (uint32_t k = 0; k < room.walkup_done.size(); ++k, ++i) {
            const uint32_t r = record_at(t, i);
            EXPECT_EQ(mem.u32(object_at(t, i) + 0x24), 0x80000C00u);
            EXPECT_EQ(mem.u32(r + 0x28), entry_word(2 + k));
            EXPECT_EQ(mem.u32(r + 0x40), entry_word(1));
            EXPECT_EQ(mem.u32(r + 0x30), 0xC017AF90u);
            EXPECT_EQ(mem.u32(r + 0x4C), 0x41424344u);
        }
        for (uint32_t k = 0; k < room.triggers.size(); ++k, ++i) {
            const uint32_t r = record_at(t, i);
            EXPECT_EQ(mem.u32(object_at(t, i) + 0x24), 0x80000600u);
            EXPECT_EQ(mem.u32(r + 0x28), entry_word(room.triggers[k].first));
            // Just the flag of indicator 0 was set before the set-up, so it shows entry 1 and the
            // others entry 0.
            EXPECT_EQ(mem.u32(r + 0x40), entry_word(k == 0 ? 1 : 0)) << "by its trigger flag";
            EXPECT_EQ(mem.u32(r + 0x24) & 0x400u, 0x400u);
            EXPECT_EQ(mem.u32(r + 0x30), 0xC017AF90u);
            EXPECT_EQ(mem.u32(r + 0x4C), 0x41424344u);
        }
        // The walk-up objects B under the collidable parent.
        std::vector<uint32_t> tasks;
        // Children are linked from the parent's word at 8, and each task's first word leads to the
        // next; 0 ends the list.
        for (uint32_t w = mem.u32(layer_parent + 8); w != 0; w = mem.u32(w)) tasks.push_back(w);
        ASSERT_EQ(tasks.size(), room.walkup_done.size());
        for (uint32_t w : tasks) {
            // The tasks have been created but no frame has run, so they must still stand at their
            // first state.
            EXPECT_EQ(mem.u32(w + 0x1C), m38::walkup_b_init);
            EXPECT_EQ(mem.u16(w + 0x9E), room.bank);
        }
        if (room.walkup_done.size() == 2) {
            // Siblings by priority: both share it, the later one linked first or after; find them by done flag.
            for (uint32_t w : tasks) {
                // The halfword at 0xA2 holds the done flag, which is the one field that identifies
                // a task whatever its place in the list. The first flag belongs to the task on the
                // positive side, at z 20 with yaw 0x1000.
                const bool first = mem.u16(w + 0xA2) == room.walkup_done[0];
                EXPECT_EQ(mem.f32(w + 0x98), first ? 20.0f : -20.0f);
                EXPECT_EQ(mem.u16(w + 0x9C), first ? 0x1000 : 0);
                // R2 gives both tasks x 390, whereas R3 takes two different values from the module
                // floats seeded in SetUp.
                const float x = room.bank == 765 ? 390.0f : (first ? 388.5f : 386.5f);
                EXPECT_EQ(mem.f32(w + 0x90), x);
                EXPECT_EQ(mem.f32(w + 0x94), room.marker_y);
                // The entries are mirrored between the rooms: the first task has 8 in R2 but 9 in
                // R3.
                const uint16_t entry = room.bank == 765 ? (first ? 8 : 9) : (first ? 9 : 8);
                EXPECT_EQ(mem.u16(w + 0xA0), entry);
            }
        }
        EXPECT_EQ(handler(t), room.wait);
        while (mem.u32(layer_parent + 8) != 0) call(velquora::section_6::destroy_task_address, {mem.u32(layer_parent + 8)});
        retire(t);
    }
}

// Each case sets flags before the set-up and checks the number of barriers left at 0x92, the
// visible markers, the gate and the next state. The number done decides what is hidden, not which
// flag it is: in R3 the second flag, 295, alone hides the first marker, object 2.
TEST_F(Scene38Rooms, TheDoneFlagsHideMarkersAndPlaceTheGateAtTheFirstMarkerStillShown) {
    struct Case {
        const char* name;
        int room;
        std::vector<uint32_t> done;
        uint32_t return_flag;  // 0: none
        uint32_t left;
        std::vector<uint32_t> hidden;
        float gate_x, gate_y;
        uint16_t gate_yaw;
        // An object index like those in hidden, equal to 1 + markers - left. With two of R1's four
        // barriers done it is 1 + 4 - 2 = 3, the last hidden marker. With none done it is 1 + 4 -
        // 4 = 1, which is the centre object and not a marker.
        uint32_t shown_again;  // 0: none
    };
    const Case cases[] = {
        {"R1 all done", 0, {280, 281, 282, 283}, 0, 0, {2, 3, 4, 5}, 0, 0, 0, 0},
        {"R1 none done, a return", 0, {}, 298, 4, {}, -364.0f, 0.0f, 0, 1},
        {"R1 two done, return 297", 0, {280, 281}, 297, 2, {2, 3}, -384.0f, 0.0f, 0, 3},
        {"R2 one done", 1, {288}, 0, 1, {2}, 374.0f, -100.0f, 0x1000, 0},
        {"R3 one done, return 296", 2, {295}, 296, 1, {2}, -370.0f, -200.0f, 0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Room& room = rooms[k.room];
        clear_flags();
        for (uint32_t f : k.done) set_flag(f);
        if (k.return_flag) set_flag(k.return_flag);
        const uint32_t t = set_up(room);
        EXPECT_EQ(mem.u8(t + 0x92), k.left);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.u16(t + 0x90), 0);
        for (uint32_t m = 2; m < 2 + room.marker_x.size(); ++m) {
            // A return flag brings the last hidden marker back, because the return sequence is
            // going to fade it out. Such a marker is listed in hidden and must still read as
            // shown.
            const bool hidden = std::find(k.hidden.begin(), k.hidden.end(), m) != k.hidden.end() && m != k.shown_again;
            EXPECT_EQ(mem.u8(object_at(t, m) + 0x22), hidden ? 0 : 1) << "marker object " << m;
        }
        const uint32_t g = record_at(t, 0);
        // With no barrier left there is nothing to put a gate on. The flags word must stay as it
        // was, and the pointer at 0x74 and the position and angles from 0x78 to 0x88 must stay
        // zero.
        if (k.left == 0) {
            EXPECT_EQ(mem.u32(t + 0x2C), 0x0002u) << "no gate";
            EXPECT_EQ(mem.u32(t + 0x74), 0u);
            for (uint32_t o = 0x78; o < 0x8A; o += 2) EXPECT_EQ(mem.u16(t + o), 0) << std::hex << o;
            EXPECT_EQ(mem.f32(g + 4), 0.0f);
        } else {
            // The set-up adds 0x800 to the 0x0002 written by set_up(), so the earlier bit has to
            // survive.
            EXPECT_EQ(mem.u32(t + 0x2C), 0x0802u);
            EXPECT_EQ(mem.u32(t + 0x74), 0x80700000u + 0x100u * 774 + 5);
            // The position and yaw are kept twice, in the task from 0x78 and in the gate's own
            // record, and both copies must agree.
            EXPECT_EQ(mem.f32(t + 0x78), k.gate_x);
            EXPECT_EQ(mem.f32(t + 0x7C), k.gate_y);
            EXPECT_EQ(mem.f32(t + 0x80), 0.0f);
            EXPECT_EQ(mem.u16(t + 0x84), 0);
            EXPECT_EQ(mem.u16(t + 0x86), k.gate_yaw);
            EXPECT_EQ(mem.u16(t + 0x88), 0);
            EXPECT_EQ(mem.f32(g + 4), k.gate_x);
            EXPECT_EQ(mem.f32(g + 8), k.gate_y);
            EXPECT_EQ(mem.u16(g + 0x12), k.gate_yaw);
            // Ties the case to the table. With two left in R1 the index is 4 - 2 = 2, which is x
            // -384.
            EXPECT_EQ(k.gate_x, room.marker_x[room.marker_x.size() - k.left]) << "the first marker still shown";
        }
        if (k.shown_again) {
            EXPECT_EQ(mem.u8(object_at(t, k.shown_again) + 0x22), 1);
        }
        // A return flag sends the task from the set-up straight to the return sequence, so the
        // wait and its marks are passed over.
        EXPECT_EQ(handler(t), k.return_flag ? room.back : room.wait);
        retire(t);
    }
}

// Fills a table of 30 placed tasks, then lets the wait run for three frames with and without the
// trigger flags. The flags are set after the set-up, so it is the wait that must read them.
TEST_F(Scene38Rooms, TheWaitMarksThePlacedTasksOfTriggeredBarriersOnItsThirdFrameOnly) {
    constexpr uint32_t placed = 0x80562000;
    for (const Room& room : rooms) {
        for (const bool triggered : {false, true}) {
            SCOPED_TRACE(testing::Message() << room.name << (triggered ? " triggered" : " none triggered"));
            clear_flags();
            mem.write_u16(gs + 0x3B8, 30);
            for (uint32_t s = 0; s < 30; ++s) {
                // R1's flag 276 names slot 1, so the null pointer here makes the wait meet a
                // triggered barrier without a placed task. Its would-be memory is still filled,
                // and must keep 0x01.
                mem.write_u32(gs + 0x3BC + 4 * s, s == 1 ? 0 : placed + 0x100 * s);  // slot 1 is empty
                mem.write_u8(placed + 0x100 * s + 0x91, 0x01);
            }
            const uint32_t t = set_up(room);
            if (triggered)
                for (const auto& [f, s] : room.marks) set_flag(f);
            frames(2);
            EXPECT_EQ(handler(t), room.wait);
            for (uint32_t s = 0; s < 30; ++s) ASSERT_EQ(mem.u8(placed + 0x100 * s + 0x91), 0x01) << s;
            frame();
            EXPECT_EQ(handler(t), room.loop);
            for (uint32_t s = 0; s < 30; ++s) {
                bool want = false;
                for (const auto& [f, slot] : room.marks) want = want || (triggered && slot == s && s != 1);
                // The mark is the bit 0x40 added to the byte at 0x91, so 0x01 becomes 0x41 and the
                // bit already there is kept.
                EXPECT_EQ(mem.u8(placed + 0x100 * s + 0x91), want ? 0x41 : 0x01) << s;
            }
            EXPECT_EQ(mem.u16(t + 0x3C), 3) << "not reset";
            retire(t);
        }
    }
}

// Calls the sound routine directly with a point. It must make two parameter calls for sound 393:
// first parameter 2 with the direction, then parameter 1 with the loudness. The cases put the
// loudness at 51 at the eye, 0 at a distance of 200 and -64 at 450. A point on +x gives direction
// -127 and one on -x gives 127.
TEST_F(Scene38Rooms, TheRoomSoundTakesItsDirectionFromTheViewAndItsLoudnessFromTheEyesDistance) {
    struct Case {
        const char* name;
        float eye[3], target[3], player[3], point[3];
        int16_t direction, loudness;
    };
    // View along +z from the eye at the origin; the player at the origin.
    const Case cases[] = {
        {"ahead at 200", {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {0, 0, 200}, 0, 0},
        {"at the eye, ahead of the player", {0, 0, 0}, {0, 0, 10}, {0, 0, -10}, {0, 0, 0}, 0, 51},
        {"ahead at 450", {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {0, 0, 450}, 0, -64},
        {"at a right angle, +x", {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {200, 0, 0}, -127, 0},
        {"at a right angle, -x", {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {-200, 0, 0}, 127, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        write_point(camera_record + 0x30, k.eye[0], k.eye[1], k.eye[2]);
        write_point(camera_record + 0x3C, k.target[0], k.target[1], k.target[2]);
        write_point(player_record + 4, k.player[0], k.player[1], k.player[2]);
        params->clear_calls();
        // The third coordinate goes as raw bits because under this calling convention only the
        // first two leading floats travel in float registers.
        call(0x80241910, {testbench::F32{k.point[0]}, testbench::F32{k.point[1]}, std::bit_cast<uint32_t>(k.point[2])});
        ASSERT_EQ(params->calls().size(), 2u);
        EXPECT_EQ(params->calls()[0].a0, 393u);
        EXPECT_EQ(params->calls()[0].a1, 2u);
        // The recorded argument is a 32-bit word, so it is narrowed to a signed halfword before
        // negative values such as -127 can be compared.
        EXPECT_EQ(static_cast<int16_t>(params->calls()[0].a2), k.direction);
        EXPECT_EQ(params->calls()[1].a0, 393u);
        EXPECT_EQ(params->calls()[1].a1, 1u);
        EXPECT_EQ(static_cast<int16_t>(params->calls()[1].a2), k.loudness);
    }
}

TEST_F(Scene38Rooms, TheLoopAnimatesTheColoursAndSendsTheSoundOfTheRoomsPointEveryFrame) {
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        clear_flags();
        // The second walk-up barrier is marked done so that the two objects must differ: entry 0
        // for the done one and entry 1 for the other.
        if (!room.walkup_done.empty()) set_flag(room.walkup_done[1]);
        const uint32_t t = set_up(room);
        // Enters the loop at once instead of spending the wait's three frames, so the frames below
        // are all loop frames.
        mem.write_u32(t + 0x1C, room.loop);
        // The eye stands at the height of the room's sound point and 200 away along z, the
        // distance at which the loudness is 0.
        write_point(camera_record + 0x30, 0.0f, room.sound[1], -200.0f);
        write_point(camera_record + 0x3C, 0.0f, room.sound[1], 0.0f);
        const size_t markers = room.marker_x.size();
        // Starting at 0xFF forces a wrap within three frames. The centre goes to 0xFF + 3 = 0x02.
        // Markers at even positions gain 2 a frame and reach 0x05, those at odd positions lose 2
        // and reach 0xF9.
        for (uint32_t i = 1; i < 2 + markers; ++i) mem.write_u8(record_at(t, i) + 0x4C, 0xFF);
        params->clear_calls();
        frames(3);
        EXPECT_EQ(handler(t), room.loop);
        EXPECT_EQ(mem.u8(record_at(t, 1) + 0x4C), 2) << "+1 a frame, wrapping";
        for (uint32_t k = 0; k < markers; ++k)
            EXPECT_EQ(mem.u8(record_at(t, 2 + k) + 0x4C), k % 2 == 0 ? 5 : 0xF9) << k;
        for (uint32_t k = 0; k < room.walkup_done.size(); ++k)
            EXPECT_EQ(mem.u32(record_at(t, static_cast<uint32_t>(2 + markers + k)) + 0x40), entry_word(k == 1 ? 0 : 1));
        // Two parameter calls a frame over three frames make six, so call 5 is the loudness of the
        // last frame.
        ASSERT_EQ(params->calls().size(), 6u);
        EXPECT_EQ(static_cast<int16_t>(params->calls()[5].a2), 0) << "the room's point 200 from the eye";
        retire(t);
    }
}

// One barrier is done and the second return flag is set, so the set-up goes to the return
// sequence. Frames are counted from c = 0: the view comes at 0, sound 335 by 45, the faded marker
// by 101 and the mode request at 150.
TEST_F(Scene38Rooms, TheReturnSequenceViewsTheRoomFadesTheLastMarkerAndRequestsMode30OnceAtFrame150) {
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        clear_flags();
        set_flag(room.done[0]);
        set_flag(room.returns[1].first);
        services->camera.clear_calls();
        services->sound.clear_calls();
        mode->clear_calls();
        const uint32_t t = set_up(room);
        ASSERT_EQ(handler(t), room.back);
        // The same index as shown_again above. With one barrier done it is 1 + 4 - 3 in R1 and 1 +
        // 2 - 1 in R2 and R3, so 2 each time.
        const uint32_t m = static_cast<uint32_t>(1 + room.marker_x.size() - mem.u8(t + 0x92));
        EXPECT_EQ(m, 2u) << "the marker of the barrier done";
        const uint32_t r = record_at(t, m);
        ASSERT_EQ(mem.u8(r + 0x4B), 230);
        // This is c = 0. The single camera call is checked here, before the long run.
        frame();
        EXPECT_EQ(mem.u16(gs + 0x190), 2);
        EXPECT_EQ(mem.u16(gs + 0x18E), 1);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        expect_camera(services->camera.calls()[0], room.tag, room.number, t, 0, room.eye, room.target, 35.0f);
        for (int c = 1; c < 150; ++c) {
            frame();
            // The marker's fourth colour byte holds 230 through c = 44 and is 2 at c = 101. That
            // fits a loss of 4 a frame from 45 on: 57 frames take off 228. A further step would go
            // below zero, so it has to stop at 2.
            if (c == 101) {
                EXPECT_EQ(mem.u8(r + 0x4B), 2);
            }
            if (c == 45) {
                ASSERT_EQ(services->sound.calls().size(), 1u);
                EXPECT_EQ(services->sound.calls()[0].a0, 335u);
            }
            if (c < 45) {
                EXPECT_EQ(mem.u8(r + 0x4B), 230) << c;
            }
        }
        EXPECT_EQ(mode->calls().size(), 0u);
        // A non-zero value is planted so that the clearing at frame 150 can be seen.
        mem.write_u8(gs + 0x3A6, 9);
        frame();  // c = 150
        // The flag's bit, not its number, is handed on: 2 for flag 297 in R1 and R2, but 1 in R3.
        EXPECT_EQ(mem.u16(gs + 0x06), room.returns[1].second);
        EXPECT_EQ(mem.u8(gs + 0x3A6), 0);
        EXPECT_EQ(mem.u16(gs + 0x04), room.scene);
        ASSERT_EQ(mode->calls().size(), 1u);
        EXPECT_EQ(mode->calls()[0].a0, 30u);
        EXPECT_EQ(mode->calls()[0].a1, room.scene);
        EXPECT_EQ(mode->calls()[0].a2, 1u);
        EXPECT_EQ(mode->calls()[0].a3, 1u);
        EXPECT_EQ(mode->calls()[0].stack[0], 1u);
        ASSERT_EQ(services->sound.calls().size(), 2u);
        EXPECT_EQ(services->sound.calls()[1].a0, 1628u);
        // The state does not change after the request, so the frames that follow must not repeat
        // the request or the sounds.
        frames(20);
        EXPECT_EQ(mode->calls().size(), 1u);
        EXPECT_EQ(services->sound.calls().size(), 2u) << "335 once, 1628 once";
        EXPECT_EQ(mem.u8(r + 0x4B), 2) << "no wrap below 0";
        EXPECT_EQ(handler(t), room.back);
        retire(t);
    }
}

// The return flag is read again at frame 150 and not remembered from the set-up. The 0x77 planted
// below shows that 0 is really written when no flag is found.
TEST_F(Scene38Rooms, AReturnFlagClearedBeforeFrame150LeavesBit0AndTheRequestIsStillMade) {
    const Room& room = rooms[0];
    clear_flags();
    set_flag(299);
    const uint32_t t = set_up(room);
    ASSERT_EQ(handler(t), room.back);
    set_flag(299, false);
    mem.write_u16(gs + 0x06, 0x77);
    // 151 frames are c = 0 to 150, the last of them being the one that makes the request.
    frames(151);
    EXPECT_EQ(mem.u16(gs + 0x06), 0);
    ASSERT_EQ(mode->calls().size(), 1u);
    EXPECT_EQ(mode->calls()[0].a1, 43u);
}

// Compares memory before and after one call of the wait. The task's handler word at 0x1C is also
// let through, and any other changed byte outside the counter fails the test.
TEST_F(Scene38Rooms, TheWaitingCallsOfEachRoomWriteOnlyTheirCounter) {
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        clear_flags();
        const uint32_t t = set_up(room);
        testbench::MemorySnapshot before(rdram());
        call_state(room.wait, t);
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x3C, 2}}), "");
        EXPECT_EQ(mem.u16(t + 0x3C), 1);
        retire(t);
    }
}

}  // namespace
