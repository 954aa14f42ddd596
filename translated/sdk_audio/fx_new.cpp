// Building and tuning the reverb and chorus effect: its delay line, its
// sections from one of the parameter tables, their low-pass filters and
// chorus resamplers.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;

namespace {

// Field numbers of a section in the parameter table and in the run-time ids.
enum SectionField : int32_t {
    field_input = 0,
    field_output = 1,
    field_fbcoef = 2,
    field_ffcoef = 3,
    field_gain = 4,
    field_chorus_rate = 5,
    field_chorus_depth = 6,
    field_cutoff = 7,
};

constexpr uint32_t tap_alignment_mask = 0xFFFFFFF8u;

// The chorus sawtooth's step per sample: the rate (thousandths of a cycle
// per second) over a single-precision division, the rest in double.
float chorus_increment(int32_t rate, int32_t output_rate) {
    const float per_second = static_cast<float>(rate) / 1000.0f;
    return static_cast<float>(static_cast<double>(per_second) * 2.0 / static_cast<double>(output_rate));
}

// The chorus depth in samples, scaled by the span between the section's taps.
float chorus_gain(uint8_t* rdram, int32_t depth, uint32_t divisor_address, uint32_t tap_span) {
    const double divisor = load_f64(rdram, static_cast<uint32_t>(audio_section_address(divisor_address)));
    return static_cast<float>(static_cast<double>(static_cast<float>(depth)) / divisor * static_cast<double>(tap_span));
}

void init_low_pass(uint8_t* rdram, zephr_context* ctx, gpr lp) {
    call_guest(rdram, ctx, s6::_init_lpfilter, lp);
}

gpr parameter_table(uint8_t* rdram, gpr config) {
    const uint8_t type = MEM_BU(al_syn_config::fx_type, config);
    if (type >= 1 && type <= 5) return audio_section_address(fx_data::type_params[type - 1]);
    if (type == fx_data::configured_type) return guest_word(MEM_WU(al_syn_config::params, config));
    return audio_section_address(fx_data::default_params);
}

}  // namespace

// _init_lpfilter (lp): the coefficient vector of a one-pole low-pass from its
// cutoff: the first eight zero, then fcs and its powers, in 1.14 fixed point.
ZEPHR_FUNC void func_8002C850_02D450(uint8_t* rdram, zephr_context* ctx) {
    const gpr lp = ctx->r4;
    const int32_t fc = MEM_H(al_low_pass::fc, lp);
    const int16_t fcs = static_cast<int16_t>((fc * 16384) >> 15);
    MEM_H(al_low_pass::fgain, lp) = static_cast<int16_t>(16384 - fcs);
    MEM_W(al_low_pass::first, lp) = 1;
    for (int32_t k = 0; k < 8; ++k) MEM_H(al_low_pass::fccoef + 2 * k, lp) = 0;
    MEM_H(al_low_pass::fccoef + 2 * 8, lp) = fcs;
    const double ffc = static_cast<double>(fcs) / 16384.0;
    double c = ffc;
    for (int32_t k = 9; k < 16; ++k) {
        c = c * ffc;
        MEM_H(al_low_pass::fccoef + 2 * k, lp) = static_cast<int16_t>(zephr::trunc_to_s32(c * 16384.0));
    }
}

