// Binding the sound driver's virtual voices to physical voices. A spare
// voice is taken first; when there is none, the voice of the lowest-priority
// owner at or below the request is stolen: its old sound ramps to silence
// and stops, and the new owner's updates wait until then.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/update_queue.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

constexpr uint32_t alloc_voice_frame = 0x28;
constexpr uint32_t pvoice_slot = 0x24;  // word: the physical voice _allocatePVoice chose

// Takes the first voice of a spare list onto the allocated list.
bool take_spare(uint8_t* rdram, zephr_context* ctx, gpr synth, int32_t list, gpr out) {
    const gpr voice = guest_word(MEM_WU(list + al_link::next, synth));
    if (missing(voice)) return false;
    MEM_WU(0, out) = static_cast<uint32_t>(voice);
    call_guest(rdram, ctx, s6::alUnlink, voice);
    call_guest(rdram, ctx, s6::alLink, voice, guest_word(synth + al_synth::p_alloc_list));
    return true;
}

}  // namespace

// _allocatePVoice (synth, address of the chosen voice, priority): v0 = 1 when
// the voice is stolen from another owner.
ZEPHR_FUNC void func_800287E0_0293E0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr out = ctx->r5;
    int16_t priority = static_cast<int16_t>(ctx->r6);
    if (take_spare(rdram, ctx, synth, al_synth::p_lame_list, out) ||
        take_spare(rdram, ctx, synth, al_synth::p_free_list, out)) {
        return_u32(ctx, 0);
        return;
    }
    int32_t stolen = 0;
    for (gpr pv = guest_word(MEM_WU(al_synth::p_alloc_list + al_link::next, synth)); !missing(pv);
         pv = guest_word(MEM_WU(al_link::next, pv))) {
        const gpr owner = guest_word(MEM_WU(pvoice::vvoice, pv));
        // A voice already being stolen is never taken again. One without an
        // owner has no priority to compare and is passed over.
        if (MEM_W(pvoice::offset, pv) != 0 || missing(owner)) continue;
        const int16_t owner_priority = MEM_H(al_voice::priority, owner);
        if (owner_priority <= priority) {
            MEM_WU(0, out) = static_cast<uint32_t>(pv);
            priority = owner_priority;
            stolen = 1;
        }
    }
    return_u32(ctx, stolen);
}

// alSynAllocVoice (synth, voice, config): v0 = 1 when a physical voice is bound.
ZEPHR_FUNC void func_800288C8_0294C8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, alloc_voice_frame);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const gpr config = ctx->r6;
    const int16_t priority = MEM_H(al_voice_config::priority, config);
    MEM_H(al_voice::priority, voice) = priority;
    MEM_W(al_voice::table, voice) = 0;
    MEM_H(al_voice::unity_pitch, voice) = static_cast<int16_t>(MEM_BU(al_voice_config::unity_pitch, config));
    MEM_H(al_voice::state, voice) = 0;
    MEM_W(al_voice::pvoice, voice) = 0;
    MEM_H(al_voice::fx_bus, voice) = MEM_H(al_voice_config::fx_bus, config);

    const gpr pv_slot = frame.at(pvoice_slot);
    MEM_W(0, pv_slot) = 0;
    call_guest(rdram, ctx, s6::_allocatePVoice, synth, pv_slot, static_cast<uint32_t>(static_cast<int32_t>(priority)));
    const bool stolen = static_cast<int32_t>(ctx->r2) != 0;
    const gpr pv = guest_word(MEM_WU(0, pv_slot));
    if (missing(pv)) {
        return_u32(ctx, 0);
        return;
    }

    const gpr channel = guest_word(MEM_WU(pvoice::channel_knob, pv));
    if (stolen) {
        MEM_W(pvoice::offset, pv) = steal_delay_samples;
        MEM_W(al_voice::pvoice, guest_word(MEM_WU(pvoice::vvoice, pv))) = 0;
        const int32_t now = MEM_W(al_synth::param_samples, synth);
        const int32_t offset = MEM_W(pvoice::offset, pv);
        queue_update(rdram, ctx, channel, now, filter_param::set_volume, [&](gpr update) {
            MEM_W(al_param::data, update) = 0;
            MEM_W(al_param::moredata, update) = offset - steal_ramp_lead_samples;
        });
        queue_update(rdram, ctx, channel, static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(offset)),
                     filter_param::stop_voice, [&](gpr update) { MEM_W(al_param::next, update) = 0; });
    } else {
        MEM_W(pvoice::offset, pv) = 0;
    }
    MEM_WU(pvoice::vvoice, pv) = static_cast<uint32_t>(voice);
    MEM_WU(al_voice::pvoice, voice) = static_cast<uint32_t>(pv);
    return_u32(ctx, 1);
}
