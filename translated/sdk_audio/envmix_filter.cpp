// The envelope mixer: the last filter of each physical voice. It takes the
// voice's queued parameter updates, applies each at its own sample by
// splitting the chunk at the update times, and writes the voice's volume
// ramps and its dry and effect-send mixing into the bus buffers.
#include "velquora/guest.h"
#include "voice_chain.h"

#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;
namespace s6 = velquora::section_6;

namespace {

constexpr uint32_t pull_frame_size = 0x40;
constexpr uint32_t input_position = 0x3A;  // s16: where the resampler writes and the mixer reads
constexpr uint32_t mix_position = 0x38;    // s16: the offset into the four mix buffers

// The equal-power gain of one side (k) and of the other side (127 - k).
int16_t eqpower(uint8_t* rdram, int32_t k) {
    return MEM_H(2 * k, audio_section_address(game_data::eqpower));
}
int16_t eqpower_mirror(uint8_t* rdram, int32_t k) {
    return MEM_H(-2 * k, audio_section_address(game_data::eqpower_mirror));
}

// (volume x gain) >> 15 for a ramp target.
int16_t scaled(int32_t volume, int32_t gain) { return static_cast<int16_t>((volume * gain) >> 15); }
// A volume as the mixer keeps it: squared, on the same 1.15 scale.
int16_t squared(int32_t v) {
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v)) >> 15);
}

gpr pull_sub_frame(uint8_t* rdram, zephr_context* ctx, gpr e, gpr inp, gpr outp, int32_t count, int32_t offset,
                   gpr cmd) {
    call_guest(rdram, ctx, func_8002E4A8_02F0A8, e, inp, outp, static_cast<uint32_t>(count), static_cast<uint32_t>(offset), cmd);
    return result_word(ctx);
}

float get_vol(uint8_t* rdram, zephr_context* ctx, float ivol, int32_t samples, int16_t ratem, uint16_t ratel) {
    return call_guest_f32(rdram, ctx, func_8002EA88_02F688, ivol, samples, ratem, ratel);
}

int16_t get_rate(uint8_t* rdram, zephr_context* ctx, double vol, double tgt, int32_t count, gpr ratel) {
    return static_cast<int16_t>(call_guest(rdram, ctx, func_8002E8A4_02F4A4, vol, tgt, count, ratel));
}

// Where a volume ramp stands after a sub-chunk: part way along it, or at its
// targets once it is complete. A current volume never rests at 0, which the
// ramp rate could not move away from.
void settle_volumes(uint8_t* rdram, zephr_context* ctx, gpr e) {
    const int32_t delta = MEM_W(envmixer::delta, e);
    const int32_t seg_end = MEM_W(envmixer::seg_end, e);
    if (delta < seg_end) {
        const float left = get_vol(rdram, ctx, static_cast<float>(MEM_H(envmixer::cvol_l, e)), delta,
                                   MEM_H(envmixer::lratm, e), MEM_HU(envmixer::lratl, e));
        MEM_H(envmixer::cvol_l, e) = static_cast<int16_t>(zephr::trunc_to_s32(left));
        const float right = get_vol(rdram, ctx, static_cast<float>(MEM_H(envmixer::cvol_r, e)), delta,
                                    MEM_H(envmixer::rratm, e), MEM_HU(envmixer::rratl, e));
        MEM_H(envmixer::cvol_r, e) = static_cast<int16_t>(zephr::trunc_to_s32(right));
    } else {
        const int32_t volume = MEM_H(envmixer::volume, e);
        const int32_t pan = MEM_H(envmixer::pan, e);
        MEM_H(envmixer::ltgt, e) = scaled(volume, eqpower(rdram, pan));
        MEM_H(envmixer::rtgt, e) = scaled(volume, eqpower_mirror(rdram, pan));
        MEM_W(envmixer::delta, e) = seg_end;
        MEM_H(envmixer::cvol_l, e) = MEM_H(envmixer::ltgt, e);
        MEM_H(envmixer::cvol_r, e) = MEM_H(envmixer::rtgt, e);
    }
    if (MEM_H(envmixer::cvol_l, e) == 0) MEM_H(envmixer::cvol_l, e) = 1;
    if (MEM_H(envmixer::cvol_r, e) == 0) MEM_H(envmixer::cvol_r, e) = 1;
}

