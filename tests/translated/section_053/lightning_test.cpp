// The lightning flash: entered with its counter at 3, the brighten state adds
// 75 to the first environment byte on each of its four frames (0 -> 75, 150,
// 225 and, wrapping, 44), the darken state subtracts 75 on its four (225, 150,
// 75, 0), clears the byte and draws the next pause with rng_next(50).
#include <vector>

#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

class Scene53Lightning : public Scene53Test {};

TEST_F(Scene53Lightning, OneFlashRisesWrappingFallsAndDrawsTheNextPause) {
    more->rng.script_returns({}, 37);
    const uint32_t t = spawn(s53::scene53_lightning_brighten_address);
    mem.write_u16(t + 0x90, 3);
    set_env(0, 0);
    std::vector<int> seen;
    std::vector<uint32_t> states;
    for (int f = 0; f < 8; ++f) {
        frame();
        seen.push_back(env(0));
        states.push_back(handler(t));
    }
    EXPECT_EQ(seen, (std::vector<int>{75, 150, 225, 44, 225, 150, 75, 0}));
    const uint32_t up = s53::scene53_lightning_brighten_address;
    const uint32_t down = s53::scene53_lightning_darken_address;
    const uint32_t wait = s53::scene53_lightning_wait_address;
    EXPECT_EQ(states, (std::vector<uint32_t>{up, up, up, down, down, down, down, wait}));
    ASSERT_EQ(more->rng.calls().size(), 1u);
    EXPECT_EQ(more->rng.calls()[0].a0, 50u);
    EXPECT_EQ(mem.u16(t + 0x90), 37u);
    retire(t);
}

TEST_F(Scene53Lightning, TheDarkenStateClearsTheByteWhateverItReached) {
    more->rng.script_returns({}, 0);
    const uint32_t t = spawn(s53::scene53_lightning_darken_address);
    mem.write_u16(t + 0x90, 0);
    set_env(0, 200);
    frame();  // 200 - 75 = 125, then cleared on the frame that reads 0
    EXPECT_EQ(env(0), 0u);
    EXPECT_EQ(handler(t), s53::scene53_lightning_wait_address);
    retire(t);
}

}  // namespace
