// The envelope mixer: the last filter of each physical voice. It takes the
// voice's queued parameter updates, applies each at its own sample by
// splitting the chunk at the update times, and writes the voice's volume
// ramps and its dry and effect-send mixing into the bus buffers.
#include "voice_chain.h"

#include <initializer_list>

#include "zephr/convert.h"

using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;
namespace s6 = velquora::section_6;

namespace {

// DMEM mix buffers of the buses.
constexpr uint32_t main_left = 0x440;
constexpr uint32_t main_right = 0x580;
constexpr uint32_t aux_left = 0x6C0;
constexpr uint32_t aux_right = 0x800;

// The equal-power gain of one side (k) and of the other side (127 - k).
int16_t eqpower(uint8_t* rdram, int32_t k) {
    return load_s16(rdram, game_data::eqpower + 2 * static_cast<uint32_t>(k));
}
int16_t eqpower_mirror(uint8_t* rdram, int32_t k) {
    return load_s16(rdram, game_data::eqpower_mirror - 2 * static_cast<uint32_t>(k));
}

// (volume x gain) >> 15 for a ramp target.
int16_t scaled(int32_t volume, int32_t gain) { return static_cast<int16_t>((volume * gain) >> 15); }
// A volume as the mixer keeps it: squared, on the same 1.15 scale.
int16_t squared(int32_t v) {
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v)) >> 15);
}

uint32_t pull_sub_frame(uint8_t* rdram, zephr_context* ctx, uint32_t e, uint32_t inp, uint32_t outp, int32_t count,
                        int32_t offset, uint32_t cmd) {
    const uint32_t sp = low32(ctx->r29);
    store_s32(rdram, sp + 0x10, offset);
    store_u32(rdram, sp + 0x14, cmd);
    ctx->r4 = reg(e);
    ctx->r5 = reg(inp);
    ctx->r6 = reg(outp);
    ctx->r7 = static_cast<gpr>(static_cast<int64_t>(count));
    func_8002E4A8_02F0A8(rdram, ctx);
    return low32(ctx->r2);
}

float get_vol(uint8_t* rdram, zephr_context* ctx, float ivol, int32_t samples, int16_t ratem, uint16_t ratel) {
    ctx->f12.fl = ivol;
    ctx->r5 = static_cast<gpr>(static_cast<int64_t>(samples));
    ctx->r6 = static_cast<gpr>(static_cast<int64_t>(ratem));
    ctx->r7 = ratel;
    func_8002EA88_02F688(rdram, ctx);
    return ctx->f0.fl;
}

int16_t get_rate(uint8_t* rdram, zephr_context* ctx, double vol, double tgt, int32_t count, uint32_t ratel) {
    const uint32_t sp = low32(ctx->r29);
    set_f64(ctx, 12, vol);
    set_f64(ctx, 14, tgt);
    store_s32(rdram, sp + 0x10, count);
    store_u32(rdram, sp + 0x14, ratel);
    func_8002E8A4_02F4A4(rdram, ctx);
    return static_cast<int16_t>(ctx->r2);
}

// Where a volume ramp stands after a sub-chunk: part way along it, or at its
// targets once it is complete. A current volume never rests at 0, which the
// ramp rate could not move away from.
void settle_volumes(uint8_t* rdram, zephr_context* ctx, uint32_t e) {
    const int32_t delta = load_s32(rdram, e + envmixer::delta);
    const int32_t seg_end = load_s32(rdram, e + envmixer::seg_end);
    if (delta < seg_end) {
        const float left = get_vol(rdram, ctx, static_cast<float>(load_s16(rdram, e + envmixer::cvol_l)), delta,
                                   load_s16(rdram, e + envmixer::lratm), load_u16(rdram, e + envmixer::lratl));
        store_s16(rdram, e + envmixer::cvol_l, static_cast<int16_t>(zephr::trunc_to_s32(left)));
        const float right = get_vol(rdram, ctx, static_cast<float>(load_s16(rdram, e + envmixer::cvol_r)), delta,
                                    load_s16(rdram, e + envmixer::rratm), load_u16(rdram, e + envmixer::rratl));
        store_s16(rdram, e + envmixer::cvol_r, static_cast<int16_t>(zephr::trunc_to_s32(right)));
    } else {
        const int32_t volume = load_s16(rdram, e + envmixer::volume);
        const int32_t pan = load_s16(rdram, e + envmixer::pan);
        const int16_t ltgt = scaled(volume, eqpower(rdram, pan));
        const int16_t rtgt = scaled(volume, eqpower_mirror(rdram, pan));
        store_s16(rdram, e + envmixer::ltgt, ltgt);
        store_s16(rdram, e + envmixer::rtgt, rtgt);
        store_s32(rdram, e + envmixer::delta, seg_end);
        store_s16(rdram, e + envmixer::cvol_l, ltgt);
        store_s16(rdram, e + envmixer::cvol_r, rtgt);
    }
    if (load_s16(rdram, e + envmixer::cvol_l) == 0) store_s16(rdram, e + envmixer::cvol_l, 1);
    if (load_s16(rdram, e + envmixer::cvol_r) == 0) store_s16(rdram, e + envmixer::cvol_r, 1);
}

