// The openable field objects: the three builders (parts, bank entries,
// places, the open-at-start step), the primers, and the three motions (the
// two-part rise and fall, the three-part lift, swing, settle and fall, the
// four-part 31-frame slide and turn) with their sounds, collision entries and
// state-record flags.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

// Drives the builders, primers and per-frame handlers of three openable objects by address,
// against emulated memory and recording fakes. A builder reads the place and state record of one
// shared task and creates its parts. A primer then clears the counter, the test writes a state,
// and frames run until the handler leaves it: 1 opens, 2 is open, 3 closes, 0 is closed, while the
// three-part object also swings in 4 and settles in 5. Results are read back from the part
// records, the task's collision word, the sounds, and the state record, where 0x08 means open and
// 0x20 falling.
constexpr uint32_t build_three = 0x80201F74, build_two = 0x80202408, build_four = 0x802026C4,
                   prime_three = 0x80202BCC, reset_counter = 0x80202BE0, reset_counter_alt = 0x80202BE8,
                   update_three = 0x80202BF0, update_two = 0x80203254, update_four = 0x802033F8;
// The handlers' second argument. The frame helper refills this array through the real collector
// before a handler runs.
constexpr uint32_t objects_array = 0x8008DA88;
// Address put into the task's record word. Its first byte outlives a motion: builders read 0x08
// from it, and finished motions and the fall write it back.
constexpr uint32_t state_record = 0x80545000;
// The task's fields: state +0x9E, counter +0xA2, record +0xA4, lift speed +0xAC.
constexpr uint32_t state = 0x9E, counter = 0xA2, record_word = 0xA4, lift_speed = 0xAC;
// A part's kind record: x, y, z +0x04..+0x0C, rotation x +0x10, yaw +0x12.
constexpr uint32_t px = 0x04, py = 0x08, pz = 0x0C, rot_x = 0x10, pyaw = 0x12;
// The section data's values, chosen exact in single and double.
constexpr double open_lift_k = 1.25, damping_d = 0.5, stop_e = 0.01, settle_g = 0.25, probe_h = 2.5,
                 landing_l = -1.0, gravity_j = 0.375, rise_u = 0.5, lower_w = 0.3;
// Stored as a single, unlike the doubles above, because the primer copies it into the task's lift
// speed, which is then compared bit for bit.
constexpr float start_speed = 0.8f;

// Gives each bank and entry pair its own made-up address, as long as entries stay below 64, where
// they would run into the next bank. Bank 205, entry 2 gives 0x80600000 + 0xCD00 + 8 = 0x8060CD08,
// so a wrong collision entry shows up as a different word.
uint32_t entry_address(uint32_t bank, uint32_t entry) { return 0x80600000u + bank * 0x100 + entry * 4; }

