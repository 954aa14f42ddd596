// Sets a microcode family's decoder record up the way detection does, for
// families whose microcodes have no database row: the command numbering's
// constants (the F3D style for families 2 to 6 and 9, the F3DEX2 style for
// 7, 8, 10 and 11, in constant-id order), then the decoder tables.
#pragma once

#include <cstdint>

#include "lumbrix/gbi.h"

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

}  // namespace testbench
