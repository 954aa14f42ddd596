// Queuing one audio frame of the game (736 stereo frames at the game's
// 32006 Hz) in resampling mode: float conversion, SDL's resampler to 48000 Hz
// and the hand-over to the device, over a device that discards what it gets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "audio_output.h"
#include "zephr/env_switch.h"

namespace {

class DiscardingDevice final : public velquora::audio::AudioDevice {
public:
    bool open(const velquora::audio::DeviceFormat& wanted, int, velquora::audio::DeviceFormat& granted,
              std::string&) override {
        granted = wanted;
        return true;
    }
    void close() override {}
    void unpause() override {}
    uint32_t queued_bytes() override { return 0; }
    void queue(const void* data, uint32_t bytes) override {
        benchmark::DoNotOptimize(data);
        queued += bytes;
    }
    void clear() override {}
    uint64_t queued = 0;
};

void BM_QueueOneAudioFrameResampling(benchmark::State& state) {
    unsetenv("VQ_AUDIO_LEGACY");
    zephr::reset_env_switches_for_tests();
    DiscardingDevice device;
    velquora::audio::use_audio_device(&device);
    velquora::audio::reset_audio_output_for_tests();
    velquora::audio::set_frequency(48000);
    velquora::audio::set_frequency(32006);
    std::vector<int16_t> samples(736 * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 97) & 0x7FFF);
    for (auto _ : state) {
        velquora::audio::queue_samples(samples.data(), samples.size());
    }
    state.counters["bytes_per_frame"] = static_cast<double>(device.queued) / static_cast<double>(state.iterations());
    velquora::audio::reset_audio_output_for_tests();
    velquora::audio::use_audio_device(nullptr);
}
BENCHMARK(BM_QueueOneAudioFrameResampling);

}  // namespace

BENCHMARK_MAIN();
