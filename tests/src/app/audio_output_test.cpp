/*
 * Drives the audio output over a fake device and checks what it opens, queues, prints to stderr
 * and reports as remaining. The fixture clears the switches, hooks in the device and resets the
 * output before each test, then undoes this afterwards. A test sets its switches first, because
 * the opening call already depends on them, then calls set_frequency to open the device and feeds
 * chunks through queue_samples. Results come back from the device's records or from the captured
 * stderr. One group of tests covers the resampling path to 48000 Hz floats, another the legacy
 * 16-bit path at the game's rate.
 */
#include "audio_output.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_audio_device.h"
#include "zephr/env_switch.h"

namespace {

using testbench::FakeAudioDevice;
namespace audio = velquora::audio;

// Cleared before and after each test, so neither the shell's environment nor an earlier test
// decides which path runs. A switch that a test here sets must also be in this list, or its value
// leaks into the tests that follow.
const char* const audio_switches[] = {"VQ_AUDIO_LEGACY",           "VQ_AUDIO_VI_OFFSET", "VQ_AUDIO_DAMP",
                                      "VQ_AUDIO_REPORT_CAP",       "VQ_AUDIO_QUEUE_CAP",
                                      "VQ_AUDIO_CLEAR_ON_OVERFLOW", "VQ_AUDIO_SKIP_MS",
                                      "VQ_TRACE_AUDIO"};

// Lives outside the fixture because the volume source is a lambda without captures. It is read
// when the source is called, so a test can change it after SetUp.
int volume = 100;

class AudioOutput : public ::testing::Test {
protected:
    // A new fixture is built for each test, so the records of opens, closes and queued bytes start
    // empty.
    FakeAudioDevice device;

    void SetUp() override {
        // The environment is cleaned before the switch state is reset, so that nothing taken after
        // the reset can come from a stale variable.
        for (const char* name : audio_switches) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        audio::use_audio_device(&device);
        audio::reset_audio_output_for_tests();
        volume = 100;
        audio::set_main_volume_source([] { return volume; });
    }
    void TearDown() override {
        audio::reset_audio_output_for_tests();
        // The device is a member of the fixture and dies with it, so the output has to let go of
        // the pointer here.
        audio::use_audio_device(nullptr);
        for (const char* name : audio_switches) unsetenv(name);
        zephr::reset_env_switches_for_tests();
    }

    // A guest buffer as the host sees it: per frame the right sample first
    // (low half of the guest word), then the left.
    static std::vector<int16_t> guest_frames(size_t frames, int16_t left0, int16_t right0) {
        // Both channels count up by one per frame, so a sample's value tells which frame it came
        // from. guest_frames(2, 1000, -1000) gives -1000, 1000, -999, 1001.
        std::vector<int16_t> out;
        for (size_t i = 0; i < frames; ++i) {
            out.push_back(static_cast<int16_t>(right0 + static_cast<int16_t>(i)));
            out.push_back(static_cast<int16_t>(left0 + static_cast<int16_t>(i)));
        }
        return out;
    }

