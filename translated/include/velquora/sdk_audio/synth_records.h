// Guest-memory layouts of the audio library's synthesizer side: the
// synthesizer, its configuration, clients, filter headers, update records,
// physical voices, the buses and output filter, the audio heap, bank files,
// wave tables and sequence files. These are byte offsets into records that
// live only in guest memory; code reaches the fields through the memory
// macros. The voice chain's own records (loader, resampler, envelope mixer)
// are in voice_records.h.
#pragma once

#include <cstdint>

#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace velquora::sdk_audio {

// The audio library's code and data lie in section 6; its data addresses are
// formed from that section's address slot, as the game's relocations do.
inline constexpr uint32_t audio_section = 6;
inline constexpr uint32_t audio_section_link_address = 0x80000460;

inline gpr audio_section_address(uint32_t link_address) {
    const uint32_t offset = link_address - audio_section_link_address;
    return zephr::guest_address(RELOC_HI16(audio_section, offset) + static_cast<uint32_t>(RELOC_LO16(audio_section, offset)));
}

// Words of the library's data.
inline constexpr uint32_t al_globals_address = 0x800498F0;       // the active ALGlobals, 0 while stopped
inline constexpr uint32_t time_divisor_address = 0x8004D370;     // double: client time unit per second

// The 32-bit result of an address or counter sum, widened as the MIPS code holds it.
constexpr gpr guest_word(uint64_t value) {
    return zephr::guest_address(static_cast<uint32_t>(value));
}

namespace al_link {
inline constexpr int32_t next = 0x0;
inline constexpr int32_t prev = 0x4;
}  // namespace al_link

namespace al_syn_config {
inline constexpr int32_t max_vvoices = 0x0;
inline constexpr int32_t max_pvoices = 0x4;
inline constexpr int32_t max_updates = 0x8;
inline constexpr int32_t max_fx_busses = 0xC;
inline constexpr int32_t dmaproc = 0x10;
inline constexpr int32_t heap = 0x14;
inline constexpr int32_t output_rate = 0x18;
inline constexpr int32_t fx_type = 0x1C;  // u8
inline constexpr int32_t params = 0x20;
}  // namespace al_syn_config

namespace al_synth {
inline constexpr int32_t head = 0x0;
inline constexpr int32_t p_free_list = 0x4;   // ALLink
inline constexpr int32_t p_alloc_list = 0xC;  // ALLink
inline constexpr int32_t p_lame_list = 0x14;  // ALLink
inline constexpr int32_t param_samples = 0x1C;
inline constexpr int32_t cur_samples = 0x20;
inline constexpr int32_t dma = 0x24;
inline constexpr int32_t heap = 0x28;
inline constexpr int32_t param_list = 0x2C;
inline constexpr int32_t main_bus = 0x30;
inline constexpr int32_t aux_bus = 0x34;
inline constexpr int32_t output_filter = 0x38;
inline constexpr int32_t num_pvoices = 0x3C;
inline constexpr int32_t max_aux_busses = 0x40;
inline constexpr int32_t output_rate = 0x44;
inline constexpr int32_t max_out_samples = 0x48;
inline constexpr uint32_t size = 76;
inline constexpr int32_t chunk_samples = 160;  // the largest chunk one pass of the filter graph makes
}  // namespace al_synth

namespace al_player {
inline constexpr int32_t next = 0x0;
inline constexpr int32_t client_data = 0x4;
inline constexpr int32_t handler = 0x8;
inline constexpr int32_t call_time = 0xC;
inline constexpr int32_t samples_left = 0x10;
}  // namespace al_player

namespace al_filter {
inline constexpr int32_t source = 0x0;
inline constexpr int32_t handler = 0x4;
inline constexpr int32_t set_param = 0x8;
inline constexpr int32_t inp = 0xC;   // s16
inline constexpr int32_t outp = 0xE;  // s16
inline constexpr int32_t type = 0x10;
inline constexpr uint32_t size = 20;
}  // namespace al_filter

namespace filter_type {
inline constexpr int32_t load = 0;
inline constexpr int32_t resample = 1;
inline constexpr int32_t save = 3;
inline constexpr int32_t envmixer = 4;
inline constexpr int32_t fx = 5;
inline constexpr int32_t aux_bus = 6;
inline constexpr int32_t main_bus = 7;
}  // namespace filter_type

