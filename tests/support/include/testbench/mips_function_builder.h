// Hand-assembled MIPS functions into a translation context, as the symbol
// file reader would leave them: each function follows the last in section 0's
// code image, its words kept in the image's (big-endian) byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "n64zephr/context.h"

namespace testbench {

// Appends the function at section 0's address plus the image size so far;
// section 0 and its function list must exist. Returns the function's index.
inline size_t add_mips_function(N64Zephr::TranslationContext& context, const std::string& name,
                                const std::vector<uint32_t>& words) {
    N64Zephr::Function function;
    function.vram = context.sections[0].vram + static_cast<uint32_t>(context.rom.size());
    function.rom_offset = static_cast<uint32_t>(context.rom.size());
    function.name = name;
    for (uint32_t w : words) {
        const uint8_t bytes[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
        uint32_t image;
        std::memcpy(&image, bytes, 4);
        function.words.push_back(image);
        context.rom.insert(context.rom.end(), bytes, bytes + 4);
    }
    context.sections[0].size = static_cast<uint32_t>(context.rom.size());
    const size_t index = context.functions.size();
    context.functions_by_vram[function.vram].push_back(index);
    context.section_functions[0].push_back(index);
    context.functions.push_back(std::move(function));
    return index;
}

}  // namespace testbench
