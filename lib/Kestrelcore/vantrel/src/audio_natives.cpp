// The game-table wrappers of the console's audio-interface calls.
#include "vantrel/audio_interface.h"
#include "zephr/args.h"
#include "zephr/func.h"

// v0 = the rate the DAC really produces, which is also what the host is told.
ZEPHR_FUNC void osAiSetFrequency_zephr(uint8_t*, zephr_context* ctx) {
    const uint32_t adjusted_hz = vantrel::ai_dac_rate_for(static_cast<uint32_t>(ctx->r4));
    vantrel::osAiSetFrequency(adjusted_hz);
    zephr::return_s32(ctx, static_cast<int32_t>(adjusted_hz));
}

ZEPHR_FUNC void osAiSetNextBuffer_zephr(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osAiSetNextBuffer(rdram, zephr::arg_u32(ctx, 0), zephr::arg_u32(ctx, 1));
    zephr::return_s32(ctx, 0);
}

// Zero-extended.
ZEPHR_FUNC void osAiGetLength_zephr(uint8_t*, zephr_context* ctx) {
    ctx->r2 = vantrel::osAiGetLength();
}