class OpenableObject : public Section17Test {
protected:
    // Set in the constructor because it runs before SetUp, so the base set-up already sees the
    // larger pool.
    OpenableObject() { pool_tasks = 48; }
    void SetUp() override {
        Section17Test::SetUp();
        parents = build_layer_parents();
        mem.write_u32(gs::address + gs::layer4_cap, 4);
        world->quads.clear();
        nearest = nearest_cast_from_world();
        bank_entry = std::make_unique<testbench::PatchedEntryFake>(0x8012C89C, velquora::section_11::set_indexed_object_bank_entry);
        entry = std::make_unique<testbench::PatchedEntryFake>(0x8012C97C, velquora::section_11::get_bank_entry_address);
        // Answers from the arguments instead of a script, so the tests can name the expected bank
        // and entry without depending on the order of the calls.
        entry->on_call([](uint8_t*, zephr_context* c) {
            c->r2 = entry_address(static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5));
        });
        resolve = std::make_unique<testbench::PatchedEntryFake>(0x8012CF8C, velquora::section_11::resolve_bank_entry_address);
        // Notes how many parts already had their bank entry when this call came. The call list
        // alone could not show the order between two different fakes.
        resolve->on_call([this](uint8_t*, zephr_context*) { bank_entries_at_resolve = bank_entry->calls().size(); });
        render = std::make_unique<testbench::PatchedEntryFake>(0x8000C3B0, velquora::section_6::get_object_render_setup);
        // One fixed answer for every part; the three-part test looks for it at +0x30 of the part
        // record.
        render->script_returns({}, 0x80710000);
        sound = std::make_unique<testbench::PatchedEntryFake>(0x80020718, velquora::section_6::play_sound);
        panned = std::make_unique<testbench::PatchedEntryFake>(0x801FC830, velquora::section_17::play_sound_at_point_panned);
        write_model_object_descriptor();
        // Four different bytes, 0x11, 0x22, 0x33 and 0x44, so that a copy that is shifted or
        // reversed fails when +0x4C to +0x4F of a part are compared.
        for (uint32_t k = 0; k < 4; ++k) mem.write_u8(gs::address + 0xF32 + k, static_cast<uint8_t>(0x11 * (k + 1)));
        mem.write_f64(0x80219608, open_lift_k);
        mem.write_f32(0x80219610, start_speed);
        mem.write_f64(0x80219618, damping_d);
        mem.write_f64(0x80219620, stop_e);
        mem.write_f64(0x80219628, settle_g);
        mem.write_f64(0x80219630, probe_h);
        mem.write_f64(0x80219638, landing_l);
        mem.write_f64(0x80219640, gravity_j);
        mem.write_f64(0x80219648, rise_u);
        mem.write_f64(0x80219650, lower_w);
        // The mode byte. The fall runs only while it is zero, so the drop tests depend on this
        // write.
        mem.write_u8(gs::address + 0x3A0, 0);
        mem.write_words(0x80541000, {0x0901, 3, 0, 0, 0});
        // The task comes from the real creation routine, so its object list is one the builders
        // can link parts into. A zero result stops the set-up before the writes below would land
        // at small addresses.
        object_task = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80541000}});
        ASSERT_NE(object_task, 0u);
        mem.write_u32(object_task + record_word, state_record);
        // Starts as 0x04 without 0x08, so the builders make closed objects unless a test writes
        // 0x08. A finished opening has to turn this into exactly 0x08.
        mem.write_u8(state_record, 0x04);
        place(10.0f, 20.0f, 30.0f, 0);
    }
    // Drops the fakes in the reverse of the order they were installed, and before the base class
    // tears down the rig they are patched into.
    void TearDown() override {
        panned.reset();
        sound.reset();
        render.reset();
        resolve.reset();
        entry.reset();
        bank_entry.reset();
        nearest.reset();
        Section17Test::TearDown();
    }
    // Writes only the task's own place. Parts take theirs from it when they are built, so a test
    // calls this before the builder; calling it afterwards moves the task and leaves the parts
    // behind.
    void place(float x, float y, float z, int16_t yaw) {
        mem.write_f32(object_task + 0x90, x);
        mem.write_f32(object_task + 0x94, y);
        mem.write_f32(object_task + 0x98, z);
        mem.write_u16(object_task + 0x9C, static_cast<uint16_t>(yaw));
    }
    // Calls an entry without refilling the object array. That is enough for builders and primers;
    // the motion handlers go through the frame helper.
    void run(uint32_t address) { call(address, {object_task, objects_array}); }
    // The walk fills the object array before each handler; the tests do the same.
    void frame(uint32_t address) {
        call_u32(velquora::section_6::collect_task_objects_address, {object_task});
        run(address);
    }
    // Follows n links from the task's first object and returns the address of that part's kind
    // record, not of the object. It gives 0 when the list is shorter, and the field readers would
    // then read from a bare offset, so the build tests assert the part count first.
    uint32_t part(uint32_t n) const {
        uint32_t o = mem.u32(object_task + task::first_object);
        for (uint32_t i = 0; i < n && o != 0; ++i) o = mem.u32(o + object::task_next);
        return o == 0 ? 0 : mem.u32(o + object::small_record);
    }
    uint32_t part_count() const {
        uint32_t count = 0;
        for (uint32_t o = mem.u32(object_task + task::first_object); o != 0; o = mem.u32(o + object::task_next)) ++count;
        return count;
    }
    float part_f(uint32_t n, uint32_t field) const { return mem.f32(part(n) + field); }
    int16_t part_s16(uint32_t n, uint32_t field) const { return mem.s16(part(n) + field); }
    uint8_t task_state() const { return mem.u8(object_task + state); }
    void start(uint8_t s) { mem.write_u8(object_task + state, s); }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> v;
        for (const auto& c : sound->calls()) v.push_back(c.a0);
        return v;
    }
    // Uses the translated sine itself, so expected places carry the same rounding as the
    // handler's. A full turn is 8192 units: 2048 is a quarter, where the sine is 1, and 6144 is
    // three quarters, where it is -1.
    float sin13(int32_t a) { return call(velquora::section_6::sin_13bit_address, {static_cast<uint32_t>(a)}).f0; }
    float cos13(int32_t a) { return call(velquora::section_6::cos_13bit_address, {static_cast<uint32_t>(a)}).f0; }
    // Runs a motion until the state leaves `from`; the frames it took.
    int run_while(uint32_t address, uint8_t from, int limit = 400) {
        int frames = 0;
        while (task_state() == from && frames < limit) {
            frame(address);
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<testbench::PatchedEntryFake> nearest, bank_entry, entry, resolve, render, sound, panned;
    // The effect tasks section 153's spawner started: layer 4, under game_state +0x44.
    std::vector<uint32_t> effect_tasks() const { return children_of(parents.layer3); }
    LayerParents parents;
    // Written by the resolve fake's callback, and stays 0 when that entry is never called.
    size_t bank_entries_at_resolve = 0;
    uint32_t object_task = 0;
};

// Checks that part n was the n-th to get a bank entry, with the wanted bank and entry. The size
// check guards the indexing below it, but a fatal failure here only leaves this helper; the
// calling test goes on.
void expect_bank_entries(const testbench::RecordingFake& fake, const std::vector<std::pair<uint32_t, uint32_t>>& want) {
    ASSERT_EQ(fake.calls().size(), want.size());
    for (size_t n = 0; n < want.size(); ++n) {
        EXPECT_EQ(fake.calls()[n].a1, n) << "part " << n;
        EXPECT_EQ(fake.calls()[n].a2, want[n].first) << "part " << n;
        EXPECT_EQ(fake.calls()[n].a3, want[n].second) << "part " << n;
    }
}

TEST_F(OpenableObject, TheThreePartObjectIsBuiltClosedWithItsHalvesFacingOppositeWays) {
    run(build_three);
    ASSERT_EQ(part_count(), 3u);
    // Both halves use entry 1, so one model serves twice and only place and yaw tell them apart.
    // Entry 2 of the same bank is the collision entry checked further down.
    expect_bank_entries(*bank_entry, {{205, 0}, {205, 1}, {205, 1}});
    EXPECT_EQ(part_f(0, px), 10.0f);
    EXPECT_EQ(part_f(0, py), 20.0f);
    EXPECT_EQ(part_s16(0, pyaw), 0);
    // Yaw 0: the first half at yaw 2048, 3 units toward +x; the second at 6144, toward -x.
    EXPECT_EQ(part_f(1, px), 13.0f);
    EXPECT_EQ(part_f(1, py), 23.0f);
    // The cosine at a quarter turn is asked for rather than taken as 0, so the comparison can stay
    // exact whatever the sine table returns there.
    EXPECT_EQ(part_f(1, pz), 30.0f + 3.0f * cos13(2048));
    EXPECT_EQ(part_s16(1, pyaw), 2048);
    EXPECT_EQ(part_f(2, px), 7.0f);
    EXPECT_EQ(part_s16(2, pyaw), 6144);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(mem.u32(part(n) + 0x24), 19u | 0x400u) << n;
        EXPECT_EQ(mem.u32(part(n) + 0x30), 0x80710000u) << n;
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(part(n) + 0x18 + 4 * k), 1.0f) << n;
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mem.u8(part(n) + 0x4C + k), 0x11 * (k + 1)) << n;
        EXPECT_EQ(part_s16(n, rot_x), 0) << n;
    }
    // Masked, because only this bit of the task's flag word is under test.
    EXPECT_EQ(mem.u32(object_task + 0x2C) & 0x800, 0x800u);
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(205, 2));
    EXPECT_EQ(task_state(), 0);
    EXPECT_TRUE(resolve->calls().empty());
}