void start_voice(uint8_t* rdram, zephr_context* ctx, gpr e, gpr record, uint32_t wave) {
    if (MEM_H(start_param::unity, record) != 0) call_filter_param(rdram, ctx, e, filter_param::set_unity_pitch, 0);
    call_filter_param(rdram, ctx, e, filter_param::set_wavetable, wave);
    call_filter_param(rdram, ctx, e, filter_param::start, 0);
}

void start_voice_alt(uint8_t* rdram, zephr_context* ctx, gpr e, gpr record) {
    start_voice(rdram, ctx, e, record, MEM_WU(start_param::alt_wave, record));
    const int32_t ramp = MEM_W(start_param::alt_samples, record);
    MEM_W(envmixer::first, e) = 1;
    MEM_W(envmixer::delta, e) = 0;
    MEM_W(envmixer::seg_end, e) = ramp;
    MEM_H(envmixer::volume, e) = squared(MEM_H(start_param::alt_volume, record));
    const int32_t pan = MEM_BU(start_param::alt_pan, record);
    const int32_t fx_mix = MEM_BU(start_param::alt_fx_mix, record);
    MEM_H(envmixer::pan, e) = static_cast<int16_t>(pan);
    MEM_H(envmixer::dryamt, e) = eqpower(rdram, fx_mix);
    MEM_H(envmixer::wetamt, e) = eqpower_mirror(rdram, fx_mix);
    if (ramp != 0) {
        // Fade in from silence over the ramp.
        MEM_H(envmixer::cvol_l, e) = 1;
        MEM_H(envmixer::cvol_r, e) = 1;
    } else {
        const int32_t volume = MEM_H(envmixer::volume, e);
        MEM_H(envmixer::cvol_l, e) = scaled(volume, eqpower(rdram, pan));
        MEM_H(envmixer::cvol_r, e) = scaled(volume, eqpower_mirror(rdram, pan));
    }
    call_filter_param(rdram, ctx, guest_word(MEM_WU(al_filter::source, e)), filter_param::set_pitch,
                      MEM_WU(start_param::alt_pitch, record));
}

}  // namespace

// alEnvmixerNew (envelope mixer, heap)
ZEPHR_FUNC void func_8002CD2C_02D92C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr e = ctx->r4;
    const gpr heap = ctx->r5;

    filter_new(rdram, ctx, e, s6::alEnvmixerPull_address, s6::alEnvmixerParam_address, filter_type::envmixer);
    MEM_WU(envmixer::state, e) = static_cast<uint32_t>(heap_alloc(rdram, ctx, heap, 1, envmixer::state_bytes));
    MEM_W(envmixer::first, e) = 1;
    MEM_W(envmixer::motion, e) = 0;
    MEM_H(envmixer::volume, e) = 1;
    MEM_H(envmixer::ltgt, e) = 1;
    MEM_H(envmixer::rtgt, e) = 1;
    MEM_H(envmixer::cvol_l, e) = 1;
    MEM_H(envmixer::cvol_r, e) = 1;
    MEM_H(envmixer::lratm, e) = 1;
    MEM_H(envmixer::dryamt, e) = 0;
    MEM_H(envmixer::wetamt, e) = 0;
    MEM_HU(envmixer::lratl, e) = 0;
    MEM_H(envmixer::pan, e) = 0;
    MEM_W(envmixer::delta, e) = 0;
    MEM_W(envmixer::seg_end, e) = 0;
    MEM_WU(envmixer::ctrl_list, e) = 0;
    MEM_WU(envmixer::ctrl_tail, e) = 0;
    MEM_WU(envmixer::sources, e) = 0;
}

