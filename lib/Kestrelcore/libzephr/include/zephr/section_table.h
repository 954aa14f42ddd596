// The records of the static section tables that the build generates: kept
// apart from the registry's interface so the generated table sources compile
// without the standard containers.
#pragma once

#include <cstdint>

#include "zephr/func.h"

struct SectionFunction {
    zephr_func_t* func;
    uint32_t offset;    // from the section's start
    uint32_t rom_size;  // length of the MIPS function; 0 for a native replacement
};

struct SectionReloc {
    uint32_t offset;
    uint32_t target_offset;
    uint16_t target_section;  // 0xFFFE: the native patch symbols (target_offset is an address)
    uint32_t type;            // MIPS ELF relocation type
};

struct CodeSection {
    uint32_t rom;
    uint32_t ram;
    uint32_t size;
    SectionFunction* functions;
    uint64_t num_functions;
    SectionReloc* relocs;
    uint64_t num_relocs;
    uint64_t index;
};

struct PatchExport {
    const char* name;
    uint32_t address;
};

struct ManualPatchSymbol {
    uint32_t address;
    zephr_func_t* func;
};
