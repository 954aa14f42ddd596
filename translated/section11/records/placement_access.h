// What the placement routines share: where a slot's task fields are read.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"

namespace velquora::section11::placements {

// The game reads a slot's task fields without testing the task word: a slot
// whose creation failed (task 0) reads them at the bottom of guest memory,
// which stays inside it, so the lookups and the save read the same bytes the
// game reads there.
inline uint32_t task_fields(uint32_t task) { return guest::missing(task) ? globals::null_task_image : task; }

}  // namespace velquora::section11::placements
