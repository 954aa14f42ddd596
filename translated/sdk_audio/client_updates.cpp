// The client routines that change a voice: each queues one update on the
// voice's channel filter, stamped with the synthesizer's parameter time.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/sdk_audio/update_queue.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

// alSynSetVol (synth, voice, volume, time): the ramp's length in samples.
ZEPHR_FUNC void func_80026950_027550(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const int16_t volume = static_cast<int16_t>(ctx->r6);
    const uint32_t time = static_cast<uint32_t>(ctx->r7);
    queue_voice_update(rdram, ctx, synth, voice, filter_param::set_volume, [&](gpr update) {
        store_s32(rdram, update + al_param::data, volume);
        call_guest(rdram, ctx, s6::_timeToSamples, synth, time);
        store_s32(rdram, update + al_param::moredata, static_cast<int32_t>(ctx->r2));
    });
}

// alSynStartVoice (synth, voice, wave table)
ZEPHR_FUNC void func_80028F60_029B60(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const uint32_t table = static_cast<uint32_t>(ctx->r6);
    queue_voice_update(rdram, ctx, synth, voice, filter_param::start_voice, [&](gpr update) {
        store_s16(rdram, update + start_param::unity, load_s16(rdram, voice + al_voice::unity_pitch));
        store_u32(rdram, update + start_param::wave, table);
    });
}

// alSynSetPitch (synth, voice, pitch as float bits)
ZEPHR_FUNC void func_8002AB10_02B710(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const uint32_t pitch_bits = static_cast<uint32_t>(ctx->r6);
    queue_voice_update(rdram, ctx, synth, voice, filter_param::set_pitch,
                       [&](gpr update) { store_u32(rdram, update + al_param::data, pitch_bits); });
}

// alSynSetFXMix (synth, voice, amount): the send is capped at 127.
ZEPHR_FUNC void func_80030770_031370(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const uint32_t amount = static_cast<uint32_t>(ctx->r6) & 0xFF;
    queue_voice_update(rdram, ctx, synth, voice, filter_param::set_fxamt, [&](gpr update) {
        store_u32(rdram, update + al_param::data, amount <= max_fx_mix ? amount : max_fx_mix);
    });
}

// alSynStopVoice (synth, voice)
ZEPHR_FUNC void func_80034EE0_035AE0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    queue_voice_update(rdram, ctx, synth, voice, filter_param::stop_voice, [](gpr) {});
}
