// The field objects' fall and ground routines (onto the ground, the flags,
// the first object above the task, one frame of the fall) and the flag
// marker (no object when its flag is set, the set-up once the bank is ready,
// the colour pulse, the sound and the fade).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>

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

constexpr uint32_t snap = 0x80201D60, mark = 0x80201DC0, start_fall = 0x80201DD4, place_object = 0x80201DE8,
                   empty = 0x80201E38, step_fall = 0x80201E44;
constexpr uint32_t objects_array = 0x8008DA88;

// Tasks of the field objects in the box world: the resident nearest-hit cast answered by the world's quads.
class FieldObjectTest : public Section17Test {
protected:
    // The base set-up comes first because world and mem belong to it. Clearing the quads means a
    // cast can hit only the surfaces a test adds itself.
    void SetUp() override {
        Section17Test::SetUp();
        world->quads.clear();
        nearest = nearest_cast_from_world();
        mem.write_words(0x80541000, {0x0901, 3, 0, 0, 0});
        object_task = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80541000}});
        ASSERT_NE(object_task, 0u);
    }
    void TearDown() override {
        nearest.reset();
        Section17Test::TearDown();
    }
    // The position of these tasks is three floats from +0x90. The objects in
    // field_object_host_test.cpp keep theirs from +0x94, with a byte at +0x90, so the two fixtures
    // cannot share offsets.
    void place(float x, float y, float z) {
        mem.write_f32(object_task + 0x90, x);
        mem.write_f32(object_task + 0x94, y);
        mem.write_f32(object_task + 0x98, z);
    }
    float task_y() const { return mem.f32(object_task + 0x94); }
    float task_vy() const { return mem.f32(object_task + 0x44); }
    void run(uint32_t address) { call(address, {object_task, objects_array}); }
    std::unique_ptr<testbench::PatchedEntryFake> nearest;
    uint32_t object_task = 0;
};

class FallRoutines : public FieldObjectTest {
protected:
    void SetUp() override {
        FieldObjectTest::SetUp();
        // Both constants are read from memory as doubles. 0.375 and 2.5 are exact in binary, which
        // lets the tests compare heights and velocities with EXPECT_EQ.
        mem.write_f64(g::task_fall_gravity, 0.375);
        mem.write_f64(g::task_fall_probe_depth, 2.5);
    }
};

TEST_F(FallRoutines, SnapToGroundLandsOnAnySurfaceWithinAThousandBelow) {
    // Kind 22 is the one step_fall falls through (see Kind22IsNeverLandedOn). The snap accepts it,
    // so the two routines filter surfaces differently.
    world->floor(-7.5f, -100.0f, 100.0f, -100.0f, 100.0f, 22);
    place(3.0f, 20.0f, 4.0f);
    run(snap);
    EXPECT_EQ(task_y(), -7.5f) << "the surface kind is not looked at";
    ASSERT_EQ(world->segments.size(), 1u);
    EXPECT_EQ(world->segments[0].to[1], 20.0f - 1000.0f);
    world->quads.clear();
    // The cast ends at 20 - 1000 = -980, so a floor at -990 is 10 too deep and the task keeps y =
    // 20.
    world->floor(-990.0f, -100.0f, 100.0f, -100.0f, 100.0f);
    place(3.0f, 20.0f, 4.0f);
    const testbench::MemorySnapshot before(rdram());
    run(snap);
    EXPECT_EQ(unexpected_changes(before, {}), "") << "nothing within 1000: stays";
}

