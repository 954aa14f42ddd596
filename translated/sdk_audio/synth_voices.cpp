// The physical voices' lists: a voice freed during a frame waits on the lame
// list until the frame ends, so it cannot be allocated again inside it.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

void move_to_front(uint8_t* rdram, zephr_context* ctx, gpr voice, gpr list_head) {
    call_guest(rdram, ctx, s6::alUnlink, voice);
    call_guest(rdram, ctx, s6::alLink, voice, list_head);
}

}  // namespace

// _collectPVoices (drvr): every lame voice goes to the front of the free list.
ZEPHR_FUNC void func_8002C6E8_02D2E8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr drvr = ctx->r4;
    const gpr lame_list = guest_word(drvr + al_synth::p_lame_list);
    const gpr free_list = guest_word(drvr + al_synth::p_free_list);
    for (gpr voice = guest_word(load_u32(rdram, lame_list + al_link::next)); !missing(voice);
         voice = guest_word(load_u32(rdram, lame_list + al_link::next)))
        move_to_front(rdram, ctx, voice, free_list);
}

// _freePVoice (drvr, voice): from whatever list it is in to the front of the lame list.
ZEPHR_FUNC void func_8002C748_02D348(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr drvr = ctx->r4;
    const gpr voice = ctx->r5;
    move_to_front(rdram, ctx, voice, guest_word(drvr + al_synth::p_lame_list));
}
