// Section 141's opening handlers played through the runtime's own track step,
// timeline and frame counters: the camera machine starts the shot timer,
// moves the camera until the move ends, holds the fixed shot from 8.3 s and
// restarts the timer at 10.3 s; the effect machine runs its 33 steps; the
// growth machine grows object 9 for 30 frames and hides it; the pulse machine
// starts the three pulses once track 1 is at 2 and steps them every frame;
// the jitter machine saves C2's position at 10.3 s and jitters it until
// 11.3 s. The states between them go on to the next; the last ones hold.
#include <gtest/gtest.h>

#include "section141_fixture.h"
#include "testbench/event_pass_states.h"
#include "testbench/event_runtime_stepper.h"
#include "velquora/event_overlay/arithmetic.h"

namespace section141 {
namespace {

namespace ef = testbench::event_family;
namespace eo = velquora::event_overlay;

class OpeningScenario : public Section141Actions {
protected:
    void TearDown() override {
        pass.clear();
        Section141Actions::TearDown();
    }
    testbench::PassStates pass;
};

TEST_F(OpeningScenario, CameraEffectsGrowthPulsesAndJitterRunOnTheTimeline) {
    constexpr uint32_t frame_number = 0x801D8DA8, effect_step = 0x801E57E8;
    build_event_records(3, 12);
    set_up_camera();
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    mem.write_u32(frame_number, 0);
    mem.write_u32(effect_step, 0);
    const uint32_t spawn = s60::spawn_event_effect_g_801C81F0_address, move = s285::interpolate_camera_shot_scalar_address;
    for (uint32_t a : {spawn, move, s285::set_camera_scalar_address, s285::start_shot_timer_b_address,
                       s60::set_event_ambient_color_address, s60::post_actor_motion_address,
                       s60::event_actor23_set_part_colour_address})
        record_once(a);
    const uint32_t body = ef::actor_record(1);  // C2's first object
    mem.write_f32(body + 4, 20.0f);
    mem.write_f32(body + 8, 1.5f);
    const auto object = [&](uint32_t k) { return mem.u32(mem.u32(0x8038D8D0) + 4 * k); };
    const uint32_t object9 = object(9), record9 = mem.u32(object9 + 0x30);
    mem.write_u8(object9 + 0x22, 1);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    const size_t camera = stepper.add(5, pass.table(4, {{0, 0x801E1BE0}, {1, 0x801E1C44}, {2, 0x801E1D00}}));
    const size_t effects = stepper.add(5, pass.table(4, {{2, 0x801E2CFC}}));
    const uint32_t start_growth = pass.doing([](uint8_t* r, zephr_context* c) {
        testbench::call_guest(r, c, s60::start_event_frame_counter_address, {uint32_t{3}, uint32_t{0}});
    }, 4);
    const size_t growth = stepper.add(5, pass.table(6, {{3, start_growth}, {4, 0x801E2B54}}));
    const size_t pulses = stepper.add(6, pass.table(3, {{1, 0x801E3C98}, {2, 0x801E3CF4}}));
    const size_t jitter = stepper.add(6, pass.table(6, {{3, 0x801E42D8}, {4, 0x801E4358}}));
    world->set_state(1, 0, 2);

    int move_calls = 0, first_shot = -1, last_shot = -1, restart = -1, last_spawn = -1, effects_done = -1;
    int growth_done = -1, saved = -1, jitter_done = -1;
    size_t spawns = 0;
    std::vector<uint32_t> ambient;
    for (int frame = 0; frame < 350; ++frame) {
        if (frame == 50) world->set_answer(move, 1);
        ASSERT_TRUE(stepper.frame()) << frame;
        mem.write_u32(frame_number, mem.u32(frame_number) + 1);
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == move) ++move_calls;
            if (c.address == s285::set_camera_scalar_address) {
                if (first_shot < 0) first_shot = frame;
                last_shot = frame;
            }
            if (c.address == s285::start_shot_timer_b_address && frame > 0) restart = frame;
            if (c.address == spawn) {
                ++spawns;
                last_spawn = frame;
            }
            if (c.address == s60::set_event_ambient_color_address) ambient = {c.a0, c.a1, c.a2};
            if (c.address == s60::post_actor_motion_address && c.a1 == 0x01B80046) saved = frame;
        }
        world->clear_log();
        if (effects_done < 0 && world->state(5, effects) == 3) effects_done = frame;
        if (growth_done < 0 && world->state(5, growth) == 5) growth_done = frame;
        if (jitter_done < 0 && world->state(6, jitter) == 5) jitter_done = frame;
    }
    // Frame f runs at f x 33,333 us.
    EXPECT_EQ(move_calls, 50 - 1 + 1) << "from frame 1 to the frame the move ends";
    EXPECT_EQ(first_shot, 250) << "8.3 s";
    EXPECT_EQ(last_shot, 309);
    EXPECT_EQ(restart, 310) << "10.3 s";
    EXPECT_EQ(world->state(5, camera), 3);
    EXPECT_EQ(spawns, 19u);
    EXPECT_EQ(last_spawn, 2 + 32);
    EXPECT_EQ(effects_done, 2 + 33);
    EXPECT_EQ(mem.u32(effect_step), 34u);
    EXPECT_EQ(growth_done, 3 + 30) << "30 frames after the counter starts on frame 3";
    EXPECT_EQ(mem.f32(record9 + 0x18), 30.0f);
    EXPECT_EQ(mem.f32(record9 + 0x1C), 30.0f);
    EXPECT_EQ(mem.u8(object9 + 0x22), 0u);

    // 348 pulse steps from frame 2: the 38th step of a 62-step cycle, falling at c = 6.
    const float t = 6.0f / 30.0f;
    EXPECT_EQ(ambient, (std::vector<uint32_t>{eo::byte_conversion(t * -215.0f + 255.0f),
                                              eo::byte_conversion(t * 40.0f), eo::byte_conversion(t * 40.0f)}));
    EXPECT_EQ(mem.u8(mem.u32(object(6) + 0x30) + 0x4B), eo::byte_conversion(t * -255.0f + 255.0f));

    EXPECT_EQ(world->state(6, pulses), 2);
    EXPECT_EQ(saved, 310);
    EXPECT_EQ(jitter_done, 340) << "11.3 s";
    EXPECT_EQ(mem.f32(0x801E5A80), 20.0f);
    uint32_t state = 1;
    for (int step = 0; step < 29; ++step) state = state * 1566083941u + 1u;  // frames 311 to 339
    EXPECT_EQ(mem.f32(body + 4), 20.0f + (static_cast<float>(state >> 24) / 255.0f - 0.5f));
    EXPECT_EQ(mem.f32(body + 8), 1.5f);
}

}  // namespace
}  // namespace section141
