// Section 81's family harness: every row of every family table through
// get_function in the cases that tell its results apart, on hostile
// services, with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change; and the module's own
// numbers for the rows whose family checks do not pin them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "section81_fixture.h"
#include "testbench/event_row_census.h"
#include "section81_handlers.h"
#include "velquora/event_overlay/section_081_rows.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/shot_timer_step.h"
#include "velquora/section_285.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::event_family::bits;

class FamilyHarness81 : public Section81Test {};

// The module's 445 functions: every one a row of one table or written by
// hand; by the module's eight ranges 73, 42, 69, 71, 20, 68, 70 and 32.
TEST_F(FamilyHarness81, EveryHandlerOfTheCoveredRangesIsARowOfOneTableOrWrittenByHand) {
    testbench::EventRowCensus census(by_hand);
    const std::set<uint32_t>& seen = census.seen;
    const testbench::FamilyTableCount tables[] = {
        {"empty_function", census.add(rows::empty_function), 1},
        {"constant", census.add(rows::constant), 10 + 32 + 16 + 21 + 6 + 1 + 4 + 2},
        {"clock_gate", census.add(rows::clock_gate), 4 + 1},
        {"shot_interpolation", census.add(rows::shot_interpolation), 6},
        {"camera_shot_steps", census.add(rows::camera_shot_steps), 1},
        {"shot_setup", census.add(rows::shot_setup), 13},
        {"shot_timer_step", census.add(rows::shot_timer_step), 2},
        {"track_waits_gate", census.add(rows::track_waits_gate), 35 + 22 + 20 + 1},
        {"light_set_prelude", census.add(rows::light_set_prelude), 1},
        {"light_set", census.add(rows::light_set), 1},
        {"gated_actions", census.add(rows::gated_actions), 3 + 4 + 1},
        {"bank_load", census.add(rows::bank_load), 1},
        {"spawn_bank_object", census.add(rows::spawn_bank_object), 1},
        {"track_gate", census.add(rows::track_gate), 1 + 1},
        {"track_copy_gate", census.add(rows::track_copy_gate), 1 + 1 + 2},
        {"clock_motion_gate", census.add(rows::clock_motion_gate), 2 + 1},
        {"actor_step", census.add(rows::actor_step), 2 + 9 + 1},
        {"actor_gate", census.add(rows::actor_gate), 3 + 8 + 1 + 2},
        {"placement", census.add(rows::placement), 1 + 2},
        {"module_flag", census.add(rows::module_flag), 9},
        {"step_word_script", census.add(rows::step_word_script), 10},
        {"scene_flag_query_gate", census.add(rows::scene_flag_query_gate), 9},
        {"clock_fade_color_transition", census.add(rows::clock_fade_color_transition), 3},
        {"timed_message_start", census.add(rows::timed_message_start), 8 + 8 + 4},
        {"timed_message_gate", census.add(rows::timed_message_gate), 8 + 8 + 4},
        {"arm_waits", census.add(rows::arm_waits), 17 + 17 + 7},
        {"waits_gate", census.add(rows::waits_gate), 17 + 17 + 7},
        {"clear_waits", census.add(rows::clear_waits), 17 + 16 + 8},
    };
    testbench::expect_family_table_counts(tables);
    EXPECT_EQ(seen.size(), 445u);
    const struct {
        uint32_t first, last;
        size_t count;
    } ranges[] = {{0x801E1BE0, 0x801E3374, 73}, {0x801E3384, 0x801E3B94, 42}, {0x801E3BA4, 0x801E4FA4, 69},
                  {0x801E4FF8, 0x801E6A34, 71}, {0x801E6A44, 0x801E6FC8, 20}, {0x801E6FD8, 0x801E7F40, 68},
                  {0x801E7F68, 0x801E8F30, 70}, {0x801E8F60, 0x801E9630, 32}};
    for (const auto& r : ranges) {
        size_t in = 0;
        for (const uint32_t a : seen) in += a >= r.first && a <= r.last;
        EXPECT_EQ(in, r.count) << std::hex << r.first;
    }
}

// The empty routine writes no register (v0 included) and no memory.
TEST_F(FamilyHarness81, TheEmptyRoutineChangesNothing) {
    for (const auto& row : rows::empty_function) check_empty_function(row);
    // Every register of the context, v0 among them, bit for bit.
    uint64_t* r = zephr::gpr_array(&ctx);
    for (int i = 1; i < 32; ++i) r[i] = 0x0123456789ABCDEFull ^ static_cast<uint64_t>(i) << 40;
    for (int i = 0; i < 32; ++i) zephr::fpr_array(&ctx)[i].u64 = 0x7FF8000000000000ull | static_cast<uint64_t>(i);
    const zephr_context before = ctx;
    const testbench::MemorySnapshot memory(rdram());
    zephr::get_function(0x801E1BE0)(rdram(), &ctx);
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0);
    EXPECT_EQ(memory.describe_unexpected({}, static_cast<uint32_t>(ctx.r29), 0), "");
}

