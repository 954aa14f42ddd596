// Guest-memory layouts of one physical voice's filter chain (sample loader,
// resampler, envelope mixer), of the wave-table records the loader follows,
// of the start records and of the game data the chain reads. Every record
// lives in guest memory and is reached only through these byte offsets with
// the memory accessors; nothing here is a host struct. The filter header,
// the update record, the voice and the wave table are in synth_records.h.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::sdk_audio {

// ALLoadFilter, 72 bytes.
namespace load_filter {
inline constexpr int32_t state = 0x14;       // 32-byte ADPCM decoder state
inline constexpr int32_t lstate = 0x18;      // 32-byte decoder state at the loop start
inline constexpr int32_t loop_start = 0x1C;  // u32, samples
inline constexpr int32_t loop_end = 0x20;    // u32, samples
inline constexpr int32_t loop_count = 0x24;  // s32; -1 for ever
inline constexpr int32_t table = 0x28;       // ALWaveTable
inline constexpr int32_t book_size = 0x2C;   // s32, bytes
inline constexpr int32_t dma = 0x30;         // ALDMAproc
inline constexpr int32_t dma_state = 0x34;
inline constexpr int32_t sample = 0x38;      // s32
inline constexpr int32_t lastsam = 0x3C;     // s32, 0..15
inline constexpr int32_t first = 0x40;       // s32
inline constexpr int32_t memin = 0x44;       // s32, address of the next sample byte
inline constexpr uint32_t state_bytes = 32;
}  // namespace load_filter

// ALADPCMloop (start, end, count, state) and ALRawLoop (the first three).
namespace wave_loop {
inline constexpr int32_t start = 0x0;
inline constexpr int32_t end = 0x4;
inline constexpr int32_t count = 0x8;
inline constexpr int32_t state = 0xC;  // 16 s16, ADPCM only
}  // namespace wave_loop

namespace adpcm_book {
inline constexpr int32_t order = 0x0;
inline constexpr int32_t npredictors = 0x4;
inline constexpr int32_t coefficients = 0x8;  // s16 array
}  // namespace adpcm_book

// ALResampler, 52 bytes.
namespace resampler {
inline constexpr int32_t state = 0x14;      // 32-byte microcode state
inline constexpr int32_t ratio = 0x18;      // f32
inline constexpr int32_t upitch = 0x1C;     // s32
inline constexpr int32_t delta = 0x20;      // f32, fractional input sample carried over
inline constexpr int32_t first = 0x24;      // s32
inline constexpr int32_t ctrl_list = 0x28;
inline constexpr int32_t ctrl_tail = 0x2C;
inline constexpr int32_t motion = 0x30;     // s32
inline constexpr uint32_t state_bytes = 32;
inline constexpr uint32_t size = 52;
}  // namespace resampler

// ALEnvMixer, 76 bytes.
namespace envmixer {
inline constexpr int32_t state = 0x14;      // 80-byte microcode state
inline constexpr int32_t pan = 0x18;        // s16
inline constexpr int32_t volume = 0x1A;     // s16
inline constexpr int32_t cvol_l = 0x1C;     // s16
inline constexpr int32_t cvol_r = 0x1E;     // s16
inline constexpr int32_t dryamt = 0x20;     // s16
inline constexpr int32_t wetamt = 0x22;     // s16
inline constexpr int32_t lratl = 0x24;      // u16
inline constexpr int32_t lratm = 0x26;      // s16
inline constexpr int32_t ltgt = 0x28;       // s16
inline constexpr int32_t rratl = 0x2A;      // u16
inline constexpr int32_t rratm = 0x2C;      // s16
inline constexpr int32_t rtgt = 0x2E;       // s16
inline constexpr int32_t delta = 0x30;      // s32
inline constexpr int32_t seg_end = 0x34;    // s32
inline constexpr int32_t first = 0x38;      // s32
inline constexpr int32_t ctrl_list = 0x3C;  // ALParam
inline constexpr int32_t ctrl_tail = 0x40;  // ALParam
inline constexpr int32_t sources = 0x44;
inline constexpr int32_t motion = 0x48;     // s32
inline constexpr uint32_t state_bytes = 80;
}  // namespace envmixer

// The two start records that share the update record (ALParam) layout.
namespace start_param {
inline constexpr int32_t unity = 0xA;      // s16, both forms
inline constexpr int32_t wave = 0xC;       // ALStartParam: wave table
inline constexpr int32_t alt_pitch = 0xC;  // ALStartParamAlt: f32 bits
inline constexpr int32_t alt_volume = 0x10;   // s16
inline constexpr int32_t alt_pan = 0x12;      // u8
inline constexpr int32_t alt_fx_mix = 0x13;   // u8
inline constexpr int32_t alt_samples = 0x14;  // s32, ramp length
inline constexpr int32_t alt_wave = 0x18;     // wave table
}  // namespace start_param

// Game data in the read-only segment, read where the code reads it.
namespace game_data {
inline constexpr uint32_t eqpower = globals::eqpower;          // 128 s16 gains
inline constexpr uint32_t eqpower_mirror = globals::eqpower_mirror;   // eqpower[127 - k] is at this - 2k
inline constexpr uint32_t rate_table = globals::rate_table;       // 8 doubles
inline constexpr uint32_t rate_log_scale = globals::rate_log_scale;   // double
inline constexpr uint32_t rate_fraction_scale = globals::rate_fraction_scale;  // double
inline constexpr uint32_t max_ratio = globals::max_ratio;        // double
inline constexpr uint32_t ratio_ceiling = globals::ratio_ceiling;    // float put in place of a larger ratio
}  // namespace game_data

}  // namespace velquora::sdk_audio
