// Contract stand-ins for the voice chain's routines that the synthesizer
// side calls but does not own: the constructors and parameter routines of
// the sample loader, resampler and envelope mixer (for the ids construction
// and queueing use) and a mixer pull for a voice that is not playing. Each
// does what the routine it stands for promises, so the real routines drop in
// without changing the tests.
#pragma once

#include <cstdint>

namespace synth_test {

// Where the tests and the benchmark put their records.
inline constexpr uint32_t heap_record = 0x80100000;
inline constexpr uint32_t config_record = 0x80100100;
inline constexpr uint32_t synth_record = 0x80100200;
inline constexpr uint32_t cmd_len_word = 0x80100300;
inline constexpr uint32_t heap_base = 0x80110000;
inline constexpr uint32_t heap_length = 0x10000;
inline constexpr uint32_t cmd_buffer = 0x80140000;
inline constexpr uint32_t output_buffer = 0x80150000;
inline constexpr uint32_t dma_new_routine = 0x80400200;
inline constexpr uint32_t dma_proc_routine = 0x80400300;

// The voice chain's routine addresses, which the stand-ins store in the headers.
inline constexpr uint32_t adpcm_pull_address = 0x8002F6BC;
inline constexpr uint32_t load_param_address = 0x8002F010;
inline constexpr uint32_t resample_pull_address = 0x8002EC2C;
inline constexpr uint32_t resample_param_address = 0x8002EB40;
inline constexpr uint32_t envmixer_pull_address = 0x8002DEC0;
inline constexpr uint32_t envmixer_param_address = 0x8002E3C8;
// Fields of the voice chain's records that construction sets.
inline constexpr int32_t loader_dma_state = 0x34;
inline constexpr int32_t loader_dma = 0x30;
inline constexpr int32_t envmixer_ctrl_list = 0x3C;
inline constexpr int32_t envmixer_ctrl_tail = 0x40;

// Maps every stand-in at its routine's address.
void register_synth_stand_ins();

// The console library's address translation (another subsystem's wrapper):
// addresses from 0x80000000 up to 0xC0000000 lose their segment bits, others
// pass unchanged. Mapped at the wrapper's address.
inline constexpr uint32_t virtual_to_physical_address = 0x80028A10;
void register_virtual_to_physical_stand_in();

}  // namespace synth_test
