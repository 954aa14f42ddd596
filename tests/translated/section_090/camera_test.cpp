// Section 90's camera machine with the module's own numbers: the two
// scalar shots that show the effect pair on every call, the clock waits'
// call orders (state 6's eye, target, scalar, restart, placement and
// motion), the shot of state 12 that ends without a restart and the effect
// pair's start at the end of state 18.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "section90_fixture.h"
#include "velquora/game_globals.h"

namespace section90 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class Camera90 : public Section90Test {};

// States 23 and 26: set_effect_pair_visible(1), then the scalar shot with
// its sixteen values; the own state while it runs, and on the call that
// ends it the visible call first as well, the scalar timer's restart and
// the next state.
TEST_F(Camera90, TheEffectPairIsShownOnEveryCallOfStatesTwentyThreeAndTwentySix) {
    const uint32_t shot = s285::interpolate_camera_shot_scalar_address, visible = s60::set_effect_pair_visible_address;
    const struct {
        uint32_t address;
        int32_t own;
        float start, end;
        std::vector<float> rest;  // a2, a3 and the twelve stack words
    } cases[] = {
        {0x801E2F84, 23, 0.0f, float_at(0x6FC0),
         {2.0f, 5.5f, float_at(0x6FB8), float_at(0x6FC4), 5.5f, float_at(0x6FB8), float_at(0x6FC8), float_at(0x6FBC),
          float_at(0x6FCC), -1.0f, float_at(0x6FBC), 980.0f, 7.0f, float_at(0x6FD0)}},
        {0x801E3234, 26, 0.0f, float_at(0x7020),
         {0.0f, 9.9f, float_at(0x7018), float_at(0x7024), float_at(0x7028), float_at(0x7018), float_at(0x702C), 13.5f,
          float_at(0x701C), float_at(0x7030), 14.0f, float_at(0x701C), 41.0f, 20.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        for (const int32_t done : {0, 1}) {
            world->set_answer(shot, done);
            // The shot's own 72-byte frame lies below the handler's.
            const HandlerOutcome out = run_handler(c.address, 24, with_service_frames_below({{sp() - 96, 72}}, 96));
            EXPECT_EQ(out.v0, c.own + done);
            std::vector<uint32_t> expected{visible, shot};
            if (done) expected.push_back(s285::start_shot_timer_b_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << done;
            EXPECT_EQ(out.calls[0].a0, 1u);
            EXPECT_EQ((std::vector<float>{out.calls[1].f12, out.calls[1].f14}), (std::vector<float>{c.start, c.end}));
            std::vector<uint32_t> words{out.calls[1].a2, out.calls[1].a3};
            for (int i = 0; i < 12; ++i) words.push_back(stack_word(1, i));
            std::vector<uint32_t> want;
            for (float f : c.rest) want.push_back(bits(f));
            EXPECT_EQ(words, want);
        }
    }
}

// The ends of states 6, 12 and 18 in their order, with the values that tell
// them apart.
TEST_F(Camera90, ClockWaitsAndShotEndsMakeTheirCallsInOrder) {
    // Actor 1's model object for state 6's placement.
    constexpr uint32_t root = 0x80670000, task = 0x80670100, object = 0x80670200, record = 0x80670300;
    mem.write_u32(velquora::globals::actor_layer_task, root);
    mem.write_u32(root + 8, task);
    mem.write_u32(task + 0x24, object);
    mem.write_u32(object + 0x2C, record);

    world->set_clock_us(15'300'000);
    HandlerOutcome out = run_handler(0x801E2098, 32, with_service_frames_below({{record + 4, 12}, {record + 0x12, 2}}, 32), 0x1C);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address, s285::set_camera_scalar_address,
                                     s285::start_shot_timer_address, s60::post_actor_motion_address}));
    EXPECT_EQ(out.calls[0].a1, 15'300'000u);
    EXPECT_EQ(out.calls[1].a2, bits(81.5f));
    EXPECT_EQ(out.calls[2].a2, bits(0.0f));
    EXPECT_EQ(out.calls[3].f12, float_at(0x6D94));
    EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
              (std::vector<float>{float_at(0x6D98), float_at(0x6D9C), float_at(0x6DA0)}));
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[5].a0, out.calls[5].a1}), (std::vector<uint32_t>{0, 0x03480055}));
    world->set_clock_us(15'299'999);
    EXPECT_EQ(run_handler(0x801E2098, 32, with_service_frames_below({}, 32), 0x1C).v0, 6);

    // State 12's end: the set-up and actor 20's motion, no restart.
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    out = run_handler(0x801E2648, 64, with_service_frames_below({}, 64), 0x3C);
    EXPECT_EQ(out.v0, 13);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::interpolate_camera_shot_address, s285::set_camera_scalar_address,
                                     s285::set_camera_eye_address, s285::set_camera_target_address,
                                     s60::post_actor_motion_address}));
    EXPECT_EQ(out.calls[1].f12, float_at(0x6E64));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a0, out.calls[4].a1}), (std::vector<uint32_t>{1, 0x03480083}));

    // State 18's end: the scalar timer's restart, the effect pair started and shown.
    out = run_handler(0x801E2AF4, 64, with_service_frames_below({}, 64), 0x3C);
    EXPECT_EQ(out.v0, 19);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::interpolate_camera_shot_address, s285::start_shot_timer_b_address,
                                     s60::spawn_event_effect_pair_address, s60::set_effect_pair_visible_address}));
    EXPECT_EQ(out.calls[3].a0, 1u);
}

}  // namespace
}  // namespace section90