TEST_F(FallRoutines, TheFlagRoutinesSetTheirBitsAndTheEmptyOneDoesNothing) {
    // A bit that neither routine owns is set first, to show that they OR theirs in: 0x10 becomes
    // 0x11 with mark's 0x1, then 0x19 with start_fall's 0x8.
    mem.write_u16(object_task + 0xA8, 0x0010);
    run(mark);
    EXPECT_EQ(mem.u16(object_task + 0xA8), 0x0011);
    run(start_fall);
    EXPECT_EQ(mem.u16(object_task + 0xA8), 0x0019);
    const testbench::MemorySnapshot before(rdram());
    run(empty);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(FallRoutines, TheFirstObjectIsPlacedOneAndAHalfAbove) {
    const uint32_t object_record = 0x80542000, first = 0x80542100;
    mem.write_u32(object_task + task::first_object, first);
    mem.write_u32(first + object::small_record, object_record);
    // From 2^24 on floats are 2 apart, so 16777217.5 has no float of its own and is stored as
    // 16777218.
    place(5.0f, 16777216.0f, -6.0f);
    run(place_object);
    EXPECT_EQ(mem.f32(object_record + 4), 5.0f);
    EXPECT_EQ(mem.f32(object_record + 8), static_cast<float>(16777216.0 + 1.5)) << "added in double";
    EXPECT_EQ(mem.f32(object_record + 0xC), -6.0f);
}

TEST_F(FallRoutines, AFallingTaskLandsAndKeepsProbing) {
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f);
    place(1.0f, 3.0f, 2.0f);
    mem.write_u16(object_task + 0xA8, 0x0008);
    mem.write_f32(object_task + 0x44, 0.0f);
    // The frame moves by the old velocity and then applies gravity: y stays 3 because vy was 0,
    // and vy becomes -0.375. The cast runs from 3 + 2 * 0.375 = 3.75 down to 3 - 2.5 = 0.5, which
    // does not reach the floor at 0.
    run(step_fall);
    EXPECT_EQ(task_y(), 3.0f);
    EXPECT_EQ(task_vy(), static_cast<float>(-0.375));
    ASSERT_EQ(world->segments.size(), 1u);
    EXPECT_EQ(world->segments[0].from[1], 3.0f + 0.75f) << "y − 2·vy with the new vy";
    EXPECT_EQ(world->segments[0].to[1], static_cast<float>(3.0 - 2.5));
    int frames = 1;
    while (task_y() > 0.0f && frames < 20) {
        run(step_fall);
        ++frames;
    }
    EXPECT_EQ(task_y(), 0.0f);
    EXPECT_EQ(task_vy(), 0.0f);
    EXPECT_EQ(mem.u16(object_task + 0xA8) & 0x8, 0x8) << "the falling bit stays after landing";
    const size_t casts = world->segments.size();
    // A resting task still casts on its next frame. The floor it finds holds vy at 0, so gravity
    // does not build up.
    run(step_fall);
    EXPECT_EQ(world->segments.size(), casts + 1) << "it goes on probing";
    EXPECT_EQ(task_y(), 0.0f);
    EXPECT_EQ(task_vy(), 0.0f);
}

TEST_F(FallRoutines, Kind22IsNeverLandedOn) {
    world->floor(2.0f, -100.0f, 100.0f, -100.0f, 100.0f, 22);
    place(1.0f, 3.0f, 2.0f);
    mem.write_u16(object_task + 0xA8, 0x0008);
    // The velocity carries the task exactly onto the floor, 3 - 1 = 2, so y would be the same
    // after a landing. vy tells the two apart: a landing leaves 0, while the fall goes on with
    // -1.375.
    mem.write_f32(object_task + 0x44, -1.0f);
    run(step_fall);
    EXPECT_EQ(task_y(), 2.0f) << "moved by the velocity only";
    EXPECT_EQ(task_vy(), static_cast<float>(-1.0 - 0.375));
}

TEST_F(FallRoutines, OutsideTheBoxTheWholeVelocityGoesAndNothingFalls) {
    // Only x is past the limit of 1000. With vy = -2 a normal frame would take y to 1; here y
    // stays 3, no cast is made and the velocity is cleared on the three axes.
    place(1000.5f, 3.0f, 2.0f);
    mem.write_u16(object_task + 0xA8, 0x0008);
    mem.write_f32(object_task + 0x40, 1.0f);
    mem.write_f32(object_task + 0x44, -2.0f);
    mem.write_f32(object_task + 0x48, 3.0f);
    run(step_fall);
    EXPECT_EQ(task_y(), 3.0f);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(object_task + 0x40 + 4 * k), 0.0f);
    EXPECT_TRUE(world->segments.empty());
}