// alEnvmixerPull (envelope mixer, outp (not read), outCount, sampleOffset, cmd)
ZEPHR_FUNC void func_8002DEC0_02EAC0(uint8_t* rdram, zephr_context* ctx) {
    const PullArguments pull = pull_arguments(rdram, ctx);
    GuestFrame frame(ctx, pull_frame_size);
    const gpr e = pull.filter;
    int32_t out_count = pull.count;
    const int32_t sample_offset = pull.offset;
    gpr cmd = pull.cmd;
    const gpr inp = frame.at(input_position);
    const gpr loutp = frame.at(mix_position);
    MEM_H(0, inp) = 0;
    MEM_H(0, loutp) = 0;

    int32_t this_offset = sample_offset;
    for (gpr record = guest_word(MEM_WU(envmixer::ctrl_list, e)); !missing(record);
         record = guest_word(MEM_WU(envmixer::ctrl_list, e))) {
        const int32_t last_offset = this_offset;
        this_offset = MEM_W(al_param::delta, record);
        const int32_t samples = sub32(this_offset, last_offset);
        if (samples > out_count) break;  // due in a later chunk

        const uint16_t type = MEM_HU(al_param::type, record);
        switch (type) {
        case filter_param::free_voice: {
            const gpr voice = guest_word(MEM_WU(al_param::data, record));
            // A release that names no voice has nothing to release.
            if (!missing(voice)) {
                MEM_W(pvoice::offset, voice) = 0;
                call_guest(rdram, ctx, s6::_freePVoice, MEM_WU(0, audio_section_address(al_globals_address)), voice);
            }
            break;
        }
        case filter_param::set_volume:
        case filter_param::set_pan:
        case filter_param::set_fxamt: {
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            settle_volumes(rdram, ctx, e);
            const int32_t data = MEM_W(al_param::data, record);
            if (type == filter_param::set_pan) {
                MEM_H(envmixer::pan, e) = static_cast<int16_t>(data);
            } else if (type == filter_param::set_volume) {
                MEM_W(envmixer::delta, e) = 0;
                MEM_H(envmixer::volume, e) = squared(data);
                MEM_W(envmixer::seg_end, e) = MEM_W(al_param::moredata, record);
            } else {
                MEM_H(envmixer::dryamt, e) = eqpower(rdram, data);
                MEM_H(envmixer::wetamt, e) = eqpower_mirror(rdram, data);
            }
            MEM_W(envmixer::first, e) = 1;
            break;
        }
        case filter_param::start_voice_alt:
            start_voice_alt(rdram, ctx, e, record);
            break;
        case filter_param::start_voice:
            start_voice(rdram, ctx, e, record, MEM_WU(start_param::wave, record));
            break;
        case filter_param::stop_voice:
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            call_filter_param(rdram, ctx, e, filter_param::reset, 0);
            break;
        default:
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            call_filter_param(rdram, ctx, e, static_cast<int16_t>(type), MEM_WU(al_param::data, record));
            break;
        }

        // The samples before a start or a release are skipped for this voice.
        MEM_H(0, loutp) = static_cast<int16_t>(MEM_H(0, loutp) + samples * 2);
        out_count -= samples;

        const uint32_t next = MEM_WU(al_param::next, record);
        MEM_WU(envmixer::ctrl_list, e) = next;
        if (next == 0) MEM_WU(envmixer::ctrl_tail, e) = 0;
        call_guest(rdram, ctx, s6::__freeParam, record);
    }

    cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, out_count, sample_offset, cmd);
    if (MEM_W(envmixer::delta, e) > MEM_W(envmixer::seg_end, e)) MEM_W(envmixer::delta, e) = MEM_W(envmixer::seg_end, e);
    return_u32(ctx, cmd);
}

// alEnvmixerParam (envelope mixer, id, param)
ZEPHR_FUNC void func_8002E3C8_02EFC8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr e = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t param = static_cast<uint32_t>(ctx->r6);
    const gpr source = guest_word(MEM_WU(al_filter::source, e));

    switch (id) {
    case filter_param::add_update: {
        // Kept in arrival order, not sorted by time.
        const gpr tail = guest_word(MEM_WU(envmixer::ctrl_tail, e));
        if (!missing(tail)) MEM_WU(al_param::next, tail) = param;
        else MEM_WU(envmixer::ctrl_list, e) = param;
        MEM_WU(envmixer::ctrl_tail, e) = param;
        break;
    }
    case filter_param::reset:
        MEM_W(envmixer::first, e) = 1;
        MEM_W(envmixer::motion, e) = 0;
        MEM_H(envmixer::volume, e) = 1;
        call_filter_param(rdram, ctx, source, filter_param::reset, param);
        break;
    case filter_param::start:
        MEM_W(envmixer::motion, e) = 1;
        call_filter_param(rdram, ctx, source, filter_param::start, param);
        break;
    case filter_param::set_source:
        MEM_WU(al_filter::source, e) = param;
        break;
    default:
        call_filter_param(rdram, ctx, source, id, param);
        break;
    }
    return_u32(ctx, 0);
}

