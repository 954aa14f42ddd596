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
    const uint8_t type = load_u8(rdram, config + al_syn_config::fx_type);
    if (type >= 1 && type <= 5) return audio_section_address(fx_data::type_params[type - 1]);
    if (type == fx_data::configured_type) return guest_word(load_u32(rdram, config + al_syn_config::params));
    return audio_section_address(fx_data::default_params);
}

}  // namespace

// _init_lpfilter (lp): the coefficient vector of a one-pole low-pass from its
// cutoff: the first eight zero, then fcs and its powers, in 1.14 fixed point.
ZEPHR_FUNC void func_8002C850_02D450(uint8_t* rdram, zephr_context* ctx) {
    const gpr lp = ctx->r4;
    const int32_t fc = load_s16(rdram, lp + al_low_pass::fc);
    const int16_t fcs = static_cast<int16_t>((fc * 16384) >> 15);
    store_s16(rdram, lp + al_low_pass::fgain, static_cast<int16_t>(16384 - fcs));
    store_s32(rdram, lp + al_low_pass::first, 1);
    for (int32_t k = 0; k < 8; ++k) store_s16(rdram, lp + al_low_pass::fccoef + 2 * k, 0);
    store_s16(rdram, lp + al_low_pass::fccoef + 2 * 8, fcs);
    const double ffc = static_cast<double>(fcs) / 16384.0;
    double c = ffc;
    for (int32_t k = 9; k < 16; ++k) {
        c = c * ffc;
        store_s16(rdram, lp + al_low_pass::fccoef + 2 * k, static_cast<int16_t>(zephr::trunc_to_s32(c * 16384.0)));
    }
}

// alFxNew (effect, synthesizer configuration, heap)
ZEPHR_FUNC void func_8002C8F0_02D4F0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x50);
    const gpr r = ctx->r4;
    const gpr config = ctx->r5;
    const gpr heap = ctx->r6;

    call_guest(rdram, ctx, s6::alFilterNew, r, 0, audio_section_address(s6::alFxParam_address), static_cast<uint32_t>(filter_type::fx));
    store_u32(rdram, r + al_filter::handler, static_cast<uint32_t>(audio_section_address(s6::alFxPull_address)));
    store_u32(rdram, r + al_fx::param_hdl, static_cast<uint32_t>(audio_section_address(s6::alFxParamHdl_address)));

    // A configuration that asks for its own table without giving one gets an
    // effect without sections and without a delay line.
    const gpr table = parameter_table(rdram, config);
    const bool has_table = !missing(table);
    const uint8_t section_count = has_table ? static_cast<uint8_t>(load_u32(rdram, table)) : 0;
    const uint32_t length = has_table ? load_u32(rdram, table + 4) : 0;
    store_u8(rdram, r + al_fx::section_count, section_count);
    store_u32(rdram, r + al_fx::length, length);

    const gpr delay = heap_alloc(rdram, ctx, heap, section_count, al_delay::size);
    store_u32(rdram, r + al_fx::delay, static_cast<uint32_t>(delay));
    const gpr base = heap_alloc(rdram, ctx, heap, static_cast<int32_t>(length), 2);
    store_u32(rdram, r + al_fx::base, static_cast<uint32_t>(base));
    store_u32(rdram, r + al_fx::input, static_cast<uint32_t>(base));
    // The library clears the line with a 16-bit counter, which never ends for
    // a line of 65536 samples or more; the whole line is cleared here, so any
    // length starts silent.
    for (uint32_t i = 0; !missing(base) && i < length; ++i) store_s16(rdram, base + 2 * i, 0);

    if (missing(delay)) return;
    const int32_t output_rate = load_s32(rdram, config + al_syn_config::output_rate);
    int32_t j = fx_data::first_section_word;
    for (uint16_t i = 0; i < section_count; ++i, j += fx_data::words_per_section) {
        const gpr d = guest_word(delay + static_cast<uint32_t>(i) * al_delay::size);
        auto word = [&](int32_t field) { return load_u32(rdram, table + 4 * (j + field)); };
        store_u32(rdram, d + al_delay::input, word(field_input));
        store_u32(rdram, d + al_delay::output, word(field_output));
        store_s16(rdram, d + al_delay::fbcoef, static_cast<int16_t>(word(field_fbcoef)));
        store_s16(rdram, d + al_delay::ffcoef, static_cast<int16_t>(word(field_ffcoef)));
        store_s16(rdram, d + al_delay::gain, static_cast<int16_t>(word(field_gain)));

        const int32_t rate = static_cast<int32_t>(word(field_chorus_rate));
        if (rate != 0) {
            const uint32_t span = load_u32(rdram, d + al_delay::output) - load_u32(rdram, d + al_delay::input);
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsinc, chorus_increment(rate, output_rate));
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsval, 1.0f);
            store_s32(rdram, d + al_delay::rsdelta, 0);
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsgain,
                             chorus_gain(rdram, static_cast<int32_t>(word(field_chorus_depth)), fx_data::depth_divisor, span));
            const gpr rs = heap_alloc(rdram, ctx, heap, 1, resampler::size);
            store_u32(rdram, d + al_delay::rs, static_cast<uint32_t>(rs));
            const gpr state = heap_alloc(rdram, ctx, heap, 1, resampler::state_bytes);
            if (!missing(rs)) {
                store_u32(rdram, rs + resampler::state, static_cast<uint32_t>(state));
                store_f32(rdram, static_cast<uint32_t>(rs) + resampler::delta, 0.0f);
                store_s32(rdram, rs + resampler::first, 1);
            }
        } else {
            store_s32(rdram, d + al_delay::rs, 0);
        }

        const uint32_t cutoff = word(field_cutoff);
        if (cutoff != 0) {
            const gpr lp = heap_alloc(rdram, ctx, heap, 1, al_low_pass::size);
            store_u32(rdram, d + al_delay::lp, static_cast<uint32_t>(lp));
            const gpr state = heap_alloc(rdram, ctx, heap, 1, al_low_pass::state_bytes);
            if (!missing(lp)) {
                store_u32(rdram, lp + al_low_pass::fstate, static_cast<uint32_t>(state));
                store_s16(rdram, lp + al_low_pass::fc, static_cast<int16_t>(cutoff));
                init_low_pass(rdram, ctx, lp);
            }
        } else {
            store_s32(rdram, d + al_delay::lp, 0);
        }
    }
}

