// Section 84's opening camera states written by hand: the set-up states of
// the opening and of the camera machine, the slot-0 actor's entrance at 12 s
// and the shot that holds the actor's object while it runs.
#include <gtest/gtest.h>

#include <vector>

#include "section84_fixture.h"
#include "velquora/game_globals.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

// The slot-0 actor: chain task 1 below the track-4 task, its object and kind record.
constexpr uint32_t root = 0x80660000, task1 = 0x80660100, object = 0x80660200, record = 0x80660300;
constexpr uint32_t sentinel = 0x5E5E5E5E;

class OpeningCamera84 : public Section84Test {
protected:
    void SetUp() override {
        Section84Test::SetUp();
        world->record(285, s285::set_shot_global_float_address);
        world->record(60, s60::set_event_effect_scaling_address);
        mem.write_u32(g::actor_layer_task, root);
        mem.write_u32(root + 8, task1);
        mem.write_u32(task1 + 0x24, object);
        mem.write_u32(object + 0x2C, record);
        for (uint32_t o = 4; o < 0x10; o += 4) mem.write_u32(record + o, sentinel);
    }
    std::vector<uint32_t> position() const { return {mem.u32(record + 4), mem.u32(record + 8), mem.u32(record + 0xC)}; }
    const std::vector<testbench::GuestRange> position_words{{record + 4, 12}};
};

// Both set-up states set the shot float 5.0 and their scalar on every call;
// the clock at 0 holds from the first step, so each also starts the shot
// timer (the opening after sound 119) and returns 1.
TEST_F(OpeningCamera84, TheSetUpStatesSetFloatAndScalarThenStartTheShotOnTheClockAtZero) {
    const struct {
        uint32_t address;
        uint32_t scalar;
        bool sound;
    } states[] = {{0x801E1BE0, 0x12910, true}, {0x801E8C00, 0x12C68, false}};
    for (const auto& st : states) {
        for (uint64_t clock : {uint64_t{0}, uint64_t{40'000'000}}) {
            world->set_clock_us(clock);
            const HandlerOutcome out = run_handler(st.address, 24);
            EXPECT_EQ(out.v0, 1) << std::hex << st.address;
            std::vector<uint32_t> expected{s285::set_shot_global_float_address, s285::set_camera_scalar_address,
                                           s60::event_clock_reached_us_address};
            if (st.sound) expected.push_back(s285::play_event_sound_address);
            expected.push_back(s285::start_shot_timer_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << st.address;
            EXPECT_EQ(out.calls[0].f12, 5.0f);
            EXPECT_EQ(out.calls[1].f12, float_at(st.scalar)) << std::hex << st.address;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{0, 0}));
            if (st.sound) {
                EXPECT_EQ(out.calls[3].a0, 119u);
            }
        }
    }
}

// At 11,999,999 us nothing; at 12,000,000 us the object to (+0x12B4C, 0.0,
// +0x12B50), post (0, 0x03480031, 0, 1, 1.0), the camera, effect b's scaling
// about (x + +0x12B60, z) with 0.8 (0x3F4CCCCD) in a2, the shot timer, 56.
TEST_F(OpeningCamera84, TheEntranceAtTwelveSecondsPlacesPostsSetsTheCameraAndTheScalingCentre) {
    world->set_clock_us(11'999'999);
    HandlerOutcome out = run_handler(0x801E33A4, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 55);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(position(), (std::vector<uint32_t>{sentinel, sentinel, sentinel}));

    world->set_clock_us(12'000'000);
    out = run_handler(0x801E33A4, 32, position_words, 0x1C);
    EXPECT_EQ(out.v0, 56);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_motion_address,
                                     s285::set_camera_eye_address, s285::set_camera_target_address,
                                     s60::set_event_effect_scaling_address, s285::start_shot_timer_address}));
    EXPECT_EQ(out.calls[0].a1, 12'000'000u);
    EXPECT_EQ(position(), (std::vector<uint32_t>{bits(float_at(0x12B4C)), bits(0.0f), bits(float_at(0x12B50))}));
    const testbench::ServiceCall& post = out.calls[1];
    EXPECT_EQ((std::vector<uint32_t>{post.a0, post.a1, post.a2, post.a3}), (std::vector<uint32_t>{0, 0x03480031, 0, 1}));
    EXPECT_EQ(stack_word(1, 0), bits(1.0f));
    EXPECT_EQ((std::vector<float>{out.calls[2].f12, out.calls[2].f14}), (std::vector<float>{float_at(0x12B54), float_at(0x12B58)}));
    EXPECT_EQ(out.calls[2].a2, bits(-14.5f));
    EXPECT_EQ((std::vector<float>{out.calls[3].f12, out.calls[3].f14}), (std::vector<float>{-4.5f, float_at(0x12B5C)}));
    EXPECT_EQ(out.calls[3].a2, bits(-52.5f));
    EXPECT_EQ(out.calls[4].f12, float_at(0x12B4C) + float_at(0x12B60));
    EXPECT_EQ(out.calls[4].f14, float_at(0x12B50));
    EXPECT_EQ(out.calls[4].a2, 0x3F4CCCCDu);
}

// The shot 0.0 to 0.5 s: at every call before its end the object is held at
// (0.0, 0.0, +0x12B7C) and 56 returned; in the call that ends it the object
// is left, the scalar +0x12B78 set and the shot timer restarted, 57.
TEST_F(OpeningCamera84, TheHoldingShotWritesTheObjectOnEveryCallButTheEndingOne) {
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    HandlerOutcome out = run_handler(0x801E34CC, 64, position_words, 0x3C);
    EXPECT_EQ(out.v0, 56);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
    EXPECT_EQ(position(), (std::vector<uint32_t>{bits(0.0f), bits(0.0f), bits(float_at(0x12B7C))}));
    const testbench::ServiceCall& shot = out.calls[0];
    EXPECT_EQ((std::vector<float>{shot.f12, shot.f14}), (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ((std::vector<uint32_t>{shot.a2, shot.a3}), (std::vector<uint32_t>{bits(29.9f), bits(-6.2f)}));
    const float stack[10] = {-14.5f, float_at(0x12B64), float_at(0x12B68), float_at(0x12B6C), -4.5f,
                             float_at(0x12B70), -52.5f, float_at(0x12B74), 17.0f, -52.0f};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), bits(stack[w])) << w;

    for (uint32_t o = 4; o < 0x10; o += 4) mem.write_u32(record + o, sentinel);
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    out = run_handler(0x801E34CC, 64, {}, 0x3C);
    EXPECT_EQ(out.v0, 57);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_address,
                                                                 s285::set_camera_scalar_address, s285::start_shot_timer_address}));
    EXPECT_EQ(out.calls[1].f12, float_at(0x12B78));
    EXPECT_EQ(position(), (std::vector<uint32_t>{sentinel, sentinel, sentinel}));
}

}  // namespace
}  // namespace section84