void start_voice(uint8_t* rdram, zephr_context* ctx, uint32_t e, uint32_t record, uint32_t wave) {
    if (load_s16(rdram, record + update::unity) != 0) call_set_param(rdram, ctx, e, param_id::set_unity_pitch, 0);
    call_set_param(rdram, ctx, e, param_id::set_wavetable, wave);
    call_set_param(rdram, ctx, e, param_id::start, 0);
}

}  // namespace

// alEnvmixerNew (envelope mixer, heap)
ZEPHR_FUNC void func_8002CD2C_02D92C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = low32(ctx->r4);
    const uint32_t heap = low32(ctx->r5);
    GuestFrame frame(ctx, 0x20);

    filter_new(rdram, ctx, e, s6::alEnvmixerPull_address, s6::alEnvmixerParam_address, 4);
    store_u32(rdram, e + envmixer::state, heap_alloc(rdram, ctx, heap, 1, envmixer::state_bytes));
    store_s32(rdram, e + envmixer::first, 1);
    store_s32(rdram, e + envmixer::motion, 0);
    for (int32_t field : {envmixer::volume, envmixer::ltgt, envmixer::rtgt, envmixer::cvol_l, envmixer::cvol_r,
                          envmixer::lratm})
        store_s16(rdram, e + static_cast<uint32_t>(field), 1);
    for (int32_t field : {envmixer::dryamt, envmixer::wetamt, envmixer::lratl, envmixer::pan})
        store_s16(rdram, e + static_cast<uint32_t>(field), 0);
    for (int32_t field : {envmixer::delta, envmixer::seg_end, envmixer::ctrl_list, envmixer::ctrl_tail,
                          envmixer::sources})
        store_u32(rdram, e + static_cast<uint32_t>(field), 0);
}

