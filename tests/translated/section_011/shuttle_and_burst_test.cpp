// The shuttle and the burst on the kernel's task walk: the shuttle built by
// the placed-object spawner, moved out and back by its flag (length 0, speed
// 0x80, 0x05 against 0x85, a quarter-turn yaw out and back); the burst's 14
// objects at once without a flag or once its flag is set, its two rings, the
// sparks every other frame, mode 2 without them, the sound and push calls of
// the loaded overlays, and fewer objects than 14.
#include <bit>

#include "../kernel/task_tree_fixture.h"
#include "state_fixture.h"
#include "testbench/angle_tables.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_153.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s153 = velquora::section_153;
using state_test::flags_main;
using state_test::game_state;

// Guest addresses of the handlers under test. The tests compare them with the word at task +0x1C,
// so they serve as state names: a shuttle goes wait_set, move_out, wait_clear, move_back and round
// to wait_set, while a burst goes burst_load, burst_spawn, burst_active.
constexpr uint32_t spawn_single = 0x80136E10, wait_set = 0x80136F30, move_out = 0x80136F90;
constexpr uint32_t wait_clear = 0x80137180, move_back = 0x801371E0;
constexpr uint32_t burst_load = 0x801373D8, burst_spawn = 0x80137418, burst_active = 0x80137970;
// object_b is the object descriptor that SetUp fills in. record is the placed record whose address
// make_task stores at task +0x38, so a test changes position, mode, speed or flag by writing
// there.
constexpr uint32_t object_b = 0x80164F40, record = 0x80320000;
constexpr uint32_t player_object = 0x80330000, player = 0x80330100;
constexpr uint32_t flag = 13;  // byte 1, bit 5 of the main flag array

// Float arguments that travel in integer registers or on the stack are recorded as raw words, so
// the expected value is turned into its bit pattern before it is compared.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Common ground for the shuttle, the burst and the two tests at the end: a mapped section, one
// object descriptor and a player. init() and make_task() are left to the test, because pool sizes
// and record differ from case to case; init() has to come first.
class SceneObjects : public kernel_test::TaskTreeTest {
protected:
    // Held by pointer so that the fake is installed in SetUp, after the section's ROM range is
    // mapped, and not when the fixture object is constructed.
    std::unique_ptr<testbench::PatchedEntryFake> by_type;
    // The task made last by make_task(). handler(), kind() and the direct reads of task fields go
    // through it, so a second task that must leave it alone is made with root_task() instead.
    uint32_t t = 0;
    void SetUp() override {
        kernel_test::TaskTreeTest::SetUp();
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        testbench::write_angle_tables(rdram());
        mem.write_u32(object_b + kernel_test::object_descriptor::id, 0x42);
        mem.write_u32(object_b + kernel_test::object_descriptor::key, 0x80000F00);
        mem.write_u16(object_b + kernel_test::object_descriptor::kind, 12);
        mem.write_u32(object_b + kernel_test::object_descriptor::kind_data, 0x80110000);
        by_type = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_by_type_address,
                                                                s11::set_indexed_object_bank_entry_by_type);
        // The player is reached in two steps, from game_state +0xE0 to the object and from object
        // +0x2C to the data, where the burst tests put x at +0x04 and z at +0x0C.
        mem.write_u32(game_state + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player);
    }
    uint32_t make_task(uint32_t handler) {
        t = root_task(10, 0x300, handler);
        mem.write_u32(t + 0x38, record);
        return t;
    }
    // The tests count one walk as one frame. A state change made in one walk shows its effect in
    // the next, which is why the frame counts below include a walk just for noticing the flag.
    void walk() { testbench::call_guest(rdram(), &ctx, s6::run_task_tree_address); }
    uint32_t handler() const { return mem.u32(t + 0x1C); }
    // Object i's kind record, found through the pointer at object +0x30. at() throws if the task
    // has no such object, so a missing object cannot turn into a read from a wrong address.
    uint32_t kind(uint32_t i = 0) const { return mem.u32(task_objects(t).at(i) + 0x30); }
    // Flag 13 is byte 13 / 8 = 1 and bit 13 % 8 = 5, hence 0x20. The whole byte is written, so the
    // other flags from 8 to 15 are cleared with it.
    void set_flag(bool on) { mem.write_u8(flags_main + 1, on ? 0x20 : 0); }
};

