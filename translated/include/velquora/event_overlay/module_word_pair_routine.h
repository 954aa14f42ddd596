// Module-word pair routine: a routine (not a handler) that stores two module
// words, the first then the second, and returns: no frame, no home words, no
// result (v0 stays what the caller left in it). Its row is the module-flag
// pair's (velquora/event_overlay/module_flag_pair.h) with no state: n is 0
// and not used.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/module_flag_pair.h"

namespace velquora::event_overlay {

void module_word_pair_routine(uint8_t* rdram, zephr_context* ctx, const ModuleFlagPairRow& row);

}  // namespace velquora::event_overlay
