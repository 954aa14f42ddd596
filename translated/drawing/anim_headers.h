// The lookup of an animation's resident header through the bank table, for
// the animation units: an id whose bank record or entry is missing has none.
#pragma once

#include <cstdint>

#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"

namespace velquora::drawing {

inline uint32_t anim_header_address(const uint8_t* rdram, uint32_t id) {
    const uint32_t bank = guest::load_u32(rdram, globals::bank_table + 4 * (id >> 16));
    if (guest::missing(bank)) return 0;
    const uint32_t entries = guest::load_u32(rdram, bank + bank_record::entries);
    if (guest::missing(entries)) return 0;
    return guest::load_u32(rdram, entries + 4 * (id & 0xFFFF));
}

}  // namespace velquora::drawing
