// Addresses of data that translated code reaches through relocations: the
// section's address slot plus the datum's offset from the section's link
// address, formed from a high and a low half as the MIPS code forms them.
// While a section stays at its link address this is the datum's own address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zephr/func.h"
#include "zephr/sections.h"

namespace velquora {

inline uint32_t relocated_address(std::size_t section, uint32_t section_link_address, uint32_t datum) {
    const uint32_t offset = datum - section_link_address;
    return RELOC_HI16(section, offset) + static_cast<uint32_t>(RELOC_LO16(section, offset));
}

// The number of the section loaded over `address`, or -1 when none is.
inline int section_loaded_at(uint32_t address) {
    for (const zephr::LoadedSection& loaded : zephr::loaded_sections()) {
        const CodeSection& section = zephr::get_code_section(static_cast<std::size_t>(loaded.position));
        const uint32_t base = static_cast<uint32_t>(loaded.load_address);
        if (address >= base && address - base < section.size) return static_cast<int>(section.index);
    }
    return -1;
}

// The function at `address` while section `section` is the one loaded there
// (overlays share address ranges), else null.
inline zephr_func_t* function_of_loaded_section(std::size_t section, uint32_t address) {
    return section_loaded_at(address) == static_cast<int>(section) ? LOOKUP_FUNC(address) : nullptr;
}

}  // namespace velquora