TEST_F(FallRoutines, FallingOutOfTheBoxClearsTheFallingBit) {
    // The task starts inside and the step itself takes it out: -999.5 - 1 = -1000.5. The box
    // therefore counts after the move too. Bit 0x1 survives when the falling bit goes.
    place(1.0f, -999.5f, 2.0f);
    mem.write_u16(object_task + 0xA8, 0x0009);
    mem.write_f32(object_task + 0x44, -1.0f);
    run(step_fall);
    EXPECT_EQ(task_y(), -1000.5f);
    EXPECT_EQ(mem.u16(object_task + 0xA8), 0x0001);
    EXPECT_EQ(task_vy(), 0.0f);
}

// ---- the flag marker ------------------------------------------------------------------

constexpr uint32_t marker_start = 0x80205720, marker_setup = 0x8020577C, marker_pulse = 0x80205A60,
                   marker_fade = 0x80206118, marker_idle = 0x80206180;
constexpr uint32_t spawn_at = 0x80543000;

// The routines the marker calls are replaced by fakes that record their calls and answer from a
// script. Tests call the marker's handlers one at a time and read the next one from the task.
// SetUp leaves the bank ready and the flag clear, so a test scripts only what differs.
class FlagMarker : public FieldObjectTest {
protected:
    void SetUp() override {
        FieldObjectTest::SetUp();
        flag = std::make_unique<testbench::PatchedEntryFake>(0x80133A24, velquora::section_11::game_flag_test);
        bank = std::make_unique<testbench::PatchedEntryFake>(0x80126CC0, velquora::section_11::load_task_bank);
        // The list answers call by call and the second argument answers from then on, so an empty
        // list with 1 means a bank that is ready at the first request.
        bank->script_returns({}, 1);
        bank_entry = std::make_unique<testbench::PatchedEntryFake>(0x8012C89C, velquora::section_11::set_indexed_object_bank_entry);
        entry_address = std::make_unique<testbench::PatchedEntryFake>(0x8012C97C, velquora::section_11::get_bank_entry_address);
        entry_address->script_returns({}, 0x80600000);
        destroy = std::make_unique<testbench::PatchedEntryFake>(0x80005700, velquora::section_6::destroy_task);
        sound = std::make_unique<testbench::PatchedEntryFake>(0x801FC830, velquora::section_17::play_sound_at_point_panned);
        small_setup = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{6, 0x8000BAD8});
        // The model object: kind 12 keeps its kind record at +0x30.
        write_model_object_descriptor();
        // Spawn record: (12.5, -3.0, 40.0), yaw 0x0456, flag 77, colour 2.
        for (uint32_t k = 0; k < 0x20; k += 4) mem.write_u32(spawn_at + k, 0);
        // Coordinates are signed tenths: 125 is 12.5, and -30, stored as 0xFFE2, is -3.0.
        mem.write_u16(spawn_at + 0x06, 125);
        mem.write_u16(spawn_at + 0x08, static_cast<uint16_t>(-30));
        mem.write_u16(spawn_at + 0x0A, 400);
        mem.write_u16(spawn_at + 0x0C, 0x0456);
        mem.write_u16(spawn_at + 0x10, 77);
        mem.write_u16(spawn_at + 0x12, 2);
        mem.write_u32(object_task + 0x38, spawn_at);
        // Four bytes a colour, hence +8 for index 2. The last byte is 0, yet the model's fourth
        // byte starts at 255: the opacity does not come from this table.
        mem.write_u32(g::flag_marker_colours + 8, 0x40FF2000);  // colour 2: 64, 255, 32
        // For a sine s from -1 to 1, s * 0.5 + 0.5 covers 0 to 1. Blue's 0.25 covers 0 to 0.5, so
        // blue climbs at most to 32 + 0.5 * 223 = 143.5, stored as 143.
        mem.write_f64(g::flag_marker_pulse_red, 0.5);
        mem.write_f64(g::flag_marker_pulse_green, 0.5);
        mem.write_f64(g::flag_marker_pulse_blue, 0.25);
    }
    void TearDown() override {
        small_setup.reset();
        sound.reset();
        destroy.reset();
        entry_address.reset();
        bank_entry.reset();
        bank.reset();
        flag.reset();
        FieldObjectTest::TearDown();
    }
    uint32_t handler_word() const { return mem.u32(object_task + task::state_handler); }
    uint32_t model_record() const {
        const uint32_t first = mem.u32(object_task + task::first_object);
        return first == 0 ? 0 : mem.u32(first + object::small_record);
    }
    float sin13(int32_t a) { return call(velquora::section_6::sin_13bit_address, {static_cast<uint32_t>(a)}).f0; }
    std::unique_ptr<testbench::PatchedEntryFake> flag, bank, bank_entry, entry_address, destroy, sound;
    std::unique_ptr<testbench::RecordingFake> small_setup;
};