// Opening is not replayed for an object that was left open: the builder puts the halves in place
// at once. Their height is 20 + 3 + 1.25 = 24.25 and their tilt 3640 of 8192, about 160 degrees.
// The base stays at 20, and the collision entry is the same one as when closed.
TEST_F(OpenableObject, AThreePartObjectWhoseRecordSaysOpenStartsOpen) {
    mem.write_u8(state_record, 0x08);
    run(build_three);
    EXPECT_EQ(task_state(), 2);
    for (uint32_t n = 1; n <= 2; ++n) {
        EXPECT_EQ(part_f(n, py), 20.0f + 3.0f + 1.25f) << "raised by 3.0 + K";
        EXPECT_EQ(part_s16(n, rot_x), 3640);
    }
    EXPECT_EQ(part_f(0, py), 20.0f);
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(205, 2));
}

// Both parts get the task's place and yaw unchanged. The uneven values make a swapped axis or a
// dropped yaw visible.
TEST_F(OpenableObject, TheTwoPartObjectIsBuiltClosedOrOpen) {
    place(1.0f, 2.0f, 3.0f, 0x0123);
    run(build_two);
    ASSERT_EQ(part_count(), 2u);
    expect_bank_entries(*bank_entry, {{205, 3}, {205, 4}});
    for (uint32_t n = 0; n < 2; ++n) {
        EXPECT_EQ(part_f(n, px), 1.0f);
        EXPECT_EQ(part_f(n, py), 2.0f);
        EXPECT_EQ(part_f(n, pz), 3.0f);
        EXPECT_EQ(part_s16(n, pyaw), 0x0123);
    }
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(205, 5));
    EXPECT_EQ(task_state(), 0);
}

