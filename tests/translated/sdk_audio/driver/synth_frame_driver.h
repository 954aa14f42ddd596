// A synthesizer driven frame by frame as the game's sound driver drives it:
// the game's sections registered and its boot image in place, the game data
// the frame reads, alInit on a configuration, one client that starts its
// voices on its first call and asks for one frame after that, and DMA
// routines that answer with the sample address asked for (the wave data
// already lies in guest memory). One driver at a time; it owns the section
// registry while it lives.
#pragma once

#include <cstdint>
#include <vector>

#include "zephr/context.h"

namespace synth_test {

enum class Wave { adpcm, raw16, sine };

struct EffectSection {
    uint32_t input, output;
    int32_t fbcoef, ffcoef, gain;
    int32_t chorus_rate = 0, chorus_depth = 0, cutoff = 0;
};

struct DriverConfig {
    uint32_t voices = 0;
    Wave wave = Wave::adpcm;
    // Voice i's pitch ratio; by default 0.7 + 0.05 x (i mod 12).
    float (*pitch)(uint32_t voice) = nullptr;
    // Voice i's pan; by default (37 x i) mod 128.
    int32_t pan = -1;
    int32_t fx_send = 32;
    // An effect of the given sections (the configuration's own table), or none.
    std::vector<EffectSection> effect;
    uint32_t effect_length = 0;
};

inline constexpr int32_t driver_output_rate = 32000;
inline constexpr uint32_t driver_sine_period = 64;  // samples of the one-cycle sine table

class SynthFrameDriver {
public:
    SynthFrameDriver(uint8_t* rdram, zephr_context* ctx, const DriverConfig& config);
    ~SynthFrameDriver();
    SynthFrameDriver(const SynthFrameDriver&) = delete;
    SynthFrameDriver& operator=(const SynthFrameDriver&) = delete;

    // alAudioFrame for `samples` samples; the commands land at cmd_buffer,
    // the samples the microcode writes at output_buffer.
    void frame(int32_t samples);
    uint32_t command_count() const;
    // Whether every voice is bound to a physical voice that plays its table.
    bool all_voices_play() const;

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    DriverConfig config_;
    uint32_t table_;
};

}  // namespace synth_test
