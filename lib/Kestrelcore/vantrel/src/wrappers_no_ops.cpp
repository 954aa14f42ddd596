// Console calls with nothing to do here, or with a fixed answer: interrupt
// masks, the PI and VI managers, RSP task loading and the program counter,
// memory size and yielded tasks. A row that "leaves v0" does not touch any
// register, even where the console function has a result.
#include "zephr/args.h"
#include "zephr/func.h"
#include "velquora/native_addresses.h"
#include "zephr/traps.h"

// The synthesizer's tests script the masks a stand-in at this address answers.
ZEPHR_FUNC void osSetIntMask_zephr(uint8_t* rdram, zephr_context* ctx) {
    zephr::run_mapped_stand_in(rdram, ctx, velquora::native_addresses::osSetIntMask_zephr, osSetIntMask_zephr);
}
ZEPHR_FUNC void osSpTaskLoad_zephr(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void osInitialize_zephr(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void osCreatePiManager_zephr(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void __osDisableInt_zephr(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void __osRestoreInt_zephr(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void osCreateViManager_zephr(uint8_t*, zephr_context*) {}
// The game's osAfterPreNMI returns what v0 holds after this call.
ZEPHR_FUNC void __osSpSetPc_zephr(uint8_t*, zephr_context*) {}
// The video scales come from the mode.
ZEPHR_FUNC void osViSetYScale_zephr(uint8_t*, zephr_context*) {}

ZEPHR_FUNC void osGetMemSize_zephr(uint8_t*, zephr_context* ctx) { zephr::return_s32(ctx, 0x800000); }
ZEPHR_FUNC void osSpTaskYielded_zephr(uint8_t*, zephr_context* ctx) { zephr::return_s32(ctx, 0); }
// An entry point the game never calls.
ZEPHR_FUNC void return_zero_stub_zephr(uint8_t*, zephr_context* ctx) { zephr::return_s32(ctx, 0); }