// alFxParam (effect, id, value): only the source is set.
ZEPHR_FUNC void func_8002D490_02E090(uint8_t* rdram, zephr_context* ctx) {
    if (static_cast<int32_t>(ctx->r5) == filter_param::set_source)
        store_u32(rdram, ctx->r4 + al_filter::source, static_cast<uint32_t>(ctx->r6));
    return_u32(ctx, 0);
}

// alFxParamHdl (effect, id, address of the value): id 2 + 8 x section + field.
ZEPHR_FUNC void func_8002D4A8_02E0A8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x38);
    const gpr r = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const gpr param = ctx->r6;
    return_u32(ctx, 0);
    const gpr delay = guest_word(load_u32(rdram, r + al_fx::delay));
    if (missing(param) || missing(delay)) return;
    const int32_t v = load_s32(rdram, param);
    const int32_t field = (id - fx_data::first_section_word) & 7;
    const int32_t section = (id - fx_data::first_section_word) / fx_data::words_per_section;
    const gpr d = guest_word(delay + static_cast<uint32_t>(section) * al_delay::size);
    switch (field) {
        case field_input: store_u32(rdram, d + al_delay::input, static_cast<uint32_t>(v) & tap_alignment_mask); break;
        case field_output: store_u32(rdram, d + al_delay::output, static_cast<uint32_t>(v) & tap_alignment_mask); break;
        case field_fbcoef: store_s16(rdram, d + al_delay::fbcoef, static_cast<int16_t>(v)); break;
        case field_ffcoef: store_s16(rdram, d + al_delay::ffcoef, static_cast<int16_t>(v)); break;
        case field_gain: store_s16(rdram, d + al_delay::gain, static_cast<int16_t>(v)); break;
        case field_chorus_rate: {
            // Without an active synthesizer there is no output rate to scale by.
            const gpr synth = guest_word(load_u32(rdram, audio_section_address(al_globals_address)));
            if (missing(synth)) break;
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsinc,
                             chorus_increment(v, load_s32(rdram, synth + al_synth::output_rate)));
            break;
        }
        case field_chorus_depth: {
            const uint32_t span = load_u32(rdram, d + al_delay::output) - load_u32(rdram, d + al_delay::input);
            store_f32(rdram, static_cast<uint32_t>(d) + al_delay::rsgain,
                             chorus_gain(rdram, v, fx_data::param_depth_divisor, span));
            break;
        }
        case field_cutoff: {
            const gpr lp = guest_word(load_u32(rdram, d + al_delay::lp));
            if (missing(lp)) break;
            store_s16(rdram, lp + al_low_pass::fc, static_cast<int16_t>(v));
            init_low_pass(rdram, ctx, lp);
            break;
        }
    }
}
