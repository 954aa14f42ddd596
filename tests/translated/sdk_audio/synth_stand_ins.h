// Where the synthesizer tests and the benchmark put their records, and the
// contract stand-in for the one routine the audio library calls that belongs
// to another subsystem and is not translated: the console library's address
// translation. The voice chain below the buses runs as the real routines.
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

// The console library's address translation (another subsystem's wrapper):
// addresses from 0x80000000 up to 0xC0000000 lose their segment bits, others
// pass unchanged. Mapped at the wrapper's address.
inline constexpr uint32_t virtual_to_physical_address = 0x80028A10;
void register_virtual_to_physical_stand_in();

}  // namespace synth_test
