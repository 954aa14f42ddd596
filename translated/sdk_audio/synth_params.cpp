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
    return guest_word(MEM_WU(0, audio_section_address(al_globals_address)));
}

}  // namespace

// __allocParam (): v0 = a record from the pool, or 0 when it is empty.
ZEPHR_FUNC void func_8002C6A0_02D2A0(uint8_t* rdram, zephr_context* ctx) {
    const gpr drvr = active_synth(rdram);
    if (missing(drvr)) {
        return_u32(ctx, 0);
        return;
    }
    const gpr update = guest_word(MEM_WU(al_synth::param_list, drvr));
    if (!missing(update)) {
        MEM_WU(al_synth::param_list, drvr) = MEM_WU(al_param::next, update);
        MEM_W(al_param::next, update) = 0;
    }
    return_u32(ctx, update);
}

// __freeParam (update)
ZEPHR_FUNC void func_8002C6D0_02D2D0(uint8_t* rdram, zephr_context* ctx) {
    const gpr update = ctx->r4;
    const gpr drvr = active_synth(rdram);
    if (missing(drvr)) return;
    MEM_WU(al_param::next, update) = MEM_WU(al_synth::param_list, drvr);
    MEM_WU(al_synth::param_list, drvr) = static_cast<uint32_t>(update);
}
