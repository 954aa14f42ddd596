// Section 69's family oracles (second group): the effect spawns on the
// event clock, the turns on a clock window, the screen fades with a sound,
// the motion-sequence gates, the actor placements and the
// track gates that start an actor's level, the first member of each table
// and one with an unusual value, as their handlers' descriptions give them.
// The family harness takes what it expects from the rows; these literals do
// not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_effects.h"
#include "velquora/event_overlay/clock_window_rate_turn.h"
#include "velquora/event_overlay/fade_start_sound.h"
#include "velquora/event_overlay/section_069_rows.h"
#include "velquora/event_overlay/track_waits_level_start.h"

namespace section69 {
namespace {

namespace rows = velquora::event_overlay::section_69;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::row_at;

// One spawn_event_effect_c call: a0, a1..a3, sp+0x10..0x18, sp+0x1C and
// +0x20, the six bytes at sp+0x24..0x38 and sp+0x3C.
struct LiteralEffect {
    uint32_t variant;
    std::vector<F> position;
    std::vector<uint32_t> rotation;
    float scale;
    std::vector<uint32_t> color;
    uint32_t duration;
};

// The first effect-at handler 0x801F6820: at 2.5 s two effects (0; 6.0,
// 9.0, 45.0; 0, 194, 328, 1.5, 1.5, 255, 255, 112, 216, 32, 0, 20) and (0;
// -5.0, 9.0, 44.0; 0, 194, 0, 1.5, 1.5, the same bytes, 20), 2 / 1. State 3
// of the second machine, 0x801FCEDC, with the other bytes: at 4.5 s (0; 7.0,
// 6.0, 8.0; 270, 0, 0; 2.0, 2.0; 200, 104, 24, 11, 5, 5; 20), 4 / 3.
TEST(FamilyOraclesB69, ClockEffectSpawns) {
    const std::vector<uint32_t> usual = {255, 255, 112, 216, 32, 0};
    const struct {
        uint32_t handler, clock_us;
        std::vector<LiteralEffect> effects;
        int32_t n;
    } members[] = {
        {0x801F6820,
         2'500'000,
         {{0, {F{6.0f}, F{9.0f}, F{45.0f}}, {0, 194, 328}, 1.5f, usual, 20},
          {0, {F{-5.0f}, F{9.0f}, F{44.0f}}, {0, 194, 0}, 1.5f, usual, 20}},
         1},
        {0x801FCEDC, 4'500'000, {{0, {F{7.0f}, F{6.0f}, F{8.0f}}, {270, 0, 0}, 2.0f, {200, 104, 24, 11, 5, 5}, 20}}, 3},
    };
    for (const auto& m : members) {
        const eo::ClockEffectCRow* row = row_at(rows::clock_effect_c, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << m.handler;
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        ASSERT_EQ(row->effect_count, m.effects.size()) << std::hex << m.handler;
        for (size_t i = 0; i < m.effects.size(); ++i) {
            const eo::EffectC& e = row->effects[i];
            const LiteralEffect& x = m.effects[i];
            EXPECT_EQ(e.variant, x.variant) << std::hex << m.handler << ' ' << i;
            testbench::expect_float_sources(e.position, 3, x.position, m.handler, "position");
            EXPECT_EQ(std::vector<uint32_t>(e.rotation, e.rotation + 3), x.rotation) << std::hex << m.handler << ' ' << i;
            testbench::expect_float_sources(e.scale, 2, {F{x.scale}, F{x.scale}}, m.handler, "scale");
            EXPECT_EQ(std::vector<uint32_t>(e.color, e.color + 6), x.color) << std::hex << m.handler << ' ' << i;
            EXPECT_EQ(e.duration, x.duration) << std::hex << m.handler << ' ' << i;
        }
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first turn 0x801FC490: object 0, half-word +0x14, rate 0x80208DA4,
// from 4.8 s until 7.8 s, 4 / 3. The move-and-turn 0x801FCBF8: object 7,
// float +0x8 by 0x80208DB8, then half-word +0x12 at rate 0x80208DBC, from
// 2.0 s until 4.0 s, 3 / 2.
TEST(FamilyOraclesB69, ClockWindowTurns) {
    const struct {
        uint32_t handler, element, angle_field, rate, start_us, end_us, rise_field, rise;
        int32_t own, next;
    } members[] = {
        {0x801FC490, 0, 0x14, 0x80208DA4, 4'800'000, 7'800'000, 0, 0, 3, 4},
        {0x801FCBF8, 7, 0x12, 0x80208DBC, 2'000'000, 4'000'000, 0x8, 0x80208DB8, 2, 3},
    };
    for (const auto& m : members) {
        const eo::ClockWindowRateTurnRow* row = row_at(rows::clock_window_rate_turn, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << m.handler;
        EXPECT_EQ(row->element, m.element) << std::hex << m.handler;
        EXPECT_EQ(row->angle_field, m.angle_field) << std::hex << m.handler;
        EXPECT_EQ(row->rate, m.rate) << std::hex << m.handler;
        EXPECT_EQ(row->start_us, m.start_us) << std::hex << m.handler;
        EXPECT_EQ(row->end_us, m.end_us) << std::hex << m.handler;
        EXPECT_EQ(row->rise_field, m.rise_field) << std::hex << m.handler;
        if (m.rise_field) {
            EXPECT_EQ(row->rise, m.rise) << std::hex << m.handler;
        }
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// The first screen fade 0x801E6988: no flag test, black, D 30, M 2, no
// sound, 9. The fade 0x801E6F50: with the flag test, black, D 60, M 1, then
// sound 8, 28 / 27. State 4's fade 0x801F50A8: no flag test, white (255,
// 255, 255), D 1, M 1, no sound, 5.
TEST(FamilyOraclesB69, FadesWithASound) {
    const struct {
        uint32_t handler;
        bool tests;
        std::vector<uint32_t> color;
        uint32_t duration, mode;
        bool sounds;
        uint32_t sound;
        int32_t n;
    } members[] = {
        {0x801E6988, false, {0, 0, 0}, 30, 2, false, 0, 9},
        {0x801E6F50, true, {0, 0, 0}, 60, 1, true, 8, 27},
        {0x801F50A8, false, {255, 255, 255}, 1, 1, false, 0, 5},
    };
    for (const auto& m : members) {
        const eo::FadeStartSoundRow* row = row_at(rows::fade_start_sound, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->tests_fade_byte, m.tests) << std::hex << m.handler;
        EXPECT_EQ(std::vector<uint32_t>(row->color, row->color + 3), m.color) << std::hex << m.handler;
        EXPECT_EQ(row->duration, m.duration) << std::hex << m.handler;
        EXPECT_EQ(row->mode, m.mode) << std::hex << m.handler;
        EXPECT_EQ(row->sounds, m.sounds) << std::hex << m.handler;
        if (m.sounds) {
            EXPECT_EQ(row->sound, m.sound) << std::hex << m.handler;
        }
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

constexpr uint32_t actor12_is_ready = 0x801D2C10, actor12_busy = 0x801D2C00, actor14_is_ready = 0x801D3270,
                   actor14_busy = 0x801D3260;

// The first motion sequence of the section's handlers, 0x801E3E98: slot 1;
// event_actor12_is_ready, 0x0320001C, 0, 0, 3.0; event_actor12_busy,
// 0x0320001A, 0, 1, 15.0; 5 / 4. The one of slot 2 with speeds 20.0,
// 0x801ED278: event_actor14_is_ready, 0x03200020, 0, 0, 20.0; actor 14's
// busy test (0x801D3260), 0x0320001A, 0, 1, 20.0; 8 / 7.
TEST(FamilyOraclesB69, MotionSequenceGates) {
    const struct {
        uint32_t handler, slot;
        eo::SequenceMotion first, second;
        int32_t n;
    } members[] = {
        {0x801E3E98, 1, {actor12_is_ready, 0x0320001C, 0, 0, 3.0f}, {actor12_busy, 0x0320001A, 0, 1, 15.0f}, 4},
        {0x801ED278, 2, {actor14_is_ready, 0x03200020, 0, 0, 20.0f}, {actor14_busy, 0x0320001A, 0, 1, 20.0f}, 7},
    };
    for (const auto& m : members) {
        const eo::MotionSequenceGateRow* row = row_at(rows::motion_sequence_gate, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->slot, m.slot) << std::hex << m.handler;
        for (const auto& [got, want] : {std::pair{row->first, m.first}, std::pair{row->second, m.second}}) {
            EXPECT_EQ(got.test, want.test) << std::hex << m.handler;
            EXPECT_EQ(got.motion, want.motion) << std::hex << m.handler;
            EXPECT_EQ(got.p1, want.p1) << std::hex << m.handler;
            EXPECT_EQ(got.p2, want.p2) << std::hex << m.handler;
            EXPECT_EQ(got.speed, want.speed) << std::hex << m.handler;
        }
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first actor placement gate 0x801E3938: T1 at (0.0, 0.0, 90.0) yaw
// 4096, post_actor_motion(0, 0x03480018, 0, 0, 3.0), 3 / 2. The placement
// step 0x801EF100 with a yaw of 512: T6 at (-22.0, 3.0, -28.0),
// post_actor_motion(5, 0x03480023, 0, 1, 1.0), 5. Both write x, y, z and
// yaw.
TEST(FamilyOraclesB69, ActorPlacements) {
    using Call = eo::ActorCall::Kind;
    const struct {
        uint32_t handler, task;
        bool gate;
        std::vector<float> position;
        int32_t yaw;
        testbench::LiteralMotion motion;
        int32_t n;
    } members[] = {
        {0x801E3938, 1, true, {0.0f, 0.0f, 90.0f}, 4096, {Call::motion, 0, 0x03480018, 0, 0, 3.0f}, 2},
        {0x801EF100, 6, false, {-22.0f, 3.0f, -28.0f}, 512, {Call::motion, 5, 0x03480023, 0, 1, 1.0f}, 5},
    };
    for (const auto& m : members) {
        const eo::PlacementRow* row = row_at(rows::placement, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->task_index, m.task) << std::hex << m.handler;
        EXPECT_EQ(row->gate, m.gate) << std::hex << m.handler;
        EXPECT_EQ(std::vector<float>(row->position, row->position + 3), m.position) << std::hex << m.handler;
        EXPECT_EQ(row->yaw, m.yaw) << std::hex << m.handler;
        EXPECT_EQ(row->fields, 0xFu) << std::hex << m.handler;
        testbench::expect_motion(row->motion, m.motion, m.handler);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The track-and-waits gates that start an actor's level: 0x801E5FFC on
// track 7 at 144 calls actor 3's start_fade (0x801CF514) with (1, 5, 1.5,
// 127, 0, 1), 8 / 7; 0x801E6638 on track 7 at 144 calls
// event_actor16_start_fade (0x801D4A6C) with (1, 6, 1.5, 127, 0, 1), 11 / 10.
TEST(FamilyOraclesB69, TrackGatesThatStartALevel) {
    const struct {
        uint32_t handler, routine, key;
        int32_t n;
    } members[] = {{0x801E5FFC, 0x801CF514, 5, 7}, {0x801E6638, 0x801D4A6C, 6, 10}};
    for (const auto& m : members) {
        const eo::TrackWaitsLevelStartRow* row = row_at(rows::track_waits_level_start, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->track, 7u) << std::hex << m.handler;
        EXPECT_EQ(row->threshold, 144) << std::hex << m.handler;
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
        EXPECT_EQ(row->start.routine, m.routine) << std::hex << m.handler;
        EXPECT_EQ(row->start.enable, 1u) << std::hex << m.handler;
        EXPECT_EQ(row->start.key, m.key) << std::hex << m.handler;
        EXPECT_EQ(row->start.seconds, 1.5f) << std::hex << m.handler;
        EXPECT_EQ(row->start.from, 127u) << std::hex << m.handler;
        EXPECT_EQ(row->start.to, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->start.mode, 1u) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section69
