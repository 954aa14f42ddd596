// The resampler: the middle filter of each physical voice. It turns the
// voice's pitch ratio into the number of source samples a sub-chunk needs,
// pulls them from the sample loader and has the microcode resample them to
// the wanted count. The ratio is quantised to the microcode's 1/32768 steps
// and the fractional input sample left over is carried to the next pull.
#include "voice_chain.h"

#include "zephr/convert.h"

using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;
namespace s6 = velquora::section_6;

namespace {

constexpr uint32_t resampler_input = 0x140;  // DMEM where the loader delivers
constexpr float unity_pitch = 32768.0f;

}  // namespace

// alResampleNew (resampler, heap)
ZEPHR_FUNC void func_8002CE7C_02DA7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = low32(ctx->r4);
    const uint32_t heap = low32(ctx->r5);
    GuestFrame frame(ctx, 0x20);

    filter_new(rdram, ctx, r, s6::alResamplePull_address, s6::alResampleParam_address, 1);
    store_u32(rdram, r + resampler::state, heap_alloc(rdram, ctx, heap, 1, resampler::state_bytes));
    store_s32(rdram, r + resampler::first, 1);
    store_s32(rdram, r + resampler::motion, 0);
    store_s32(rdram, r + resampler::upitch, 0);
    store_u32(rdram, r + resampler::ctrl_list, 0);
    store_u32(rdram, r + resampler::ctrl_tail, 0);
    store_f32(rdram, r + resampler::delta, 0.0f);
    store_f32(rdram, r + resampler::ratio, 1.0f);
}

// alResampleParam (resampler, id, param)
ZEPHR_FUNC void func_8002EB40_02F740(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = low32(ctx->r4);
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t param = low32(ctx->r6);
    GuestFrame frame(ctx, 0x18);

    switch (id) {
    case param_id::set_source:
        store_u32(rdram, r + filter::source, param);
        break;
    case param_id::reset:
        store_f32(rdram, r + resampler::delta, 0.0f);
        store_s32(rdram, r + resampler::first, 1);
        store_s32(rdram, r + resampler::motion, 0);
        store_s32(rdram, r + resampler::upitch, 0);
        forward_to_source(rdram, ctx, r, param_id::reset, 0);
        break;
    case param_id::set_pitch: {
        float ratio;
        std::memcpy(&ratio, &param, 4);
        store_f32(rdram, r + resampler::ratio, ratio);
        break;
    }
    case param_id::set_unity_pitch:
        store_s32(rdram, r + resampler::upitch, 1);
        break;
    case param_id::start:
        store_s32(rdram, r + resampler::motion, 1);
        forward_to_source(rdram, ctx, r, param_id::start, 0);
        break;
    default:
        forward_to_source(rdram, ctx, r, id, param);
        break;
    }
    set_return(ctx, 0);
}

// alResamplePull (resampler, outp, outCount, offset, cmd)
ZEPHR_FUNC void func_8002EC2C_02F82C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = low32(ctx->r4);
    const uint32_t outp = low32(ctx->r5);
    const int32_t out_count = static_cast<int32_t>(ctx->r6);
    const int32_t offset = static_cast<int32_t>(ctx->r7);
    uint32_t cmd = load_u32(rdram, low32(ctx->r29) + 0x10);
    GuestFrame frame(ctx, 0x30);
    const uint32_t inp = frame.sp() + 0x2A;  // the loader's output position, an s16 of this frame
    store_s16(rdram, inp, static_cast<int16_t>(resampler_input));
    if (out_count == 0) {
        set_return(ctx, cmd);
        return;
    }
    const uint32_t source = load_u32(rdram, r + filter::source);

    if (load_s32(rdram, r + resampler::upitch) != 0) {
        // Unity pitch: the loader's samples are moved to the mixer's input unchanged.
        if (!is_missing(source)) cmd = call_pull(rdram, ctx, source, inp, out_count, offset, cmd);
        cmd = put_dmemmove(rdram, cmd, static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, inp))),
                           static_cast<uint16_t>(load_s16(rdram, outp)), static_cast<uint32_t>(out_count * 2));
        set_return(ctx, cmd);
        return;
    }

    float ratio = load_f32(rdram, r + resampler::ratio);
    if (static_cast<double>(ratio) > load_f64(rdram, game_data::max_ratio))
        ratio = load_f32(rdram, game_data::ratio_ceiling);
    ratio = static_cast<float>(zephr::trunc_to_s32(ratio * unity_pitch));
    ratio = ratio / unity_pitch;
    store_f32(rdram, r + resampler::ratio, ratio);

    const float fin_count = static_cast<float>(out_count) * ratio + load_f32(rdram, r + resampler::delta);
    const int32_t in_count = zephr::trunc_to_s32(fin_count);
    store_f32(rdram, r + resampler::delta, fin_count - static_cast<float>(in_count));

    if (!is_missing(source)) cmd = call_pull(rdram, ctx, source, inp, in_count, offset, cmd);
    cmd = put_setbuff(rdram, cmd, 0, static_cast<uint16_t>(load_s16(rdram, inp)),
                      static_cast<uint16_t>(load_s16(rdram, outp)), static_cast<uint32_t>(out_count * 2));
    const uint32_t pitch = static_cast<uint32_t>(zephr::trunc_to_s32(ratio * unity_pitch));
    const uint32_t state = virtual_to_physical(rdram, ctx, load_u32(rdram, r + resampler::state));
    cmd = put_resample(rdram, cmd, static_cast<uint32_t>(load_s32(rdram, r + resampler::first)), pitch, state);
    store_s32(rdram, r + resampler::first, 0);
    set_return(ctx, cmd);
}