    // Returns just what set_frequency prints. The capture ends before the return, so a test can
    // start another one afterwards.
    std::string open_capturing(uint32_t rate) {
        testing::internal::CaptureStderr();
        audio::set_frequency(rate);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(AudioOutput, ResamplingOpensAFloatDeviceAtItsOwnRateOnceAndKeepsItForNewGameRates) {
    // fmt is SDL's format word in hex; AUDIO_F32SYS is 8120 on a little-endian host, which the
    // expected text relies on.
    EXPECT_EQ(open_capturing(48000),
              "[audio] open: device 48000 Hz 2 ch fmt=8120 buf=256; game asks 48000 Hz (resampled)\n");
    ASSERT_EQ(device.opens.size(), 1u);
    EXPECT_EQ(device.opens[0].wanted.rate_hz, 48000);
    EXPECT_EQ(device.opens[0].wanted.channels, 2);
    EXPECT_EQ(device.opens[0].wanted.sdl_format, AUDIO_F32SYS);
    EXPECT_EQ(device.opens[0].wanted.buffer_frames, 256u);
    EXPECT_EQ(device.unpauses, 1);

    EXPECT_EQ(open_capturing(32000), "[audio] game rate now 32000 Hz; device stays at 48000 Hz\n");
    EXPECT_EQ(device.opens.size(), 1u);
}

TEST_F(AudioOutput, ResamplingAtEqualRatesQueuesEachChunkWithTwoHistoryFramesOfLag) {
    audio::set_frequency(48000);
    const auto first = guest_frames(736, 1000, -1000);
    audio::queue_samples(first.data(), first.size());
    // Exactly the chunk's own 736 frames, as stereo floats.
    ASSERT_EQ(device.queued.size(), 736u * 8);
    const auto floats = device.queued_floats();
    // The first two frames are the (silent) history; then the chunk, left first.
    EXPECT_EQ(floats[0], 0.0f);
    EXPECT_EQ(floats[3], 0.0f);
    // Output frame n has its left sample at index 2n, so index 4 is the chunk's first frame.
    // Dividing by 32768 is exact in a float, which allows EXPECT_EQ instead of a tolerance.
    EXPECT_EQ(floats[4], 1000.0f / 32768.0f);
    EXPECT_EQ(floats[5], -1000.0f / 32768.0f);
    // Output frame 735 is chunk frame 733 because of the two-frame lag, hence 1000 + 733.
    EXPECT_EQ(floats[2 * 735], 1733.0f / 32768.0f);

    // The next chunk starts with the last two frames of this one.
    device.queued.clear();
    const auto second = guest_frames(736, 5000, 0);
    audio::queue_samples(second.data(), second.size());
    const auto next = device.queued_floats();
    EXPECT_EQ(next[0], 1734.0f / 32768.0f);
    EXPECT_EQ(next[2], 1735.0f / 32768.0f);
    EXPECT_EQ(next[4], 5000.0f / 32768.0f);
}

TEST_F(AudioOutput, ResamplingScalesByTheMainVolume) {
    volume = 50;
    audio::set_frequency(48000);
    const auto chunk = guest_frames(16, 16384, -16384);
    audio::queue_samples(chunk.data(), chunk.size());
    const auto floats = device.queued_floats();
    // 16384 / 32768 is 0.5, and a volume of 50 percent halves it to 0.25.
    EXPECT_EQ(floats[4], 0.25f);
    EXPECT_EQ(floats[5], -0.25f);
}

TEST_F(AudioOutput, ResampledChunksAddTheirOwnLengthAtTheDeviceRate) {
    audio::set_frequency(48000);
    // The first call opened the device; this one leaves it open and changes only the conversion,
    // now 32000 to 48000 Hz.
    audio::set_frequency(32000);
    const auto chunk = guest_frames(640, 0, 0);
    for (int i = 0; i < 10; ++i) audio::queue_samples(chunk.data(), chunk.size());
    // 6400 frames at 32000 Hz are 9600 at 48000 Hz; the converter may round
    // each chunk by a frame.
    const double frames = static_cast<double>(device.queued.size()) / 8;
    // Ten chunks that may each be off by one frame give the tolerance of 10.
    EXPECT_NEAR(frames, 9600.0, 10.0);
}

TEST_F(AudioOutput, TinyChunksAndCallsWithoutADeviceQueueNothing) {
    const auto chunk = guest_frames(4, 1, 1);  // 8 samples
    audio::queue_samples(chunk.data(), chunk.size());
    EXPECT_TRUE(device.opens.empty());
    EXPECT_EQ(audio::get_frames_remaining(), 0u);
    audio::set_frequency(48000);
    // With a device open the eight samples are still not queued, so the length alone is enough to
    // skip a chunk on the resampling path.
    audio::queue_samples(chunk.data(), chunk.size());
    EXPECT_TRUE(device.queued.empty());
}

TEST_F(AudioOutput, AFailedOpenLeavesNoDevice) {
    device.open_error = "no audio here";
    EXPECT_EQ(open_capturing(48000), "Failed to open audio device: no audio here\n");
    const auto chunk = guest_frames(736, 1, 1);
    audio::queue_samples(chunk.data(), chunk.size());
    EXPECT_TRUE(device.queued.empty());
    // The fake now claims a backlog that would give a nonzero report on an open device, so the 0
    // below shows that a failed open does not count as one.
    device.scripted_queued_bytes = 100000;
    EXPECT_EQ(audio::get_frames_remaining(), 0u);
}

TEST_F(AudioOutput, AConverterThatCannotBeBuiltKeepsTheOldOne) {
    audio::set_frequency(48000);
    const std::string line = open_capturing(0);
    // rfind with position 0 tests for a prefix. The rest of the line is SDL's own error text,
    // which is left unchecked.
    EXPECT_EQ(line.rfind("[audio] game rate now 0 Hz; device stays at 48000 Hz\n"
                         "[audio] SDL_BuildAudioCVT failed (0 -> 48000 Hz): ", 0), 0u)
        << line;
    const auto chunk = guest_frames(100, 1, 1);
    audio::queue_samples(chunk.data(), chunk.size());
    // 100 frames in and 100 out show that the 48000 to 48000 Hz conversion is still in use after
    // the failed change.
    EXPECT_EQ(device.queued.size(), 100u * 8);
}

struct LegacyVolumeCase {
    int volume;
    int16_t in;
    int16_t out;
};

// AudioOutput is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LegacyVolume : public AudioOutput, public ::testing::WithParamInterface<LegacyVolumeCase> {};

TEST_P(LegacyVolume, CopiesLeftFirstScaledTowardZero) {
    setenv("VQ_AUDIO_LEGACY", "1", 1);
    volume = GetParam().volume;
    audio::set_frequency(32006);
    // The right sample is the negated left one, so swapped channels would show. Negating -32768
    // and casting back gives -32768 again, and the expected right value goes through the same
    // cast.
    const std::vector<int16_t> chunk{static_cast<int16_t>(-GetParam().in), GetParam().in};  // right, left
    audio::queue_samples(chunk.data(), chunk.size());
    const auto queued = device.queued_s16();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0], GetParam().out);
    EXPECT_EQ(queued[1], static_cast<int16_t>(-GetParam().out));
}

// At volume 50, 3 becomes 1.5 and then 1, and -3 becomes -1, not -2 as rounding down would give.
INSTANTIATE_TEST_SUITE_P(Volumes, LegacyVolume,
                         ::testing::Values(LegacyVolumeCase{100, 12345, 12345}, LegacyVolumeCase{100, -32768, -32768},
                                           LegacyVolumeCase{50, 3, 1}, LegacyVolumeCase{50, -3, -1},
                                           LegacyVolumeCase{0, 1000, 0}));

TEST_F(AudioOutput, LegacyOpensASixteenBitDeviceAtTheGameRateAndReopensOnEveryRate) {
    setenv("VQ_AUDIO_LEGACY", "1", 1);
    // The granted rate differs from the wanted one, so the printed line must take each from its
    // own source.
    device.granted_format = audio::DeviceFormat{44100, 2, AUDIO_S16LSB, 1024};
    EXPECT_EQ(open_capturing(32006),
              "[audio] legacy open #1: want 32006 Hz 2 ch, got 44100 Hz 2 ch fmt=8010 buf=1024\n");
    EXPECT_EQ(device.opens[0].wanted.rate_hz, 32006);
    EXPECT_EQ(device.opens[0].wanted.sdl_format, AUDIO_S16LSB);
    EXPECT_EQ(device.opens[0].wanted.buffer_frames, 1024u);
    EXPECT_EQ(device.opens[0].allow_changes, 0);
    EXPECT_EQ(open_capturing(22047),
              "[audio] legacy open #2: want 22047 Hz 2 ch, got 44100 Hz 2 ch fmt=8010 buf=1024\n");
    // The second open closes the first device; the second stays open, so there is one close
    // against two unpauses.
    EXPECT_EQ(device.closes, 1);
    EXPECT_EQ(device.unpauses, 2);
}

struct RemainingCase {
    const char* name;
    bool legacy;
    std::vector<std::pair<const char*, const char*>> env;
    uint32_t game_rate;
    // Eight bytes per frame at 48000 Hz on the resampling path, four bytes per frame at the game
    // rate on the legacy path.
    uint32_t queued_bytes;
    size_t expected_frames;
};

class FramesRemaining : public AudioOutput, public ::testing::WithParamInterface<RemainingCase> {};

TEST_P(FramesRemaining, ReportsQueuedGameFramesLessOneViFrameDampedAndCapped) {
    const RemainingCase& c = GetParam();
    if (c.legacy) setenv("VQ_AUDIO_LEGACY", "1", 1);
    for (const auto& [name, value] : c.env) setenv(name, value, 1);
    // Opens the device before the case's own rate is set. Resampling keeps that device, while
    // legacy opens again at the new rate.
    audio::set_frequency(48000);
    audio::set_frequency(c.game_rate);
    device.scripted_queued_bytes = c.queued_bytes;
    EXPECT_EQ(audio::get_frames_remaining(), c.expected_frames);
}

// A VI frame is a sixtieth of a second: 533 frames at 32000 Hz, 800 at 48000 Hz. A backlog of 500
// frames less 800 stops at 0 instead of wrapping, and 48000 less 800 is cut to 0x4000, or 16384.
// The legacy path subtracts nothing unless VQ_AUDIO_VI_OFFSET is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramesRemaining,
    ::testing::Values(
        // 100 ms of stereo floats at 48000 Hz is 3200 frames at 32000 Hz, less 533.
        RemainingCase{"Resampling", false, {}, 32000, 38400, 3200 - 533},
        RemainingCase{"ResamplingBelowOneViFrame", false, {}, 48000, 8 * 500, 0},
        RemainingCase{"ResamplingCapped", false, {}, 48000, 8 * 48000, 0x4000},
        RemainingCase{"ResamplingOwnCapInHex", false, {{"VQ_AUDIO_REPORT_CAP", "0x100"}}, 48000, 8 * 48000, 0x100},
        RemainingCase{"ResamplingDamped", false, {{"VQ_AUDIO_DAMP", "2"}}, 48000, 8 * 4800, (4800 - 800) / 2},
        RemainingCase{"LegacyBytesOverFour", true, {}, 32000, 4000, 1000},
        RemainingCase{"LegacyWithViOffset", true, {{"VQ_AUDIO_VI_OFFSET", "1"}}, 32000, 4000, 1000 - 533}),
    [](const ::testing::TestParamInfo<RemainingCase>& p) { return std::string(p.param.name); });

