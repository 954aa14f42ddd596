// The three handler forms module 84 brings or first uses, on the words that
// define them: the clock-timed effect-b cue (seventeen arguments, one or two
// spawns), the camera view that sets the camera scalar first, and the
// camera shot with a scalar on interpolate_camera_shot_scalar.
#include <gtest/gtest.h>

#include <vector>

#include "section84_fixture.h"
#include "velquora/event_overlay/clock_effect_b.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/scalar_shot_move.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

eo::FloatSource constant(float value) { return {value, 0}; }

class FormShapes84 : public Section84Test {};

// clock (2.6 s); then effect b (kind 1; 0.0, 13.0, 40.0; rotations 0, 194, 0;
// scales 1.5, 2.5; colour A 255, 255, 112; colour B 216, 32, 0; 20; 3): 3 / 2.
TEST_F(FormShapes84, EffectBCueSpawnsWithSeventeenArgumentsOnlyOnceTheClockHasReachedItsTime) {
    const eo::EffectB effect{1, {constant(0.0f), constant(13.0f), constant(40.0f)}, {0, 194, 0},
                             {constant(1.5f), constant(2.5f)}, {255, 255, 112, 216, 32, 0}, 20, 3};
    eo::ClockEffectBRow row{0x801F6000, section, 2'600'000, {effect, {}}, 1, 2, 3};
    static_assert(eo::effect_b_frame_size >= 0x48, "the outgoing words reach sp+0x40");
    world->set_clock_us(2'599'999);
    EXPECT_EQ(run_family(eo::clock_effect_b, row, eo::effect_b_frame_size, eo::effect_b_frame_ra), 2);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(2'600'000);
    world->set_answer(s60::spawn_event_effect_b_address, 0);  // no effect task created: still the next state
    EXPECT_EQ(run_family(eo::clock_effect_b, row, eo::effect_b_frame_size, eo::effect_b_frame_ra), 3);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::spawn_event_effect_b_address}));
    const testbench::ServiceCall& c = world->calls()[1];
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{1, bits(0.0f), bits(13.0f), bits(40.0f)}));
    EXPECT_EQ(stack_words(1, 13),
              (std::vector<uint32_t>{0, 194, 0, bits(1.5f), bits(2.5f), 255, 255, 112, 216, 32, 0, 20, 3}));

    // Two effects: both in the passing call, in order; a module scale is read then.
    row.effects[1] = effect;
    row.effects[1].kind = 2;
    row.effects[1].scale[1] = {0.0f, at(0x12C10)};
    row.effect_count = 2;
    mem.write_f32(at(0x12C10), 2.25f);
    EXPECT_EQ(run_family(eo::clock_effect_b, row, eo::effect_b_frame_size, eo::effect_b_frame_ra), 3);
    ASSERT_EQ(world->calls().size(), 3u);
    EXPECT_EQ(world->calls()[1].a0, 1u);
    EXPECT_EQ(world->calls()[2].a0, 2u);
    EXPECT_EQ(stack_word(2, 4), bits(2.25f));
}

// The scalar-first view 0x801E99AC: set_camera_scalar (+0x12D64 in f12),
// then the eye (+0x12D68, +0x12D6C, -20.4) and the target (+0x12D70, 14.0,
// -40.5), 41, whatever the clock.
TEST_F(FormShapes84, TheScalarFirstViewSetsTheScalarBeforeEyeAndTarget) {
    world->set_clock_us(0);
    const HandlerOutcome out =
        run_handler(0x801E99AC, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 41);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                                                 s285::set_camera_target_address}));
    EXPECT_EQ(out.calls[0].f12, float_at(0x12D64));
    EXPECT_EQ(out.calls[1].f12, float_at(0x12D68));
    EXPECT_EQ(out.calls[1].f14, float_at(0x12D6C));
    EXPECT_EQ(out.calls[1].a2, bits(-20.4f));
    EXPECT_EQ(out.calls[2].f12, float_at(0x12D70));
    EXPECT_EQ(out.calls[2].f14, 14.0f);
    EXPECT_EQ(out.calls[2].a2, bits(-40.5f));
}

// The scalar shot 0x801E9348: 0.0 to 0.5 s, the eye held at (+0x12D00,
// +0x12D04, +0x12D08), the target from (+0x12D0C, +0x12D10, +0x12D14) to
// (+0x12D0C, +0x12D18, +0x12D1C), the scalar from +0x12D20 to 50.5: sixteen
// arguments; 20 while the routine answers 0, 21 once it answers 1.
TEST_F(FormShapes84, TheScalarShotPassesSixteenFloatsAndMovesOnWhenTheShotEnds) {
    for (const int32_t ended : {0, 1}) {
        world->set_answer(s285::interpolate_camera_shot_scalar_address, ended);
        const HandlerOutcome out =
            run_handler(0x801E9348, eo::scalar_shot_move_frame_size, {}, eo::scalar_shot_move_frame_ra);
        EXPECT_EQ(out.v0, ended ? 21 : 20);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        EXPECT_EQ(out.calls[0].f14, 0.5f);
        EXPECT_EQ(out.calls[0].a2, bits(float_at(0x12D00)));
        EXPECT_EQ(out.calls[0].a3, bits(float_at(0x12D04)));
        const float stack[12] = {float_at(0x12D08), float_at(0x12D00), float_at(0x12D04), float_at(0x12D08),
                                 float_at(0x12D0C), float_at(0x12D10), float_at(0x12D14), float_at(0x12D0C),
                                 float_at(0x12D18), float_at(0x12D1C), float_at(0x12D20), 50.5f};
        for (int w = 0; w < 12; ++w) EXPECT_EQ(stack_word(0, w), bits(stack[w])) << w;
    }
}

}  // namespace
}  // namespace section84
