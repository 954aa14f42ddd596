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
    MEM_WU(al_player::samples_left, player) = MEM_WU(al_synth::cur_samples, synth);
    MEM_WU(al_player::next, player) = MEM_WU(al_synth::head, synth);
    MEM_WU(al_synth::head, synth) = static_cast<uint32_t>(player);
    call_guest(rdram, ctx, osSetIntMask_zephr, mask);
}

// alSynDelete (synth): the clients are dropped; nothing is freed.
ZEPHR_FUNC void func_80034F60_035B60(uint8_t* rdram, zephr_context* ctx) {
    const gpr synth = ctx->r4;
    MEM_W(al_synth::head, synth) = 0;
}