class Shuttle : public SceneObjects {
protected:
    // Built by the spawner at (12.0, 3.0, -8.0) with the record's yaw.
    void build(uint8_t speed, uint8_t length, int16_t yaw) {
        // Positions are signed 16-bit tenths: 120 gives 12.0, and -80 is stored as 0xFFB0 and
        // gives -8.0.
        mem.write_u16(record + 0x06, 120);
        mem.write_u16(record + 0x08, 30);
        mem.write_u16(record + 0x0A, static_cast<uint16_t>(-80));
        // The yaw counts 8192 units to a full turn, so the 2048 used below is a quarter.
        mem.write_u16(record + 0x0C, static_cast<uint16_t>(yaw));
        mem.write_u8(record + 0x11, length);
        mem.write_u8(record + 0x12, speed);
        mem.write_u16(record + 0x14, flag);
        init({.tasks = 8, .objects = 8, .large_records = 2, .small_records = 8});
        make_task(spawn_single);
        // The first walk runs the spawner, which builds the object and goes on to wait_set. x()
        // and z() have an object to read only after it.
        walk();
        ASSERT_EQ(handler(), wait_set);
    }
    float x() const { return mem.f32(kind() + 0x04); }
    float z() const { return mem.f32(kind() + 0x0C); }
};

TEST_F(Shuttle, LengthZeroMovesOneFrameThenWaits) {
    build(0x05, 0, 0);
    const float x0 = x();
    walk();
    EXPECT_EQ(handler(), wait_set) << "the flag is clear";
    set_flag(true);
    // This walk sees the flag and changes the handler without moving. The counter at +0x90 then
    // holds the length, here 0, and the step follows in the next walk.
    walk();
    EXPECT_EQ(handler(), move_out);
    EXPECT_EQ(mem.u16(t + 0x90), 0u);
    walk();
    EXPECT_EQ(x(), x0 + 5.0f * 1.0f / 10.0f);
    // The 16-bit counter went from 0 below zero and wrapped to 0xFFFF. The move ends there and not
    // at zero, so a length of 0 still gives one step.
    EXPECT_EQ(mem.u16(t + 0x90), 0xFFFFu);
    EXPECT_EQ(handler(), wait_clear);
    walk();
    EXPECT_EQ(x(), x0 + 0.5f) << "waiting for the flag to clear";
}

// The speed byte is a sign in bit 7 and a size m in the low seven bits, counted in tenths per
// frame: 0x85 is -5 / 10 = -0.5 and 0x14 is 20 / 10 = 2.0. 0x80 has size 0, so the object stands
// still while its frames run as usual.
struct SpeedCase {
    uint8_t speed;
    float step;  // along x per frame at yaw 0: m / q
};
class ShuttleSpeed : public Shuttle, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ShuttleSpeed, MovesLengthPlusOneFramesByTheSpeedByte) {
    build(GetParam().speed, 3, 0);
    const float x0 = x(), z0 = z();
    set_flag(true);
    walk();
    // The handler is checked before each walk, so a move that ends early fails with its frame
    // number. Length 3 must give exactly four moving walks.
    for (int frame = 1; frame <= 4; ++frame) {
        ASSERT_EQ(handler(), move_out) << frame;
        walk();
    }
    EXPECT_EQ(handler(), wait_clear);
    // Summed step by step in float, as the position itself is, so the exact comparison does not
    // depend on how a single multiplication would round.
    float expected = x0;
    for (int frame = 0; frame < 4; ++frame) expected += GetParam().step;
    EXPECT_EQ(x(), expected);
    EXPECT_EQ(z(), z0);
}
INSTANTIATE_TEST_SUITE_P(Speeds, ShuttleSpeed,
                         ::testing::Values(SpeedCase{0x05, 0.5f}, SpeedCase{0x85, -0.5f}, SpeedCase{0x80, 0.0f},
                                           SpeedCase{0x14, 2.0f}));

