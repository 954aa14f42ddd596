// Section 66's input-unblock step: frameless, like a constant handler it
// stores a0 and a1 into the caller's home words; it lifts the player-input
// block (the half-word 0x80089354 of the kernel system record) and returns 1.
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

ZEPHR_FUNC void func_801F1818_6FC058(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, static_cast<uint32_t>(ctx->r5));
    store_u16(rdram, velquora::globals::input_block_half, 0);
    return_s32(ctx, 1);
}
