// Section 138 played through the runtime's own track step: the light machine
// steps both blinkers and the red ambient pulse every frame while the end
// machine waits for 50.3 s and a screen with no fade running, then starts
// the fade to black with its sound and parks.
#include <gtest/gtest.h>

#include "section138_fixture.h"
#include "testbench/event_runtime_stepper.h"

namespace section138 {
namespace {

class Scenario : public Section138Actions {};

TEST_F(Scenario, LightsPulseUntilTheFadeToBlackAtFiftyPointThreeSeconds) {
    build_event_records(4, 12);
    call(0x801C0FA8);  // the runtime frees its counters as an event starts
    mem.write_u32(0x801E72EC, 0);
    mem.write_u32(0x801E72F0, 1);
    mem.write_u8(0x801BBD54, 0);
    for (uint32_t f : {blink_a_step, blink_b_step, s60::set_event_ambient_color_address,
                       s285::start_event_screen_fade_address})
        record_once(f);

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, 0x80740000);
    stepper.add(5, {0, 0, 0, 0, 0x801E444C});
    stepper.add(5, {0, 0, 0, 0, 0, 0, 0x801E6884, 0x801E5C14});
    world->set_state(5, 0, 4);
    world->set_state(5, 1, 6);

    constexpr int frames = 1520;
    int fade_frame = -1, blinks = 0, pulses = 0;
    uint64_t fade_clock = 0;
    std::vector<uint32_t> last_colour, sounds;
    for (int frame = 0; frame < frames; ++frame) {
        const uint64_t clock = world->clock_us();
        ASSERT_TRUE(stepper.frame()) << frame;
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == blink_a_step || c.address == blink_b_step) ++blinks;
            if (c.address == s60::set_event_ambient_color_address) ++pulses, last_colour = {c.a0, c.a1, c.a2};
            if (c.address == s285::start_event_screen_fade_address) {
                EXPECT_EQ(fade_frame, -1) << "one fade";
                fade_frame = frame, fade_clock = clock;
            }
        }
        sounds.insert(sounds.end(), world->sounds().begin(), world->sounds().end());
        world->clear_log();
    }
    EXPECT_GE(fade_clock, 50299999u);
    EXPECT_LT(fade_clock, 50299999u + 33334u) << "the first frame that reaches 50.3 s";
    EXPECT_EQ(sounds, std::vector<uint32_t>{10});
    EXPECT_EQ(world->state(5, 1), 7);
    EXPECT_EQ(world->state(5, 0), 4);
    EXPECT_EQ(blinks, 2 * frames);
    EXPECT_EQ(pulses, frames);
    // 1520 pulse steps: 49 flips (rising again after an odd count is falling)
    // and counter 1520 - 49 * 31 = 1; the last call used c = 0 falling: (255, 0, 0).
    EXPECT_EQ(mem.u32(0x801E72EC), 1u);
    EXPECT_EQ(mem.u32(0x801E72F0), 0u);
    EXPECT_EQ(last_colour, (std::vector<uint32_t>{255, 0, 0}));
}

}  // namespace
}  // namespace section138
