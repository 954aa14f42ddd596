// Contract stand-ins for the library routines that the synthesizer side
// calls but does not own: list links, the filter-header constructor, the
// output filter's pull and parameter routines, the voice chain's constructors
// and parameter routines (for the ids construction and queueing use), a
// mixer pull for a voice that is not playing, and the effect's allocation.
// Each does what the routine it stands for promises, so the real routines
// drop in without changing the tests.
#pragma once

#include <cstdint>

namespace synth_test {

// The voice chain's routine addresses, which the stand-ins store in the headers.
inline constexpr uint32_t adpcm_pull_address = 0x8002F6BC;
inline constexpr uint32_t load_param_address = 0x8002F010;
inline constexpr uint32_t resample_pull_address = 0x8002EC2C;
inline constexpr uint32_t resample_param_address = 0x8002EB40;
inline constexpr uint32_t envmixer_pull_address = 0x8002DEC0;
inline constexpr uint32_t envmixer_param_address = 0x8002E3C8;
inline constexpr uint32_t fx_pull_address = 0x8002D150;
inline constexpr uint32_t fx_param_address = 0x8002D490;
// Fields of the voice chain's records that construction sets.
inline constexpr int32_t loader_dma_state = 0x34;
inline constexpr int32_t loader_dma = 0x30;
inline constexpr int32_t envmixer_ctrl_list = 0x3C;
inline constexpr int32_t envmixer_ctrl_tail = 0x40;

// Maps every stand-in at its routine's address.
void register_synth_stand_ins();

}  // namespace synth_test
