// The arithmetic of the audio microcode's signal commands. The command
// list's format fixes what each command is given, not what it computes; these
// are the forms this microcode uses, each chosen to fit what the command
// list's writers rely on.
#pragma once

#include <cstdint>

namespace velquora::rsp::audio_arithmetic {

// ADPCM frames: 9 bytes, a header byte (scale exponent in the high nibble,
// predictor index in the low nibble) and 16 four-bit residuals, high nibble
// first. Each residual is sign-extended and shifted left by the exponent.
inline constexpr uint32_t adpcm_frame_bytes = 9;
inline constexpr uint32_t adpcm_frame_samples = 16;
// Each group of 8 samples is predicted from the two outputs before it and
// the residuals before it in the group through the predictor's two vectors
// of 8 coefficients, with this many fractional bits, and saturated to 16 bits.
inline constexpr int adpcm_fraction_bits = 11;
inline constexpr uint32_t adpcm_group_samples = 8;
// A codebook holds 2 vectors of 8 coefficients per predictor.
inline constexpr uint32_t adpcm_predictor_coefficients = 16;
// The decoder's state is the last 16 samples decoded (the loop records'
// state has the same form); the decoder writes them ahead of the new frames.
inline constexpr uint32_t adpcm_state_samples = 16;

// The resampler's pitch counts input samples per output sample in 1/32768.
inline constexpr int pitch_fraction_bits = 15;
// Linear interpolation two samples behind the read position, so that every
// sample it reads has arrived (the fraction carried from the last chunk can
// reach one sample further than this chunk's input), and pitch 0x8000 gives
// the input unchanged two samples later.
inline constexpr int resample_latency = 2;

// Volumes in the envelope mixer are 16.16 fixed point; every 8 samples the
// current volume is multiplied by the 16.16 rate and stops at the target.
inline constexpr uint32_t envelope_group_samples = 8;
inline constexpr int volume_fraction_bits = 16;
// Sample x volume and the send amounts are Q15 products.
inline constexpr int gain_fraction_bits = 15;

// The pole filter has the ADPCM predictor's form over its input (not
// residuals): 16 coefficients in Q14, the input first scaled by word 0's
// gain in Q14. With the low-pass coefficients of the effect this is a
// one-pole low-pass with unity gain at DC.
inline constexpr int polef_fraction_bits = 14;

inline int16_t saturate(int64_t value) {
    return static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}
// The same for sums that fit 32 bits, which the signal loops can vectorise.
inline int16_t saturate32(int32_t value) {
    return static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

}  // namespace velquora::rsp::audio_arithmetic
