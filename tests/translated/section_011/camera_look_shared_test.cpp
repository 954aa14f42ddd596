// The look modes' shared steps: the view snapshot, the stick table of the
// look yaw and pitch, the timed-flag tick of the two contact steps with the
// model test for motion 0x01680041, and the debug probe's two distances.
#include <limits>

#include "clearance_fixture.h"
#include "velquora/section_006.h"

namespace camera_test {
namespace {

// Checks the steps that the look modes have in common: storing the current view, turning it with
// the stick, testing for contact and printing the probe distances. Each test puts its input into
// guest memory, calls a routine by address and compares the memory and return value afterwards.
// Fakes placed at the print and collision entries record the arguments they receive and return
// scripted answers, so what a step passes on can be checked without running those routines. The
// probe instead casts against a small scene built for the test.
constexpr uint32_t snapshot_camera_view = 0x80117E58, apply_look_stick = 0x80118038,
                   point_contact_absent = 0x80117DA0, contact_step = 0x80117F64, probe_distances = 0x80117650;
constexpr uint32_t print_text_ex = 0x8001DFFC, check_model_collision = 0x80010550,
                   check_point_collision = 0x80011140;
constexpr uint32_t snapshot = 0x801BBB90;
constexpr uint32_t stick_format = 0x801895E0, probe_format = 0x80189540, full_stick = 0x80189B40;
constexpr uint32_t status = gs + 0xEF0, countdown = 0x80216BF8, contact_point = 0x80216B90;
// The two angles are neighbouring halfwords, so a single range of 4 bytes at yaw covers both.
constexpr uint32_t yaw = 0x80390000, pitch = 0x80390002;

using testbench::Axis;

class LookShared : public ClearanceTest {
protected:
    void SetUp() override {
        ClearanceTest::SetUp();
        printer = std::make_unique<testbench::PatchedEntryFake>(print_text_ex, velquora::section_6::print_text_ex);
        mem.write_f64(full_stick, 76.8);
    }
    void TearDown() override {
        // The fake has to go before the base class tears down the memory and fixtures it was set
        // up on.
        printer.reset();
        ClearanceTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> printer;
};

TEST_F(LookShared, TheSnapshotTakesBothReadingsTheRollAndTheDistance) {
    int reading = 0;
    // Every reading gives a different pair, 1000 and -100 times its number, so a stored angle
    // tells which reading it came from.
    view->on_call([&](uint8_t* r, zephr_context* x) {
        ++reading;
        zephr::store_s16(r, static_cast<uint32_t>(x->r4), static_cast<int16_t>(1000 * reading));
        zephr::store_s16(r, static_cast<uint32_t>(x->r5), static_cast<int16_t>(-100 * reading));
    });
    eye({1, 2, 3});
    target({4, 6, 15});
    up({0, 1, 0});
    mem.write_f32(snapshot + 0x28, 8.0f);
    // The offset from eye to target is (3, 4, 12), and sqrt(9 + 16 + 144) = 13. The range stops at
    // 0x28, just before the divisor, so writing the divisor would fail the call.
    auto r = call_saved(snapshot_camera_view, {}, {{snapshot, 0x28}});
    EXPECT_EQ(r.f0, 13.0f);
    EXPECT_EQ(mem.f32(snapshot + 0x24), 13.0f);
    EXPECT_EQ(mem.s16(snapshot + 0x00), 1000);  // the first reading: look yaw and pitch
    EXPECT_EQ(mem.s16(snapshot + 0x02), -100);
    // camera_get_roll took a reading of its own in between: the second yaw and base pitch are the last reading's.
    EXPECT_EQ(mem.s16(snapshot + 0x06), 1000 * reading);
    EXPECT_EQ(mem.s16(snapshot + 0x08), -100 * reading);
    expect_f3(f3(snapshot + 0x0C), {1, 2, 3});
    expect_f3(f3(snapshot + 0x18), {4, 6, 15});
    EXPECT_EQ(mem.f32(snapshot + 0x28), 8.0f);  // the smoothing divisor is not the snapshot's
}

// One stick position with the angles before and after the call. The factor is a signed byte that
// scales the vertical stick, and base is the snapshot's pitch, to which the view returns when the
// stick is released.
struct StickCase {
    const char* name;
    int16_t sx, sy;
    int8_t factor;
    int16_t yaw0, pitch0, base;
    int16_t yaw1, pitch1;
};
class LookStick : public LookShared, public ::testing::WithParamInterface<StickCase> {};

// Yaw wraps at 8192: 5 - 8 = -3 is stored as 8189. Pitch moves an eighth of the way to its goal
// and the result is cut toward zero. From 0 toward -1333.3 that gives -166, from 80 toward 0 it
// gives 70, and from 93 toward 100 it gives 93.875, stored as 93, so the pitch stops short of its
// base. From -7 toward 0 the same cut turns -6.125 into -6.
TEST_P(LookStick, TurnsTheYawAndEasesThePitch) {
    const StickCase& c = GetParam();
    mem.write_u16(gs + 0xA2, static_cast<uint16_t>(c.sx));
    mem.write_u16(gs + 0xA4, static_cast<uint16_t>(c.sy));
    mem.write_u8(gs + 0x18, static_cast<uint8_t>(c.factor));
    mem.write_u16(yaw, static_cast<uint16_t>(c.yaw0));
    mem.write_u16(pitch, static_cast<uint16_t>(c.pitch0));
    mem.write_u16(snapshot + 0x08, static_cast<uint16_t>(c.base));
    call_saved(apply_look_stick, {yaw, pitch}, {{yaw, 4}});
    EXPECT_EQ(mem.s16(yaw), c.yaw1);
    EXPECT_EQ(mem.s16(pitch), c.pitch1);
    ASSERT_EQ(printer->calls().size(), 1u);
    const testbench::RecordedCall& line = printer->calls()[0];
    EXPECT_EQ(line.a0, 8u);
    EXPECT_EQ(line.a1, 20u);
    EXPECT_EQ(line.a2, 110u);
    EXPECT_EQ(line.a3, stick_format);
    // The stick is printed as read, before the factor: the case with factor -1 still prints 50.
    EXPECT_EQ(static_cast<int32_t>(line.stack[0]), c.sx);
    EXPECT_EQ(static_cast<int32_t>(line.stack[1]), c.sy);
}

// K = 76.8: full stick 50 with factor -1 sets the goal at -50 * 2048 / 76.8 = -1333.3.
INSTANTIATE_TEST_SUITE_P(
    Table, LookStick,
    ::testing::Values(StickCase{"TenIsInTheDeadZone", 10, 0, 1, 100, 40, 40, 100, 40},
                      StickCase{"ElevenTurnsEight", 11, 0, 1, 0, 40, 40, 8, 40},
                      StickCase{"MinusElevenFromFiveWraps", -11, 0, 1, 5, 40, 40, 8189, 40},
                      StickCase{"FortyTurns32AndLeavesThePitch", 40, 0, 1, 100, 0, 60, 132, 0},
                      StickCase{"ReleasedPitchStopsShortOfTheBase", 0, 0, 1, 0, 93, 100, 0, 93},
                      StickCase{"ReleasedPitchMovesTowardZero", 0, 0, 1, 0, -7, 0, 0, -6},
                      StickCase{"EqualXAndYChangeNothing", 50, 50, 1, 300, 20, 0, 300, 20},
                      StickCase{"FactorMinusOneTurnsUpIntoDown", 0, 50, -1, 0, 0, 0, 0, -166},
                      StickCase{"FactorZeroOnlyReturnsToTheBase", 0, 50, 0, 0, 80, 0, 0, 70},
                      StickCase{"NeverAQuarterTurn", 0, 120, 1, 0, 2047, 0, 0, 2047}),
    [](const ::testing::TestParamInfo<StickCase>& p) { return std::string(p.param.name); });

// Bit 0x2000 of the flags is the timed flag, and the counter is its remaining time. Going from 1
// to 0 clears the flag, a counter already at 0 stays there instead of going negative, and without
// the flag a leftover 9 is reset to 0. The other bit, 0x0010, is kept.
struct TickCase {
    uint16_t flags;
    int16_t counter;
    uint16_t flags_after;
    int16_t counter_after;
};
class TimedFlagTick : public LookShared, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TimedFlagTick, BothContactStepsCountTheTimedFlagDown) {
    const TickCase& c = GetParam();
    testbench::PatchedEntryFake point(check_point_collision, velquora::section_6::blend_model_animation);
    for (uint32_t step : {point_contact_absent, contact_step}) {
        // Both words are written again for each step, since the first step has already counted
        // them down.
        mem.write_u16(status, c.flags);
        mem.write_u16(countdown, static_cast<uint16_t>(c.counter));
        call_saved(step, {player_task, uint32_t{0x80313000}}, {{status, 2}, {countdown, 2}});
        EXPECT_EQ(mem.u16(status), c.flags_after) << std::hex << step;
        EXPECT_EQ(mem.s16(countdown), c.counter_after) << std::hex << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TimedFlagTick,
                         ::testing::Values(TickCase{0x2010, 1, 0x0010, 0}, TickCase{0x2010, 5, 0x2010, 4},
                                           TickCase{0x2000, 0, 0x0000, 0}, TickCase{0x0010, 9, 0x0010, 0}));

TEST_F(LookShared, Motion01680041PicksTheModelTestForTheContactStepOnly) {
    testbench::PatchedEntryFake model_test(check_model_collision, velquora::section_6::animate_model);
    testbench::PatchedEntryFake point_test(check_point_collision, velquora::section_6::blend_model_animation);
    model_test.script_returns({}, 7);
    // The first call answers 0 and the second 3, which lets the two calls below see both outcomes.
    point_test.script_returns({0, 3}, 0);
    mem.write_f32(contact_point, 1.5f);
    mem.write_f32(contact_point + 4, -2.0f);
    mem.write_f32(contact_point + 8, 3.25f);
    motion(0x01680041);
    const uint32_t objects = 0x80313000;
    // The contact step passes on the answer of whichever test it ran, here the model test's 7.
    EXPECT_EQ(call_saved(contact_step, {player_task, objects}, {{countdown, 2}}).v0_s32(), 7);
    ASSERT_EQ(model_test.calls().size(), 1u);
    EXPECT_EQ(model_test.calls()[0].a0, objects);
    EXPECT_EQ(model_test.calls()[0].a1, model_record);
    // This step uses the point test even in motion 0x01680041, and it turns the answer round: 0
    // means no contact and gives 1, anything found gives 0.
    EXPECT_EQ(call_saved(point_contact_absent, {player_task, objects}, {{countdown, 2}}).v0_s32(), 1);  // answer 0
    EXPECT_EQ(call_saved(point_contact_absent, {player_task, objects}, {{countdown, 2}}).v0_s32(), 0);  // answer 3
    ASSERT_EQ(point_test.calls().size(), 2u);
    const testbench::RecordedCall& c = point_test.calls()[0];
    EXPECT_EQ(c.a0, objects);
    EXPECT_EQ(c.a1, model_record);
    EXPECT_EQ(c.a2, bits(1.5f));
    EXPECT_EQ(c.a3, bits(-2.0f));
    EXPECT_EQ(c.stack[0], bits(3.25f));
    // Only the low half of this argument is compared.
    EXPECT_EQ(c.stack[1] & 0xFFFF, 5u);

    // One motion further on, the contact step goes back to the point test, and the model test's
    // call count stays at 1.
    motion(0x01680042);
    point_test.script_returns({}, 9);
    EXPECT_EQ(call_saved(contact_step, {player_task, objects}, {{countdown, 2}}).v0_s32(), 9);
    EXPECT_EQ(model_test.calls().size(), 1u);
}

TEST_F(LookShared, TheProbePrintsBothHitDistancesInUnitsAndTenths) {
    testbench::RoomScene s;
    // A single wall at x = 25, 25 units level from the start point.
    s.quad(Axis::x, 25, -100, 100, -100, 100, false);
    build(s);
    // Toward (10, 20, 0) from (0, 10, 0): the first cast climbs at 45 degrees, the second runs level.
    call_saved(probe_distances, {testbench::F32{0}, testbench::F32{10}, bits(0), bits(10), bits(20), bits(0)},
               {{result_block, result_block_length}, {surface_filter_word, 4}});
    ASSERT_EQ(printer->calls().size(), 1u);
    const testbench::RecordedCall& line = printer->calls()[0];
    EXPECT_EQ(line.a0, 9u);
    EXPECT_EQ(line.a1, 20u);
    EXPECT_EQ(line.a2, 120u);
    EXPECT_EQ(line.a3, probe_format);
    EXPECT_EQ(line.stack[0], 35u);  // 25 * sqrt 2 - 0.25 = 35.10
    EXPECT_EQ(line.stack[1], 1u);
    EXPECT_EQ(line.stack[2], 24u);  // 25 - 0.25
    // 24.75 is printed as 24 and 7: the tenths are cut off, not rounded to 8.
    EXPECT_EQ(line.stack[3], 7u);

    end_scene();
    // Forgets the first line, so that index 0 below is the line printed without a wall. With
    // nothing to hit, all four numbers are 0.
    printer->clear_calls();
    call_saved(probe_distances, {testbench::F32{0}, testbench::F32{10}, bits(0), bits(10), bits(20), bits(0)},
               {{result_block, result_block_length}, {surface_filter_word, 4}});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(printer->calls().at(0).stack[i], 0u);
}

}  // namespace
}  // namespace camera_test
