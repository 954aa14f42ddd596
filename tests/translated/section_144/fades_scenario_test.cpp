// Section 144's camera, pulse and fade handlers played through the runtime's
// own track step, timeline and frame counters: the camera machine sets its
// first shot and its second at 12.3 s; the light machine starts the ambient
// pulse once track 1 is at 2 and steps it with the two blinkers every frame;
// the line machine moves the level 1 body over 30 frames of counter (4, 0);
// the fade machine starts counter (4, 2) at 1.3 s, fades actor 24 to half
// over 90 frames, saves the level 3 body's x and then fades it out over 180
// frames while the body sinks and jitters. The states between them go on to
// the next; the last ones hold.
#include <gtest/gtest.h>

#include "section144_fixture.h"
#include "testbench/event_pass_states.h"
#include "testbench/event_runtime_stepper.h"
#include "velquora/event_overlay/arithmetic.h"

namespace section144 {
namespace {

namespace ef = testbench::event_family;
namespace eo = velquora::event_overlay;

class FadesScenario : public Section144Actions {
protected:
    void TearDown() override {
        pass.clear();
        Section144Actions::TearDown();
    }
    testbench::PassStates pass;
};

TEST_F(FadesScenario, ShotsPulseLineMoveAndFadesRunOnTheTimeline) {
    constexpr uint32_t frame_number = 0x801D8DA8;
    build_event_records(3, 12);
    set_up_camera();
    call(s60::reset_event_frame_counters_address);
    mem.write_u32(frame_number, 0);
    const uint32_t colour = s60::event_actor24_set_part_colour_address;
    for (uint32_t a : {colour, s60::set_event_ambient_color_address, s285::set_camera_scalar_address,
                       s285::set_effect_list_param_address})
        record_once(a);
    const uint32_t k1 = ef::actor_record(0), k3 = ef::actor_record(2);
    mem.write_f32(k3 + 4, -8.25f);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    const size_t camera = stepper.add(6, pass.table(3, {{0, 0x801E1BE0}, {1, 0x801E1C6C}}));
    const size_t lights = stepper.add(5, pass.table(4, {{1, 0x801E3F3C}, {3, 0x801E3F98}}));
    const uint32_t start_line = pass.doing([](uint8_t* r, zephr_context* c) {
        testbench::call_guest(r, c, s60::start_event_frame_counter_address, {uint32_t{4}, uint32_t{0}});
    }, 16);
    const size_t line = stepper.add(5, pass.table(18, {{15, start_line}, {16, 0x801E4774}}));
    const size_t fade = stepper.add(5, pass.table(7, {{3, 0x801E6790}, {4, 0x801E67E4}, {5, 0x801E691C}}));
    world->set_state(1, 0, 2);

    int second_shot = -1, counter_started = -1, half = -1, out = -1, line_done = -1;
    uint32_t last_alpha = 0x100, alpha_at_half = 0x100;
    std::vector<uint32_t> ambient;
    for (int frame = 0; frame < 400; ++frame) {
        ASSERT_TRUE(stepper.frame()) << frame;
        mem.write_u32(frame_number, mem.u32(frame_number) + 1);
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s285::set_camera_scalar_address && frame > 0) second_shot = frame;
            if (c.address == colour) last_alpha = c.a0;
            if (c.address == s60::set_event_ambient_color_address) ambient = {c.a0, c.a1, c.a2};
        }
        for (uint32_t s : world->sounds())
            if (s == 530) counter_started = frame;
        world->clear_log();
        if (half < 0 && world->state(5, fade) == 5) {
            half = frame;
            alpha_at_half = last_alpha;
        }
        if (out < 0 && world->state(5, fade) == 6) out = frame;
        if (line_done < 0 && world->state(5, line) == 17) line_done = frame;
    }
    // Frame f runs at f x 33,333 us.
    EXPECT_EQ(second_shot, 370) << "12.3 s";
    EXPECT_EQ(world->state(6, camera), 2);
    EXPECT_EQ(counter_started, 40) << "1,299,999 us";
    EXPECT_EQ(half, 40 + 90);
    EXPECT_EQ(alpha_at_half, 127u);
    EXPECT_EQ(mem.f32(0x801E9990), -8.25f) << "the x saved when the half fade ends";
    EXPECT_EQ(out, 40 + 90 + 180) << "counted from the restart";
    EXPECT_EQ(last_alpha, 0u);
    EXPECT_EQ(mem.f32(k3 + 4), 5120.0f);
    EXPECT_EQ(mem.f32(k3 + 8), -5.0f);
    EXPECT_EQ(line_done, 15 + 30);
    EXPECT_EQ(mem.f32(k1 + 0xC), float_at(0x801E9954) * 1.0f + -113.0f);
    // 397 pulse steps from frame 3: the 25th of a 62-step cycle, rising at c = 24.
    const float t = 24.0f / 30.0f;
    EXPECT_EQ(world->state(5, lights), 3);
    EXPECT_EQ(ambient, (std::vector<uint32_t>{eo::byte_conversion(t * 215.0f + 40.0f),
                                              eo::byte_conversion(t * -40.0f + 40.0f),
                                              eo::byte_conversion(t * -40.0f + 40.0f)}));
}

}  // namespace
}  // namespace section144
