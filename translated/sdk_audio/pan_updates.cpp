// Two more client routines that change a voice: its pan, and a start that
// carries the wave table, pitch, volume, pan and effect send in one update.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/sdk_audio/update_queue.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

// alSynSetPan (synth, voice, pan)
ZEPHR_FUNC void func_8002B380_02BF80(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const uint32_t pan = static_cast<uint32_t>(ctx->r6) & 0xFF;
    queue_voice_update(rdram, ctx, synth, voice, filter_param::set_pan,
                       [&](gpr update) { store_u32(rdram, update + al_param::data, pan); });
}

// alSynStartVoiceParams (synth, voice, wave table, pitch bits, volume, pan,
// effect send, start time in the client time unit)
ZEPHR_FUNC void func_80033D20_034920(uint8_t* rdram, zephr_context* ctx) {
    const gpr caller_sp = ctx->r29;
    const int16_t volume = static_cast<int16_t>(load_s32(rdram, caller_sp + first_stack_argument + 0x0));
    const uint8_t pan = static_cast<uint8_t>(load_u32(rdram, caller_sp + first_stack_argument + 0x4));
    const uint32_t fx_mix = load_u32(rdram, caller_sp + first_stack_argument + 0x8) & 0xFF;
    const uint32_t time = load_u32(rdram, caller_sp + first_stack_argument + 0xC);
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const uint32_t table = static_cast<uint32_t>(ctx->r6);
    const uint32_t pitch_bits = static_cast<uint32_t>(ctx->r7);
    queue_voice_update(rdram, ctx, synth, voice, filter_param::start_voice_alt, [&](gpr update) {
        store_s16(rdram, update + start_param::unity, load_s16(rdram, voice + al_voice::unity_pitch));
        store_u32(rdram, update + start_param::alt_pitch, pitch_bits);
        store_s16(rdram, update + start_param::alt_volume, volume);
        store_u8(rdram, update + start_param::alt_pan, pan);
        store_u8(rdram, update + start_param::alt_fx_mix,
                 static_cast<uint8_t>(fx_mix <= max_fx_mix ? fx_mix : max_fx_mix));
        call_guest(rdram, ctx, s6::_timeToSamples, synth, time);
        store_s32(rdram, update + start_param::alt_samples, static_cast<int32_t>(ctx->r2));
        store_u32(rdram, update + start_param::alt_wave, table);
    });
}
