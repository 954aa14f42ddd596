// The audio output on SDL's own device and queue, with SDL's dummy driver
// (no sound card needed). A test pauses the device once it is open, so
// SDL's audio thread leaves the queue alone while the test looks at it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio_output.h"
#include "testbench/fake_clock.h"
#include "vantrel/sp_task.h"
#include "zephr/env_switch.h"

namespace {

namespace audio = velquora::audio;

class SdlAudioOutput : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VQ_AUDIO_LEGACY");
        unsetenv("VQ_TRACE_AUDIO");
        zephr::reset_env_switches_for_tests();
        audio::use_audio_device(nullptr);
        audio::reset_audio_output_for_tests();
    }
    void TearDown() override {
        audio::reset_audio_output_for_tests();
        unsetenv("VQ_AUDIO_LEGACY");
        unsetenv("VQ_TRACE_AUDIO");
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

// The game thread queues and reports while the SP task thread asks for the
// remaining frames and the OS services count, beside SDL's own audio thread.
TEST_F(SdlAudioOutput, TheTracedReportRunsBesideReadsFromOtherThreads) {
    setenv("VQ_TRACE_AUDIO", "1", 1);
    zephr::reset_env_switches_for_tests();
    testbench::FakeClock clock;
    testbench::ScopedHostClock scoped_clock(clock);
    testing::internal::CaptureStderr();
    audio::set_frequency(48000);
    ASSERT_NE(audio::sdl_audio_device_id(), 0u) << SDL_GetError();

    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) audio::get_frames_remaining();
    });
    std::thread counter([&] {
        while (!done.load()) vantrel::osSpTaskYield();
    });
    const auto chunk = frames(736);
    for (int i = 0; i < 20; ++i) {
        audio::queue_samples(chunk.data(), chunk.size());
        clock.advance(1'000'000'000);
    }
    audio::queue_samples(chunk.data(), chunk.size());
    done.store(true);
    reader.join();
    counter.join();
    const std::string printed = testing::internal::GetCapturedStderr();
    vantrel::reset_sp_task_for_tests();

    // A chunk every second from 0 s to 20 s with the default 2 s interval.
    size_t reports = 0;
    for (size_t at = printed.find("[audio] tasks "); at != std::string::npos; at = printed.find("[audio] tasks ", at + 1))
        ++reports;
    EXPECT_EQ(reports, 10u);
}

}  // namespace
