// The console-library natives of the event, video and RSP task calls, in the
// form of translated functions (o32 arguments, results in v0).
#include "vantrel/events.h"
#include "vantrel/sp_task.h"
#include "zephr/args.h"
#include "zephr/func.h"

ZEPHR_FUNC void osSetEventMesg_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osSetEventMesg(zephr::get_arg0_u32(rdram, ctx), zephr::get_arg1_u32(rdram, ctx),
                            zephr::get_arg2_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSetEvent_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osViSetEvent(zephr::get_arg0_u32(rdram, ctx), zephr::get_arg1_u32(rdram, ctx),
                          zephr::get_arg2_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSwapBuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osViSwapBuffer(zephr::get_arg0_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSetMode_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osViSetMode(rdram, zephr::get_arg0_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSetSpecialFeatures_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osViSetSpecialFeatures(rdram, zephr::get_arg0_u32(rdram, ctx));
}

// The console's bool argument: only the low byte counts.
ZEPHR_FUNC void osViBlack_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osViBlack((zephr::get_arg0_u32(rdram, ctx) & 0xFF) != 0);
}

ZEPHR_FUNC void osViGetNextFramebuffer_zephr(uint8_t*, zephr_context* ctx) {
    zephr::set_return_u32(ctx, vantrel::osViGetNextFramebuffer());
}

ZEPHR_FUNC void osViGetCurrentFramebuffer_zephr(uint8_t*, zephr_context* ctx) {
    zephr::set_return_u32(ctx, vantrel::osViGetCurrentFramebuffer());
}

// A physical address: zero-extended.
ZEPHR_FUNC void osVirtualToPhysical_zephr(uint8_t* rdram, zephr_context* ctx) {
    ctx->r2 = static_cast<gpr>(vantrel::osVirtualToPhysical(zephr::get_arg0_u32(rdram, ctx)));
}

ZEPHR_FUNC void osSpTaskStartGo_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::submit_rsp_task(rdram, zephr::get_arg0_u32(rdram, ctx));
}

ZEPHR_FUNC void osSpTaskYield_zephr(uint8_t*, zephr_context*) {
    vantrel::osSpTaskYield();
}