TEST_F(AudioOutput, OverflowDropsTheChunkAndReportsAtPowersOfTwo) {
    setenv("VQ_AUDIO_QUEUE_CAP", "1000", 1);
    audio::set_frequency(48000);
    // One frame above the cap. The scripted figure stays put, so all four chunks below meet the
    // same overflow.
    device.scripted_queued_bytes = 1001 * 8;
    const auto chunk = guest_frames(736, 1, 1);
    testing::internal::CaptureStderr();
    // Four drops print three lines, for the first, second and fourth; the third is counted
    // silently.
    for (int i = 0; i < 4; ++i) audio::queue_samples(chunk.data(), chunk.size());
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(device.queued.empty());
    EXPECT_EQ(device.clears, 0);
    EXPECT_EQ(lines,
              "[audio] t=   0.0s queue at 1001 frames exceeds cap 1000 -- dropped this chunk (736 frames; 1 time so far)\n"
              "[audio] t=   0.0s queue at 1001 frames exceeds cap 1000 -- dropped this chunk (736 frames; 2 times so far)\n"
              "[audio] t=   0.0s queue at 1001 frames exceeds cap 1000 -- dropped this chunk (736 frames; 4 times so far)\n");
}

TEST_F(AudioOutput, OverflowClearsTheBacklogWhenSwitchedAndQueuesTheChunk) {
    setenv("VQ_AUDIO_QUEUE_CAP", "1000", 1);
    setenv("VQ_AUDIO_CLEAR_ON_OVERFLOW", "1", 1);
    audio::set_frequency(48000);
    const auto chunk = guest_frames(736, 1, 1);
    audio::queue_samples(chunk.data(), chunk.size());
    // The cap is held against the backlog before the new chunk is added: 736 is within 1000, so
    // this chunk goes in and brings the queue to 1472.
    audio::queue_samples(chunk.data(), chunk.size());
    testing::internal::CaptureStderr();
    audio::queue_samples(chunk.data(), chunk.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[audio] t=   0.0s queue at 1472 frames exceeds cap 1000 -- CLEARED THE BACKLOG (1472 frames; 1 time so far)\n");
    EXPECT_EQ(device.clears, 1);
    // Only the third chunk is left, since the clearing came before it was queued.
    EXPECT_EQ(device.queued.size(), 736u * 8);
}

TEST_F(AudioOutput, CatchUpThinsTheChunkByAPowerOfTwoOfTheBacklog) {
    setenv("VQ_AUDIO_SKIP_MS", "10", 1);
    audio::set_frequency(48000);
    // 25 ms queued at 48000 Hz: two thresholds, so every 4th frame is kept.
    device.scripted_queued_bytes = 1200 * 8;
    const auto chunk = guest_frames(736, 0, 0);
    audio::queue_samples(chunk.data(), chunk.size());
    // Two whole thresholds of 10 ms fit in 25 ms, so one frame in 2 to the power of 2 stays: 736 /
    // 4 = 184.
    ASSERT_EQ(device.queued.size(), 184u * 8);
    const auto floats = device.queued_floats();
    // Output frame i is frame 4i of the chunk's output, which lags it by two.
    EXPECT_EQ(floats[2 * 1], 2.0f / 32768.0f);
    // Output frame 10 is frame 40 before thinning, less the lag of two: 38.
    EXPECT_EQ(floats[2 * 10], 38.0f / 32768.0f);
}

TEST_F(AudioOutput, CatchUpBelowTheThresholdQueuesEverything) {
    setenv("VQ_AUDIO_SKIP_MS", "10", 1);
    audio::set_frequency(48000);
    // No whole threshold fits, so the divisor is 2 to the power of 0 and the chunk keeps its
    // length.
    device.scripted_queued_bytes = 479 * 8;  // 9.98 ms
    const auto chunk = guest_frames(736, 0, 0);
    audio::queue_samples(chunk.data(), chunk.size());
    EXPECT_EQ(device.queued.size(), 736u * 8);
}

TEST_F(AudioOutput, TheTraceReportsChunksOfAnotherLengthThanPredictedAtPowersOfTwo) {
    setenv("VQ_TRACE_AUDIO", "1", 1);
    audio::set_frequency(48000);
    // No guest memory: target 736 and floor 720; no report yet, so 992.
    const auto chunk = guest_frames(736, 0, 0);
    // With no report the prediction is 736 - 0, already a multiple of 16, plus 256: 992. The third
    // mismatch is counted but not printed.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4; ++i) audio::queue_samples(chunk.data(), chunk.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[audio] MISMATCH #1: last report 0 -> predicted 992, game produced 736 (target 736 floor 720)\n"
              "[audio] MISMATCH #2: last report 0 -> predicted 992, game produced 736 (target 736 floor 720)\n"
              "[audio] MISMATCH #4: last report 0 -> predicted 992, game produced 736 (target 736 floor 720)\n");
}

TEST_F(AudioOutput, TheTraceIsQuietWhenTheChunkMatchesTheFloorOfThePrediction) {
    setenv("VQ_TRACE_AUDIO", "1", 1);
    audio::set_frequency(48000);
    device.scripted_queued_bytes = 8 * (300 + 800);
    // This call is part of the setup: it makes 300 the last report, on which the prediction for
    // the next chunk rests. 1100 queued frames less 800 leave 300.
    ASSERT_EQ(audio::get_frames_remaining(), 300u);
    // (736 - 300) rounded down to 16 is 432, plus 256 is below the floor.
    const auto chunk = guest_frames(720, 0, 0);
    testing::internal::CaptureStderr();
    // 432 + 256 is 688, which the floor lifts to 720, exactly the length of this chunk.
    audio::queue_samples(chunk.data(), chunk.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
