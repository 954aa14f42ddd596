// The fight layer's refresh of a combatant record's derived values, which has
// no guest address of its own, as a function of the translated code's shape.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::section20 {

// refresh_combatant_values(a0 combatant record): derives further halfwords of
// the record from its base values; no result.
void refresh_combatant_values(uint8_t* rdram, zephr_context* ctx);

}  // namespace velquora::section20
