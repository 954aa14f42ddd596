// Entering guest code: a guest thread's first function, and the boot image
// that the game's entry code expects in guest memory.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace zephr {

// Runs the first function of a new guest thread on the calling host thread,
// with a fresh context. Needs a selected game (throws otherwise).
void run_thread_entry(uint8_t* rdram, gpr entry_address, gpr sp, gpr argument);

// Prepares guest memory for the boot code: a fresh section registry, the
// resident sections mapped, the patch data in place, the console's boot
// globals written, the context in FR = 0 mode.
void boot_game_image(uint8_t* rdram, zephr_context* ctx, gpr entry_address);

// The console's boot globals.
constexpr uint32_t boot_tv_type_address = 0x80000300;
constexpr uint32_t boot_rom_base_address = 0x80000308;
constexpr uint32_t boot_reset_type_address = 0x8000030C;
constexpr uint32_t boot_memory_size_address = 0x80000318;
constexpr uint32_t patch_data_address = 0x80801000;

}  // namespace zephr
