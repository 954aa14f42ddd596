// The area task as the area number code finds it: one collidable child of
// game_state + 0x50 whose collision data starts with a header record (253),
// with `area_id` as the current area. Records are laid out from `base`
// (0x500 bytes). Header-only.
#pragma once

#include <cstdint>

#include "testbench/guest_memory.h"

namespace testbench {

inline void put_area_task(GuestMemory& mem, uint16_t area_id, uint32_t base = 0x80300000) {
    constexpr uint32_t game_state = 0x801BBBF0;
    const uint32_t task = base, object = base + 0x100, record = base + 0x200, data = base + 0x300, parent = base + 0x400;
    mem.write_u32(game_state + 0x50, parent);
    mem.write_u32(parent + 0x08, task);
    mem.write_u32(task + 0x00, 0);
    mem.write_u32(task + 0x24, object);
    mem.write_u32(task + 0x2C, 0x800);
    mem.write_u32(task + 0x74, data);
    mem.write_u32(object + 0x30, record);
    mem.write_u8(data, 0xFD);
    mem.write_u16(game_state + 0x04, 1);
    mem.write_u16(game_state + 0x2E, area_id);
}

}  // namespace testbench