// alEnvmixerPull (envelope mixer, outp (not read), outCount, sampleOffset, cmd)
ZEPHR_FUNC void func_8002DEC0_02EAC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = low32(ctx->r4);
    int32_t out_count = static_cast<int32_t>(ctx->r6);
    const int32_t sample_offset = static_cast<int32_t>(ctx->r7);
    uint32_t cmd = load_u32(rdram, low32(ctx->r29) + 0x10);
    GuestFrame frame(ctx, 0x40);
    // Where the resampler writes and the mixer reads, and the offset into the
    // four mix buffers: both advance through the chunk.
    const uint32_t inp = frame.sp() + 0x3A;
    const uint32_t loutp = frame.sp() + 0x38;
    store_s16(rdram, inp, 0);
    store_s16(rdram, loutp, 0);

    int32_t this_offset = sample_offset;
    for (uint32_t record = load_u32(rdram, e + envmixer::ctrl_list); record != 0;
         record = load_u32(rdram, e + envmixer::ctrl_list)) {
        const int32_t last_offset = this_offset;
        this_offset = load_s32(rdram, record + update::delta);
        const int32_t samples = sub32(this_offset, last_offset);
        if (samples > out_count) break;  // due in a later chunk

        const uint16_t type = load_u16(rdram, record + update::type);
        switch (type) {
        case param_id::free_voice: {
            const uint32_t voice = load_u32(rdram, record + update::data);
            // A release that names no voice has nothing to release.
            if (!is_missing(voice)) {
                store_s32(rdram, voice + pvoice::offset, 0);
                ctx->r4 = reg(load_u32(rdram, game_data::al_globals));
                ctx->r5 = reg(voice);
                func_8002C748_02D348(rdram, ctx);  // _freePVoice
            }
            break;
        }
        case param_id::set_volume:
        case param_id::set_pan:
        case param_id::set_fxamt: {
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            settle_volumes(rdram, ctx, e);
            const int32_t data = load_s32(rdram, record + update::data);
            if (type == param_id::set_pan) {
                store_s16(rdram, e + envmixer::pan, static_cast<int16_t>(data));
            } else if (type == param_id::set_volume) {
                store_s32(rdram, e + envmixer::delta, 0);
                store_s16(rdram, e + envmixer::volume, squared(data));
                store_s32(rdram, e + envmixer::seg_end, load_s32(rdram, record + update::moredata));
            } else {
                store_s16(rdram, e + envmixer::dryamt, eqpower(rdram, data));
                store_s16(rdram, e + envmixer::wetamt, eqpower_mirror(rdram, data));
            }
            store_s32(rdram, e + envmixer::first, 1);
            break;
        }
        case param_id::start_voice_alt: {
            start_voice(rdram, ctx, e, record, load_u32(rdram, record + update::alt_wave));
            const int32_t ramp = load_s32(rdram, record + update::alt_samples);
            store_s32(rdram, e + envmixer::first, 1);
            store_s32(rdram, e + envmixer::delta, 0);
            store_s32(rdram, e + envmixer::seg_end, ramp);
            store_s16(rdram, e + envmixer::volume, squared(load_s16(rdram, record + update::alt_volume)));
            const int32_t pan = load_u8(rdram, record + update::alt_pan);
            const int32_t fx_mix = load_u8(rdram, record + update::alt_fx_mix);
            store_s16(rdram, e + envmixer::pan, static_cast<int16_t>(pan));
            store_s16(rdram, e + envmixer::dryamt, eqpower(rdram, fx_mix));
            store_s16(rdram, e + envmixer::wetamt, eqpower_mirror(rdram, fx_mix));
            if (ramp != 0) {
                // Fade in from silence over the ramp.
                store_s16(rdram, e + envmixer::cvol_l, 1);
                store_s16(rdram, e + envmixer::cvol_r, 1);
            } else {
                const int32_t volume = load_s16(rdram, e + envmixer::volume);
                store_s16(rdram, e + envmixer::cvol_l, scaled(volume, eqpower(rdram, pan)));
                store_s16(rdram, e + envmixer::cvol_r, scaled(volume, eqpower_mirror(rdram, pan)));
            }
            forward_to_source(rdram, ctx, e, param_id::set_pitch, load_u32(rdram, record + update::alt_pitch));
            break;
        }
        case param_id::start_voice:
            start_voice(rdram, ctx, e, record, load_u32(rdram, record + update::start_wave));
            break;
        case param_id::stop_voice:
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            call_set_param(rdram, ctx, e, param_id::reset, 0);
            break;
        default:
            cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, samples, sample_offset, cmd);
            call_set_param(rdram, ctx, e, static_cast<int16_t>(type), load_u32(rdram, record + update::data));
            break;
        }

        // The samples before a start or a release are skipped for this voice.
        store_s16(rdram, loutp, static_cast<int16_t>(load_s16(rdram, loutp) + samples * 2));
        out_count -= samples;

        const uint32_t next = load_u32(rdram, record + update::next);
        store_u32(rdram, e + envmixer::ctrl_list, next);
        if (next == 0) store_u32(rdram, e + envmixer::ctrl_tail, 0);
        ctx->r4 = reg(record);
        func_8002C6D0_02D2D0(rdram, ctx);  // __freeParam
    }

    cmd = pull_sub_frame(rdram, ctx, e, inp, loutp, out_count, sample_offset, cmd);
    if (load_s32(rdram, e + envmixer::delta) > load_s32(rdram, e + envmixer::seg_end))
        store_s32(rdram, e + envmixer::delta, load_s32(rdram, e + envmixer::seg_end));
    set_return(ctx, cmd);
}

// alEnvmixerParam (envelope mixer, id, param)
ZEPHR_FUNC void func_8002E3C8_02EFC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = low32(ctx->r4);
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t param = low32(ctx->r6);
    GuestFrame frame(ctx, 0x18);

    switch (id) {
    case param_id::add_update: {
        // Kept in arrival order, not sorted by time.
        const uint32_t tail = load_u32(rdram, e + envmixer::ctrl_tail);
        if (tail != 0) store_u32(rdram, tail + update::next, param);
        else store_u32(rdram, e + envmixer::ctrl_list, param);
        store_u32(rdram, e + envmixer::ctrl_tail, param);
        break;
    }
    case param_id::reset:
        store_s32(rdram, e + envmixer::first, 1);
        store_s32(rdram, e + envmixer::motion, 0);
        store_s16(rdram, e + envmixer::volume, 1);
        forward_to_source(rdram, ctx, e, param_id::reset, param);
        break;
    case param_id::start:
        store_s32(rdram, e + envmixer::motion, 1);
        forward_to_source(rdram, ctx, e, param_id::start, param);
        break;
    case param_id::set_source:
        store_u32(rdram, e + filter::source, param);
        break;
    default:
        forward_to_source(rdram, ctx, e, id, param);
        break;
    }
    set_return(ctx, 0);
}

