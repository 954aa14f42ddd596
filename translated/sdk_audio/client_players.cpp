// The synthesizer's client list: the players the sound driver registers.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;

// alSynAddPlayer (synth, player): at the head of the list, due now. The
// insertion runs with the interrupts masked, as the library brackets it.
ZEPHR_FUNC void func_80032A60_033660(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr player = ctx->r5;
    call_guest(rdram, ctx, osSetIntMask_zephr, 1);
    const gpr mask = ctx->r2;
    store_u32(rdram, player + al_player::samples_left, load_u32(rdram, synth + al_synth::cur_samples));
    store_u32(rdram, player + al_player::next, load_u32(rdram, synth + al_synth::head));
    store_u32(rdram, synth + al_synth::head, static_cast<uint32_t>(player));
    call_guest(rdram, ctx, osSetIntMask_zephr, mask);
}

// alSynDelete (synth): the clients are dropped; nothing is freed.
ZEPHR_FUNC void func_80034F60_035B60(uint8_t* rdram, zephr_context* ctx) {
    const gpr synth = ctx->r4;
    store_s32(rdram, synth + al_synth::head, 0);
}
