// Section 84's shot pair on the shot-phase word +0x10E78: the gate that
// clears the word and restarts the shot timer, and the two shots the word
// orders, on recording stand-ins and then on section 285's own camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "zephr/func.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

constexpr uint32_t phase_word = at(0x10E78);

class ShotPair84 : public Section84Test {};

// Below state 55 of track 7 33 and the waits not asked; at 55 with the
// waits unmet 33; met: word 0, sound 535, the shot timer, 34.
TEST_F(ShotPair84, TheGateClearsThePhaseWordPlaysItsSoundAndRestartsTheTimerOnceTrackSevenAndTheWaitsAllow) {
    const uint32_t get = s60::get_event_track_address, waits = s60::event_waits_satisfied_address;
    const struct {
        int32_t state;
        bool armed;
        int32_t v0;
        std::vector<uint32_t> calls;
    } cases[] = {
        {54, true, 33, {get}},
        {-1, true, 33, {get}},
        {55, false, 33, {get, waits}},
        {55, true, 34, {get, waits, s285::play_event_sound_address, s285::start_shot_timer_address}},
        {56, true, 34, {get, waits, s285::play_event_sound_address, s285::start_shot_timer_address}},
    };
    for (const auto& c : cases) {
        world->set_state(7, 0, c.state);
        world->arm({});
        if (c.armed) world->arm({{7, 0, static_cast<uint32_t>(c.state)}});
        mem.write_u32(phase_word, 7);
        std::vector<testbench::GuestRange> allowed = below(24);  // the world's services' frames
        allowed.push_back({phase_word, 4});
        const HandlerOutcome out = run_handler(0x801E2760, 24, allowed);
        const std::string at_case = "state " + std::to_string(c.state) + (c.armed ? " armed" : "");
        EXPECT_EQ(out.v0, c.v0) << at_case;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << at_case;
        EXPECT_EQ(out.calls[0].a0, 7u) << at_case;
        EXPECT_EQ(mem.u32(phase_word), c.v0 == 34 ? 0u : 7u) << at_case;
        if (c.v0 == 34) {
            EXPECT_EQ(out.calls[2].a0, 535u) << at_case;
        }
    }
}

// By the word: 0 the first shot, its end restarting the timer and moving
// the word to 1 with 34; 1 the second shot, 35 at its end and no restart;
// any other word 34 with no call and no write.
TEST_F(ShotPair84, TheShotsFollowThePhaseWordAndAnUnknownWordDoesNothing) {
    const uint32_t shot = s285::interpolate_camera_shot_address;
    const struct {
        uint32_t word;
        int32_t ended;
        int32_t v0;
        uint32_t word_after;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0, 0, 34, 0, {shot}},
        {0, 1, 34, 1, {shot, s285::start_shot_timer_address}},
        {1, 0, 34, 1, {shot}},
        {1, 1, 35, 1, {shot}},
        {2, 1, 34, 2, {}},
        {0x80000000u, 1, 34, 0x80000000u, {}},
        {0xFFFFFFFFu, 1, 34, 0xFFFFFFFFu, {}},
    };
    for (const auto& c : cases) {
        world->set_answer(shot, c.ended);
        mem.write_u32(phase_word, c.word);
        const HandlerOutcome out =
            run_handler(0x801E27C8, eo::shot_interpolation_frame_size, {{phase_word, 4}}, eo::shot_interpolation_frame_ra);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.word << " ended " << c.ended;
        EXPECT_EQ(mem.u32(phase_word), c.word_after) << std::hex << c.word;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.word << " ended " << c.ended;
    }
    // The two shots' numbers.
    world->set_answer(shot, 0);
    const struct {
        uint32_t word;
        float end, eye_x, eye_y;
        std::vector<float> stack;
    } shots[] = {
        {0, float_at(0x129F8), 17.8f, 47.5f,
         {float_at(0x129FC), float_at(0x12A00), float_at(0x12A04), -68.0f, 1.0f, float_at(0x12A08), -51.5f,
          float_at(0x12A0C), float_at(0x12A10), float_at(0x12A14)}},
        {1, 1.0f, 5.0f, 25.5f,
         {float_at(0x12A18), float_at(0x12A1C), float_at(0x12A20), float_at(0x12A24), float_at(0x12A28), float_at(0x12A2C),
          float_at(0x12A30), float_at(0x12A34), float_at(0x12A38), float_at(0x12A3C)}},
    };
    for (const auto& s : shots) {
        mem.write_u32(phase_word, s.word);
        const HandlerOutcome out =
            run_handler(0x801E27C8, eo::shot_interpolation_frame_size, {{phase_word, 4}}, eo::shot_interpolation_frame_ra);
        ASSERT_EQ(out.calls.size(), 1u);
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        EXPECT_EQ(out.calls[0].f14, s.end);
        EXPECT_EQ(out.calls[0].a2, bits(s.eye_x));
        EXPECT_EQ(out.calls[0].a3, bits(s.eye_y));
        for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), bits(s.stack[w])) << s.word << " word " << w;
    }
}

class LiveShotPair84 : public Section84Test {
protected:
    static constexpr uint32_t camera_object = 0x80710000, camera_record = 0x80710100;
    std::vector<uint32_t> live_services() const override { return live_camera_services(); }
    void SetUp() override {
        Section84Test::SetUp();
        set_up_live_camera(camera_object, camera_record);
    }
    std::vector<float> eye() const {
        return {mem.f32(camera_record + 0x30), mem.f32(camera_record + 0x34), mem.f32(camera_record + 0x38)};
    }
};

// On section 285's camera and shot timer: the frame on which the first shot
// ends gives 34 and leaves the camera where the frame before put it; the
// restarted timer makes the second shot start at 0.0 s, the eye at its start
// point on a call at the same time; 35 once its second has run.
TEST_F(LiveShotPair84, TheSecondShotStartsAtZeroOfTheTimerRestartedAsTheFirstEnds) {
    mem.write_f32(at(0x129F8), 0.5f);  // the first shot's end time
    world->set_state(7, 0, 55);
    world->arm({{7, 0, 55}});
    world->set_clock_us(1'000'000);
    const auto call = [&](uint32_t address) {
        zephr::get_function(address)(rdram(), &ctx);
        return static_cast<int32_t>(ctx.r2);
    };
    ASSERT_EQ(call(0x801E2760), 34);
    EXPECT_EQ(mem.u32(phase_word), 0u);
    int frames = 0;
    while (mem.u32(phase_word) == 0) {
        ASSERT_LT(++frames, 20);
        world->advance_clock_us(100'000);
        const std::vector<float> eye_before = eye();
        EXPECT_EQ(call(0x801E27C8), 34);
        if (mem.u32(phase_word) == 1) {
            EXPECT_EQ(eye(), eye_before) << "the ending frame leaves the camera";
        }
    }
    EXPECT_EQ(frames, 5) << "0.5 s of 0.1 s frames";
    EXPECT_EQ(call(0x801E27C8), 34);
    EXPECT_EQ(eye(), (std::vector<float>{5.0f, 25.5f, float_at(0x12A18)})) << "0.0 s into the restarted timer";
    world->advance_clock_us(1'000'000);
    EXPECT_EQ(call(0x801E27C8), 35);
    EXPECT_EQ(mem.u32(phase_word), 1u);
}

}  // namespace
}  // namespace section84