TEST_F(Shuttle, OutAndBackEndsWhereItBeganWithAQuarterTurnYaw) {
    build(0x05, 3, 2048);  // (cos, sin) = (0, 1): z moves by -m / q
    const float x0 = x(), z0 = z();
    set_flag(true);
    // One walk to notice the flag and length + 1 = 4 to move. z goes from -8.0 to -10.0 in halves,
    // which floats hold exactly.
    for (int i = 0; i < 5; ++i) walk();
    EXPECT_EQ(handler(), wait_clear);
    EXPECT_FLOAT_EQ(x(), x0);
    EXPECT_EQ(z(), z0 - 4 * 0.5f);
    // The far end holds as long as the flag stays set. Clearing it starts the return, again with
    // one walk spent on the change of handler.
    walk();
    EXPECT_EQ(handler(), wait_clear);
    set_flag(false);
    walk();
    EXPECT_EQ(handler(), move_back);
    for (int i = 0; i < 4; ++i) walk();
    EXPECT_EQ(handler(), wait_set);
    // The way back runs the counter down to the same 0xFFFF, and the opposite steps bring z back
    // to its exact starting value.
    EXPECT_EQ(mem.u16(t + 0x90), 0xFFFFu);
    EXPECT_FLOAT_EQ(x(), x0);
    EXPECT_EQ(z(), z0);
}

// Fakes stand at the burst's calls for loading, bank entries, animation, random numbers, sound and
// sparks, so that a test can read the arguments and script the results.
class Burst : public SceneObjects {
protected:
    std::unique_ptr<testbench::PatchedEntryFake> load, entry, animation, rng, sound, spark;
    std::vector<int32_t> draws;
    void SetUp() override {
        SceneObjects::SetUp();
        load = std::make_unique<testbench::PatchedEntryFake>(s11::load_task_bank_address, s11::load_task_bank);
        // The second argument is the answer given once the script has run out, so every load
        // answers 1.
        load->script_returns({1}, 1);
        entry = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_address,
                                                              s11::set_indexed_object_bank_entry);
        animation = std::make_unique<testbench::PatchedEntryFake>(s11::start_task_animation_address, s11::start_task_animation);
        rng = std::make_unique<testbench::PatchedEntryFake>(s11::rng_next_address, s11::rng_next);
        sound = std::make_unique<testbench::PatchedEntryFake>(s6::play_sound_address, s6::play_sound);
        spark = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_task_from_table_75c40_address,
                                                              s11::spawn_task_from_table_75c40);
        mem.write_u16(record + 0x06, 123);
        mem.write_u16(record + 0x08, static_cast<uint16_t>(-45));
        mem.write_u16(record + 0x0A, 300);
        // The handler's constants, with distinct values that floats and doubles hold exactly, so
        // that a swapped pair changes a result: 4 / D1 + D0 is 0.75, while 4 / D1 + D2 would be
        // 1.25.
        mem.write_f32(0x8018DC68, 2.0f);
        mem.write_f32(0x8018DC6C, 3.0f);
        mem.write_f64(0x8018DC70, 0.25);  // D0
        mem.write_f64(0x8018DC78, 8.0);   // D1
        mem.write_f64(0x8018DC80, 0.75);  // D2
        mem.write_f32(0x8018DC88, 1.25f);
        mem.write_f64(0x8018DC90, 16.0);  // D4
        mem.write_f64(0x8018DC98, 0.5);   // D5
    }
    // Takes the task through burst_load and stops before any object exists. Mode and flag go into
    // the record before this call. The default of 20 objects leaves room for all 14; a smaller
    // number makes the pool run short.
    void start(uint16_t objects = 20, uint16_t tasks = 8) {
        init({.tasks = tasks, .objects = objects, .large_records = 2, .small_records = objects});
        make_task(burst_load);
        walk();
        ASSERT_EQ(handler(), burst_spawn);
    }
    // Mode 2 after its first frame with sections 17 and 153 mapped, the player 3 units off; the
    // layer-4 parent (game_state +0x44) of section 153's effects, which is returned.
    uint32_t start_mode_two_with_overlays(uint16_t tasks) {
        mem.write_u8(record + 0x10, 2);
        start(20, tasks);
        const uint32_t layer_parent = root_task(5, 0x144);
        mem.write_u32(game_state + 0x44, layer_parent);
        mem.write_u32(game_state + 0x22C, 4);
        // This walk makes the objects while sections 17 and 153 are still unmapped. They are
        // mapped after it, so the calls into them begin with the next walk.
        walk();
        zephr::map_rom_range(s17::rom, static_cast<int32_t>(s17::link_address), s17::size);
        zephr::map_rom_range(s153::rom, static_cast<int32_t>(s153::link_address), s153::size);
        // With the same z and an x 3 units lower, the player has the burst straight along +x,
        // which gives the angle 2048 checked in the push test.
        mem.write_f32(player + 0x04, px() - 3.0f);
        mem.write_f32(player + 0x0C, pz());
        return layer_parent;
    }
    // The record's tenths, divided as doubles and then narrowed to float: 12.3, -4.5 and 30.0. The
    // exact comparisons below need the same rounding as the handler's.
    float px() const { return static_cast<float>(123 / 10.0); }
    float py() const { return static_cast<float>(-45 / 10.0); }
    float pz() const { return static_cast<float>(300 / 10.0); }
};

