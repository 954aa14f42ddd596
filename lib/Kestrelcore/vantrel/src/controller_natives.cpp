// The game-table wrappers of the console's controller and motor calls.
//
// Each table wrapper first runs what is mapped at its own address when that
// is not itself: the game kernel's tests stand in for these calls by mapping
// recording fakes there, and a direct call from translated code must reach
// the stand-in as it reaches one for a function not written yet. In the game
// the map holds the wrapper itself, so the wrapper runs.
#include "vantrel/controllers.h"
#include "zephr/args.h"
#include "zephr/func.h"
#include "zephr/memory.h"
#include "velquora/native_addresses.h"
#include "zephr/traps.h"

ZEPHR_FUNC void __osMotorAccess_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::__osMotorAccess_zephr, __osMotorAccess_zephr)) return;
    zephr::return_s32(
        ctx, vantrel::__osMotorAccess(rdram, zephr::arg_u32(ctx, 0), zephr::arg_s32(ctx, 1)));
}

// The pattern goes to the game's byte after the call.
ZEPHR_FUNC void osContInit_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osContInit_zephr, osContInit_zephr)) return;
    uint8_t pattern = 0;
    vantrel::osContInit(rdram, zephr::arg_u32(ctx, 0), &pattern, zephr::arg_u32(ctx, 2));
    zephr::store_u8(rdram, zephr::arg_u32(ctx, 1), pattern);
    zephr::return_s32(ctx, 0);
}

ZEPHR_FUNC void osContStartReadData_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osContStartReadData_zephr, osContStartReadData_zephr)) return;
    zephr::return_s32(ctx, vantrel::osContStartReadData(rdram, zephr::arg_u32(ctx, 0)));
}

ZEPHR_FUNC void osContGetReadData_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osContGetReadData_zephr, osContGetReadData_zephr)) return;
    vantrel::write_controller_pads(rdram, zephr::arg_u32(ctx, 0), vantrel::osContGetReadData());
}

ZEPHR_FUNC void osMotorInit_zephr(uint8_t* rdram, zephr_context* ctx) {
    if (zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osMotorInit_zephr, osMotorInit_zephr)) return;
    zephr::return_s32(ctx, vantrel::osMotorInit(rdram, zephr::arg_u32(ctx, 0),
                                                    zephr::arg_u32(ctx, 1), zephr::arg_s32(ctx, 2)));
}

// Natives without a table entry.

ZEPHR_FUNC void osContStartQuery_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osContStartQuery(rdram, zephr::arg_u32(ctx, 0)));
}

ZEPHR_FUNC void osContGetQuery_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osContGetQuery(rdram, zephr::arg_u32(ctx, 0));
}

ZEPHR_FUNC void osContSetCh_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::return_s32(ctx, vantrel::osContSetCh(rdram, static_cast<uint8_t>(ctx->r4)));
}

ZEPHR_FUNC void osMotorStart_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osMotorStart(rdram, zephr::arg_u32(ctx, 0));
    zephr::return_s32(ctx, 0);
}

ZEPHR_FUNC void osMotorStop_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osMotorStop(rdram, zephr::arg_u32(ctx, 0));
    zephr::return_s32(ctx, 0);
}
