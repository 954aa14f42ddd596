/*
 * Stores two fixed values in two module words and returns row.n. The argument registers are first
 * saved at the caller's stack pointer, since no frame is opened.
 */
#include "velquora/event_overlay/module_flag_pair.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void module_flag_pair(uint8_t* rdram, zephr_context* ctx, const ModuleFlagPairRow& row) {
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
    // If both entries name the same word, the second value stays.
    for (int i = 0; i < 2; ++i) store_u32(rdram, module_address(row.section, row.words[i]), row.values[i]);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
