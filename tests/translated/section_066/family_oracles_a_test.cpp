// Section 66's family oracles (group a): for the waits gates, clear-waits
// steps, actor gates, timed move gates and quadratic
// timer handlers, the first row of each table and a member with an unusual
// value, as their handlers' descriptions give them. The family harness takes
// what it expects from the rows; these literals do not, so a wrong cell in
// one of these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_window_move.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/quadratic_timer.h"
#include "velquora/event_overlay/section_066_rows.h"

namespace section66 {
namespace {

namespace rows = velquora::event_overlay::section_66;
namespace eo = velquora::event_overlay;
using testbench::row_at;

// The first waits gate returns 5 / 4; the one after the long run of the
// message machine jumps to 112 / 111. The first clear-waits step returns 16;
// the one past the gap of the message machine returns 115; the one its
// family's description names returns 37.
TEST(FamilyOraclesA066, WaitsGatesAndClearWaitsSteps) {
    const struct {
        uint32_t handler;
        int32_t n;
    } gates[] = {{0x801E8878, 4}, {0x801E9F94, 111}}, clears[] = {{0x801E8B10, 16}, {0x801EA028, 115}, {0x801EEA34, 37}};
    for (const auto& m : gates) {
        const eo::PlainRow* row = row_at(rows::waits_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
    for (const auto& m : clears) {
        const eo::PlainRow* row = row_at(rows::clear_waits, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first actor gate waits for event_actor04_is_ready (0x801CFD50) to be
// non-zero, with no action, and returns 11 / 10; the one with a motion
// action waits for event_actor11_is_ready (0x801D278C) and then posts
// post_actor_motion(2, 0x03200013, 0, 256, 6.0), returning 38 / 37.
TEST(FamilyOraclesA066, ActorGates) {
    using Call = eo::ActorCall::Kind;
    const struct {
        uint32_t handler, test;
        int32_t n;
        testbench::LiteralMotion action;
    } members[] = {{0x801E52C8, 0x801CFD50, 10, {Call::none}},
                   {0x801E7144, 0x801D278C, 37, {Call::motion, 2, 0x03200013, 0, 256, 6.0f}}};
    for (const auto& m : members) {
        const eo::ActorGateRow* row = row_at(rows::actor_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->test, m.test) << std::hex << m.handler;
        EXPECT_FALSE(row->passes_on_zero) << std::hex << m.handler;
        EXPECT_FALSE(row->sets_arguments) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
        testbench::expect_motion(row->action, m.action, m.handler);
    }
}

// Object 1's timed move (24 to 26 s, T0 = 24.0, D at 0x801F5808): x = (s /
// 2.0) * -2.5 + 2.5 in double precision; 10 / 9. Object 8's rise and tilt
// (4 to 13 s, T0 = 4.0, D at 0x801F5848): window 9.0, Y0 at 0x801F5850, the
// cycle's double at 0x801F5858, F at 0x801F5860; 10 / 9.
TEST(FamilyOraclesA066, TimedMoveGates) {
    using U = eo::ClockWindowMoveRow::Update;
    const struct {
        uint32_t handler, object, start_us, end_us;
        double t0;
        uint32_t divisor;
        U update;
        float window;
        // line: the field, K, B and the double tail; rise_tilt: Y0, D2 and F
        uint32_t field;
        float scale, offset;
        bool double_tail;
        uint32_t base_float, cycle_divisor, tilt_factor;
    } members[] = {
        {0x801E3A44, 1, 24'000'000, 26'000'000, 24.0, 0x801F5808, U::line, 2.0f, 0x4, -2.5f, 2.5f, true, 0, 0, 0},
        {0x801E4A44, 8, 4'000'000, 13'000'000, 4.0, 0x801F5848, U::rise_tilt, 9.0f, 0, 0.0f, 0.0f, false, 0x801F5850, 0x801F5858,
         0x801F5860},
    };
    for (const auto& m : members) {
        const eo::ClockWindowMoveRow* row = row_at(rows::clock_window_move, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 66) << std::hex << m.handler;
        EXPECT_EQ(row->index, m.object) << std::hex << m.handler;
        EXPECT_EQ(row->start_us, m.start_us) << std::hex << m.handler;
        EXPECT_EQ(row->end_us, m.end_us) << std::hex << m.handler;
        EXPECT_EQ(row->t0, m.t0) << std::hex << m.handler;
        EXPECT_EQ(row->divisor, m.divisor) << std::hex << m.handler;
        EXPECT_EQ(row->update, m.update) << std::hex << m.handler;
        EXPECT_EQ(row->window, m.window) << std::hex << m.handler;
        if (m.update == U::line) {
            EXPECT_EQ(row->field, m.field) << std::hex << m.handler;
            EXPECT_EQ(row->scale, m.scale) << std::hex << m.handler;
            EXPECT_TRUE(row->has_offset) << std::hex << m.handler;
            EXPECT_EQ(row->offset, m.offset) << std::hex << m.handler;
            EXPECT_EQ(row->double_tail, m.double_tail) << std::hex << m.handler;
        } else {
            EXPECT_EQ(row->base_float, m.base_float) << std::hex << m.handler;
            EXPECT_EQ(row->cycle_divisor, m.cycle_divisor) << std::hex << m.handler;
            EXPECT_EQ(row->tilt_factor, m.tilt_factor) << std::hex << m.handler;
        }
        EXPECT_EQ(row->n, 9) << std::hex << m.handler;
    }
}

// The quadratic start (26 s, object 0, work word 0x801F3BA0, 10 / 9); actor
// 4's follow start (cast task T1, 26 s, work word 0x801F3DE0, 19 / 18) and
// follow step (19 while the timer runs, 20 after); object 8's follow step
// (0x801F3D44, 11 then 12).
TEST(FamilyOraclesA066, QuadraticTimerHandlers) {
    using S = eo::QuadraticRow::Shape;
    using T = eo::QuadraticRow::Target;
    const struct {
        uint32_t handler;
        S shape;
        uint32_t clock_us;
        T target;
        uint32_t index, base;
        int32_t n;
    } members[] = {{0x801E38A4, S::start, 26'000'000, T::event_object, 0, 0x801F3BA0, 9},
                   {0x801E553C, S::follow_start, 26'000'000, T::cast_task, 1, 0x801F3DE0, 18},
                   {0x801E55AC, S::follow_step, 0, T::cast_task, 1, 0x801F3DE0, 19},
                   {0x801E4C18, S::follow_step, 0, T::event_object, 8, 0x801F3D44, 11}};
    for (const auto& m : members) {
        const eo::QuadraticRow* row = row_at(rows::quadratic_timer, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->shape, m.shape) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(row->target, m.target) << std::hex << m.handler;
        EXPECT_EQ(row->index, m.index) << std::hex << m.handler;
        EXPECT_EQ(row->base_word, m.base) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section66
