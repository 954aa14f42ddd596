// Module-word pair routine: a routine (not a handler) that stores two module
// words, the first then the second, and returns: no frame, no home words, no
// result (v0 stays what the caller left in it).
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ModuleWordPairRoutineRow {
    uint32_t address;
    uint16_t section;
    uint32_t words[2];   // module addresses
    uint32_t values[2];
};

void module_word_pair_routine(uint8_t* rdram, zephr_context* ctx, const ModuleWordPairRoutineRow& row);

}  // namespace velquora::event_overlay