TEST_F(Burst, WithoutAFlagTheObjectsComeOnTheFirstFrame) {
    start();
    EXPECT_EQ(load->calls()[0].a1, 0x80126EACu) << "retired through the common handler";
    // Objects 1..13 draw (scale, angle) pairs; the angles 2048 and 0 put them on the axes.
    std::vector<int32_t> script;
    // Object 0 draws nothing, so the script holds 13 pairs. Object i takes entries 2(i - 1) and
    // 2(i - 1) + 1: object 6 gets 24 and 0 from entries 10 and 11.
    for (int i = 1; i < 14; ++i) {
        script.push_back(4 * i);
        script.push_back(i % 2 == 1 ? 2048 : 0);
    }
    rng->script_returns(script);
    walk();
    // The loop below indexes objects and recorded calls up to 13, so a wrong count has to stop the
    // test here.
    ASSERT_EQ(task_objects(t).size(), 14u);
    EXPECT_EQ(handler(), burst_active);
    for (uint32_t i = 0; i < 14; ++i) {
        const uint32_t k = kind(i);
        // The descriptor's own key is 0x80000F00, so a key copied over unchanged would fail here.
        EXPECT_EQ(mem.u32(task_objects(t)[i] + 0x24), 0x80000300u) << "sort key of the copy";
        EXPECT_EQ(mem.u32(k + 0x24), 0x00060300u) << i;
        EXPECT_EQ(mem.u32(k + 0x30), 0xC017AC58u) << i;
        EXPECT_EQ(mem.u32(k + 0x48), 0xFFE600C8u) << i;  // 255, 230, 0, 200
        EXPECT_EQ(mem.u8(k + 0x4C), 255);
        EXPECT_EQ(mem.u8(k + 0x4D), 0);
        EXPECT_EQ(mem.u8(k + 0x4E), 0);
        EXPECT_EQ(entry->calls()[i].a1, i);
        EXPECT_EQ(entry->calls()[i].a2, 1202u);
        EXPECT_EQ(entry->calls()[i].a3, 0u);
        EXPECT_EQ(animation->calls()[i].a1, 1202u);
        EXPECT_EQ(animation->calls()[i].a2, 1u);
        EXPECT_EQ(animation->calls()[i].a3, bits(1.0f));
        EXPECT_EQ(animation->calls()[i].stack[0], 1u) << "mode";
        EXPECT_EQ(animation->calls()[i].stack[1], i) << "object index";
    }
    // Object 0 is the centre: its scales come from the two float constants without a draw, and it
    // sits 17 units above the burst's position.
    EXPECT_EQ(mem.f32(kind(0) + 0x18), 2.0f);
    EXPECT_EQ(mem.f32(kind(0) + 0x1C), 3.0f);
    EXPECT_EQ(mem.f32(kind(0) + 0x20), 2.0f);
    EXPECT_EQ(mem.f32(kind(0) + 0x04), px());
    EXPECT_EQ(mem.f32(kind(0) + 0x08), py() + 17.0f);
    EXPECT_EQ(mem.f32(kind(0) + 0x0C), pz());
    // Object 1: c = 4, angle 2048 (sin 1): the inner ring, 10 units out, 8 up.
    EXPECT_EQ(mem.f32(kind(1) + 0x18), static_cast<float>(4 / 8.0 + 0.25));
    EXPECT_EQ(mem.f32(kind(1) + 0x20), static_cast<float>(4 / 8.0 + 0.25));
    EXPECT_EQ(mem.f32(kind(1) + 0x04), px() + 10.0f);
    EXPECT_EQ(mem.f32(kind(1) + 0x08), py() + 8.0f);
    EXPECT_FLOAT_EQ(mem.f32(kind(1) + 0x0C), pz());
    // Object 6: c = 24, angle 0 (cos 1): the outer ring, 15 out, 3 up.
    EXPECT_EQ(mem.f32(kind(6) + 0x1C), static_cast<float>(24 / 8.0 + 0.75));
    EXPECT_EQ(mem.f32(kind(6) + 0x04), px());
    EXPECT_EQ(mem.f32(kind(6) + 0x08), py() + 3.0f);
    EXPECT_EQ(mem.f32(kind(6) + 0x0C), pz() + 15.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(mem.f32(t + 0x90), 14.0f);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 1511u);
    // The limits passed for each pair: 50 for the scale draw and 8192, a full turn, for the angle.
    EXPECT_EQ(rng->calls()[0].a0, 50u);
    EXPECT_EQ(rng->calls()[1].a0, 8192u);
}

