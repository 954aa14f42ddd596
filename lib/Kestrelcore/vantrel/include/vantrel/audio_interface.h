// The console's audio interface, answered by the host's audio output: the
// game's sample buffers go to the host's queue, and the length question is
// answered from what is still queued.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

// The host's audio callbacks; a null member is skipped.
struct AudioHost {
    void (*queue_samples)(const int16_t* samples, size_t count) = nullptr;
    size_t (*get_frames_remaining)() = nullptr;
    void (*set_frequency)(uint32_t rate_hz) = nullptr;
};
void set_audio_host(const AudioHost& host);

constexpr uint32_t ai_start_frequency_hz = 48000;

void osAiSetFrequency(uint32_t frequency_hz);
void osAiSetNextBuffer(uint8_t* rdram, uint32_t buffer_address, uint32_t size_bytes);
// Bytes of 16-bit stereo at the game's rate still to play, less a margin.
uint32_t osAiGetLength();

// The rate the console's DAC really produces for a requested one.
uint32_t ai_dac_rate_for(uint32_t frequency_hz);

void reset_audio_interface_for_tests();

}  // namespace vantrel