// Only the second part is raised, by 8 units from 2 to 10. Unlike the three-part object, this one
// swaps its collision entry: 5 when closed, 6 when open.
TEST_F(OpenableObject, ATwoPartObjectWhoseRecordSaysOpenStartsRaised) {
    place(1.0f, 2.0f, 3.0f, 0x0123);
    mem.write_u8(state_record, 0x08);
    run(build_two);
    EXPECT_EQ(task_state(), 2);
    EXPECT_EQ(part_f(1, py), 10.0f);
    EXPECT_EQ(part_f(0, py), 2.0f);
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(205, 6));
}

TEST_F(OpenableObject, TheFourPartObjectSlidesItsThirdPartBackAndIgnoresTheOpenBit) {
    mem.write_u8(state_record, 0x08);
    // At yaw 2048 the sine is 1, so the third part's 2-unit shift falls on x, from 10 to 8. At yaw
    // 0 it would fall on z.
    place(10.0f, 20.0f, 30.0f, 2048);
    run(build_four);
    ASSERT_EQ(part_count(), 4u);
    expect_bank_entries(*bank_entry, {{206, 4}, {206, 5}, {206, 6}, {206, 7}});
    ASSERT_EQ(resolve->calls().size(), 1u);
    // Fixes the order of the calls: a resolve made after all four parts were set up would record
    // 4.
    EXPECT_EQ(bank_entries_at_resolve, 3u) << "right after the third part's bank entry";
    EXPECT_EQ(resolve->calls()[0].a0, object_task);
    EXPECT_EQ(resolve->calls()[0].a1, part(2) + 0x40);
    EXPECT_EQ(resolve->calls()[0].a2, 206u);
    EXPECT_EQ(resolve->calls()[0].a3, 9u);
    for (uint32_t n : {0u, 1u, 3u}) {
        EXPECT_EQ(part_f(n, px), 10.0f) << n;
        EXPECT_EQ(part_f(n, pz), 30.0f) << n;
    }
    EXPECT_EQ(part_f(2, px), 8.0f) << "x - 2·sin(2048)";
    EXPECT_EQ(part_f(2, pz), 30.0f - 2.0f * cos13(2048));
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(part_s16(n, pyaw), 2048) << n;
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(206, 8));
    EXPECT_EQ(task_state(), 0) << "always built closed";
}