// alFxNew (effect, synthesizer configuration, heap)
ZEPHR_FUNC void func_8002C8F0_02D4F0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x50);
    const gpr r = ctx->r4;
    const gpr config = ctx->r5;
    const gpr heap = ctx->r6;

    call_guest(rdram, ctx, s6::alFilterNew, r, 0, audio_section_address(s6::alFxParam_address), static_cast<uint32_t>(filter_type::fx));
    MEM_WU(al_filter::handler, r) = static_cast<uint32_t>(audio_section_address(s6::alFxPull_address));
    MEM_WU(al_fx::param_hdl, r) = static_cast<uint32_t>(audio_section_address(s6::alFxParamHdl_address));

    // A configuration that asks for its own table without giving one gets an
    // effect without sections and without a delay line.
    const gpr table = parameter_table(rdram, config);
    const bool has_table = !missing(table);
    const uint8_t section_count = has_table ? static_cast<uint8_t>(MEM_WU(0, table)) : 0;
    const uint32_t length = has_table ? MEM_WU(4, table) : 0;
    MEM_BU(al_fx::section_count, r) = section_count;
    MEM_WU(al_fx::length, r) = length;

    const gpr delay = heap_alloc(rdram, ctx, heap, section_count, al_delay::size);
    MEM_WU(al_fx::delay, r) = static_cast<uint32_t>(delay);
    const gpr base = heap_alloc(rdram, ctx, heap, static_cast<int32_t>(length), 2);
    MEM_WU(al_fx::base, r) = static_cast<uint32_t>(base);
    MEM_WU(al_fx::input, r) = static_cast<uint32_t>(base);
    // The library clears the line with a 16-bit counter, which never ends for
    // a line of 65536 samples or more; the whole line is cleared here, so any
    // length starts silent.
    for (uint32_t i = 0; !missing(base) && i < length; ++i) MEM_H(2 * i, base) = 0;

    if (missing(delay)) return;
    const int32_t output_rate = MEM_W(al_syn_config::output_rate, config);
    int32_t j = fx_data::first_section_word;
    for (uint16_t i = 0; i < section_count; ++i, j += fx_data::words_per_section) {
        const gpr d = guest_word(delay + static_cast<uint32_t>(i) * al_delay::size);
        auto word = [&](int32_t field) { return MEM_WU(4 * (j + field), table); };
        MEM_WU(al_delay::input, d) = word(field_input);
        MEM_WU(al_delay::output, d) = word(field_output);
        MEM_H(al_delay::fbcoef, d) = static_cast<int16_t>(word(field_fbcoef));
        MEM_H(al_delay::ffcoef, d) = static_cast<int16_t>(word(field_ffcoef));
        MEM_H(al_delay::gain, d) = static_cast<int16_t>(word(field_gain));

        const int32_t rate = static_cast<int32_t>(word(field_chorus_rate));
        if (rate != 0) {
            const uint32_t span = MEM_WU(al_delay::output, d) - MEM_WU(al_delay::input, d);
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsinc, chorus_increment(rate, output_rate));
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsval, 1.0f);
            MEM_W(al_delay::rsdelta, d) = 0;
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsgain,
                             chorus_gain(rdram, static_cast<int32_t>(word(field_chorus_depth)), fx_data::depth_divisor, span));
            const gpr rs = heap_alloc(rdram, ctx, heap, 1, resampler::size);
            MEM_WU(al_delay::rs, d) = static_cast<uint32_t>(rs);
            const gpr state = heap_alloc(rdram, ctx, heap, 1, resampler::state_bytes);
            if (!missing(rs)) {
                MEM_WU(resampler::state, rs) = static_cast<uint32_t>(state);
                store_f32(rdram, static_cast<uint32_t>(rs) + resampler::delta, 0.0f);
                MEM_W(resampler::first, rs) = 1;
            }
        } else {
            MEM_W(al_delay::rs, d) = 0;
        }

        const uint32_t cutoff = word(field_cutoff);
        if (cutoff != 0) {
            const gpr lp = heap_alloc(rdram, ctx, heap, 1, al_low_pass::size);
            MEM_WU(al_delay::lp, d) = static_cast<uint32_t>(lp);
            const gpr state = heap_alloc(rdram, ctx, heap, 1, al_low_pass::state_bytes);
            if (!missing(lp)) {
                MEM_WU(al_low_pass::fstate, lp) = static_cast<uint32_t>(state);
                MEM_H(al_low_pass::fc, lp) = static_cast<int16_t>(cutoff);
                init_low_pass(rdram, ctx, lp);
            }
        } else {
            MEM_W(al_delay::lp, d) = 0;
        }
    }
}

// alFxParam (effect, id, value): only the source is set.
ZEPHR_FUNC void func_8002D490_02E090(uint8_t* rdram, zephr_context* ctx) {
    if (static_cast<int32_t>(ctx->r5) == filter_param::set_source)
        MEM_WU(al_filter::source, ctx->r4) = static_cast<uint32_t>(ctx->r6);
    return_u32(ctx, 0);
}

// alFxParamHdl (effect, id, address of the value): id 2 + 8 x section + field.
ZEPHR_FUNC void func_8002D4A8_02E0A8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x38);
    const gpr r = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const gpr param = ctx->r6;
    return_u32(ctx, 0);
    const gpr delay = guest_word(MEM_WU(al_fx::delay, r));
    if (missing(param) || missing(delay)) return;
    const int32_t v = MEM_W(0, param);
    const int32_t field = (id - fx_data::first_section_word) & 7;
    const int32_t section = (id - fx_data::first_section_word) / fx_data::words_per_section;
    const gpr d = guest_word(delay + static_cast<uint32_t>(section) * al_delay::size);
    switch (field) {
        case field_input: MEM_WU(al_delay::input, d) = static_cast<uint32_t>(v) & tap_alignment_mask; break;
        case field_output: MEM_WU(al_delay::output, d) = static_cast<uint32_t>(v) & tap_alignment_mask; break;
        case field_fbcoef: MEM_H(al_delay::fbcoef, d) = static_cast<int16_t>(v); break;
        case field_ffcoef: MEM_H(al_delay::ffcoef, d) = static_cast<int16_t>(v); break;
        case field_gain: MEM_H(al_delay::gain, d) = static_cast<int16_t>(v); break;
        case field_chorus_rate: {
            // Without an active synthesizer there is no output rate to scale by.
            const gpr synth = guest_word(MEM_WU(0, audio_section_address(al_globals_address)));
            if (missing(synth)) break;
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsinc,
                             chorus_increment(v, MEM_W(al_synth::output_rate, synth)));
            break;
        }
        case field_chorus_depth: {
            const uint32_t span = MEM_WU(al_delay::output, d) - MEM_WU(al_delay::input, d);
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsgain,
                             chorus_gain(rdram, v, fx_data::param_depth_divisor, span));
            break;
        }
        case field_cutoff: {
            const gpr lp = guest_word(MEM_WU(al_delay::lp, d));
            if (missing(lp)) break;
            MEM_H(al_low_pass::fc, lp) = static_cast<int16_t>(v);
            init_low_pass(rdram, ctx, lp);
            break;
        }
    }
}
