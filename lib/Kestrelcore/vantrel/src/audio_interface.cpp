#include "vantrel/audio_interface.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "zephr/convert.h"
#include "zephr/memory.h"

namespace vantrel {
namespace {

constexpr uint32_t vi_clock_hz = 48681812;
constexpr uint32_t vi_frames_per_second = 60;
constexpr uint32_t bytes_per_stereo_s16_frame = 4;
constexpr uint32_t frames_assumed_without_host = 100;

std::mutex host_mutex;
AudioHost audio_host;
std::atomic<uint32_t> current_frequency_hz{ai_start_frequency_hz};

AudioHost the_host() {
    std::lock_guard lock(host_mutex);
    return audio_host;
}

}  // namespace

void set_audio_host(const AudioHost& host) {
    std::lock_guard lock(host_mutex);
    audio_host = host;
}

void osAiSetFrequency(uint32_t frequency_hz) {
    const AudioHost host = the_host();
    if (host.set_frequency != nullptr) host.set_frequency(frequency_hz);
    current_frequency_hz.store(frequency_hz);
}

void osAiSetNextBuffer(uint8_t* rdram, uint32_t buffer_address, uint32_t size_bytes) {
    const AudioHost host = the_host();
    const size_t samples = size_bytes / 2;
    if (samples == 0 || host.queue_samples == nullptr) return;
    const auto* host_buffer =
        reinterpret_cast<const int16_t*>(zephr::guest_ptr(rdram, zephr::guest_address(buffer_address)));
    host.queue_samples(host_buffer, samples);
}

uint32_t osAiGetLength() {
    const AudioHost host = the_host();
    const int64_t frames = host.get_frames_remaining != nullptr
                               ? static_cast<int64_t>(host.get_frames_remaining())
                               : frames_assumed_without_host;
    const int64_t remaining_bytes = frames * bytes_per_stereo_s16_frame;
    // A margin of one VI frame's worth of audio, counted in frames although
    // it is taken from a byte count: the game's pacing is tuned to this
    // value, and it floors an empty queue to 0 at every common rate.
    const int64_t margin_frames = current_frequency_hz.load() / vi_frames_per_second;
    const int64_t length_bytes = remaining_bytes - margin_frames;
    if (length_bytes <= 0) return 0;
    return static_cast<uint32_t>(std::min<int64_t>(length_bytes, UINT32_MAX));
}

uint32_t ai_dac_rate_for(uint32_t frequency_hz) {
    const float requested = static_cast<float>(frequency_hz);
    const float divisor = static_cast<float>(vi_clock_hz) / requested + 0.5f;
    const uint64_t dac_rate = zephr::trunc_to_u64(static_cast<double>(divisor));
    // A rate of 0 (never asked by the game) gives an infinite divisor; it
    // answers 0 instead of dividing by zero.
    if (dac_rate == 0 || dac_rate > vi_clock_hz) return 0;
    return vi_clock_hz / static_cast<uint32_t>(dac_rate);
}

void reset_audio_interface_for_tests() {
    set_audio_host(AudioHost{});
    current_frequency_hz.store(ai_start_frequency_hz);
}

}  // namespace vantrel
