// The AI modules' files on a test cartridge, as the game's file tables give
// them: file 58 + k holds module section 159 + 3k (k = 0 to 40), each at its
// section's ROM offset, so that the file loader's announcement registers the
// module where the file goes. Header-only, for test programs that link the
// game code.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/overlay_sections.h"
#include "testbench/test_cartridge.h"

namespace testbench {

inline constexpr uint32_t first_ai_module_file = 58;
inline constexpr uint16_t first_ai_module_section = 159;
inline constexpr uint32_t ai_module_count = 41;

// The module section that AI module file `file` holds.
inline uint16_t ai_module_of_file(uint32_t file) {
    return static_cast<uint16_t>(first_ai_module_section + 3 * (file - first_ai_module_file));
}

inline void add_ai_module_files(TestCartridge& cartridge) {
    std::vector<TestCartridge::SectionFile> files;
    for (uint32_t file = first_ai_module_file; file < first_ai_module_file + ai_module_count; ++file)
        files.push_back({file, &game_code_section(ai_module_of_file(file))});
    cartridge.add_section_files(files);
}

}  // namespace testbench
