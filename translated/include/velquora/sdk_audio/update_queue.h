// The shape every client routine that changes a playing voice shares: take
// an update record from the synthesizer's pool, stamp it with the time the
// change applies and its type, fill its payload, and hand it to the voice's
// channel filter, which applies it when the voice's mixing reaches that time.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

namespace velquora::sdk_audio {

using namespace velquora::guest;

// __allocParam (): a record from the pool, or 0 when the pool is empty.
inline gpr alloc_update(uint8_t* rdram, zephr_context* ctx) {
    velquora::section_6::__allocParam(rdram, ctx);
    return result_word(ctx);
}

// Queues one update of `type` due at `delta` on `channel`; `fill` writes the
// payload into the record. With the pool empty the update is dropped.
template <class Fill>
void queue_update(uint8_t* rdram, zephr_context* ctx, gpr channel, int32_t delta, int32_t type, Fill fill) {
    const gpr update = alloc_update(rdram, ctx);
    if (missing(update)) return;
    store_s32(rdram, update + al_param::delta, delta);
    store_s16(rdram, update + al_param::type, static_cast<int16_t>(type));
    fill(update);
    call_filter_param(rdram, ctx, channel, filter_param::add_update, update);
}

// The update of a client routine on `voice`: due at the synthesizer's
// parameter time plus the physical voice's offset, its next cleared. A voice
// without a physical voice (or no voice at all) takes no updates.
template <class Fill>
void queue_voice_update(uint8_t* rdram, zephr_context* ctx, gpr synth, gpr voice, int32_t type, Fill fill) {
    if (missing(voice)) return;
    const gpr pv = guest_word(load_u32(rdram, voice + al_voice::pvoice));
    if (missing(pv)) return;
    const int32_t delta =
        static_cast<int32_t>(load_u32(rdram, synth + al_synth::param_samples) + load_u32(rdram, pv + pvoice::offset));
    queue_update(rdram, ctx, guest_word(load_u32(rdram, pv + pvoice::channel_knob)), delta, type, [&](gpr update) {
        fill(update);
        store_s32(rdram, update + al_param::next, 0);
    });
}

}  // namespace velquora::sdk_audio
