/*
 * Copies one module word to another and returns row.n.
 */
#include "velquora/event_overlay/module_copy_step.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void module_copy_step(uint8_t* rdram, zephr_context* ctx, const ModuleCopyStepRow& row) {
    // No frame is opened, so r29 is still the caller's stack pointer and the two argument
    // registers go to their home slots there.
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
    store_u32(rdram, module_address(row.section, row.to), module_u32(rdram, row.section, row.from));
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
