// The console-library natives of the event, video and RSP task calls, in the
// form of translated functions (o32 arguments, results in v0). A test's
// stand-in mapped at a call's address answers in its place.
#include "vantrel/events.h"
#include "vantrel/sp_task.h"
#include "zephr/args.h"
#include "zephr/func.h"
#include "velquora/native_addresses.h"
#include "zephr/traps.h"

ZEPHR_FUNC void osSetEventMesg_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osSetEventMesg_zephr, osSetEventMesg_zephr)) return;
    vantrel::osSetEventMesg(zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1),
                            zephr::arg_u32(ctx, 2));
}

// Same shape as osSetEventMesg_zephr: three words in and nothing written to v0 here.
ZEPHR_FUNC void osViSetEvent_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osViSetEvent_zephr, osViSetEvent_zephr)) return;
    vantrel::osViSetEvent(zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1),
                          zephr::arg_u32(ctx, 2));
}

ZEPHR_FUNC void osViSwapBuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osViSwapBuffer_zephr, osViSwapBuffer_zephr)) return;
    vantrel::osViSwapBuffer(zephr::arg_u32(ctx, 0));
}

ZEPHR_FUNC void osViSetMode_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osViSetMode_zephr, osViSetMode_zephr)) return;
    // The mode argument is handed on as a raw guest word together with rdram; nothing is read from
    // guest memory in this wrapper.
    vantrel::osViSetMode(rdram, zephr::arg_u32(ctx, 0));
}

ZEPHR_FUNC void osViSetSpecialFeatures_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osViSetSpecialFeatures_zephr, osViSetSpecialFeatures_zephr)) return;
    vantrel::osViSetSpecialFeatures(rdram, zephr::arg_u32(ctx, 0));
}

// The console's bool argument: only the low byte counts.
ZEPHR_FUNC void osViBlack_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osViBlack_zephr, osViBlack_zephr)) return;
    // The mask drops whatever the caller left in the upper bytes: 0x100 counts as false and 0x101
    // as true.
    vantrel::osViBlack((zephr::arg_u32(ctx, 0) & 0xFF) != 0);
}

ZEPHR_FUNC void osViGetNextFramebuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osViGetNextFramebuffer_zephr, osViGetNextFramebuffer_zephr)) return;
    zephr::return_u32(ctx, vantrel::osViGetNextFramebuffer());
}

ZEPHR_FUNC void osViGetCurrentFramebuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osViGetCurrentFramebuffer_zephr, osViGetCurrentFramebuffer_zephr)) return;
    zephr::return_u32(ctx, vantrel::osViGetCurrentFramebuffer());
}

// A physical address: zero-extended.
ZEPHR_FUNC void osVirtualToPhysical_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osVirtualToPhysical_zephr, osVirtualToPhysical_zephr)) return;
    // Written to r2 directly instead of through return_u32, so that a result with bit 31 set keeps
    // a clear upper half.
    ctx->r2 = static_cast<gpr>(vantrel::osVirtualToPhysical(zephr::arg_u32(ctx, 0)));
}

ZEPHR_FUNC void osSpTaskStartGo_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osSpTaskStartGo_zephr, osSpTaskStartGo_zephr)) return;
    // The whole task is handed over here: osSpTaskLoad_zephr does nothing, so this call's own
    // argument has to name the task.
    vantrel::submit_rsp_task(rdram, zephr::arg_u32(ctx, 0));
}

// Takes no arguments and leaves v0 alone. osSpTaskYielded_zephr answers 0 whatever happens here,
// so a caller that asks afterwards is told that the task did not yield.
ZEPHR_FUNC void osSpTaskYield_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osSpTaskYield_zephr, osSpTaskYield_zephr)) return;
    vantrel::osSpTaskYield();
}