TEST_F(Burst, WithAFlagItWaitsForTheFlag) {
    // The flag number is in place before start(). The other burst tests leave +0x14 alone and get
    // their objects in the first walk after loading.
    mem.write_u16(record + 0x14, flag);
    start();
    walk();
    walk();
    EXPECT_TRUE(task_objects(t).empty());
    EXPECT_EQ(handler(), burst_spawn);
    set_flag(true);
    walk();
    EXPECT_EQ(task_objects(t).size(), 14u);
    EXPECT_EQ(handler(), burst_active);
}

TEST_F(Burst, FewerObjectsThanFourteenSetUpOnlyThoseMade) {
    // Creation stops when the pool's nine objects are used up. The setup calls match the objects
    // that exist, and the burst still sounds and becomes active.
    start(9);
    walk();
    EXPECT_EQ(task_objects(t).size(), 9u);
    EXPECT_EQ(entry->calls().size(), 9u);
    EXPECT_EQ(animation->calls().size(), 9u);
    EXPECT_EQ(handler(), burst_active);
    EXPECT_EQ(sound->calls().size(), 1u);
}

TEST_F(Burst, ActiveSparksEveryOtherFrameFromTheFirst) {
    start();
    walk();
    // Scripted after the spawn walk, whose own draws would otherwise use these values up. Two
    // sparks of three draws each take all six.
    rng->script_returns({2048, 250, 35, 0, 100, 7}, 0);  // angle, r x 100, k; then angle 0, r 1, k 7
    spark->clear_calls();
    for (int frame = 1; frame <= 4; ++frame) walk();
    ASSERT_EQ(spark->calls().size(), 2u) << "frames 1 and 3";
    EXPECT_EQ(mem.u16(t + 0x3C), 4u);
    const auto& c = spark->calls()[0];
    // 250 / 100 = 2.5 is the radius, and at angle 2048 the sine is 1, so the whole offset falls on
    // x and z stays at the centre.
    EXPECT_EQ(c.f12, px() + 2.5f * 1.0f);
    EXPECT_EQ(c.f14, py() + 14.0f + 4.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(c.a2), pz());
    EXPECT_EQ(c.a3, bits(0.0f));
    const uint32_t expected[] = {bits(1.25f), bits(0.0f), bits(0.0f), 56, 38, 0, 50, 50, 50, 180};
    for (uint32_t w = 0; w < 10; ++w) EXPECT_EQ(c.stack[w], expected[w]) << w;
    // The argument is a byte, so the upper bits of its stack word are left out of the comparison.
    EXPECT_EQ(c.stack[10] & 0xFF, 0xFCu) << "alpha change -4";
    EXPECT_EQ(c.stack[11], bits(static_cast<float>(35 / 16.0 + 0.5)));
    EXPECT_EQ(c.stack[12], 11u);
    EXPECT_EQ(c.stack[13], 0u);
    EXPECT_EQ(spark->calls()[1].f14, py() + 18.0f);
    EXPECT_EQ(std::bit_cast<float>(spark->calls()[1].a2), pz() + 1.0f);
}