// A snapshot is compared with memory after the call, and only the listed address and length pairs
// may differ. This proves both that a primer clears the counter and that it leaves the state and
// the record alone.
TEST_F(OpenableObject, ThePrimersResetTheCounterAndTheFirstAlsoTheLiftSpeed) {
    for (uint32_t primer : {reset_counter, reset_counter_alt}) {
        // Set to a nonzero value before the snapshot, otherwise a primer that did nothing would
        // pass.
        mem.write_u16(object_task + counter, 77);
        const testbench::MemorySnapshot before(rdram());
        run(primer);
        EXPECT_EQ(unexpected_changes(before, {{object_task + counter, 2}}), "");
        EXPECT_EQ(mem.s16(object_task + counter), 0);
    }
    mem.write_u16(object_task + counter, 77);
    const testbench::MemorySnapshot before(rdram());
    run(prime_three);
    EXPECT_EQ(unexpected_changes(before, {{object_task + counter, 2}, {object_task + lift_speed, 4}}), "");
    EXPECT_EQ(mem.s16(object_task + counter), 0);
    EXPECT_EQ(mem.f32(object_task + lift_speed), start_speed);
}

TEST_F(OpenableObject, TheTwoPartObjectRisesInSixteenFramesAndSnapsBackDown) {
    place(1.0f, 2.0f, 3.0f, 0x0345);
    run(build_two);
    start(1);
    const int up = run_while(update_two, 1);
    // The rise is 8 units at 0.5 a frame, so the sixteenth frame reaches it exactly.
    EXPECT_EQ(up, 16) << "the smallest n with n · 0.5 >= 8.0";
    EXPECT_EQ(task_state(), 2);
    EXPECT_EQ(part_f(1, py), 10.0f);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{276});
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(205, 6));
    EXPECT_EQ(mem.u8(state_record), 0x08) << "0x8 set, 0x4 cleared";
    // The finished rise leaves the task's own place and yaw beside the collision word. The y is 2,
    // the height of the task, not the 10 of the raised part.
    EXPECT_EQ(mem.f32(object_task + 0x78), 1.0f);
    EXPECT_EQ(mem.f32(object_task + 0x7C), 2.0f);
    EXPECT_EQ(mem.f32(object_task + 0x80), 3.0f);
    EXPECT_EQ(mem.u16(object_task + 0x86), 0x0345);
    EXPECT_EQ(mem.u16(object_task + 0x84), 0);
    EXPECT_EQ(mem.u16(object_task + 0x88), 0);

    frame(update_two);
    EXPECT_EQ(task_state(), 2) << "open stays";
    run(reset_counter);
    // Both bits are set by hand so that closing has to clear both; starting from 0x08 alone would
    // not show what happens to 0x04.
    mem.write_u8(state_record, 0x0C);
    start(3);
    const int down = run_while(update_two, 3);
    // After 26 frames the part has come down 7.8, which is short of 8. Frame 27 would overshoot to
    // 8.1, so the handler has to put the part on the task height, which the exact comparison below
    // confirms.
    EXPECT_EQ(down, 27) << "8.0 / 0.3, rounded up";
    EXPECT_EQ(task_state(), 0);
    EXPECT_EQ(part_f(1, py), 2.0f) << "snapped exactly onto the task height";
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{276, 277}));
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(205, 5));
    EXPECT_EQ(mem.u8(state_record), 0x00);
    EXPECT_EQ(part_f(0, py), 2.0f);
}

