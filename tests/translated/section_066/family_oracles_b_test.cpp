// Section 66's family oracles (second group): the actor steps, the clock
// gates with a shot and the track gates with a shot, the first member of each table and
// members with an unusual value, as their handlers' descriptions give them.
// The family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_actions.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/event_overlay/track_gate_shot_setup.h"

namespace section66 {
namespace {

namespace rows = velquora::event_overlay::section_66;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using Call = eo::ActorCall::Kind;
using testbench::LiteralMotion;
using testbench::module_float;
using testbench::row_at;

constexpr uint32_t actor10_set_target = 0x801D2034, actor11_set_target = 0x801D271C;

// The first actor step 0x801E51B0: post_actor_motion(0, 0x01B80019, 0, 1,
// 1.0), then 9. Actor 10's first step 0x801E592C: event_actor10_set_target(1)
// (each actor step of actor 10's machine sets the target first), then
// post_actor_motion(1, 0x03480007, 0, 0, 6.0), then 7. The step 0x801F15B0:
// event_actor11_set_target(1), then post_actor_motion(2, 0x03200012, 0,
// 0x1000, 3.0), then 30.
TEST(FamilyOraclesB66, ActorSteps) {
    const struct {
        uint32_t handler, target_operation;  // 0: no set-target call first
        LiteralMotion motion;
        int32_t n;
    } members[] = {
        {0x801E51B0, 0, {Call::motion, 0, 0x01B80019, 0, 1, 1.0f}, 9},
        {0x801E592C, actor10_set_target, {Call::motion, 1, 0x03480007, 0, 0, 6.0f}, 7},
        {0x801F15B0, actor11_set_target, {Call::motion, 2, 0x03200012, 0, 0x1000, 3.0f}, 30},
    };
    for (const auto& m : members) {
        const eo::ActorStepRow* row = row_at(rows::actor_step, m.handler);
        ASSERT_NE(row, nullptr);
        const uint32_t first_motion = m.target_operation ? 1 : 0;
        ASSERT_EQ(row->call_count, first_motion + 1) << std::hex << m.handler;
        if (m.target_operation) {
            EXPECT_EQ(row->calls[0].kind, Call::value) << std::hex << m.handler;
            EXPECT_EQ(row->calls[0].operation, m.target_operation) << std::hex << m.handler;
            EXPECT_EQ(row->calls[0].value, 1u) << std::hex << m.handler;
        }
        testbench::expect_motion(row->calls[first_motion], m.motion, m.handler);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first clock gate with a shot 0x801E2C74: at 22,000,000 us eye
// ([0x801F57D0], 8.0, -22.3), target ([0x801F57D4], 13.5, -25.9), 38 / 37;
// the next 0x801E2CEC with a constant target x: at 24,000,000 us eye
// ([0x801F57D8], [0x801F57DC], -0.9), target (-0.5, [0x801F57E0], -36.0),
// 39 / 38. Neither starts the shot timer.
TEST(FamilyOraclesB66, ClockGatesWithAShot) {
    const struct {
        uint32_t handler, clock_us;
        std::vector<F> eye, target;
        int32_t n;
    } members[] = {
        {0x801E2C74, 22'000'000, {module_float(0x801F57D0), F{8.0f}, F{-22.3f}}, {module_float(0x801F57D4), F{13.5f}, F{-25.9f}},
         37},
        {0x801E2CEC, 24'000'000, {module_float(0x801F57D8), module_float(0x801F57DC), F{-0.9f}},
         {F{-0.5f}, module_float(0x801F57E0), F{-36.0f}}, 38},
    };
    for (const auto& m : members) {
        const eo::ClockShotSetupRow* row = row_at(rows::clock_shot_setup, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        testbench::expect_float_sources(row->shot.eye, 3, m.eye, m.handler, "eye");
        testbench::expect_float_sources(row->shot.target, 3, m.target, m.handler, "target");
        EXPECT_FALSE(row->shot.starts_shot_timer) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first track gate with a shot 0x801E1EF8: track 7, state 15, eye
// ([0x801F5688], [0x801F568C], 6.6), target ([0x801F5690], [0x801F5694],
// -6.3), 8 / 7. The clock-then-track gate 0x801E2238: clock 0 (passes at
// once), then track 4, state 9; eye ([0x801F56C0], [0x801F56C4], -0.4),
// target ([0x801F56C8], [0x801F56CC], 13.6), 16 / 15. The machine-slot gate
// 0x801EBDC4: track 4, machine slot 2, state 8; eye (11.0, [0x801F5958],
// -26.3), target ([0x801F595C], 13.5, -30.4), 3 / 2. None waits for the
// armed waits.
TEST(FamilyOraclesB66, TrackGatesWithAShot) {
    const struct {
        uint32_t handler;
        bool clock_first;
        uint32_t track, machine;
        int32_t threshold;
        std::vector<F> eye, target;
        int32_t n;
    } members[] = {
        {0x801E1EF8, false, 7, 0, 15, {module_float(0x801F5688), module_float(0x801F568C), F{6.6f}},
         {module_float(0x801F5690), module_float(0x801F5694), F{-6.3f}}, 7},
        {0x801E2238, true, 4, 0, 9, {module_float(0x801F56C0), module_float(0x801F56C4), F{-0.4f}},
         {module_float(0x801F56C8), module_float(0x801F56CC), F{13.6f}}, 15},
        {0x801EBDC4, false, 4, 2, 8, {F{11.0f}, module_float(0x801F5958), F{-26.3f}},
         {module_float(0x801F595C), F{13.5f}, F{-30.4f}}, 2},
    };
    for (const auto& m : members) {
        const eo::TrackGateShotSetupRow* row = row_at(rows::track_gate_shot_setup, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->clock_first, m.clock_first) << std::hex << m.handler;
        if (m.clock_first) {
            EXPECT_EQ(row->microseconds, 0u) << std::hex << m.handler;
        }
        EXPECT_EQ(row->track, m.track) << std::hex << m.handler;
        EXPECT_EQ(row->machine, m.machine) << std::hex << m.handler;
        EXPECT_EQ(row->threshold, m.threshold) << std::hex << m.handler;
        EXPECT_FALSE(row->waits) << std::hex << m.handler;
        testbench::expect_float_sources(row->shot.eye, 3, m.eye, m.handler, "eye");
        testbench::expect_float_sources(row->shot.target, 3, m.target, m.handler, "target");
        EXPECT_FALSE(row->shot.starts_shot_timer) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section66