TEST_F(FlagMarker, AFlagSetAtSpawnDropsTheTaskWithoutAnObject) {
    flag->script_returns({1});
    run(marker_start);
    ASSERT_EQ(flag->calls().size(), 1u);
    EXPECT_EQ(flag->calls()[0].a0, 77u);
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, object_task);
    EXPECT_EQ(mem.u32(object_task + task::first_object), 0u);
}

TEST_F(FlagMarker, TheSetUpWaitsForTheBankThenBuildsTheModel) {
    run(marker_start);
    EXPECT_EQ(handler_word(), marker_setup);
    // The first request answers 0 and later ones 1. On 0 the set-up leaves itself as the handler,
    // so the next frame comes back to it.
    bank->script_returns({0}, 1);
    run(marker_setup);
    EXPECT_EQ(mem.u32(object_task + task::first_object), 0u) << "retried next frame";
    EXPECT_EQ(handler_word(), marker_setup);
    EXPECT_EQ(bank->calls().back().a1, 0x80126EACu);
    run(marker_setup);
    const uint32_t k = model_record();
    ASSERT_NE(k, 0u);
    ASSERT_EQ(bank_entry->calls().size(), 1u);
    EXPECT_EQ(bank_entry->calls()[0].a2, 1242u);
    EXPECT_EQ(bank_entry->calls()[0].a3, 0u);
    EXPECT_EQ(mem.u32(k + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(k + 0x30), 0x80217978u | 0x40000000u);
    EXPECT_EQ(mem.f32(k + 4), 12.5f);
    EXPECT_EQ(mem.f32(k + 8), -3.0f);
    EXPECT_EQ(mem.f32(k + 0xC), 40.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 0x0456);
    EXPECT_EQ(mem.u16(k + 0x10), 0);
    EXPECT_EQ(mem.u16(k + 0x14), 0);
    EXPECT_EQ(mem.u8(k + 0x48), 64);
    EXPECT_EQ(mem.u8(k + 0x49), 255);
    EXPECT_EQ(mem.u8(k + 0x4A), 32);
    EXPECT_EQ(mem.u8(k + 0x4B), 255);
    // The colour is held twice, from +0x48 and from +0x4C, and the pulse has to keep both in step.
    EXPECT_EQ(mem.u8(k + 0x4C), 64);
    EXPECT_EQ(mem.u8(k + 0x4E), 32);
    EXPECT_EQ(mem.u32(object_task + 0x2C) & 0x800, 0x800u);
    EXPECT_EQ(mem.u32(object_task + 0x74), 0x80600000u);
    ASSERT_EQ(entry_address->calls().size(), 1u);
    EXPECT_EQ(entry_address->calls()[0].a0, 1242u);
    EXPECT_EQ(entry_address->calls()[0].a1, 1u);
    EXPECT_EQ(mem.f32(object_task + 0x78), 12.5f);
    EXPECT_EQ(mem.f32(object_task + 0x80), 40.0f);
    EXPECT_EQ(mem.u16(object_task + 0x86), 0x0456);
    EXPECT_EQ(mem.u16(object_task + 0x3C), 0);
    EXPECT_EQ(handler_word(), marker_pulse);
}

TEST_F(FlagMarker, ATableColourPulsesBetweenItsBaseAnd255) {
    run(marker_setup);
    const uint32_t k = model_record();
    ASSERT_NE(k, 0u);
    for (uint32_t t = 0; t < 60; ++t) {
        run(marker_pulse);
        // The angle uses the counter before it is raised. At t = 0 a sine of 0 gives red 0.5 * 191
        // + 64 = 159.5, stored as 159 because the value is truncated.
        const double s = sin13(static_cast<int32_t>((t * 40) & 0x1FFF));
        EXPECT_EQ(mem.u8(k + 0x48), static_cast<uint8_t>(std::trunc((s * 0.5 + 0.5) * (255.0 - 64.0) + 64.0))) << t;
        EXPECT_EQ(mem.u8(k + 0x49), 255) << "a 255 channel stays 255";
        EXPECT_EQ(mem.u8(k + 0x4A), static_cast<uint8_t>(std::trunc((s * 0.25 + 0.25) * (255.0 - 32.0) + 32.0))) << t;
        EXPECT_EQ(mem.u8(k + 0x4C), mem.u8(k + 0x48));
        EXPECT_EQ(mem.u16(object_task + 0x3C), t + 1);
    }
    EXPECT_EQ(handler_word(), marker_pulse);
    EXPECT_TRUE(sound->calls().empty());
}

TEST_F(FlagMarker, ColourIndexZeroCyclesAround128) {
    mem.write_u16(spawn_at + 0x12, 0);
    run(marker_setup);
    const uint32_t k = model_record();
    ASSERT_NE(k, 0u);
    // The last value of the counter: one pulse takes it to 0, which also lines it up with t = 0 of
    // the loop below.
    mem.write_u16(object_task + 0x3C, 0xFFFF);
    run(marker_pulse);
    EXPECT_EQ(mem.u16(object_task + 0x3C), 0) << "wraps at 16 bits";
    for (uint32_t t = 0; t < 100; ++t) {
        run(marker_pulse);
        const uint32_t rates[3] = {100, 120, 140};
        for (uint32_t ch = 0; ch < 3; ++ch) {
            // Each channel has its own rate, so the three drift apart. The mask matters here: at t
            // = 99 the third angle is 13860, which wraps to 5668.
            const float s = sin13(static_cast<int32_t>((t * rates[ch]) & 0x1FFF));
            EXPECT_EQ(mem.u8(k + 0x48 + ch), static_cast<uint8_t>(static_cast<int32_t>(s * 127.0f + 128.0f))) << t;
        }
    }
}

TEST_F(FlagMarker, SettingTheFlagSoundsOnceAndFadesOutIn62Frames) {
    run(marker_setup);
    const uint32_t k = model_record();
    ASSERT_NE(k, 0u);
    flag->script_returns({1});
    run(marker_pulse);
    ASSERT_EQ(sound->calls().size(), 1u);
    const auto& c = sound->calls()[0];
    EXPECT_EQ(c.f12, 12.5f);
    EXPECT_EQ(c.f14, -3.0f);
    // Under the o32 calling convention only the first two floats travel in f12 and f14. The next
    // two go in a2 and a3 as raw bits, the fifth argument on the stack.
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(40.0f));
    EXPECT_EQ(c.a3, std::bit_cast<uint32_t>(600.0f));
    EXPECT_EQ(c.stack[0], 340u);
    EXPECT_EQ(handler_word(), marker_fade) << "the fade starts in the same frame";
    // The opacity drops by 4 a frame: 255 - 61 * 4 = 11 after this loop. Frame 62 brings it to 7
    // and ends the fade.
    for (int frame = 1; frame <= 61; ++frame) {
        run(marker_fade);
        ASSERT_EQ(handler_word(), marker_fade) << frame;
    }
    EXPECT_EQ(mem.u8(k + 0x4B), 255 - 61 * 4);
    run(marker_fade);
    EXPECT_EQ(mem.u8(k + 0x4B), 7);
    EXPECT_EQ(handler_word(), marker_idle);
    EXPECT_EQ(mem.u32(object_task + 0x2C) & 0x800, 0u);
    // The fade stops at 7, not at 0, so the object has to be hidden as well or a faint marker
    // would remain.
    EXPECT_EQ(mem.u8(mem.u32(object_task + task::first_object) + 0x22), 0) << "hidden";
    const testbench::MemorySnapshot before(rdram());
    run(marker_idle);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_TRUE(destroy->calls().empty()) << "the task is kept";
    EXPECT_EQ(sound->calls().size(), 1u);
}

}  // namespace