TEST_F(FamilyHarness81, StatesAndTrackSevenWaits) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_waits_gate) check_track_waits_action(row);
}

// The clock gates start the shot timer, but for 0x801E6B3C, the fade
// machine's plain wait for 1 s.
TEST_F(FamilyHarness81, ClockGatesStartTheShotTimerOrOnlyWait) {
    for (const auto& row : rows::clock_gate) {
        EXPECT_EQ(row.action.kind, row.address == 0x801E6B3C ? eo::GateAction::Kind::none : eo::GateAction::Kind::shot_timer)
            << std::hex << row.address;
        if (row.microseconds > 0) check_clock_action(row);
    }
}

// 0x801E1BF0 and 0x801E2788 wait for event time 0: they start the shot timer
// and move on in the first frame they run.
TEST_F(FamilyHarness81, TheClockAtZeroMovesOnInItsFirstFrame) {
    const struct {
        uint32_t address;
        int32_t next;
    } cases[] = {{0x801E1BF0, 1}, {0x801E2788, 37}};
    for (const auto& c : cases) {
        world->set_clock_us(0);
        const HandlerOutcome out = run_handler(c.address, 24);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
    }
}

TEST_F(FamilyHarness81, CameraViewsShotsAndShotTimerSteps) {
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
    for (const auto& row : rows::camera_shot_steps) check_camera_shot_steps(row);
    for (const auto& row : rows::shot_timer_step) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_shot_timer_address});
    }
}

// A move already past its end moves on in its first call; only 0x801E1C38
// restarts the shot timer then.
TEST_F(FamilyHarness81, OnlyTheFirstMoveRestartsTheShotTimerAsItEnds) {
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    const struct {
        uint32_t address;
        int32_t next;
        bool restarts;
    } cases[] = {{0x801E1C38, 2, true},   {0x801E1D08, 3, false},  {0x801E22BC, 22, false}, {0x801E27D0, 38, false},
                 {0x801E28C8, 40, false}, {0x801E29D0, 42, false}, {0x801E2CCC, 52, false}};
    for (const auto& c : cases) {
        const HandlerOutcome out = run_handler(c.address, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        std::vector<uint32_t> expected = {s285::interpolate_camera_shot_address};
        if (c.restarts) expected.push_back(s285::start_shot_timer_address);
        EXPECT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
    }
}

// The first move's fourteen numbers as the module gives them.
TEST_F(FamilyHarness81, TheFirstMoveRunsSixSecondsFromItsEyeAndTarget) {
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    const HandlerOutcome out = run_handler(0x801E1C38, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, 6.0f);
    EXPECT_EQ(out.calls[0].a2, bits(-11.5f));
    EXPECT_EQ(out.calls[0].a3, bits(104.3f));
    const float stack[10] = {float_at(0x9C5C), float_at(0x9C60), float_at(0x9C64), float_at(0x9C68), float_at(0x9C6C),
                             48.0f,            float_at(0x9C70), 0.5f,             float_at(0x9C74), float_at(0x9C78)};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), bits(stack[w])) << w;
}

// State 65's view also stores the module float +0x9DBC as the z of actor
// task 2's object; a missing link or object skips the store, the result stays 66.
TEST_F(FamilyHarness81, TheActorViewMovesActorTwosObjectOrSkipsTheStoreOnAMissingLink) {
    cast.build_chain(4);
    const uint32_t kind = EventCast::kind(2);
    HandlerOutcome out = run_handler(0x801E318C, 24, {{kind + 0xC, 4}});
    EXPECT_EQ(out.v0, 66);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address}));
    EXPECT_EQ(out.calls[0].f12, float_at(0x9DAC));
    EXPECT_EQ(out.calls[0].f14, float_at(0x9DB0));
    EXPECT_EQ(out.calls[0].a2, bits(-24.9f));
    EXPECT_EQ(out.calls[1].f12, float_at(0x9DB4));
    EXPECT_EQ(out.calls[1].f14, float_at(0x9DB8));
    EXPECT_EQ(out.calls[1].a2, bits(-31.4f));
    EXPECT_EQ(mem.f32(kind + 0xC), float_at(0x9DBC));
    EXPECT_EQ(mem.u32(kind + 0x8), 0x4B020008u) << "only z moves";
    for (uint32_t broken = 0; broken < 3; ++broken) {
        cast.build_chain(4);
        if (broken < 2) mem.write_u32(EventCast::task(broken) + 8, 0);
        else cast.remove_object(2);
        out = run_handler(0x801E318C, 24);
        EXPECT_EQ(out.v0, 66) << broken;
        EXPECT_EQ(out.calls.size(), 2u) << broken;
    }
}

}  // namespace
}  // namespace section81
