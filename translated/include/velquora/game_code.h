// The game's translated code as the program registers it at start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zephr/section_table.h"

extern CodeSection velquora_game_sections[];
extern const std::size_t velquora_game_section_count;
extern const std::size_t velquora_total_section_count;
extern CodeSection velquora_patch_sections[];
extern const std::size_t velquora_patch_section_count;
extern const uint8_t velquora_patch_data[];
extern const std::size_t velquora_patch_data_size;
extern const ManualPatchSymbol velquora_native_patch_symbols[];
extern const std::size_t velquora_trap_count;

namespace velquora {

// The game's section table with its 744-slot address array.
void register_game_sections();
// The port's patch sections and data, with the native patch symbols.
void register_game_patches();

}  // namespace velquora
