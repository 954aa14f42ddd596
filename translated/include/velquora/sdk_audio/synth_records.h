// Guest-memory layouts of the audio library's synthesizer side: the
// synthesizer, its configuration, clients, filter headers, update records,
// physical voices, the buses and output filter, the audio heap, bank files,
// wave tables and sequence files, the virtual voices and the effect. These are byte offsets into records that
// live only in guest memory; code reaches the fields through the accessors
// of velquora/guest.h. The voice chain's own records (loader, resampler, envelope mixer)
// are in voice_records.h.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace velquora::sdk_audio {

using namespace velquora::guest;

// The audio library's code and data lie in section 6; its data addresses are
// formed from that section's address slot, as the game's relocations do.
inline constexpr uint32_t audio_section = 6;
inline constexpr uint32_t audio_section_link_address = 0x80000460;

inline gpr audio_section_address(uint32_t link_address) {
    const uint32_t offset = link_address - audio_section_link_address;
    return zephr::guest_address(RELOC_HI16(audio_section, offset) + static_cast<uint32_t>(RELOC_LO16(audio_section, offset)));
}

// Words of the library's data.
inline constexpr uint32_t al_globals_address = globals::al_globals_address;       // the active ALGlobals, 0 while stopped
inline constexpr uint32_t time_divisor_address = globals::time_divisor_address;     // double: client time unit per second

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

// ALVoice, the sound driver's virtual voice, as the client routines use it.
namespace al_voice {
inline constexpr int32_t pvoice = 0x8;
inline constexpr int32_t table = 0xC;
inline constexpr int32_t state = 0x14;        // s16, 0 = stopped
inline constexpr int32_t priority = 0x16;     // s16
inline constexpr int32_t fx_bus = 0x18;       // s16
inline constexpr int32_t unity_pitch = 0x1A;  // s16
}  // namespace al_voice

// ALVoiceConfig, handed to alSynAllocVoice.
namespace al_voice_config {
inline constexpr int32_t priority = 0x0;     // s16
inline constexpr int32_t fx_bus = 0x2;       // s16
inline constexpr int32_t unity_pitch = 0x4;  // u8
}  // namespace al_voice_config

// The largest effect send an update carries.
inline constexpr uint32_t max_fx_mix = 127;

// A voice that is being taken from another owner waits this many samples
// before its own updates apply; the old sound ramps to silence before that.
inline constexpr int32_t steal_delay_samples = 512;
inline constexpr int32_t steal_ramp_lead_samples = 64;

// ALFx, the reverb and chorus effect embedded in an aux bus.
namespace al_fx {
inline constexpr int32_t base = 0x14;           // start of the delay line (s16 samples)
inline constexpr int32_t input = 0x18;          // write position in the delay line
inline constexpr int32_t length = 0x1C;         // u32, samples
inline constexpr int32_t delay = 0x20;          // array of ALDelay
inline constexpr int32_t section_count = 0x24;  // u8
inline constexpr int32_t param_hdl = 0x28;
inline constexpr uint32_t size = 44;
}  // namespace al_fx

// ALDelay, one section of the effect.
namespace al_delay {
inline constexpr int32_t input = 0x0;    // u32, samples behind the write position
inline constexpr int32_t output = 0x4;   // u32, samples behind the write position
inline constexpr int32_t ffcoef = 0x8;   // s16
inline constexpr int32_t fbcoef = 0xA;   // s16
inline constexpr int32_t gain = 0xC;     // s16
inline constexpr int32_t rsinc = 0x10;   // f32
inline constexpr int32_t rsval = 0x14;   // f32
inline constexpr int32_t rsdelta = 0x18;  // s32, samples
inline constexpr int32_t rsgain = 0x1C;  // f32
inline constexpr int32_t lp = 0x20;      // ALLowPass, 0 for none
inline constexpr int32_t rs = 0x24;      // chorus ALResampler, 0 for none; only its state, delta and first
inline constexpr uint32_t size = 40;
}  // namespace al_delay

// ALLowPass, a section's optional low-pass filter.
namespace al_low_pass {
inline constexpr int32_t fc = 0x0;       // s16
inline constexpr int32_t fgain = 0x2;    // s16
inline constexpr int32_t fccoef = 0x8;   // 16 x s16
inline constexpr int32_t fstate = 0x28;  // 8-byte filter state
inline constexpr int32_t first = 0x2C;
inline constexpr uint32_t size = 48;
inline constexpr uint32_t coefficient_bytes = 32;
inline constexpr uint32_t state_bytes = 8;
}  // namespace al_low_pass

// The effect's data in the library's read-only data: the parameter tables
// by effect type and the chorus-depth divisors of construction and of the
// run-time parameter handler.
namespace fx_data {
// Table address of effect types 1 to 5; type 6 takes the configuration's own
// table, every other type the table at default_params.
inline constexpr uint32_t type_params[5] = {globals::fx_type1_params, globals::fx_type2_params, globals::fx_type3_params,
                                           globals::fx_type4_params, globals::fx_type5_params};
inline constexpr uint32_t default_params = globals::default_params;
inline constexpr uint8_t configured_type = 6;
inline constexpr uint32_t depth_divisor = globals::depth_divisor;        // double
inline constexpr uint32_t param_depth_divisor = globals::param_depth_divisor;  // double
inline constexpr int32_t first_section_word = 2;
inline constexpr int32_t words_per_section = 8;
}  // namespace fx_data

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
