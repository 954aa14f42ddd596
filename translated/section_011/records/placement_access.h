// What the placement routines share: where a slot's task fields are read, and
// how a saved record keeps a coordinate.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "zephr/convert.h"

namespace velquora::section11::placements {

// The game reads a slot's task fields without testing the task word: a slot
// whose creation failed (task 0) reads them at the bottom of guest memory,
// which stays inside it, so the lookups and the save read the same bytes the
// game reads there.
inline uint32_t task_fields(uint32_t task) { return guest::missing(task) ? globals::null_task_image : task; }

// A coordinate as a saved record keeps it: truncated toward zero, its low 16 bits.
inline int16_t saved_coordinate(float value) {
    return static_cast<int16_t>(static_cast<uint16_t>(zephr::trunc_to_s32(value)));
}

}  // namespace velquora::section11::placements
