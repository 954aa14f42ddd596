// The console-library natives of the event, video and RSP task calls, in the
// form of translated functions (o32 arguments, results in v0). A test's
// stand-in mapped at a call's address answers in its place.
#include "vantrel/events.h"
#include "vantrel/sp_task.h"
#include "zephr/args.h"
#include "zephr/func.h"
#include "zephr/traps.h"

ZEPHR_FUNC void osSetEventMesg_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x8002FB60, osSetEventMesg_zephr)) return;
    vantrel::osSetEventMesg(zephr::get_arg0_u32(rdram, ctx), zephr::get_arg1_u32(rdram, ctx),
                            zephr::get_arg2_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSetEvent_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x800329F0, osViSetEvent_zephr)) return;
    vantrel::osViSetEvent(zephr::get_arg0_u32(rdram, ctx), zephr::get_arg1_u32(rdram, ctx),
                          zephr::get_arg2_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSwapBuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80030DC0, osViSwapBuffer_zephr)) return;
    vantrel::osViSwapBuffer(zephr::get_arg0_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSetMode_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80029FA0, osViSetMode_zephr)) return;
    vantrel::osViSetMode(rdram, zephr::get_arg0_u32(rdram, ctx));
}

ZEPHR_FUNC void osViSetSpecialFeatures_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80032890, osViSetSpecialFeatures_zephr)) return;
    vantrel::osViSetSpecialFeatures(rdram, zephr::get_arg0_u32(rdram, ctx));
}

// The console's bool argument: only the low byte counts.
ZEPHR_FUNC void osViBlack_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x800295D0, osViBlack_zephr)) return;
    vantrel::osViBlack((zephr::get_arg0_u32(rdram, ctx) & 0xFF) != 0);
}

ZEPHR_FUNC void osViGetNextFramebuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80028F20, osViGetNextFramebuffer_zephr)) return;
    zephr::set_return_u32(ctx, vantrel::osViGetNextFramebuffer());
}

ZEPHR_FUNC void osViGetCurrentFramebuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80035050, osViGetCurrentFramebuffer_zephr)) return;
    zephr::set_return_u32(ctx, vantrel::osViGetCurrentFramebuffer());
}

// A physical address: zero-extended.
ZEPHR_FUNC void osVirtualToPhysical_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80028A10, osVirtualToPhysical_zephr)) return;
    ctx->r2 = static_cast<gpr>(vantrel::osVirtualToPhysical(zephr::get_arg0_u32(rdram, ctx)));
}

ZEPHR_FUNC void osSpTaskStartGo_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80026C9C, osSpTaskStartGo_zephr)) return;
    vantrel::submit_rsp_task(rdram, zephr::get_arg0_u32(rdram, ctx));
}

ZEPHR_FUNC void osSpTaskYield_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, 0x80029690, osSpTaskYield_zephr)) return;
    vantrel::osSpTaskYield();
}
