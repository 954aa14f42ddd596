// Section 111's family harness: every row of every family table through
// get_function in the cases that tell its results apart, and the values of
// chosen rows pinned to the scene's own numbers.
#include <gtest/gtest.h>

#include "section111_fixture.h"
#include "velquora/event_overlay/section_111_rows.h"

namespace section111 {
namespace {

namespace rows = velquora::event_overlay::section_111;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

// Adds nothing to Section111Test but a name for the tests. The first half hands whole row tables
// to the family checkers; the second half runs single handlers by address and compares their
// recorded calls with literal numbers.
class FamilyHarness : public Section111Test {};

// The later tests loop over these tables, and a range-for over a shortened table would still pass.
// The pinned counts make a lost or added row show up, so they have to change together with the
// tables.
TEST_F(FamilyHarness, TheTablesHoldEveryFamilyMemberOfTheSection) {
    EXPECT_EQ(std::size(rows::constant), 17u);
    EXPECT_EQ(std::size(rows::track_copy_gate), 5u);
    EXPECT_EQ(std::size(rows::gated_actions), 26u);
    EXPECT_EQ(std::size(rows::scalar_shot_move), 4u);
    EXPECT_EQ(std::size(rows::timer_lerp_gate), 4u);
    EXPECT_EQ(std::size(rows::scene_flag_gate), 2u);
    EXPECT_EQ(std::size(rows::light_set_prelude), 1u);
}

TEST_F(FamilyHarness, FixedStateHandlersOpenNoFrameAndReturnTheirState) {
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness, TrackCopyTestsPassOnceTheFirstMachineIsInStateTwoOrLater) {
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        // The threshold is asserted before the checker runs because the test's name promises state
        // two; a row with another value ends the test here and prints its address.
        ASSERT_EQ(row.threshold, 2) << std::hex << row.address;
        check_track_copy_gate(row);
    }
}

TEST_F(FamilyHarness, FadeWaitsHoldWhileTheFadeRuns) {
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) {
        // 0x77 is a marker, neither zero nor a value the rows are expected to write, so a
        // half-word left alone can be told from one that was cleared.
        mem.write_u16(velquora::globals::input_block_half, 0x77);
        mem.write_u8(velquora::globals::screen_fade_busy_byte, 1);
        // While the busy byte is 1 the handler has to return its own state n. No writable range is
        // passed, and the half-word must still hold the marker.
        EXPECT_EQ(run_handler(row.address, 0).v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.u16(velquora::globals::input_block_half), 0x77u);
        mem.write_u8(velquora::globals::screen_fade_busy_byte, 0);
        EXPECT_EQ(run_handler(row.address, 0, {{velquora::globals::input_block_half, 2}}).v0, row.n + 1);
        // Both kinds of row move on to n + 1 once the byte is 0, but only rows with unblocks_input
        // clear the half-word. The others must leave 0x77 even though the run permitted the write.
        EXPECT_EQ(mem.u16(velquora::globals::input_block_half), row.unblocks_input ? 0u : 0x77u) << std::hex << row.address;
    }
}

TEST_F(FamilyHarness, GatedActionRowsTestTheirGatesInOrderAndActOnlyOnceAllHold) {
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(FamilyHarness, CameraMovesPassTheirSixteenFloatsAndWaitForTheMoveToEnd) {
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(FamilyHarness, RisingStepsInterpolateUntilTheTimerRunsOut) {
    for (const eo::TimerLerpGateRow& row : rows::timer_lerp_gate) check_timer_lerp_gate(row);
}

TEST_F(FamilyHarness, TheLightSetPreludeCreatesTheLightSetFromTheRuntimesWords) {
    // The size is asserted, not just expected, because the next lines index row 0 and check no
    // other row.
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    EXPECT_EQ(rows::light_set_prelude[0].address, 0x801E2090u);
    check_light_set_prelude(rows::light_set_prelude[0]);
}

// ---- the scene's numbers --------------------------------------------------------

TEST_F(FamilyHarness, TheRedLightsAreSetWithTheSweepCounterAtSixteen) {
    record_services(rows::gated_actions);
    // The range names the four bytes of the sweep counter, the only place this handler is expected
    // to write itself; the light settings go out as recorded calls.
    const HandlerOutcome out = run_framed(0x801E2124, 32, 0x1C, {{at(0x3234), 4}});
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(out.calls.size(), 6u);
    // Registers are recorded unsigned, so the arguments are cast to signed to compare negative
    // components as written: 0xFFFFFF9C reads as -100.
    const auto args = [&](size_t i) {
        return std::vector<int32_t>{static_cast<int32_t>(out.calls[i].a0), static_cast<int32_t>(out.calls[i].a1),
                                    static_cast<int32_t>(out.calls[i].a2), static_cast<int32_t>(out.calls[i].a3)};
    };
    // The order of the calls is pinned too: the light count, then two calls for light 0, two for
    // light 1, and the ambient colour last.
    EXPECT_EQ(out.calls[0].address, s60::set_event_light_count_address);
    EXPECT_EQ(out.calls[0].a0, 2u);
    EXPECT_EQ(args(1), (std::vector<int32_t>{0, 255, 0, 0}));
    EXPECT_EQ(args(2), (std::vector<int32_t>{0, 0, 0, -100}));
    EXPECT_EQ(args(3), (std::vector<int32_t>{1, 255, 0, 0}));
    EXPECT_EQ(args(4), (std::vector<int32_t>{1, 60, -63, 1}));
    EXPECT_EQ(out.calls[5].address, s60::set_event_ambient_color_address);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[5].a0, out.calls[5].a1, out.calls[5].a2}),
              (std::vector<uint32_t>{92, 43, 6}));
    // The sweep handler's own test in scene_handlers_test.cpp starts from this same value, so the
    // two have to agree on where the sweep begins.
    EXPECT_EQ(mem.u32(at(0x3234)), 16u);
}

