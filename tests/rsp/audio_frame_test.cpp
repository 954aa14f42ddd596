// The audio microcode on the command lists the landed synthesizer writes
// itself: alAudioFrame of a synthesizer built by alInit with a client that
// starts its voices, then the task run as the runtime runs it, then the
// samples through the console's audio interface to the host's output.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "audio_output.h"
#include "audio_output_rsp.h"
#include "synth_frame_driver.h"
#include "synth_stand_ins.h"
#include "testbench/guest_memory.h"
#include "testbench/temp_folder.h"
#include "vantrel/audio_interface.h"
#include "velquora/rsp/asp_main.h"
#include "velquora/sdk_audio/voice_records.h"
#include "zephr/memory.h"
#include "zephr/rsp.h"

namespace {

using namespace synth_test;
namespace exit_code = velquora::rsp::asp_exit;

constexpr uint32_t task = 0x80104000;

class AudioFrame : public testbench::GuestTest {
protected:
    // Runs the frame's command list as an audio task, through the runtime's
    // RSP task run and the host's microcode choice.
    bool run_task(const SynthFrameDriver& driver) {
        const uint32_t fields[16] = {2, 0, 0, 0, 0, 0, task + 0x100, 0xF80, 0, 0, 0, 0,
                                     cmd_buffer, driver.command_count() * 8, 0, 0};
        for (uint32_t i = 0; i < 16; ++i) mem.write_u32(task + 4 * i, fields[i]);
        return zephr::run_rsp_task(rdram(), task);
    }
    void SetUp() override {
        velquora::audio::reset_rsp_hook_for_tests();
        velquora::audio::set_audio_microcode(velquora::rsp::aspMain);
        zephr::set_rsp_microcode_hook(velquora::audio::get_rsp_microcode);
        zephr::init_rsp();
    }
    void TearDown() override {
        zephr::set_rsp_microcode_hook(nullptr);
        velquora::audio::reset_rsp_hook_for_tests();
    }
    std::vector<int16_t> output(uint32_t samples) const {
        std::vector<int16_t> out(samples * 2);
        for (uint32_t i = 0; i < out.size(); ++i) out[i] = mem.s16(output_buffer + 2 * i);
        return out;
    }
};

TEST_F(AudioFrame, AChunkWithoutVoicesGivesSilenceAndFinishes) {
    SynthFrameDriver driver(rdram(), &ctx, {});
    mem.write_bytes(output_buffer, std::vector<uint8_t>(700, 0xAA));
    driver.frame(160);
    EXPECT_EQ(driver.command_count(), 12u);  // 96 bytes: SEGMENT, 4 CLEARBUFF, 3 main-bus, 4 output
    ASSERT_TRUE(run_task(driver));
    EXPECT_EQ(mem.bytes(output_buffer, 640), std::vector<uint8_t>(640, 0));
    EXPECT_EQ(mem.u8(output_buffer + 640), 0xAA);  // 160 stereo samples of 4 bytes, nothing past them
}

TEST_F(AudioFrame, ASteadyChunkOfOneAdpcmVoiceRunsItsTwentyTwoCommands) {
    DriverConfig config;
    config.voices = 1;
    SynthFrameDriver driver(rdram(), &ctx, config);
    driver.frame(160);  // the voice starts here
    ASSERT_TRUE(driver.all_voices_play());
    ASSERT_TRUE(run_task(driver));
    driver.frame(160);
    EXPECT_EQ(driver.command_count(), 22u);
    EXPECT_TRUE(run_task(driver));
    bool sounds = false;
    for (int16_t s : output(160)) sounds = sounds || s != 0;
    EXPECT_TRUE(sounds);
}

// The same wave played in one pull and in pulls of 37 samples gives the same
// samples once the voice's volume ramp is over: the decoder, the resampler at
// pitch 1.0 and the mixer carry their state from one task to the next.
struct ContinuityCase {
    const char* name;
    Wave wave;
};
void PrintTo(const ContinuityCase& c, std::ostream* os) { *os << c.name; }

class Continuity : public AudioFrame, public testing::WithParamInterface<ContinuityCase> {
protected:
    std::vector<int16_t> play(const std::vector<int32_t>& pulls) {
        DriverConfig config;
        config.voices = 1;
        config.wave = GetParam().wave;
        config.pitch = [](uint32_t) { return 1.0f; };
        config.pan = 64;
        SynthFrameDriver driver(rdram(), &ctx, config);
        driver.frame(160);  // start and the 1 ms fade-in
        EXPECT_TRUE(run_task(driver));
        std::vector<int16_t> samples;
        for (const int32_t pull : pulls) {
            driver.frame(pull);
            EXPECT_TRUE(run_task(driver));
            const std::vector<int16_t> out = output(static_cast<uint32_t>(pull));
            samples.insert(samples.end(), out.begin(), out.end());
        }
        return samples;
    }
};

TEST_P(Continuity, OnePullAndPullsOfThirtySevenGiveTheSameSamples) {
    const std::vector<int16_t> whole = play({185});
    const std::vector<int16_t> pieces = play({37, 37, 37, 37, 37});
    ASSERT_EQ(whole.size(), pieces.size());
    EXPECT_EQ(whole, pieces);
    bool sounds = false;
    for (int16_t s : whole) sounds = sounds || s != 0;
    EXPECT_TRUE(sounds);
}

INSTANTIATE_TEST_SUITE_P(Waves, Continuity,
                         testing::Values(ContinuityCase{"adpcm", Wave::adpcm}, ContinuityCase{"raw16", Wave::raw16}),
                         [](const testing::TestParamInfo<ContinuityCase>& c) { return std::string(c.param.name); });

// A 440 Hz sine (one 64-sample cycle at pitch 0.88) through the frame, the
// microcode and osAiSetNextBuffer onto SDL's disk audio driver: the file holds
// the tone, left and right in the ratio of the pan's two gains.
TEST_F(AudioFrame, ASineVoiceReachesTheAudioDeviceAsItsTone) {
    testbench::TempFolder folder;
    const std::filesystem::path file = folder.path() / "audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    velquora::audio::reset_audio_output_for_tests();
    vantrel::set_audio_host({velquora::audio::queue_samples, velquora::audio::get_frames_remaining,
                             velquora::audio::set_frequency});
    vantrel::osAiSetFrequency(32000);

    constexpr int32_t pan = 40;
    DriverConfig config;
    config.voices = 1;
    config.wave = Wave::sine;
    config.pitch = [](uint32_t) { return 0.88f; };
    config.pan = pan;
    config.fx_send = 0;
    SynthFrameDriver driver(rdram(), &ctx, config);
    constexpr int32_t frame = 528;
    for (int i = 0; i < 40; ++i) {  // 0.66 s
        driver.frame(frame);
        ASSERT_TRUE(run_task(driver));
        vantrel::osAiSetNextBuffer(rdram(), output_buffer, frame * 4);
    }
    // The disk driver writes in real time; wait until the queue has played.
    for (int i = 0; i < 400 && velquora::audio::get_frames_remaining() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    vantrel::reset_audio_interface_for_tests();
    velquora::audio::reset_audio_output_for_tests();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");

    // 32-bit float stereo at the device's 48 kHz.
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
    const std::size_t frames = samples.size() / 2;
    ASSERT_GT(frames, 24000u) << "the device played " << frames << " frames";
    // Skip the fade-in and the device's start; measure a steady stretch.
    const std::size_t first = 4800, last = frames - 4800;
    std::size_t crossings = 0;
    double left_energy = 0.0, right_energy = 0.0;
    std::size_t first_crossing = 0, last_crossing = 0;
    for (std::size_t i = first; i < last; ++i) {
        const float a = samples[2 * (i - 1)], b = samples[2 * i];
        if ((a < 0.0f) != (b < 0.0f)) {
            if (crossings == 0) first_crossing = i;
            last_crossing = i;
            ++crossings;
        }
        left_energy += static_cast<double>(samples[2 * i]) * static_cast<double>(samples[2 * i]);
        right_energy += static_cast<double>(samples[2 * i + 1]) * static_cast<double>(samples[2 * i + 1]);
    }
    ASSERT_GT(crossings, 100u);
    const double frequency = (crossings - 1) / 2.0 / (static_cast<double>(last_crossing - first_crossing) / 48000.0);
    EXPECT_NEAR(frequency, 440.0, 4.4);

    const double left_gain = mem.s16(velquora::sdk_audio::game_data::eqpower + 2 * pan);
    const double right_gain = mem.s16(velquora::sdk_audio::game_data::eqpower + 2 * (127 - pan));
    EXPECT_NEAR(std::sqrt(left_energy / right_energy), left_gain / right_gain, 0.02 * left_gain / right_gain);
}

// A list with opcode 0x10 fails its task, and the host lists the commands
// around the first invalid one.
TEST_F(AudioFrame, AnInvalidOpcodeFailsTheTaskWithTheListing) {
    SynthFrameDriver driver(rdram(), &ctx, {});
    driver.frame(160);
    mem.write_u32(cmd_buffer + 8 * 5, 0x10000000);
    mem.write_u32(cmd_buffer + 8 * 5 + 4, 0x12345678);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run_task(driver));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[rsp] audio task failed: ucode=00000000"), std::string::npos) << err;
    EXPECT_NE(err.find("[rsp] first invalid opcode 0x10 at command 5 of 12 (byte offset 0x28)\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("10000000 12345678   <-- here\n"), std::string::npos) << err;
    EXPECT_NE(err.find("RSP ucode 2 exited unexpectedly. exit_reason: 2\n"), std::string::npos) << err;
}

}  // namespace
