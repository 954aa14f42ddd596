// Section 141's second-half handlers with their expected values: the
// counted motion delay, the saving of C2's position with the generator reset
// and the jitter around it.
#include <gtest/gtest.h>

#include "section141_fixture.h"

namespace section141 {
namespace {

using testbench::EventCast;

constexpr uint32_t motion_delay = 0x801E583C, saved = 0x801E5A80, random_state = 0x801DA610;
constexpr uint32_t multiplier = 1566083941u;

// The state whose successor under state * multiplier + 1 is `next`.
uint32_t state_before(uint32_t next) {
    uint32_t inverse = multiplier;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - multiplier * inverse;
    return (next - 1u) * inverse;
}

class ActorHandlers : public Section141Test {};

TEST_F(ActorHandlers, MotionDelayPostsWhenTheCounterIsPastThirty) {
    for (int32_t w : {0, 29, 30}) {
        mem.write_u32(motion_delay, static_cast<uint32_t>(w));
        const HandlerOutcome out = run_handler(0x801E3F80, 32, {{motion_delay, 4}}, 0x1C);
        EXPECT_EQ(out.v0, 5) << w;
        EXPECT_EQ(mem.s32(motion_delay), w + 1);
        EXPECT_TRUE(out.calls.empty());
    }
    mem.write_u32(motion_delay, 31);
    const HandlerOutcome out = run_handler(0x801E3F80, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(mem.u32(motion_delay), 31u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{0, 0x4100044, 0, 0}));
    EXPECT_EQ(stack_word(0, 0), bits(5.0f));

    // Cleared at 8.3 s, the motion is posted on the 32nd call.
    mem.write_u32(motion_delay, 0);
    int posted_on = 0;
    for (int n = 1; n <= 40 && posted_on == 0; ++n)
        if (run_handler(0x801E3F80, 32, {{motion_delay, 4}}, 0x1C).v0 == 6) posted_on = n;
    EXPECT_EQ(posted_on, 32);
}

TEST_F(ActorHandlers, PositionIsSavedWithTheGeneratorResetAndJitteredAroundItsX) {
    const uint32_t kind = EventCast::kind(2);
    const float position[3] = {12.25f, -3.5f, 40.0f};
    for (uint32_t i = 0; i < 3; ++i) mem.write_f32(kind + 4 + 4 * i, position[i]);
    mem.write_u32(random_state, 0x12345678);
    for (uint32_t i = 0; i < 3; ++i) mem.write_u32(saved + 4 * i, 0xDEAD0000u + i);
    call(0x801E4210);
    EXPECT_EQ(mem.u32(random_state), 1u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(saved + 4 * i), position[i]) << i;

    // The first jitter steps after the reset.
    uint32_t state = 1;
    for (int step = 0; step < 4; ++step) {
        state = state * multiplier + 1;
        const float r = static_cast<float>(state >> 24) / 255.0f;
        call(0x801E4284);
        EXPECT_EQ(mem.f32(kind + 4), position[0] + (r - 0.5f)) << step;
        EXPECT_EQ(mem.f32(kind + 8), position[1]);
        EXPECT_EQ(mem.f32(kind + 0xC), position[2]);
    }
    // A generator byte of 0 and of 255: the ends of the jitter.
    for (const auto& [top, offset] : {std::pair{0x00u, -0.5f}, std::pair{0xFFu, 0.5f}}) {
        mem.write_u32(random_state, state_before((top << 24) | 0x00ABCDEFu));
        call(0x801E4284);
        EXPECT_EQ(mem.f32(kind + 4), 12.25f + offset) << top;
    }
}

}  // namespace
}  // namespace section141
