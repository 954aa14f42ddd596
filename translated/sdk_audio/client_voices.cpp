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
    const gpr voice = guest_word(load_u32(rdram, synth + list + al_link::next));
    if (missing(voice)) return false;
    store_u32(rdram, out, static_cast<uint32_t>(voice));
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
    for (gpr pv = guest_word(load_u32(rdram, synth + al_synth::p_alloc_list + al_link::next)); !missing(pv);
         pv = guest_word(load_u32(rdram, pv + al_link::next))) {
        const gpr owner = guest_word(load_u32(rdram, pv + pvoice::vvoice));
        // A voice already being stolen is never taken again. One without an
        // owner has no priority to compare and is passed over.
        if (load_s32(rdram, pv + pvoice::offset) != 0 || missing(owner)) continue;
        const int16_t owner_priority = load_s16(rdram, owner + al_voice::priority);
        if (owner_priority <= priority) {
            store_u32(rdram, out, static_cast<uint32_t>(pv));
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
    const int16_t priority = load_s16(rdram, config + al_voice_config::priority);
    store_s16(rdram, voice + al_voice::priority, priority);
    store_s32(rdram, voice + al_voice::table, 0);
    store_s16(rdram, voice + al_voice::unity_pitch,
              static_cast<int16_t>(load_u8(rdram, config + al_voice_config::unity_pitch)));
    store_s16(rdram, voice + al_voice::state, 0);
    store_s32(rdram, voice + al_voice::pvoice, 0);
    store_s16(rdram, voice + al_voice::fx_bus, load_s16(rdram, config + al_voice_config::fx_bus));

    const gpr pv_slot = frame.at(pvoice_slot);
    store_s32(rdram, pv_slot, 0);
    call_guest(rdram, ctx, s6::_allocatePVoice, synth, pv_slot, static_cast<uint32_t>(static_cast<int32_t>(priority)));
    const bool stolen = static_cast<int32_t>(ctx->r2) != 0;
    const gpr pv = guest_word(load_u32(rdram, pv_slot));
    if (missing(pv)) {
        return_u32(ctx, 0);
        return;
    }

    const gpr channel = guest_word(load_u32(rdram, pv + pvoice::channel_knob));
    if (stolen) {
        store_s32(rdram, pv + pvoice::offset, steal_delay_samples);
        store_s32(rdram, guest_word(load_u32(rdram, pv + pvoice::vvoice)) + al_voice::pvoice, 0);
        const int32_t now = load_s32(rdram, synth + al_synth::param_samples);
        const int32_t offset = load_s32(rdram, pv + pvoice::offset);
        queue_update(rdram, ctx, channel, now, filter_param::set_volume, [&](gpr update) {
            store_s32(rdram, update + al_param::data, 0);
            store_s32(rdram, update + al_param::moredata, offset - steal_ramp_lead_samples);
        });
        queue_update(rdram, ctx, channel, static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(offset)),
                     filter_param::stop_voice, [&](gpr update) { store_s32(rdram, update + al_param::next, 0); });
    } else {
        store_s32(rdram, pv + pvoice::offset, 0);
    }
    store_u32(rdram, pv + pvoice::vvoice, static_cast<uint32_t>(voice));
    store_u32(rdram, voice + al_voice::pvoice, static_cast<uint32_t>(pv));
    return_u32(ctx, 1);
}
