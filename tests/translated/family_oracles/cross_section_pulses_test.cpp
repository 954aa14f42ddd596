// Literal oracles of the pulse, light and timed-move families whose pinned
// members lie in several event overlays: the byte pulses, the ambient
// pulses, the light fades and light sets that start a pulse, the frame
// counter steps, the timer-driven moves and the scalar camera moves. Each
// family is one table of cases; a case names its section's rows, the
// member's address and the cells its handler's description gives, so that a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <bit>
#include <span>
#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/byte_pulse_step.h"
#include "velquora/event_overlay/counter_flag_ambient_pulse.h"
#include "velquora/event_overlay/frame_counter_step.h"
#include "velquora/event_overlay/light_fade_gate.h"
#include "velquora/event_overlay/light_set_pulse_start.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/event_overlay/section_069_rows.h"
#include "velquora/event_overlay/section_096_rows.h"
#include "velquora/event_overlay/section_099_rows.h"
#include "velquora/event_overlay/section_117_rows.h"
#include "velquora/event_overlay/section_120_rows.h"
#include "velquora/event_overlay/section_129_rows.h"
#include "velquora/event_overlay/section_138_rows.h"
#include "velquora/event_overlay/section_144_rows.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/event_overlay/triangle_ambient_pulse.h"

namespace family_oracles {
namespace {

namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

// Module offsets (D+offset): every one of these overlays is loaded at
// 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }

TEST(FamilyOraclesBytePulseStep, MembersOfSections117And120) {
    const struct {
        std::span<const eo::BytePulseStepRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t direction_word, step_word;
        int32_t period;
        float divisor, scale;
        uint32_t element, offset;
    } cases[] = {
        // The alpha pulse of event object 2 (0x801E45B8), the family's first
        // member: direction word +0xAFB0, counter +0xAFB4, period 30, alpha
        // (g / 30.0) * 255.0 into byte +0x4B of object 2's kind record.
        {eo::section_117::byte_pulse_step, 0x801E45B8, 117, m(0xAFB0), m(0xAFB4), 30, 30.0f, 255.0f, 2u, 0x4Bu},
        // The alpha pulse step 0x801E2EFC: direction +0x6570, count +0x6574, 30
        // steps, (c / 30.0) * 255.0 into byte +0x4B of object 2's record.
        {eo::section_120::byte_pulse_step, 0x801E2EFC, 120, m(0x6570), m(0x6574), 30, 30.0f, 255.0f, 2u, 0x4Bu},
    };
    for (const auto& c : cases) {
        const eo::BytePulseStepRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->direction_word, c.direction_word) << std::hex << c.handler;
        EXPECT_EQ(row->step_word, c.step_word) << std::hex << c.handler;
        EXPECT_EQ(row->period, c.period) << std::hex << c.handler;
        EXPECT_EQ(row->divisor, c.divisor) << std::hex << c.handler;
        EXPECT_EQ(row->scale, c.scale) << std::hex << c.handler;
        EXPECT_EQ(row->element, c.element) << std::hex << c.handler;
        EXPECT_EQ(row->offset, c.offset) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesCounterFlagAmbientPulse, MembersOfSections138And144) {
    const struct {
        std::span<const eo::CounterFlagAmbientPulseRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t counter, flag, colours;
    } cases[] = {
        // ev138_pulse_ambient (0x801E3E8C), the family's first member: counter
        // +0x570C, direction flag +0x5710, last red, green, blue floats from
        // 0x801E72F4.
        {eo::section_138::counter_flag_ambient_pulse, 0x801E3E8C, 138, m(0x570C), m(0x5710), 0x801E72F4u},
        // ev144_pulse_ambient (0x801E3A10): the pulse on the counter
        // 0x801E9248, the rising flag 0x801E924C and the colour floats from
        // 0x801E9250.
        {eo::section_144::counter_flag_ambient_pulse, 0x801E3A10, 144, 0x801E9248u, 0x801E924Cu, 0x801E9250u},
    };
    for (const auto& c : cases) {
        const eo::CounterFlagAmbientPulseRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->counter, c.counter) << std::hex << c.handler;
        EXPECT_EQ(row->flag, c.flag) << std::hex << c.handler;
        EXPECT_EQ(row->colours, c.colours) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesTriangleAmbientPulse, MembersOfSections117And120) {
    const struct {
        std::span<const eo::TriangleAmbientPulseRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t direction_word, step_word;
    } cases[] = {
        // Section 117's ambient pulse step keeps its direction in +0xADF4 and
        // its counter in +0xADF8.
        {eo::section_117::triangle_ambient_pulse, 0x801E2E34, 117, 0x801EC9D4u, 0x801EC9D8u},
        // The ambient pulse step 0x801E2290 keeps its direction in +0x64A4 and
        // its step count in +0x64A8 of the module loaded at 0x801E1BE0.
        {eo::section_120::triangle_ambient_pulse, 0x801E2290, 120, 0x801E8084u, 0x801E8088u},
    };
    for (const auto& c : cases) {
        const eo::TriangleAmbientPulseRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->direction_word, c.direction_word) << std::hex << c.handler;
        EXPECT_EQ(row->step_word, c.step_word) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesLightFadeGate, MembersOfSections69And117) {
    const struct {
        std::span<const eo::LightFadeGateRow> rows;
        uint32_t handler, light, key_b;
        float seconds;
        std::vector<float> values;
        int32_t own, next;
    } cases[] = {
        // The light fade 0x801E2D14: fade_event_lights(light 0, key 0, 3.0 s,
        // a3 = 0.0, then 200.0, 255.0, 0.0, 200.0, 255.0, 0.0, 0.0, -100.0,
        // 0.0, 0.0, 100.0), 5 / 4.
        {eo::section_69::light_fade_gate, 0x801E2D14, 0u, 0u, 3.0f,
         {0.0f, 200.0f, 255.0f, 0.0f, 200.0f, 255.0f, 0.0f, 0.0f, -100.0f, 0.0f, 0.0f, 100.0f}, 4, 5},
        // The light fade 0x801E3460: light 2, timer key 2, 3.0 s, colour from
        // (127, 255, 255) to (0, 0, 0), direction from (32, 64, -32) to (32,
        // 64, -32); 3 / 2.
        {eo::section_117::light_fade_gate, 0x801E3460, 2u, 2u, 3.0f,
         {127.0f, 255.0f, 255.0f, 0.0f, 0.0f, 0.0f, 32.0f, 64.0f, -32.0f, 32.0f, 64.0f, -32.0f}, 2, 3},
    };
    for (const auto& c : cases) {
        const eo::LightFadeGateRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->light, c.light) << std::hex << c.handler;
        EXPECT_EQ(row->key_b, c.key_b) << std::hex << c.handler;
        EXPECT_EQ(row->seconds, c.seconds) << std::hex << c.handler;
        EXPECT_EQ(std::vector<float>(row->values, row->values + 12), c.values) << std::hex << c.handler;
        EXPECT_EQ(row->own, c.own) << std::hex << c.handler;
        EXPECT_EQ(row->next, c.next) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesLightSetPulseStart, MembersOfSections117And120) {
    const struct {
        std::span<const eo::LightSetPulseStartRow> rows;
        uint32_t handler;
        uint16_t section;
        std::vector<testbench::LiteralLight> lights;
        std::vector<uint32_t> ambient;
        int32_t n;
        uint32_t direction_word, step_word;
    } cases[] = {
        // The family's first light set with the ambient pulse, 0x801E3020:
        // three lights, (179, 179, 179) towards (-64, -64, 26), (179, 179, 179)
        // towards (64, 64, -26), (0, 0, 0) towards (32, 64, -32); ambient (40,
        // 40, 40); pulse direction +0xADF4 = 1, counter +0xADF8 = 0; 2.
        {eo::section_117::light_set_pulse_start, 0x801E3020, 117,
         {{{179, 179, 179}, {-64, -64, 26}}, {{179, 179, 179}, {64, 64, -26}}, {{0, 0, 0}, {32, 64, -32}}},
         {40, 40, 40}, 2, m(0xADF4), m(0xADF8)},
        // The second light set of section 120, 0x801E45DC: three lights as the
        // first, ambient (40, 40, 40); 1 into +0x675C and 0 into +0x6760; 2.
        {eo::section_120::light_set_pulse_start, 0x801E45DC, 120,
         {{{179, 179, 179}, {-64, -64, 26}}, {{179, 179, 179}, {64, 64, -26}}, {{0, 0, 0}, {32, 64, -32}}},
         {40, 40, 40}, 2, m(0x675C), m(0x6760)},
    };
    for (const auto& c : cases) {
        const eo::LightSetPulseStartRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        testbench::expect_light_set(row->lights, c.lights, c.ambient, c.n, c.handler);
        EXPECT_EQ(row->direction_word, c.direction_word) << std::hex << c.handler;
        EXPECT_EQ(row->step_word, c.step_word) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesFrameCounterStep, MembersOfSections117And129) {
    using Base = eo::FrameCounterTarget::Base;
    struct Target {
        uint32_t index, offset;
        bool byte;
        float scale, base_value;
    };
    const struct {
        std::span<const eo::FrameCounterRow> rows;
        uint32_t handler, key_b, frames;
        bool write_first, restarts;
        std::vector<Target> targets;
        int32_t n;
    } cases[] = {
        // The family's first frame counter step, 0x801E4AD0: counter (3, 4),
        // ten frames, tested first: then stop and 7; else z (+0x0C) of object
        // 4's kind record = (n / 10.0) * 17.0, a float; 6. No module routine is
        // called.
        {eo::section_117::frame_counter_step, 0x801E4AD0, 4, 10, false, false, {{4, 0xC, false, 17.0f, 0.0f}}, 6},
        // 0x801E4AF4: counter (3, 2), 12 frames, write first, restarted when
        // done: object 3's position x = t * 19.0 + -19.0, a float; 8 while it
        // runs.
        {eo::section_129::frame_counter_step, 0x801E4AF4, 2, 12, true, true, {{3, 0x4, false, 19.0f, -19.0f}}, 8},
        // 0x801E5404: counter (3, 4), 30 frames, test first: falling alpha
        // t * -127.0 + 127.0 as bytes into +0x4B and +0x4F of object 5 and of
        // object 22, no per-step call; 4 while it runs.
        {eo::section_129::frame_counter_step, 0x801E5404, 4, 30, false, false,
         {{5, 0x4B, true, -127.0f, 127.0f}, {5, 0x4F, true, -127.0f, 127.0f}, {22, 0x4B, true, -127.0f, 127.0f},
          {22, 0x4F, true, -127.0f, 127.0f}},
         4},
    };
    for (const auto& c : cases) {
        const eo::FrameCounterRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->key_a, 3u) << std::hex << c.handler;
        EXPECT_EQ(row->key_b, c.key_b) << std::hex << c.handler;
        EXPECT_EQ(row->frames, c.frames) << std::hex << c.handler;
        EXPECT_EQ(row->write_first, c.write_first) << std::hex << c.handler;
        EXPECT_EQ(row->restarts, c.restarts) << std::hex << c.handler;
        ASSERT_EQ(row->target_count, c.targets.size()) << std::hex << c.handler;
        for (size_t i = 0; i < c.targets.size(); ++i) {
            const eo::FrameCounterTarget& t = row->targets[i];
            EXPECT_EQ(t.base, Base::object_record) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(t.index, c.targets[i].index) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(t.offset, c.targets[i].offset) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(t.byte, c.targets[i].byte) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(t.scale, c.targets[i].scale) << std::hex << c.handler << ' ' << i;
            EXPECT_EQ(t.base_value, c.targets[i].base_value) << std::hex << c.handler << ' ' << i;
        }
        EXPECT_EQ(row->call_count, 0u) << std::hex << c.handler;
        EXPECT_EQ(row->n, c.n) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesTimerLerpGate, MembersOfSections96And99) {
    const struct {
        std::span<const eo::TimerLerpGateRow> rows;
        uint32_t handler;
        uint16_t section;
        uint32_t key_b;
        float seconds;
        uint32_t divisor;
        F span;
        float scale, offset;
        uint32_t object, field;
        int32_t own, next;
    } cases[] = {
        // Section 96, loaded at 0x801E1BE0. The timed move of state 3
        // (0x801E3678): timer (3, 0), T = 7.5, object 0's x (+4) = s / 7.5 * 20
        // + (-25) with s = microseconds / the double at +0x5190; 4 when
        // reached, else 3.
        {eo::section_96::timer_lerp_gate, 0x801E3678, 96, 0, 7.5f, 0x801E6D70, F{7.5f}, 20.0f, -25.0f, 0, 0x4u, 3, 4},
        // Object 1's (0x801E37C0): timer (3, 1), T = 7.5, x = s / 7.5 * (-20) +
        // 40, the double at +0x5198; 4 when reached, else 2.
        {eo::section_96::timer_lerp_gate, 0x801E37C0, 96, 1, 7.5f, 0x801E6D78, F{7.5f}, -20.0f, 40.0f, 1, 0x4u, 2, 4},
        // Section 99, loaded at 0x801E1BE0. The ramp of object 2 on timer (3,
        // 2): L = 0.7666664 s (0x3F444440), divisor [+0x5680], length
        // [+0x5688], y = f * -102.0 + -116.0 into +8; 14 / 13.
        {eo::section_99::timer_lerp_gate, 0x801E3D60, 99, 2, std::bit_cast<float>(0x3F444440u), 0x801E7260,
         module_float(0x801E7268), -102.0f, -116.0f, 2, 0x8u, 13, 14},
        // The ramp of object 3 on timer (3, 3): L = 2.5 s, divisor [+0x5690],
        // length 2.5, y = f * -212.0 + 158.0; 8 / 7.
        {eo::section_99::timer_lerp_gate, 0x801E3F9C, 99, 3, std::bit_cast<float>(0x40200000u), 0x801E7270, F{2.5f},
         -212.0f, 158.0f, 3, 0x8u, 7, 8},
    };
    for (const auto& c : cases) {
        const eo::TimerLerpGateRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        EXPECT_EQ(row->key_a, 3u) << std::hex << c.handler;
        EXPECT_EQ(row->key_b, c.key_b) << std::hex << c.handler;
        EXPECT_EQ(std::bit_cast<uint32_t>(row->seconds), std::bit_cast<uint32_t>(c.seconds)) << std::hex << c.handler;
        EXPECT_EQ(row->divisor, c.divisor) << std::hex << c.handler;
        testbench::expect_float_source(row->span, c.span, c.handler, "span", 0);
        EXPECT_EQ(row->scale, c.scale) << std::hex << c.handler;
        testbench::expect_float_source(row->offset, F{c.offset}, c.handler, "offset", 0);
        EXPECT_FALSE(row->actor) << std::hex << c.handler;
        EXPECT_EQ(row->index, c.object) << std::hex << c.handler;
        EXPECT_EQ(row->field, c.field) << std::hex << c.handler;
        EXPECT_EQ(row->sound, 0u) << std::hex << c.handler;
        EXPECT_EQ(row->own, c.own) << std::hex << c.handler;
        EXPECT_EQ(row->next, c.next) << std::hex << c.handler;
    }
}

TEST(FamilyOraclesScalarShotMove, MembersOfSections63And129) {
    const struct {
        std::span<const eo::ScalarShotMoveRow> rows;
        uint32_t handler;
        uint16_t section;
        std::vector<F> values;
        int32_t own, next;
    } cases[] = {
        // The camera move M7 at 0x801E33C4 (section 63's only member): 0.0 to
        // 4.0, eye from (D+0x1A398, 17.8, D+0x1A3A0) to (D+0x1A3A4, D+0x1A3A8,
        // D+0x1A3AC), target from (D+0x1A3B0, D+0x1A3B4, D+0x1A39C) to
        // (D+0x1A3B8, D+0x1A398, D+0x1A39C), scalar 40.0 to D+0x1A3BC; 14 when
        // ended, else 13.
        {eo::section_63::scalar_shot_move, 0x801E33C4, 63,
         {F{0.0f}, F{4.0f}, module_float(m(0x1A398)), F{17.8f}, module_float(m(0x1A3A0)), module_float(m(0x1A3A4)),
          module_float(m(0x1A3A8)), module_float(m(0x1A3AC)), module_float(m(0x1A3B0)), module_float(m(0x1A3B4)),
          module_float(m(0x1A39C)), module_float(m(0x1A3B8)), module_float(m(0x1A398)), module_float(m(0x1A39C)), F{40.0f},
          module_float(m(0x1A3BC))},
         13, 14},
        // func_801E20D8_7B3C48, a camera move with its end time a module float:
        // 0.0 to +0x8904, eye (0.0, +0x88FC, +0x8900) throughout, target (0.0,
        // 13.0, 43.5) throughout, scalar +0x8908 to +0x890C; 9, then 10.
        {eo::section_129::scalar_shot_move, 0x801E20D8, 129,
         {F{0.0f}, module_float(m(0x8904)), F{0.0f}, module_float(m(0x88FC)), module_float(m(0x8900)), F{0.0f},
          module_float(m(0x88FC)), module_float(m(0x8900)), F{0.0f}, F{13.0f}, F{43.5f}, F{0.0f}, F{13.0f}, F{43.5f},
          module_float(m(0x8908)), module_float(m(0x890C))},
         9, 10},
    };
    for (const auto& c : cases) {
        const eo::ScalarShotMoveRow* row = row_at(c.rows, c.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, c.section) << std::hex << c.handler;
        testbench::expect_float_sources(row->values, std::size(row->values), c.values, c.handler, "value");
        EXPECT_EQ(row->own, c.own) << std::hex << c.handler;
        EXPECT_EQ(row->next, c.next) << std::hex << c.handler;
    }
}

}  // namespace
}  // namespace family_oracles
