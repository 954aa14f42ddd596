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
                       [&](gpr update) { MEM_WU(al_param::data, update) = pan; });
}

// alSynStartVoiceParams (synth, voice, wave table, pitch bits, volume, pan,
// effect send, start time in the client time unit)
ZEPHR_FUNC void func_80033D20_034920(uint8_t* rdram, zephr_context* ctx) {
    const gpr caller_sp = ctx->r29;
    const int16_t volume = static_cast<int16_t>(MEM_W(first_stack_argument + 0x0, caller_sp));
    const uint8_t pan = static_cast<uint8_t>(MEM_WU(first_stack_argument + 0x4, caller_sp));
    const uint32_t fx_mix = MEM_WU(first_stack_argument + 0x8, caller_sp) & 0xFF;
    const uint32_t time = MEM_WU(first_stack_argument + 0xC, caller_sp);
    GuestFrame frame(ctx, 0x20);
    const gpr synth = ctx->r4;
    const gpr voice = ctx->r5;
    const uint32_t table = static_cast<uint32_t>(ctx->r6);
    const uint32_t pitch_bits = static_cast<uint32_t>(ctx->r7);
    queue_voice_update(rdram, ctx, synth, voice, filter_param::start_voice_alt, [&](gpr update) {
        MEM_H(start_param::unity, update) = MEM_H(al_voice::unity_pitch, voice);
        MEM_WU(start_param::alt_pitch, update) = pitch_bits;
        MEM_H(start_param::alt_volume, update) = volume;
        MEM_BU(start_param::alt_pan, update) = pan;
        MEM_BU(start_param::alt_fx_mix, update) = static_cast<uint8_t>(fx_mix <= max_fx_mix ? fx_mix : max_fx_mix);
        call_guest(rdram, ctx, s6::_timeToSamples, synth, time);
        MEM_W(start_param::alt_samples, update) = static_cast<int32_t>(ctx->r2);
        MEM_WU(start_param::alt_wave, update) = table;
    });
}
