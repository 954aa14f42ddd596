// The audio command list the synthesizer writes for the RSP audio microcode:
// 8-byte commands of two guest words, the opcode in bits 31..24 of the first.
// These builders give the exact words of each command as its writer forms
// them, with every field cut to its width; they know nothing of what the
// microcode computes. Addresses in word 1 are passed in already made
// physical (or deliberately not) by the writer.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "zephr/memory.h"

namespace velquora::sdk_audio {

struct AudioCommand {
    uint32_t w0;
    uint32_t w1;
    friend constexpr bool operator==(const AudioCommand&, const AudioCommand&) = default;
};

namespace audio_op {
inline constexpr uint32_t adpcm = 1;
inline constexpr uint32_t clearbuff = 2;
inline constexpr uint32_t envmixer = 3;
inline constexpr uint32_t loadbuff = 4;
inline constexpr uint32_t resample = 5;
inline constexpr uint32_t savebuff = 6;
inline constexpr uint32_t segment = 7;
inline constexpr uint32_t setbuff = 8;
inline constexpr uint32_t setvol = 9;
inline constexpr uint32_t dmemmove = 10;
inline constexpr uint32_t loadadpcm = 11;
inline constexpr uint32_t mixer = 12;
inline constexpr uint32_t interleave = 13;
inline constexpr uint32_t polef = 14;
inline constexpr uint32_t setloop = 15;
}  // namespace audio_op

// Flags in bits 23..16 of word 0.
namespace audio_flag {
inline constexpr uint32_t init = 0x01;
inline constexpr uint32_t continue_ = 0x00;
inline constexpr uint32_t loop = 0x02;
inline constexpr uint32_t left = 0x02;
inline constexpr uint32_t right = 0x00;
inline constexpr uint32_t vol = 0x04;
inline constexpr uint32_t rate = 0x00;
inline constexpr uint32_t aux = 0x08;
inline constexpr uint32_t main = 0x00;
}  // namespace audio_flag

// DMEM byte addresses the commands assume.
namespace dmem {
inline constexpr uint32_t envmixer_input = 0x000;
inline constexpr uint32_t loader_output = 0x140;
inline constexpr uint32_t chorus_input = 0x280;
inline constexpr uint32_t main_left = 0x440;
inline constexpr uint32_t main_right = 0x580;
inline constexpr uint32_t aux_left = 0x6C0;
inline constexpr uint32_t aux_right = 0x800;
}  // namespace dmem

inline constexpr uint32_t mix_unity_gain = 0x7FFF;

namespace detail {
constexpr uint32_t opcode(uint32_t op) { return op << 24; }
constexpr uint32_t low16(uint32_t v) { return v & 0xFFFFu; }
constexpr uint32_t low24(uint32_t v) { return v & 0xFFFFFFu; }
constexpr uint32_t flags(uint32_t f) { return (f & 0xFFu) << 16; }
}  // namespace detail

constexpr AudioCommand adpcm_command(uint32_t flags, uint32_t state_physical) {
    return {detail::opcode(audio_op::adpcm) | detail::flags(flags), state_physical};
}
constexpr AudioCommand clearbuff_command(uint32_t dmem_address, uint32_t byte_count) {
    return {detail::opcode(audio_op::clearbuff) | detail::low24(dmem_address), byte_count};
}
constexpr AudioCommand envmixer_command(uint32_t flags, uint32_t state_physical) {
    return {detail::opcode(audio_op::envmixer) | detail::flags(flags), state_physical};
}
constexpr AudioCommand loadbuff_command(uint32_t source) {
    return {detail::opcode(audio_op::loadbuff), source};
}
constexpr AudioCommand resample_command(uint32_t first, uint32_t pitch, uint32_t state_physical) {
    return {detail::opcode(audio_op::resample) | detail::flags(first) | detail::low16(pitch), state_physical};
}
constexpr AudioCommand savebuff_command(uint32_t destination) {
    return {detail::opcode(audio_op::savebuff), destination};
}
constexpr AudioCommand segment_command() {
    return {detail::opcode(audio_op::segment), 0};
}
constexpr AudioCommand setbuff_command(uint32_t flags, uint32_t in, uint32_t out, uint32_t byte_count) {
    return {detail::opcode(audio_op::setbuff) | detail::flags(flags) | detail::low16(in),
            out << 16 | detail::low16(byte_count)};
}
constexpr AudioCommand setvol_command(uint32_t flags, uint32_t value, uint32_t high, uint32_t low) {
    return {detail::opcode(audio_op::setvol) | detail::flags(flags) | detail::low16(value),
            high << 16 | detail::low16(low)};
}
constexpr AudioCommand dmemmove_command(uint32_t from, uint32_t to, uint32_t byte_count) {
    return {detail::opcode(audio_op::dmemmove) | detail::low24(from), to << 16 | detail::low16(byte_count)};
}
constexpr AudioCommand loadadpcm_command(uint32_t byte_count, uint32_t table) {
    return {detail::opcode(audio_op::loadadpcm) | detail::low24(byte_count), table};
}
constexpr AudioCommand mixer_command(uint32_t gain, uint32_t in, uint32_t out) {
    return {detail::opcode(audio_op::mixer) | detail::low16(gain), in << 16 | detail::low16(out)};
}
constexpr AudioCommand interleave_command(uint32_t left, uint32_t right) {
    return {detail::opcode(audio_op::interleave), left << 16 | detail::low16(right)};
}
constexpr AudioCommand polef_command(uint32_t first, uint32_t gain, uint32_t state_physical) {
    return {detail::opcode(audio_op::polef) | detail::flags(first) | detail::low16(gain), state_physical};
}
constexpr AudioCommand setloop_command(uint32_t loop_state_physical) {
    return {detail::opcode(audio_op::setloop), loop_state_physical};
}

// Writes one command at the guest address `cmd` and gives the address after it.
inline gpr write_command(uint8_t* rdram, gpr cmd, AudioCommand c) {
    guest::store_u32(rdram, cmd, c.w0);
    guest::store_u32(rdram, cmd + 0x4, c.w1);
    return zephr::guest_address(static_cast<uint32_t>(cmd) + 8);
}

}  // namespace velquora::sdk_audio
