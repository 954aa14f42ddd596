// Section 66's family oracles (group c): the arm-waits steps, the clock
// gates that post a motion, actor 11's five-phase motion series, the light
// sets, the shot timer steps and the track-and-waits gates that play sounds; two members of each
// (one where the section has only one) as their handlers' descriptions give
// them. The family harness takes what it expects from the rows; these
// literals do not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_motion_gate.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/five_phase_timed_motions.h"
#include "velquora/event_overlay/section_066_rows.h"
#include "velquora/event_overlay/shot_timer_step.h"
#include "velquora/event_overlay/track_waits_sounds.h"

namespace section66 {
namespace {

namespace rows = velquora::event_overlay::section_66;
namespace eo = velquora::event_overlay;
using Call = eo::ActorCall::Kind;
using testbench::LiteralMotion;

constexpr uint32_t post_actor_timed_motion = 0x801CC4D8;
// Actor 11's tests and its target: event_actor11_busy, event_actor11_is_ready,
// event_actor11_set_target.
constexpr uint32_t actor11_busy = 0x801D277C, actor11_is_ready = 0x801D278C, actor11_set_target = 0x801D271C;

// The arm-waits step 0x801E8814 (the family's first member: 0x801F4134, 3
// triples, 4) and 0x801E88A8, which clears the waits first (0x801F4158, 3
// triples, 6).
TEST(FamilyOraclesC066, ArmWaits) {
    const struct {
        uint32_t handler, list, count;
        int32_t n;
        bool clears_first;
    } members[] = {{0x801E8814, 0x801F4134, 3, 4, false}, {0x801E88A8, 0x801F4158, 3, 6, true}};
    for (const auto& e : members) {
        const eo::ArmWaitsRow* row = testbench::row_at(rows::arm_waits, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 66) << std::hex << e.handler;
        EXPECT_EQ(row->list, e.list) << std::hex << e.handler;
        EXPECT_EQ(row->count, e.count) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
        EXPECT_EQ(row->clears_first, e.clears_first) << std::hex << e.handler;
    }
}

// The clock gate 0x801E7A18 (the family's first member): at 2,700,000 us
// post_actor_motion(3, 0x01B8000B, 6, 4097, 1.0), 13, else 12; and 0x801EDE6C
// (p2 0x1000, speed 2.0): at 2,000,000 us post_actor_motion(3, 0x0348008C, 0,
// 0x1000, 2.0), 3, else 2.
TEST(FamilyOraclesC066, ClockMotionGates) {
    const struct {
        uint32_t handler, microseconds;
        int32_t n;
        LiteralMotion motion;
    } members[] = {{0x801E7A18, 2700000, 12, {Call::motion, 3, 0x01B8000B, 6, 4097, 1.0f}},
                   {0x801EDE6C, 2000000, 2, {Call::motion, 3, 0x0348008C, 0, 0x1000, 2.0f}}};
    for (const auto& e : members) {
        const eo::ClockMotionGateRow* row = testbench::row_at(rows::clock_motion_gate, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->microseconds, e.microseconds) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
        testbench::expect_motion(row->motion, e.motion, e.handler);
    }
}

// func_801E678C_6F0FCC (the family's first member, N = 10) and
// func_801E6D04_6F1544 (identical but N = 25), on actor 11's phase word
// 0x801F3F08: phase 0 post_actor_timed_motion(2, 0x03200016, 0, 0, 5.0);
// phase 1 once event_actor11_busy answers 0 post_actor_motion(2, 0x03200016,
// 0, 0, 6.0); phase 2 once event_actor11_is_ready answers non-zero the same
// motion; phase 3 once ready event_actor11_set_target(0) and
// post_actor_timed_motion(2, 0x03200000, 0, 0, 5.0); phase 4 N + 1 once not
// busy.
TEST(FamilyOraclesC066, FivePhaseTimedMotions) {
    const LiteralMotion motions[4] = {{Call::timed_motion, 2, 0x03200016, 0, 0, 5.0f},
                                      {Call::motion, 2, 0x03200016, 0, 0, 6.0f},
                                      {Call::motion, 2, 0x03200016, 0, 0, 6.0f},
                                      {Call::timed_motion, 2, 0x03200000, 0, 0, 5.0f}};
    const struct {
        uint32_t handler;
        int32_t n;
    } members[] = {{0x801E678C, 10}, {0x801E6D04, 25}};
    for (const auto& e : members) {
        const eo::FivePhaseTimedMotionsRow* row = testbench::row_at(rows::five_phase_timed_motions, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 66) << std::hex << e.handler;
        EXPECT_EQ(row->word, 0x801F3F08u) << std::hex << e.handler;
        EXPECT_EQ(row->busy, actor11_busy) << std::hex << e.handler;
        EXPECT_EQ(row->ready, actor11_is_ready) << std::hex << e.handler;
        testbench::expect_value_call(row->release, actor11_set_target, 0, e.handler);
        for (size_t i = 0; i < 4; ++i) testbench::expect_motion(row->motions[i], motions[i], e.handler);
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// The light-set step 0x801EAAD8 (count 2; both lights (102, 229, 255), at
// (7, -7, -77) and (-7, -7, -77); ambient (60, 60, 60); 2) and 0x801E2ECC
// (count 1; light 0 (102, 229, 255) at (7, -7, -100); ambient (120, 120,
// 120); 2).
TEST(FamilyOraclesC066, LightSets) {
    const struct {
        uint32_t handler, count;
        eo::EventLight lights[2];
        uint32_t ambient[3];
        int32_t n;
    } members[] = {
        {0x801EAAD8, 2, {{{102, 229, 255}, {7, -7, -77}}, {{102, 229, 255}, {-7, -7, -77}}}, {60, 60, 60}, 2},
        {0x801E2ECC, 1, {{{102, 229, 255}, {7, -7, -100}}, {}}, {120, 120, 120}, 2},
    };
    for (const auto& e : members) {
        const eo::LightSetRow* row = testbench::row_at(rows::light_set, e.handler);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->count, e.count) << std::hex << e.handler;
        for (uint32_t i = 0; i < e.count; ++i)
            for (size_t c = 0; c < 3; ++c) {
                EXPECT_EQ(row->lights[i].color[c], e.lights[i].color[c]) << std::hex << e.handler << " light " << i;
                EXPECT_EQ(row->lights[i].direction[c], e.lights[i].direction[c]) << std::hex << e.handler << " light " << i;
            }
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ(row->ambient[c], e.ambient[c]) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// The shot set-up steps that only start the shot timer: 0x801EBFE4 (9) and
// 0x801EF1FC (5).
TEST(FamilyOraclesC066, ShotTimerSteps) {
    const struct {
        uint32_t handler;
        int32_t n;
    } members[] = {{0x801EBFE4, 9}, {0x801EF1FC, 5}};
    for (const auto& e : members) {
        const eo::ShotTimerStepRow* row = testbench::row_at(rows::shot_timer_step, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// The track-and-waits gates that play sounds: 0x801EA5C4 (the family's
// first member: track 7 at 4, sounds 137 then 1681, 3 / 2) and 0x801EF028
// (track 7 at 56, sounds 1708 then 10, 2 / 1).
TEST(FamilyOraclesC066, TrackWaitsSounds) {
    const struct {
        uint32_t handler, track;
        int32_t threshold;
        std::vector<uint32_t> sounds;
        int32_t n;
    } members[] = {{0x801EA5C4, 7, 4, {137, 1681}, 2}, {0x801EF028, 7, 56, {1708, 10}, 1}};
    for (const auto& e : members) {
        const eo::TrackWaitsSoundsRow* row = testbench::row_at(rows::track_waits_sounds, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->track, e.track) << std::hex << e.handler;
        EXPECT_EQ(row->threshold, e.threshold) << std::hex << e.handler;
        ASSERT_EQ(row->sound_count, e.sounds.size()) << std::hex << e.handler;
        for (size_t i = 0; i < e.sounds.size(); ++i) EXPECT_EQ(row->sounds[i], e.sounds[i]) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section66