TEST_F(FamilyHarness, TheFirstCameraMoveAndTheLastMovesEndTimeFromModuleData) {
    world->record(285, s285::interpolate_camera_shot_scalar_address);
    HandlerOutcome out = run_framed(0x801E1C34, 72, 0x44);
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, 2.0f);
    // Under the MIPS calling convention the first two floats travel in f12 and f14 and the next
    // two as bit patterns in a2 and a3. The other twelve go on the stack, so stack[0] is the fifth
    // float and stack[11] the sixteenth.
    EXPECT_EQ(out.calls[0].a2, bits(15.25f));
    EXPECT_EQ(out.calls[0].a3, bits(-34.75f));
    EXPECT_EQ(world->recorded(0).stack[0], bits(float_at(0x339C)));
    EXPECT_EQ(world->recorded(0).stack[11], bits(float_at(0x3398)));
    out = run_framed(0x801E1F8C, 72, 0x44);
    EXPECT_EQ(out.calls[0].f14, float_at(0x3404));
    EXPECT_EQ(out.calls[0].a2, bits(-235.0f));
    // Index 0 now means the second handler's call, so whatever is needed from a run has to be read
    // before the next one. stack[10] is the fifteenth float.
    EXPECT_EQ(world->recorded(0).stack[10], bits(float_at(0x3400)));
}

TEST_F(FamilyHarness, TheScreenFadesAreBlackAtHalfASecondAndWhiteLater) {
    record_services(rows::gated_actions);
    mem.write_u32(velquora::globals::event_task_word, 0x80520000);
    mem.write_u8(velquora::globals::screen_fade_busy_byte, 0);
    // One microsecond short of half a second the handler must stay in state 0; at exactly 500000
    // it must move on, so the limit itself counts as reached.
    world->set_clock_us(499999);
    EXPECT_EQ(run_framed(0x801E3FB4, 32, 0x1C).v0, 0);
    world->set_clock_us(500000);
    HandlerOutcome out = run_framed(0x801E3FB4, 32, 0x1C, {{velquora::globals::input_block_half, 2}});
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(out.calls.back().address, s285::start_event_screen_fade_address);
    EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1, out.calls.back().a2, out.calls.back().a3}),
              (std::vector<uint32_t>{0x80520000, 0, 0, 0}));
    // The task word and the three colour components fill a0 to a3, which leaves the other three
    // arguments on the stack. Recorded calls are indexed like out.calls, and the fade is the last
    // of them.
    const uint32_t* black = world->recorded(out.calls.size() - 1).stack;
    EXPECT_EQ((std::vector<uint32_t>(black, black + 3)), (std::vector<uint32_t>{30, 0, 2}));
    // The clock still stands at 500000. The fade is the first recorded call here, with no service
    // asked before it.
    out = run_framed(0x801E40A8, 32, 0x1C, {{velquora::globals::input_block_half, 2}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{255, 255, 255}));
    const uint32_t* white = world->recorded(0).stack;
    EXPECT_EQ((std::vector<uint32_t>(white, white + 3)), (std::vector<uint32_t>{15, 0, 1}));
}

TEST_F(FamilyHarness, BothActorTasksAreCreatedUnderTheTrack4Task) {
    record_services(rows::gated_actions);
    // Two actor records and no object records are built.
    build_event_records(2, 0);
    const HandlerOutcome out = run_framed(0x801E3108, 32, 0x1C);
    EXPECT_EQ(out.v0, 2);
    // The whole list is compared, so the order counts: the second actor's options are set between
    // the two task creations, and the actors are released only after both tasks exist.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{velquora::section_6::create_task_address, s60::event_actor02_set_option1_address,
                                     s60::event_actor02_set_option2_address, velquora::section_6::create_task_address,
                                     s60::release_event_actors_address}));
    EXPECT_EQ(out.calls[0].a0, testbench::event_family::track4_task);
    EXPECT_EQ(out.calls[0].a1, 0x801DAC5Cu);
    EXPECT_EQ(out.calls[3].a0, testbench::event_family::track4_task);
    EXPECT_EQ(out.calls[3].a1, 0x801DAD14u);
}

TEST_F(FamilyHarness, TheThirdPlacementTakesItsXFromModuleData) {
    record_services(rows::gated_actions);
    build_event_records(2, 0);
    world->set_clock_us(5199999);
    const uint32_t record = testbench::event_family::actor_record(0);
    // Sixteen bytes from +4 reach up to +0x13, which covers the three position floats at +4, +8
    // and +0xC and the half-word at +0x12.
    const HandlerOutcome out = run_framed(0x801E3474, 32, 0x1C, {{record + 4, 0x10}});
    EXPECT_EQ(out.v0, 9);
    EXPECT_EQ(mem.f32(record + 4), float_at(0x3478));
    EXPECT_EQ(mem.f32(record + 8), 0.0f);
    EXPECT_EQ(mem.f32(record + 0xC), -7.0f);
    EXPECT_EQ(mem.u16(record + 0x12), 0x1800u);
    EXPECT_EQ(out.calls.back().address, s60::post_actor_timed_motion_address);
    EXPECT_EQ(out.calls.back().a1, 0x01680040u);
    // The rate is the fifth argument and so the first stack word; it is compared as a bit pattern
    // because the stack is recorded as integers.
    EXPECT_EQ(world->recorded(out.calls.size() - 1).stack[0], bits(5.0f));
}

}  // namespace
}  // namespace section111
