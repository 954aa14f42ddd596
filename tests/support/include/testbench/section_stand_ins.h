// Stand-ins keyed by (section, address): a stand-in belongs to one code
// section's entry, so it runs only while that section is what is loaded at
// the address. Overlays share load addresses (sections 14, 57 and 60 all load
// at 0x801BF1A0; the event overlays at 0x801E1BE0 cover part of section 17),
// and a stand-in of one must not answer for another. It is bound to the
// section's not-yet-written entry: an announcement that maps the section
// brings it, an eviction takes it away, and once the real function is written
// the real one runs in its place without a change to the test.
#pragma once

#include <cstdint>

#include "zephr/func.h"

namespace testbench {

struct SectionAddress {
    uint16_t section;  // the game's section number (17 for the character-control overlay)
    uint32_t address;  // the function's guest address at the section's link address
};

// Binds `func` to the section's entry at the address and answers that entry;
// the section's table must be registered and list the address (otherwise the
// test program ends, naming it).
zephr_func_t* register_section_fake(SectionAddress where, zephr_func_t* func);
// Ends the binding of an entry that register_section_fake answered.
void unbind_section_entry(zephr_func_t* entry);
// Forgets every binding.
void clear_section_fakes();

// What the test programs' stand-in seam answers for an address: the stand-in
// bound to the entry mapped there now, else what a test mapped there; never a
// function of a registered section table (the program's own resolution).
zephr_func_t* stand_in_at(int32_t address);

}  // namespace testbench