TEST_F(OpenableObject, TheThreePartObjectLiftsSwingsOpenToExactly3640AndBack) {
    run(build_three);
    run(prime_three);
    start(1);
    // The lift: v, then v·D² each frame (0.8, 0.2, 0.05, 0.0125), until |v| < E.
    const float lifts[] = {0.8f, 0.2f, 0.05f, 0.0125f};
    float y = 23.0f;
    for (float v : lifts) {
        ASSERT_EQ(task_state(), 1);
        frame(update_three);
        y += v;
        EXPECT_EQ(part_f(1, py), y);
        EXPECT_EQ(part_f(2, py), y);
    }
    EXPECT_EQ(task_state(), 4);
    // From here the counter field holds the swing speed, so the change to state 4 has to leave it
    // at zero.
    EXPECT_EQ(mem.s16(object_task + counter), 0);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{274});
    // The swing: speed +16 below 1137, held to 2504, then -16 until it is 0.
    frame(update_three);
    EXPECT_EQ(mem.s16(object_task + counter), 16);
    EXPECT_EQ(part_s16(1, rot_x), 16);
    EXPECT_EQ(part_s16(2, rot_x), 16);
    // Twelve steps of 16 give an angle of 16 × 78 = 1248, the first sum past 1137, so the speed
    // stops growing at 12 × 16 = 192. It is sampled every frame because it is back near zero when
    // the swing ends.
    int16_t top_speed = 0;
    int frames = 1;
    while (task_state() == 4 && frames < 200) {
        frame(update_three);
        top_speed = std::max(top_speed, mem.s16(object_task + counter));
        ++frames;
        // The frame that ends the swing is left out here; both halves are compared with 3640 after
        // the loop.
        if (task_state() == 4) {
            EXPECT_EQ(part_s16(2, rot_x), part_s16(1, rot_x));
        }
    }
    EXPECT_EQ(top_speed, 192);
    EXPECT_EQ(task_state(), 2);
    EXPECT_EQ(part_s16(1, rot_x), 3640);
    EXPECT_EQ(part_s16(2, rot_x), 3640);
    EXPECT_EQ(mem.u8(state_record), 0x08);
    EXPECT_EQ(part_f(0, py), 20.0f);

    // Closing: the sound at counter 0, the swing back to exactly 0, then the settle onto y + 3.
    run(reset_counter_alt);
    mem.write_u8(state_record, 0x0C);
    start(3);
    frame(update_three);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{274, 275}));
    // Closing runs the same field negative: the first frame takes the angle from 3640 to 3624.
    EXPECT_EQ(mem.s16(object_task + counter), -16);
    EXPECT_EQ(part_s16(1, rot_x), 3624);
    run_while(update_three, 3);
    EXPECT_EQ(task_state(), 5);
    EXPECT_EQ(part_s16(1, rot_x), 0);
    EXPECT_EQ(part_s16(2, rot_x), 0);
    // Read back instead of worked out from the lift, so the settle check depends only on one step
    // of 0.25, subtracted in double and then narrowed.
    const float raised = part_f(1, py);
    frame(update_three);
    EXPECT_EQ(part_f(1, py), static_cast<float>(static_cast<double>(raised) - settle_g));
    run_while(update_three, 5);
    EXPECT_EQ(task_state(), 0);
    EXPECT_EQ(part_f(1, py), 23.0f);
    EXPECT_EQ(part_f(2, py), 23.0f);
    EXPECT_EQ(mem.u8(state_record), 0x00);
    EXPECT_EQ(sounds().size(), 2u);
    // No address is allowed to change. The frame helper still refills the object array, but with
    // the same parts as the frame before, so that leaves no difference either.
    const testbench::MemorySnapshot before(rdram());
    frame(update_three);
    EXPECT_EQ(unexpected_changes(before, {}), "") << "closed: nothing";
}

// One drop: the starting height, the speed in the last frame before landing, and whether that
// speed is enough for the sound and the effect.
struct FallCase {
    const char* name;
    float start_y;
    float landing_speed;
    bool sounds;
};
// Lets the test framework print the case name in failure messages instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const FallCase& c) { return os << c.name; }

class OpenableFall : public OpenableObject, public ::testing::WithParamInterface<FallCase> {};