// The effect comes from section 153's spawner: a task of layer 4 under game_state +0x44.
TEST_F(Burst, ModeTwoHasNoSparksButStillSoundsAndPushesWithTheOverlaysLoaded) {
    const uint32_t layer_parent = start_mode_two_with_overlays(48);
    testbench::RecordingFake attenuate{s17::set_sound_level_by_distance_address};
    testbench::RecordingFake push{s17::try_start_angled_velocity_address};
    // The push refuses in the first frame and starts in the second, so the single effect found
    // below belongs to the second.
    push.script_returns({0, 1});
    walk();
    walk();
    EXPECT_TRUE(spark->calls().empty());
    EXPECT_EQ(mem.u16(t + 0x3C), 0u) << "the counter does not run";
    ASSERT_EQ(attenuate.calls().size(), 2u);
    EXPECT_EQ(attenuate.calls()[0].f12, px());
    EXPECT_EQ(attenuate.calls()[0].f14, py());
    EXPECT_EQ(attenuate.calls()[0].a2, bits(pz()));
    EXPECT_EQ(attenuate.calls()[0].a3, bits(500.0f));
    EXPECT_EQ(attenuate.calls()[0].stack[0], 1511u);
    ASSERT_EQ(push.calls().size(), 2u);
    EXPECT_EQ(push.calls()[0].a3, bits(14.0f));
    EXPECT_EQ(push.calls()[0].stack[0], 2048u) << "the angle from the player to the point";
    EXPECT_EQ(push.calls()[0].stack[1], bits(1.0f));
    EXPECT_EQ(push.calls()[0].stack[2], bits(1.0f));
    EXPECT_EQ(push.calls()[0].stack[3], 20u);
    const std::vector<uint32_t> effects = child_tasks(layer_parent);
    ASSERT_EQ(effects.size(), 1u) << "only when the push started";
    EXPECT_EQ(mem.f32(effects[0] + 0x94), px());
    EXPECT_EQ(mem.u32(effects[0] + 0x40), 0u) << "no velocity";
    EXPECT_EQ(mem.u8(effects[0] + 0x90), 2u) << "the kind";
    EXPECT_EQ(mem.u8(effects[0] + 0x34), 4u) << "the layer";
}

