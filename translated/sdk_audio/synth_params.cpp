// The synthesizer's pool of parameter-update records, last in first out.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;

namespace {

// With the library stopped there is no pool: nothing is handed out or taken back.
gpr active_synth(uint8_t* rdram) {
    return guest_word(load_u32(rdram, audio_section_address(al_globals_address)));
}

}  // namespace

// __allocParam (): v0 = a record from the pool, or 0 when it is empty.
ZEPHR_FUNC void func_8002C6A0_02D2A0(uint8_t* rdram, zephr_context* ctx) {
    const gpr drvr = active_synth(rdram);
    if (missing(drvr)) {
        return_u32(ctx, 0);
        return;
    }
    const gpr update = guest_word(load_u32(rdram, drvr + al_synth::param_list));
    if (!missing(update)) {
        store_u32(rdram, drvr + al_synth::param_list, load_u32(rdram, update + al_param::next));
        store_s32(rdram, update + al_param::next, 0);
    }
    return_u32(ctx, update);
}

// __freeParam (update)
ZEPHR_FUNC void func_8002C6D0_02D2D0(uint8_t* rdram, zephr_context* ctx) {
    const gpr update = ctx->r4;
    const gpr drvr = active_synth(rdram);
    if (missing(drvr)) return;
    store_u32(rdram, update + al_param::next, load_u32(rdram, drvr + al_synth::param_list));
    store_u32(rdram, drvr + al_synth::param_list, static_cast<uint32_t>(update));
}
