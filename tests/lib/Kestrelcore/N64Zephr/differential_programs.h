// The programs of the differential test: hand-assembled fixtures and
// generated MIPS programs (straight-line and loops over integer operations,
// memory with the unaligned forms, branches, likely branches, calls). The
// same builder serves the build-time tool that writes their C text and the
// test that runs them as live code, so both see identical contexts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "n64zephr/context.h"

namespace n64zephr_test {

// The guest window the programs read and write; s0 holds its address.
constexpr uint32_t differential_window = 0x80100000;
constexpr uint32_t differential_window_size = 256;

size_t differential_program_count();
// Fills `context` with program `index`; its function 0 is the entry. Names
// are unique across programs ("p<index>_f<function>").
void build_differential_program(size_t index, N64Zephr::TranslationContext& context);
std::string differential_program_name(size_t index);
// Programs of 32-bit operations only (no doubleword forms, no lwu), which the
// MIPS32 oracle can run too; their calls keep $ra in t8 around the jal.
bool differential_program_is_32_bit(size_t index);

}  // namespace n64zephr_test