// _pullSubFrame (envelope mixer, inp, outp, count, offset at sp+16, cmd at sp+20)
ZEPHR_FUNC void func_8002E4A8_02F0A8(uint8_t* rdram, zephr_context* ctx) {
    const int32_t offset = MEM_W(first_stack_argument, ctx->r29);
    gpr cmd = guest_word(MEM_WU(first_stack_argument + 4, ctx->r29));
    const gpr e = ctx->r4;
    const gpr inp = ctx->r5;
    const gpr outp = ctx->r6;
    const int32_t count = static_cast<int32_t>(ctx->r7);
    if (MEM_W(envmixer::motion, e) != 1 || count == 0) {
        return_u32(ctx, cmd);
        return;
    }
    GuestFrame frame(ctx, 0x30);

    cmd = call_filter_pull(rdram, ctx, guest_word(MEM_WU(al_filter::source, e)), inp, count, offset, cmd);

    const uint32_t in = static_cast<uint16_t>(MEM_H(0, inp));
    const uint32_t out = static_cast<uint32_t>(static_cast<int32_t>(MEM_H(0, outp)));
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, in, dmem::main_left + out, static_cast<uint32_t>(count * 2)));
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::aux, dmem::main_right + out, dmem::aux_left + out,
                                                    dmem::aux_right + out));

    const gpr state = guest_word(MEM_WU(envmixer::state, e));
    if (MEM_W(envmixer::first, e) != 0) {
        // Targets and rates derived anew; the rate always spans the whole
        // ramp from the current volume.
        MEM_W(envmixer::first, e) = 0;
        const int32_t volume = MEM_H(envmixer::volume, e);
        const int32_t pan = MEM_H(envmixer::pan, e);
        const int32_t seg_end = MEM_W(envmixer::seg_end, e);
        MEM_H(envmixer::ltgt, e) = scaled(volume, eqpower(rdram, pan));
        MEM_H(envmixer::lratm, e) = get_rate(rdram, ctx, static_cast<double>(MEM_H(envmixer::cvol_l, e)),
                                             static_cast<double>(MEM_H(envmixer::ltgt, e)), seg_end,
                                             guest_word(e + envmixer::lratl));
        MEM_H(envmixer::rtgt, e) = scaled(volume, eqpower_mirror(rdram, pan));
        MEM_H(envmixer::rratm, e) = get_rate(rdram, ctx, static_cast<double>(MEM_H(envmixer::cvol_r, e)),
                                             static_cast<double>(MEM_H(envmixer::rtgt, e)), seg_end,
                                             guest_word(e + envmixer::rratl));

        auto field = [&](int32_t offset_in_record) {
            return static_cast<uint32_t>(static_cast<int32_t>(MEM_H(offset_in_record, e)));
        };
        const uint32_t left_volume = audio_flag::left | audio_flag::vol;
        const uint32_t right_volume = audio_flag::right | audio_flag::vol;
        const uint32_t left_rate = audio_flag::left | audio_flag::rate;
        const uint32_t right_rate = audio_flag::right | audio_flag::rate;
        cmd = write_command(rdram, cmd, setvol_command(left_volume, field(envmixer::cvol_l), 0, 0));
        cmd = write_command(rdram, cmd, setvol_command(right_volume, field(envmixer::cvol_r), 0, 0));
        cmd = write_command(rdram, cmd, setvol_command(left_rate, field(envmixer::ltgt), field(envmixer::lratm),
                                                       MEM_HU(envmixer::lratl, e)));
        cmd = write_command(rdram, cmd, setvol_command(right_rate, field(envmixer::rtgt), field(envmixer::rratm),
                                                       MEM_HU(envmixer::rratl, e)));
        cmd = write_command(rdram, cmd, setvol_command(audio_flag::aux, field(envmixer::dryamt), 0, field(envmixer::wetamt)));
        cmd = write_command(rdram, cmd, envmixer_command(audio_flag::init | audio_flag::aux,
                                                         virtual_to_physical(rdram, ctx, state)));
    } else {
        cmd = write_command(rdram, cmd, envmixer_command(audio_flag::continue_ | audio_flag::aux,
                                                         virtual_to_physical(rdram, ctx, state)));
    }

    MEM_H(0, inp) = static_cast<int16_t>(MEM_H(0, inp) + count * 2);
    MEM_W(envmixer::delta, e) = add32(MEM_W(envmixer::delta, e), count);
    return_u32(ctx, cmd);
}
