// Sets a microcode family's decoder record up the way detection does, for
// families whose microcodes have no database row: the command numbering's
// constants (the F3D style for families 2 to 6 and 9, the F3DEX2 style for
// 7, 8, 10 and 11, in constant-id order), then the decoder tables.
//
// Also plants microcode segments that detection recognises as a named
// microcode of the database.
#pragma once

#include <xxhash.h>

#include <cstdint>

#include "lumbrix/gbi.h"
#include "testbench/guest_memory.h"

namespace testbench {

inline void setUpFamilyRecord(Lumbrix::GBI& record, std::uint32_t family) {
    const bool f3dStyle = family <= Lumbrix::FamilyF3DEX || family == Lumbrix::FamilyS2DEX;
    constexpr std::uint32_t f3d[11] = {0x0, 0x1, 0x0, 0x2, 0x0, 0x4, 0x2, 0x200, 0x1000, 0x2000, 0x3000};
    constexpr std::uint32_t f3dex2[11] = {0x0, 0x4, 0x0, 0x2, 0x0, 0x1, 0x0, 0x200000, 0x200, 0x400, 0x600};
    if (family >= Lumbrix::FamilyF3D) {
        for (std::uint32_t id = 0; id < 11; ++id) record.constants[id] = f3dStyle ? f3d[id] : f3dex2[id];
    }
    record.family = family;
    Lumbrix::GBI::setupFamily(record, family);
}

// Writes 0x800 bytes of text at `text` and of data at `data` and adds the
// database rows that name them `name` (tables sorted again). Returns the
// description, or null (nothing added) when the database has no such name.
inline const Lumbrix::GBIDescription* plantMicrocode(GuestMemory& mem, const char* name, std::uint32_t text,
                                                     std::uint32_t data) {
    for (std::uint32_t i = 0; i < 0x800; i += 4) {
        mem.write_u32(0x80000000u + text + i, 0x01234567u * (i + 1) + text);
        mem.write_u32(0x80000000u + data + i, 0x89ABCDEFu * (i + 5) + data);
    }
    const Lumbrix::GBIDescription* description = Lumbrix::findGBIDescription(name);
    if (description == nullptr) return nullptr;
    Lumbrix::gbiTextDatabase.push_back({0x800, XXH3_64bits(mem.rdram() + text, 0x800), {description}});
    Lumbrix::gbiDataDatabase.push_back({0x800, XXH3_64bits(mem.rdram() + data, 0x800), {description}});
    Lumbrix::sortGBITable(Lumbrix::gbiTextDatabase);
    Lumbrix::sortGBITable(Lumbrix::gbiDataDatabase);
    return description;
}

}  // namespace testbench
