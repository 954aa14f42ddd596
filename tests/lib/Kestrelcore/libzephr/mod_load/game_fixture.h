// The game side of the mod-loading tests: a few game functions compiled as
// translated game code is (so their entries can be patched), each with its
// MIPS twin in a small ROM image, registered in the real section registry
// with one base patch section.
#pragma once

#include <cstdint>
#include <vector>

#include "zephr/func.h"

// Section 6: ROM 0x1060, guest 0x80000460.
//   +0x00 game_patched  v0 = a0 + 50 (the base patch code replaces it)
//   +0x20 game_add      v0 = a0 + a1
//   +0x40 game_native   a console-library native (no MIPS code)
//   +0x60 game_double   v0 = a0 + a0
//   +0x80 game_add_doubled  v0 = 2 * game_add(a0, a1), its call relocated
//         (R_MIPS_26 against this section's offset 0x20)
// Base patch section 0: patch image offset 0, guest 0x80801000, one function
// (game_patched) whose MIPS twin is v0 = a0 + 50.
ZEPHR_FUNC void game_patched(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void game_add(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void game_native(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void game_double(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void game_add_doubled(uint8_t* rdram, zephr_context* ctx);
// Compiled code that calls game_add directly, as translated callers do.
ZEPHR_FUNC void calls_game_add(uint8_t* rdram, zephr_context* ctx);

namespace mod_load_test {

constexpr uint32_t game_section_rom = 0x1060;
constexpr uint32_t game_section_vram = 0x80000460;
constexpr uint16_t game_section_number = 6;
constexpr uint32_t patch_section_vram = 0x80801000;

// Registers the tables (and the patch image), sets the ROM image.
void register_game_fixture();
// The base patch section's image replaced (its table stays).
void replace_patch_image(const std::vector<uint8_t>& image);
// The ROM image with the MIPS twins.
std::vector<uint8_t> game_rom_image();

}  // namespace mod_load_test