TEST_P(OpenableFall, AFallingThreePartObjectLandsOnTheFirstSurfaceNotOfKind22) {
    // Two surfaces over the same area. The long drop starts at 40 and must pass through the
    // kind-22 one at 20 to reach the floor at 0.
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f, 1);
    world->floor(20.0f, -100.0f, 100.0f, -100.0f, 100.0f, 22);
    place(10.0f, GetParam().start_y, 30.0f, 0);
    run(build_three);
    // Written after the build, and it replaces the whole byte: the falling bit is set and the open
    // bit is clear.
    mem.write_u8(state_record, 0x20);
    float vy = 0.0f;
    for (int frames = 1; frames < 100; ++frames) {
        const float before_y = mem.f32(object_task + 0x94);
        const float part0_before = part_f(0, py);
        frame(update_three);
        const float now = mem.f32(object_task + 0x44);
        // Landing zeroes the speed, so this has to come before the gravity check, which the
        // landing frame would fail. It also keeps vy at the speed of the last moving frame.
        if (now == 0.0f) break;  // landed
        // The speed is tested before gravity is added, so it can end below the limit: -3.75 is
        // still above -4.0, the next frame gives -4.125, and there it stays.
        const float expect = vy > -4.0f ? static_cast<float>(static_cast<double>(vy) - gravity_j) : vy;
        ASSERT_EQ(now, expect) << "gravity while above -4.0, frame " << frames;
        EXPECT_EQ(mem.f32(object_task + 0x94), before_y + now) << "moved by the velocity";
        EXPECT_EQ(part_f(0, py), part0_before + now);
        vy = now;
    }
    EXPECT_EQ(vy, GetParam().landing_speed);
    EXPECT_EQ(mem.f32(object_task + 0x94), 0.0f) << "the kind-22 surface above it is ignored";
    EXPECT_EQ(mem.f32(object_task + 0x44), 0.0f);
    EXPECT_EQ(part_f(0, py), 0.0f);
    // Compared with a small tolerance, unlike part 0, because this part carries its 3-unit offset
    // through all the additions of the fall.
    EXPECT_FLOAT_EQ(part_f(1, py), 3.0f);
    EXPECT_EQ(mem.u8(state_record) & 0x20, 0x20) << "still falling: it goes on probing";
    if (GetParam().sounds) {
        // A landing at or below -1.0 plays one sound at the object's x and z. The arguments passed
        // in integer registers are compared as float bit patterns.
        ASSERT_EQ(panned->calls().size(), 1u);
        EXPECT_EQ(panned->calls()[0].f12, 10.0f);
        EXPECT_EQ(panned->calls()[0].a2, std::bit_cast<uint32_t>(30.0f));
        EXPECT_EQ(panned->calls()[0].a3, std::bit_cast<uint32_t>(400.0f));
        EXPECT_EQ(panned->calls()[0].stack[0], 510u);
        const std::vector<uint32_t> effects = effect_tasks();
        ASSERT_EQ(effects.size(), 1u);
        const uint32_t e = effects[0];
        EXPECT_EQ(mem.f32(e + 0x94), 10.0f);
        EXPECT_EQ(mem.f32(e + 0x9C), 30.0f);
        for (uint32_t v : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.u32(e + v), 0u) << "no velocity";
        EXPECT_EQ(mem.u8(e + 0x90), 31u) << "the kind";
        EXPECT_EQ(mem.u8(e + 0x34), 4u) << "the layer";
    } else {
        EXPECT_TRUE(panned->calls().empty());
        EXPECT_TRUE(effect_tasks().empty());
    }
    // A landed object keeps its falling bit, so one more frame must cast exactly once more and
    // leave the height at 0.
    const size_t casts = world->segments.size();
    frame(update_three);
    EXPECT_EQ(world->segments.size(), casts + 1);
    EXPECT_EQ(mem.f32(object_task + 0x94), 0.0f);
}

// The medium drop moves twice, 3.0 to 2.625 to 1.875, and lands with -0.75, too slow for the
// sound. The short one lands in its first frame, so no speed is ever recorded and vy stays 0.
INSTANTIATE_TEST_SUITE_P(Drops, OpenableFall,
                         ::testing::Values(FallCase{"Long", 40.0f, -4.125f, true},  // -4.125 <= L
                                           FallCase{"Medium", 3.0f, -0.75f, false},  // -0.75 > L: silent, still stops
                                           FallCase{"Short", 0.7f, 0.0f, false}),  // lands at once, 0 > L
                         [](const ::testing::TestParamInfo<FallCase>& i) { return std::string(i.param.name); });

