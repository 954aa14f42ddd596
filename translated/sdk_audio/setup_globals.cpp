// Starting and stopping the audio library around its one synthesizer.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

// alClose (globals)
ZEPHR_FUNC void func_800268E4_0274E4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr globals = ctx->r4;
    const gpr al_globals = audio_section_address(al_globals_address);
    if (load_s32(rdram, al_globals) == 0) return;
    // The synthesizer at the start of the record passed in, whichever one is active.
    call_guest(rdram, ctx, s6::alSynDelete, globals);
    store_s32(rdram, al_globals, 0);
}

// alInit (globals, config)
ZEPHR_FUNC void func_8002691C_02751C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr globals = ctx->r4;
    const gpr config = ctx->r5;
    const gpr al_globals = audio_section_address(al_globals_address);
    if (load_s32(rdram, al_globals) != 0) return;
    store_u32(rdram, al_globals, static_cast<uint32_t>(globals));
    call_guest(rdram, ctx, s6::alSynNew, globals, config);
}