// Parameter ids of the filters' parameter routines, also the update types.
namespace filter_param {
inline constexpr int32_t free_voice = 0;
inline constexpr int32_t set_source = 1;
inline constexpr int32_t add_source = 2;
inline constexpr int32_t add_update = 3;
inline constexpr int32_t reset = 4;
inline constexpr int32_t set_wavetable = 5;
inline constexpr int32_t set_dram = 6;
inline constexpr int32_t set_pitch = 7;
inline constexpr int32_t set_unity_pitch = 8;
inline constexpr int32_t start = 9;
inline constexpr int32_t set_state = 10;
inline constexpr int32_t set_volume = 11;
inline constexpr int32_t set_pan = 12;
inline constexpr int32_t start_voice_alt = 13;
inline constexpr int32_t start_voice = 14;
inline constexpr int32_t stop_voice = 15;
inline constexpr int32_t set_fxamt = 16;
}  // namespace filter_param

namespace al_param {
inline constexpr int32_t next = 0x0;
inline constexpr int32_t delta = 0x4;
inline constexpr int32_t type = 0x8;  // s16
inline constexpr int32_t data = 0xC;
inline constexpr int32_t moredata = 0x10;
inline constexpr int32_t stillmoredata = 0x14;
inline constexpr int32_t yetstillmoredata = 0x18;
inline constexpr uint32_t size = 28;
}  // namespace al_param

namespace pvoice {
inline constexpr int32_t node = 0x0;  // ALLink
inline constexpr int32_t vvoice = 0x8;
inline constexpr int32_t channel_knob = 0xC;
inline constexpr int32_t decoder = 0x10;
inline constexpr int32_t resampler = 0x58;
inline constexpr int32_t envmixer = 0x8C;
inline constexpr int32_t offset = 0xD8;
inline constexpr uint32_t size = 220;
}  // namespace pvoice

// ALMainBus and ALAuxBus share these fields; the aux bus carries its effect after them.
namespace al_bus {
inline constexpr int32_t source_count = 0x14;
inline constexpr int32_t max_sources = 0x18;
inline constexpr int32_t sources = 0x1C;
inline constexpr uint32_t main_size = 32;
inline constexpr uint32_t aux_size = 76;
inline constexpr int32_t aux_fx = 0x20;  // the embedded ALFx of an aux bus
}  // namespace al_bus

namespace al_save {
inline constexpr int32_t dramout = 0x14;
inline constexpr int32_t first = 0x18;
inline constexpr uint32_t size = 28;
}  // namespace al_save

namespace al_heap {
inline constexpr int32_t base = 0x0;
inline constexpr int32_t cur = 0x4;
inline constexpr int32_t len = 0x8;
inline constexpr int32_t count = 0xC;
}  // namespace al_heap

namespace al_bank_file {
inline constexpr int32_t revision = 0x0;    // u16
inline constexpr int32_t bank_count = 0x2;  // s16
inline constexpr int32_t bank_array = 0x4;
inline constexpr uint16_t expected_revision = 0x4231;
}  // namespace al_bank_file

namespace al_bank {
inline constexpr int32_t inst_count = 0x0;  // s16
inline constexpr int32_t flags = 0x2;       // u8
inline constexpr int32_t percussion = 0x8;
inline constexpr int32_t inst_array = 0xC;
}  // namespace al_bank

namespace al_instrument {
inline constexpr int32_t flags = 0x3;         // u8
inline constexpr int32_t sound_count = 0xE;   // s16
inline constexpr int32_t sound_array = 0x10;
}  // namespace al_instrument

namespace al_sound {
inline constexpr int32_t envelope = 0x0;
inline constexpr int32_t key_map = 0x4;
inline constexpr int32_t wavetable = 0x8;
inline constexpr int32_t flags = 0xE;  // u8
}  // namespace al_sound

namespace al_wave_table {
inline constexpr int32_t base = 0x0;
inline constexpr int32_t len = 0x4;
inline constexpr int32_t type = 0x8;   // u8
inline constexpr int32_t flags = 0x9;  // u8
inline constexpr int32_t loop = 0xC;
inline constexpr int32_t book = 0x10;
inline constexpr uint8_t type_adpcm = 0;
inline constexpr uint8_t type_raw16 = 1;
}  // namespace al_wave_table

namespace al_seq_file {
inline constexpr int32_t revision = 0x0;  // u16
inline constexpr int32_t seq_count = 0x2;  // s16
inline constexpr int32_t seq_array = 0x4;  // entries of 8 bytes: offset, length
inline constexpr uint32_t entry_size = 8;
}  // namespace al_seq_file

}  // namespace velquora::sdk_audio