TEST_F(Burst, WithTooFewFreeTaskNodesThePushStillCountsButNoEffectIsStarted) {
    // Of the 34 task nodes the burst and the layer parent hold two, which leaves at most 32, the
    // highest count that is still refused.
    const uint32_t layer_parent = start_mode_two_with_overlays(34);
    testbench::RecordingFake attenuate{s17::set_sound_level_by_distance_address};
    testbench::RecordingFake push{s17::try_start_angled_velocity_address};
    push.script_returns({1, 1});
    // Checks the premise first: with more free nodes, the empty list below would be testing
    // something else.
    ASSERT_LE(testbench::call_guest(rdram(), &ctx, s6::count_free_tasks_address).v0_u32(), 32u);
    walk();
    walk();
    EXPECT_EQ(push.calls().size(), 2u);
    EXPECT_TRUE(child_tasks(layer_parent).empty()) << "refused: 32 or fewer free task nodes";
}

TEST_F(Burst, WithoutTheCharacterOverlayTheSoundAndPushAreSkipped) {
    start();
    walk();
    testbench::RecordingFake attenuate{s17::set_sound_level_by_distance_address};
    testbench::RecordingFake push{s17::try_start_angled_velocity_address};
    walk();
    EXPECT_TRUE(attenuate.calls().empty());
    EXPECT_TRUE(push.calls().empty());
    // One active frame gives one spark. The list was not cleared after the spawn walk, so this
    // also shows that spawning sends none.
    EXPECT_EQ(spark->calls().size(), 1u);
}

TEST_F(SceneObjects, ACallbackObjectRunsItsRoutineOnItsSecondFrameAndIsGone) {
    init({.tasks = 8, .objects = 8, .large_records = 2, .small_records = 8});
    testbench::RecordingFake routine{0x80500040};
    // A table of routine addresses indexed by the byte at record +0x10: entry 1 holds a routine,
    // entry 2 is zero.
    mem.write_words(0x8017ACE0, {0, 0x80500040, 0, 0});
    for (uint8_t index : {uint8_t{1}, uint8_t{2}}) {
        mem.write_u8(record + 0x10, index);
        const uint32_t task = make_task(0x80138F60);
        walk();
        EXPECT_EQ(handler(), 0x80139034u);
        // The recorder lives across both passes. In the second the count is already 1 from the
        // first, and the zero entry must leave it there.
        EXPECT_EQ(routine.calls().size(), index == 1 ? 0u : 1u);
        walk();
        ASSERT_EQ(routine.calls().size(), 1u);
        EXPECT_EQ(routine.calls()[0].a0, index == 1 ? task : routine.calls()[0].a0);
        EXPECT_TRUE(top_level_tasks().empty()) << "destroyed, also with a zero entry";
    }
}

TEST_F(SceneObjects, ThePromptHandsItsPlaceToTheNextTaskOnItsRun6002) {
    init({.tasks = 8, .objects = 8, .large_records = 2, .small_records = 8});
    testbench::PatchedEntryFake print{s6::print_text_address, s6::print_text};
    const uint32_t next_descriptor = 0x80162FC0;
    // The first word comes back as the new task's id at +0x10, and the fourth is the address of
    // its handler.
    mem.write_words(next_descriptor, {0x777, 5, 0, 0x80500100, 0});
    testbench::RecordingFake next_state{0x80500100};
    const uint32_t task = make_task(0x80131D00);
    for (int run = 1; run <= 6001; ++run) walk();
    EXPECT_EQ(mem.u16(task + 0x3C), 6001u);
    EXPECT_TRUE(next_state.calls().empty());
    walk();
    ASSERT_EQ(top_level_tasks().size(), 1u);
    EXPECT_EQ(mem.u32(top_level_tasks()[0] + 0x10), 0x777u) << "the replacement from the descriptor";
    walk();
    // Two walks after the 6001st give one call, so the replacement's handler runs in just one of
    // them.
    EXPECT_EQ(next_state.calls().size(), 1u);
}

}  // namespace
