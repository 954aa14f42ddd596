// Addresses of data that translated code reaches through relocations: the
// section's address slot plus the datum's offset from the section's link
// address, formed from a high and a low half as the MIPS code forms them.
// While a section stays at its link address this is the datum's own address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zephr/sections.h"

namespace velquora {

inline uint32_t relocated_address(std::size_t section, uint32_t section_link_address, uint32_t datum) {
    const uint32_t offset = datum - section_link_address;
    return RELOC_HI16(section, offset) + static_cast<uint32_t>(RELOC_LO16(section, offset));
}

}  // namespace velquora
