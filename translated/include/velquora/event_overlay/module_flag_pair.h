// Module-flag pair: two module words stored (the first, then the second);
// then N. Frameless: the caller's home words, the stores, v0.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ModuleFlagPairRow {
    uint32_t address;
    uint16_t section;
    uint32_t words[2];   // module addresses
    uint32_t values[2];
    int32_t n;
};

void module_flag_pair(uint8_t* rdram, zephr_context* ctx, const ModuleFlagPairRow& row);

}  // namespace velquora::event_overlay