// Two ways not to fall. A nonzero mode only pauses it: no cast and no speed. Being outside the box
// ends it, by clearing the falling bit.
TEST_F(OpenableObject, TheFallStopsOutsideTheBoxAndWaitsWhileTheModeIsNotZero) {
    run(build_three);
    mem.write_u8(state_record, 0x20);
    mem.write_u8(gs::address + 0x3A0, 1);
    frame(update_three);
    EXPECT_TRUE(world->segments.empty()) << "no fall in another mode";
    EXPECT_EQ(mem.f32(object_task + 0x44), 0.0f);
    mem.write_u8(gs::address + 0x3A0, 0);
    // Moves the task but not the parts, which were built at x 10. They then gain the same 0.5 as
    // the task, so they are shifted by the velocity and not placed again from the task.
    place(1500.0f, 20.0f, 30.0f, 0);
    mem.write_f32(object_task + 0x40, 0.5f);
    frame(update_three);
    EXPECT_EQ(mem.u8(state_record) & 0x20, 0) << "outside the box";
    EXPECT_EQ(mem.f32(object_task + 0x44), 0.0f);
    EXPECT_EQ(mem.f32(object_task + 0x90), 1500.5f) << "the other velocities still move it";
    EXPECT_EQ(part_f(0, px), 10.5f);
}

// The parameter is the yaw the object is built with.
class FourPartMotion : public OpenableObject, public ::testing::WithParamInterface<int16_t> {};

TEST_P(FourPartMotion, Opens31FramesAndClosesBackToTheBuiltPlace) {
    const int16_t yaw = GetParam();
    place(10.0f, 20.0f, 30.0f, yaw);
    run(build_four);
    const float s = sin13(yaw), c = cos13(yaw);
    // Taken after the build, when the third part is already 2 units back. Opening slides it
    // forward by 2, which brings it level with the other parts.
    const float x2 = part_f(2, px), z2 = part_f(2, pz);
    run(reset_counter);
    start(1);
    EXPECT_EQ(run_while(update_four, 1), 31);
    EXPECT_EQ(task_state(), 2);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{450});
    EXPECT_EQ(mem.u32(object_task + 0x74), 0u) << "no collision while open";
    EXPECT_EQ(mem.u8(state_record), 0x08);
    // Added twice rather than multiplied by 2, so the rounding follows single steps.
    EXPECT_EQ(part_f(2, px), x2 + s + s);
    EXPECT_EQ(part_f(2, pz), z2 + c + c);
    for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(part_f(n, py), 22.0f) << n;
    // Twenty turns of 204 make 4080, just short of the half turn of 4096. Parts 1 and 2 turn one
    // way, part 3 the other, and the base does not turn. The cast wraps the result as the stored
    // halfword does.
    EXPECT_EQ(part_s16(1, pyaw), static_cast<int16_t>(yaw - 20 * 204));
    EXPECT_EQ(part_s16(2, pyaw), static_cast<int16_t>(yaw - 20 * 204));
    EXPECT_EQ(part_s16(3, pyaw), static_cast<int16_t>(yaw + 20 * 204));
    EXPECT_EQ(part_f(0, py), 20.0f);
    EXPECT_EQ(part_s16(0, pyaw), yaw);

    run(reset_counter);
    start(3);
    // One frame is run by itself to catch the collision entry and the sound at the start of
    // closing. The 30 frames that follow complete the 31.
    frame(update_four);
    EXPECT_EQ(mem.u32(object_task + 0x74), entry_address(206, 8)) << "from the first closing frame";
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{450, 449}));
    EXPECT_EQ(run_while(update_four, 3), 30);
    EXPECT_EQ(task_state(), 0);
    EXPECT_EQ(mem.u8(state_record), 0x00);
    for (uint32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(part_f(n, py), 20.0f) << n;
        EXPECT_EQ(part_s16(n, pyaw), yaw) << n;
    }
    EXPECT_EQ(part_f(2, px), 10.0f - 2.0f * s);
    EXPECT_EQ(part_f(2, pz), 30.0f - 2.0f * c);
    EXPECT_EQ(sounds().size(), 2u);
}

// At yaw 0 the slide runs along z only, at 2048 along x, so together the two cases cover both
// axes.
INSTANTIATE_TEST_SUITE_P(Yaws, FourPartMotion, ::testing::Values(int16_t{0}, int16_t{2048}));

}  // namespace