// _pullSubFrame (envelope mixer, inp, outp, count, offset at sp+16, cmd at sp+20)
ZEPHR_FUNC void func_8002E4A8_02F0A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = low32(ctx->r4);
    const uint32_t inp = low32(ctx->r5);
    const uint32_t outp = low32(ctx->r6);
    const int32_t count = static_cast<int32_t>(ctx->r7);
    const int32_t offset = load_s32(rdram, low32(ctx->r29) + 0x10);
    uint32_t cmd = load_u32(rdram, low32(ctx->r29) + 0x14);
    if (load_s32(rdram, e + envmixer::motion) != 1 || count == 0) {
        set_return(ctx, cmd);
        return;
    }
    GuestFrame frame(ctx, 0x30);

    const uint32_t source = load_u32(rdram, e + filter::source);
    if (!is_missing(source)) cmd = call_pull(rdram, ctx, source, inp, count, offset, cmd);

    const uint32_t in = static_cast<uint16_t>(load_s16(rdram, inp));
    const uint32_t out = static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, outp)));
    cmd = put_setbuff(rdram, cmd, 0, in, main_left + out, static_cast<uint32_t>(count * 2));
    cmd = put_setbuff(rdram, cmd, flag_aux, main_right + out, aux_left + out, aux_right + out);

    const uint32_t state = load_u32(rdram, e + envmixer::state);
    if (load_s32(rdram, e + envmixer::first) != 0) {
        // Targets and rates derived anew; the rate always spans the whole
        // ramp from the current volume.
        store_s32(rdram, e + envmixer::first, 0);
        const int32_t volume = load_s16(rdram, e + envmixer::volume);
        const int32_t pan = load_s16(rdram, e + envmixer::pan);
        const int32_t seg_end = load_s32(rdram, e + envmixer::seg_end);
        store_s16(rdram, e + envmixer::ltgt, scaled(volume, eqpower(rdram, pan)));
        store_s16(rdram, e + envmixer::lratm,
                  get_rate(rdram, ctx, static_cast<double>(load_s16(rdram, e + envmixer::cvol_l)),
                           static_cast<double>(load_s16(rdram, e + envmixer::ltgt)), seg_end, e + envmixer::lratl));
        store_s16(rdram, e + envmixer::rtgt, scaled(volume, eqpower_mirror(rdram, pan)));
        store_s16(rdram, e + envmixer::rratm,
                  get_rate(rdram, ctx, static_cast<double>(load_s16(rdram, e + envmixer::cvol_r)),
                           static_cast<double>(load_s16(rdram, e + envmixer::rtgt)), seg_end, e + envmixer::rratl));

        auto field = [&](int32_t offset_in_record) {
            return static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, e + offset_in_record)));
        };
        cmd = put_setvol(rdram, cmd, 0x06, field(envmixer::cvol_l), 0, 0);
        cmd = put_setvol(rdram, cmd, 0x04, field(envmixer::cvol_r), 0, 0);
        cmd = put_setvol(rdram, cmd, 0x02, field(envmixer::ltgt), field(envmixer::lratm), load_u16(rdram, e + envmixer::lratl));
        cmd = put_setvol(rdram, cmd, 0x00, field(envmixer::rtgt), field(envmixer::rratm), load_u16(rdram, e + envmixer::rratl));
        cmd = put_setvol(rdram, cmd, flag_aux, field(envmixer::dryamt), 0, field(envmixer::wetamt));
        cmd = put_envmixer(rdram, cmd, flag_init | flag_aux, virtual_to_physical(rdram, ctx, state));
    } else {
        cmd = put_envmixer(rdram, cmd, flag_aux, virtual_to_physical(rdram, ctx, state));
    }

    store_s16(rdram, inp, static_cast<int16_t>(load_s16(rdram, inp) + count * 2));
    store_s32(rdram, e + envmixer::delta, add32(load_s32(rdram, e + envmixer::delta), count));
    set_return(ctx, cmd);
}
