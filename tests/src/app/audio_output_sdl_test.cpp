// The audio output on SDL's own device and queue, with SDL's dummy driver
// (no sound card needed). A test pauses the device once it is open, so
// SDL's audio thread leaves the queue alone while the test looks at it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio_output.h"
#include "zephr/env_switch.h"

namespace {

namespace audio = velquora::audio;

class SdlAudioOutput : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VQ_AUDIO_LEGACY");
        zephr::reset_env_switches_for_tests();
        audio::use_audio_device(nullptr);
        audio::reset_audio_output_for_tests();
    }
    void TearDown() override {
        audio::reset_audio_output_for_tests();
        unsetenv("VQ_AUDIO_LEGACY");
        zephr::reset_env_switches_for_tests();
    }

    static std::vector<int16_t> frames(size_t count) { return std::vector<int16_t>(count * 2, 1000); }
};

TEST_F(SdlAudioOutput, ResampledChunksReachTheRealQueueAtTheDeviceRate) {
    ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    audio::set_frequency(48000);
    const uint32_t id = audio::sdl_audio_device_id();
    ASSERT_NE(id, 0u) << SDL_GetError();
    audio::set_frequency(32000);

    SDL_PauseAudioDevice(id, 1);
    SDL_ClearQueuedAudio(id);
    const auto chunk = frames(640);
    audio::queue_samples(chunk.data(), chunk.size());
    audio::queue_samples(chunk.data(), chunk.size());
    const uint32_t bytes = SDL_GetQueuedAudioSize(id);
    const size_t remaining = audio::get_frames_remaining();

    // 1280 frames at 32000 Hz are 1920 stereo float frames at 48000 Hz.
    EXPECT_NEAR(static_cast<double>(bytes) / 8, 1920.0, 2.0);
    EXPECT_EQ(remaining, static_cast<size_t>(bytes) * 32000 / (48000 * 8) - 533);
}

TEST_F(SdlAudioOutput, LegacyQueuesSixteenBitFramesThatSdlConverts) {
    setenv("VQ_AUDIO_LEGACY", "1", 1);
    audio::set_frequency(32006);
    const uint32_t id = audio::sdl_audio_device_id();
    ASSERT_NE(id, 0u) << SDL_GetError();

    SDL_PauseAudioDevice(id, 1);
    SDL_ClearQueuedAudio(id);
    const auto chunk = frames(533);
    audio::queue_samples(chunk.data(), chunk.size());
    const uint32_t bytes = SDL_GetQueuedAudioSize(id);
    const size_t remaining = audio::get_frames_remaining();

    EXPECT_EQ(bytes, 533u * 4);
    EXPECT_EQ(remaining, 533u);
}

}  // namespace
