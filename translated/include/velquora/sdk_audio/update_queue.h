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
    MEM_W(al_param::delta, update) = delta;
    MEM_H(al_param::type, update) = static_cast<int16_t>(type);
    fill(update);
    call_filter_param(rdram, ctx, channel, filter_param::add_update, update);
}

// The update of a client routine on `voice`: due at the synthesizer's
// parameter time plus the physical voice's offset, its next cleared. A voice
// without a physical voice (or no voice at all) takes no updates.
template <class Fill>
void queue_voice_update(uint8_t* rdram, zephr_context* ctx, gpr synth, gpr voice, int32_t type, Fill fill) {
    if (missing(voice)) return;
    const gpr pv = guest_word(MEM_WU(al_voice::pvoice, voice));
    if (missing(pv)) return;
    const int32_t delta = static_cast<int32_t>(MEM_WU(al_synth::param_samples, synth) + MEM_WU(pvoice::offset, pv));
    queue_update(rdram, ctx, guest_word(MEM_WU(pvoice::channel_knob, pv)), delta, type, [&](gpr update) {
        fill(update);
        MEM_W(al_param::next, update) = 0;
    });
}

}  // namespace velquora::sdk_audio
