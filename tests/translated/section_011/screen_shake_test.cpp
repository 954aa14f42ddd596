// The screen shake over frames: the offsets and their decay, the frame
// count and the stop level.
#include <bit>

#include "state_fixture.h"
#include "velquora/section_011.h"

namespace {

namespace s11 = velquora::section_11;
using state_test::game_state;

constexpr uint32_t stop_level = 0x8018D670;

class ScreenShake : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        mem.write_f64(stop_level, 0.5);
        mem.write_u16(game_state + 0x30, 1);  // not a rumble frame
    }
    void start(float amplitude, int32_t frames, float decay, float threshold) {
        testbench::call_guest(rdram(), &ctx, s11::start_screen_shake_address,
                              {testbench::F32{amplitude}, 0x1234u, static_cast<uint32_t>(frames),
                               std::bit_cast<uint32_t>(decay), std::bit_cast<uint32_t>(threshold)});
    }
    // One update; the offset it left (the camera consumes and clears it).
    float update() {
        mem.write_f32(game_state + 0x324, 99.0f);
        testbench::call_guest(rdram(), &ctx, s11::update_screen_shake_address, {});
        const float offset = mem.f32(game_state + 0x324);
        return offset;
    }
    bool active() const { return mem.u32(game_state + 0x112C) != 0; }
};

TEST_F(ScreenShake, StartingStoresTheRecord) {
    start(4.0f, 6, 0.5f, 3.0f);
    EXPECT_EQ(mem.u32(game_state + 0x112C), 1u);
    EXPECT_EQ(mem.f32(game_state + 0x1130), 4.0f);
    EXPECT_EQ(mem.u32(game_state + 0x1138), 6u);
    EXPECT_EQ(mem.f32(game_state + 0x1144), 0.5f);
    EXPECT_EQ(mem.f32(game_state + 0x1148), 3.0f);
}

TEST_F(ScreenShake, WithoutACountTheOffsetsDecayOnThePositiveHalfWavesUntilTheStopLevel) {
    const float a = 3.0f, f = 0.5f;
    start(a, 0, f, a);
    EXPECT_EQ(update(), a);
    EXPECT_EQ(update(), -a * f);
    EXPECT_EQ(update(), a * f);
    EXPECT_EQ(update(), -a * f * f);
    EXPECT_TRUE(active());
    EXPECT_EQ(update(), 0.0f);          // +0.75, but |A| fell to 0.375, below 0.5: stopped, offset cleared
    EXPECT_FALSE(active());
    EXPECT_EQ(update(), 99.0f);         // a stopped shake writes nothing
}

TEST_F(ScreenShake, AboveTheThresholdTheOffsetsAlternateWithoutDecay) {
    start(4.0f, 0, 0.5f, 3.0f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(update(), i % 2 == 0 ? 4.0f : -4.0f) << i;
    EXPECT_TRUE(active());
}

TEST_F(ScreenShake, WithACountTheOffsetChangesOnEvenCountsAndTheLastFrameStops) {
    start(4.0f, 5, 1.0f, 0.0f);
    EXPECT_EQ(update(), 4.0f);    // 4: even
    EXPECT_EQ(update(), 99.0f);   // 3: odd, no update
    EXPECT_EQ(update(), -4.0f);   // 2
    EXPECT_EQ(update(), 99.0f);   // 1
    EXPECT_EQ(update(), 99.0f);   // 0: stopped without an offset
    EXPECT_FALSE(active());
    start(4.0f, 1, 1.0f, 0.0f);
    EXPECT_EQ(update(), 99.0f);
    EXPECT_FALSE(active());
}

}  // namespace
