// Section 117's family oracles (second group): the alpha pulse, the frame
// counter step, the light fade, the light set that starts the ambient pulse
// and the object appearances, as their handlers' descriptions give them
// (the first member of each family where it lives here, and members with an
// unusual value). The family harness takes what it expects from the rows;
// these literals do not, so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/byte_pulse_step.h"
#include "velquora/event_overlay/frame_counter_step.h"
#include "velquora/event_overlay/light_fade_gate.h"
#include "velquora/event_overlay/light_set_pulse_start.h"
#include "velquora/event_overlay/object_appearance.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {
namespace {

namespace rows = velquora::event_overlay::section_117;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

// +offset: section 117's module data at its load address 0x801E1BE0.
constexpr uint32_t m(uint32_t offset) { return 0x801E1BE0u + offset; }

// The alpha pulse of event object 2 (0x801E45B8), the family's first
// member: direction word +0xAFB0, counter +0xAFB4, period 30, alpha
// (g / 30.0) * 255.0 into byte +0x4B of object 2's kind record.
TEST(FamilyOraclesB117, AlphaPulseOfObject2) {
    const eo::BytePulseStepRow* row = row_at(rows::byte_pulse_step, 0x801E45B8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 117);
    EXPECT_EQ(row->direction_word, m(0xAFB0));
    EXPECT_EQ(row->step_word, m(0xAFB4));
    EXPECT_EQ(row->period, 30);
    EXPECT_EQ(row->divisor, 30.0f);
    EXPECT_EQ(row->scale, 255.0f);
    EXPECT_EQ(row->element, 2u);
    EXPECT_EQ(row->offset, 0x4Bu);
}

// The family's first frame counter step, 0x801E4AD0: counter (3, 4), ten
// frames, tested first: then stop and 7; else z (+0x0C) of object 4's kind
// record = (n / 10.0) * 17.0, a float; 6. No module routine is called.
TEST(FamilyOraclesB117, FrameCounterRise) {
    const eo::FrameCounterRow* row = row_at(rows::frame_counter_step, 0x801E4AD0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->key_a, 3u);
    EXPECT_EQ(row->key_b, 4u);
    EXPECT_EQ(row->frames, 10u);
    EXPECT_FALSE(row->write_first);
    EXPECT_FALSE(row->restarts);
    ASSERT_EQ(row->target_count, 1u);
    EXPECT_EQ(row->targets[0].base, eo::FrameCounterTarget::Base::object_record);
    EXPECT_EQ(row->targets[0].index, 4u);
    EXPECT_EQ(row->targets[0].offset, 0xCu);
    EXPECT_FALSE(row->targets[0].byte);
    EXPECT_EQ(row->targets[0].scale, 17.0f);
    EXPECT_EQ(row->targets[0].base_value, 0.0f);
    EXPECT_EQ(row->call_count, 0u);
    EXPECT_EQ(row->n, 6);
}

// The light fade 0x801E3460: light 2, timer key 2, 3.0 s, colour from
// (127, 255, 255) to (0, 0, 0), direction from (32, 64, -32) to (32, 64,
// -32); 3 / 2.
TEST(FamilyOraclesB117, LightFadeOfLight2) {
    const eo::LightFadeGateRow* row = row_at(rows::light_fade_gate, 0x801E3460);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->light, 2u);
    EXPECT_EQ(row->key_b, 2u);
    EXPECT_EQ(row->seconds, 3.0f);
    const std::vector<float> values = {127.0f, 255.0f, 255.0f, 0.0f, 0.0f, 0.0f, 32.0f, 64.0f, -32.0f, 32.0f, 64.0f, -32.0f};
    EXPECT_EQ(std::vector<float>(row->values, row->values + 12), values);
    EXPECT_EQ(row->own, 2);
    EXPECT_EQ(row->next, 3);
}

// The family's first light set with the ambient pulse, 0x801E3020: three
// lights, (179, 179, 179) towards (-64, -64, 26), (179, 179, 179) towards
// (64, 64, -26), (0, 0, 0) towards (32, 64, -32); ambient (40, 40, 40);
// pulse direction +0xADF4 = 1, counter +0xADF8 = 0; 2.
TEST(FamilyOraclesB117, LightSetStartingThePulse) {
    const eo::LightSetPulseStartRow* row = row_at(rows::light_set_pulse_start, 0x801E3020);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->section, 117);
    testbench::expect_light_set(row->lights,
                                {{{179, 179, 179}, {-64, -64, 26}}, {{179, 179, 179}, {64, 64, -26}}, {{0, 0, 0}, {32, 64, -32}}},
                                {40, 40, 40}, 2, 0x801E3020);
    EXPECT_EQ(row->direction_word, m(0xADF4));
    EXPECT_EQ(row->step_word, m(0xADF8));
}

// The first object appearance 0x801E4EE0: once track 0's first machine is
// at 17, object 7 at (+0xC12C, 10.5, +0xC130) turned 6999, no scale,
// start_event_frame_counter(3, 7); 6 / 5. Series B's state 7, 0x801E56CC:
// track 4 at 30, object 8 at (+0xC148, +0xC14C, -78.5) turned 7161, scale
// 1.0, 1.0, counter (3, 8); 8 / 7.
TEST(FamilyOraclesB117, ObjectAppearances) {
    using K = eo::ClockOrTrackCondition::Kind;
    const struct {
        uint32_t handler, track;
        int32_t threshold;
        uint32_t element;
        std::vector<F> position;
        uint32_t yaw;
        bool scales;
        int32_t n;
    } members[] = {
        {0x801E4EE0, 0, 17, 7, {module_float(m(0xC12C)), F{10.5f}, module_float(m(0xC130))}, 6999, false, 5},
        {0x801E56CC, 4, 30, 8, {module_float(m(0xC148)), module_float(m(0xC14C)), F{-78.5f}}, 7161, true, 7},
    };
    for (const auto& x : members) {
        const eo::ObjectAppearanceRow* row = row_at(rows::object_appearance, x.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 117) << std::hex << x.handler;
        EXPECT_EQ(row->condition.kind, K::track) << std::hex << x.handler;
        EXPECT_EQ(row->condition.track, x.track) << std::hex << x.handler;
        EXPECT_EQ(row->condition.threshold, x.threshold) << std::hex << x.handler;
        EXPECT_EQ(row->element, x.element) << std::hex << x.handler;
        testbench::expect_float_sources(row->position, 3, x.position, x.handler, "position");
        EXPECT_EQ(row->yaw, x.yaw) << std::hex << x.handler;
        EXPECT_EQ(row->scales, x.scales) << std::hex << x.handler;
        if (x.scales) {
            EXPECT_EQ(std::vector<float>(row->scale, row->scale + 2), (std::vector<float>{1.0f, 1.0f})) << std::hex << x.handler;
        }
        EXPECT_EQ(row->key_a, 3u) << std::hex << x.handler;
        EXPECT_EQ(row->key_b, x.element) << std::hex << x.handler;
        EXPECT_EQ(row->n, x.n) << std::hex << x.handler;
    }
}

}  // namespace
}  // namespace section117
