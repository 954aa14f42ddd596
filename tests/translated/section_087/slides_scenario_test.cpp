// Section 87's sliding objects played frame by frame through the machine
// stepper on the event runtime's own keyed timers: each slide follows its
// timer until its end time and then keeps its machine's next state, the
// object holding the last position stored (the first slide) or its end
// position (the second).
#include <gtest/gtest.h>

#include "section87_fixture.h"
#include "testbench/event_form_harness.h"

namespace section87 {
namespace {

namespace s60 = velquora::section_60;
using testbench::EventCast;
using testbench::MachineStepper;

class Slides87 : public testbench::EventFormHarness {
protected:
    Slides87() : EventFormHarness(section) {}
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);
        record_form_services();
        cast.build_objects(5);
    }
    void write_image() override { section87::write_image(mem); }
    // The first key half is fixed at 3, so timer_slot(3, key_b) names the same timer; it reads 0
    // once the timer is stopped.
    void start_timer(uint32_t key_b) { call(s60::start_event_timer_address, {3u, key_b}); }
};

TEST_F(Slides87, TheFirstSlideFollowsItsTimerUntilThreeSecondsAndThenHolds) {
    const uint32_t record = EventCast::record(1);
    MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    // The table is indexed by state: only state 2 runs the slide, and state 3 is the one it must
    // end in.
    stepper.add({5, 0, {0x801E33F4, 0x801E33F4, 0x801E34C4, 0x801E33F4}});
    world->set_state(5, 0, 2);
    // The clock is set before the timer starts and is not zero, so a slide measured from clock
    // zero would store wrong positions.
    world->set_clock_us(500'000);
    start_timer(1);
    float last_x = 0.0f, last_z = 0.0f;
    while (world->state(5, 0) == 2) {
        const uint64_t now = world->clock_us();
        ASSERT_TRUE(stepper.frame());
        ASSERT_LT(stepper.frames(), 100);
        // The end frame leaves before the position checks, so last_x and last_z keep the values of
        // the frame at 2.9 s, where frac is 2.4.
        if (world->state(5, 0) != 2) {
            EXPECT_EQ(now, 3'000'000u) << "the slide ends at 3 s";
            break;
        }
        const float frac = static_cast<float>(static_cast<double>(now - 500'000) / slide1_divisor / 0.5);
        EXPECT_EQ(mem.f32(record + 4), float_at(0x7928) + 10.5f * frac) << now;
        // Z is summed in double and rounded once, unlike x. At 0.7 s frac is 0.2 and the sum
        // 4194306.8 rounds to 4194307.0; a base first rounded to single, 4194304.5, would give
        // 4194306.5.
        EXPECT_EQ(mem.f32(record + 0xC), static_cast<float>(slide1_z_base + static_cast<double>(frac) * 10.5)) << now;
        last_x = mem.f32(record + 4);
        last_z = mem.f32(record + 0xC);
    }
    EXPECT_EQ(world->state(5, 0), 3);
    EXPECT_EQ(mem.f32(record + 4), last_x) << "not moved in the end frame";
    EXPECT_EQ(mem.f32(record + 0xC), last_z);
    EXPECT_EQ(world->timer_slot(3, 1), 0u) << "the timer is stopped";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(mem.f32(record + 4), last_x);
}

TEST_F(Slides87, TheSecondSlideEndsAtItsEndPositionAtTwelveAndAHalfSeconds) {
    const uint32_t record = EventCast::record(2);
    MachineStepper stepper(*world, rdram(), &ctx, 500'000);
    std::vector<uint32_t> table(11, 0x801E3A90);  // 10: held
    table[9] = 0x801E397C;
    stepper.add({6, 1, table});
    world->set_state(6, 1, 9);
    world->set_clock_us(0);
    start_timer(2);
    while (world->state(6, 1) == 9) {
        const uint64_t now = world->clock_us();
        ASSERT_TRUE(stepper.frame());
        ASSERT_LT(stepper.frames(), 40);
        if (world->state(6, 1) == 9) {
            // At 2 s frac is 1 and z is 290; the last moving frame, at 12 s, has frac 6 and z 340.
            const float frac = static_cast<float>(static_cast<double>(now) / slide2_divisor / 0.5);
            EXPECT_EQ(mem.f32(record + 0xC), 280.0f + 10.0f * frac) << now;
        } else {
            EXPECT_EQ(now, 12'500'000u);
        }
    }
    EXPECT_EQ(world->state(6, 1), 10);
    // The end position comes from two module floats, not from the formula, so the end frame must
    // store it itself.
    EXPECT_EQ(mem.f32(record + 4), float_at(0x7974));
    EXPECT_EQ(mem.f32(record + 0xC), float_at(0x7978));
    EXPECT_EQ(world->timer_slot(3, 2), 0u);
}

}  // namespace
}  // namespace section87
