// The resampler: the middle filter of each physical voice. It turns the
// voice's pitch ratio into the number of source samples a sub-chunk needs,
// pulls them from the sample loader and has the microcode resample them to
// the wanted count. The ratio is quantised to the microcode's 1/32768 steps
// and the fractional input sample left over is carried to the next pull.
#include "velquora/guest.h"
#include "voice_chain.h"

#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;
namespace s6 = velquora::section_6;

namespace {

// A parameter call changes fields of the resampler's record, is passed on to the source filter, or
// both; the next pull picks up whatever changed. A pull runs the source first, so the commands
// that load the samples precede the one that resamples them, and the source reports through a
// halfword on the guest stack where its samples begin in DMEM. The pull writes ratio, delta and
// first back into the record, so each pull continues from the one before and they must run in
// output order.
constexpr float unity_pitch = 32768.0f;
constexpr uint32_t frame_size = 0x30;
constexpr uint32_t input_position = 0x2A;  // s16: where the loader delivers

}  // namespace

// alResampleNew (resampler, heap)
ZEPHR_FUNC void func_8002CE7C_02DA7C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr r = ctx->r4;
    const gpr heap = ctx->r5;

    filter_new(rdram, ctx, r, s6::alResamplePull_address, s6::alResampleParam_address, filter_type::resample);
    store_u32(rdram, r + resampler::state,
              static_cast<uint32_t>(heap_alloc(rdram, ctx, heap, 1, resampler::state_bytes)));
    // This value becomes the flags of the next resample command, where 1 makes the microcode start
    // afresh instead of reading the state block.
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
    GuestFrame frame(ctx, 0x18);
    const gpr r = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t param = static_cast<uint32_t>(ctx->r6);
    const gpr source = guest_word(load_u32(rdram, r + al_filter::source));

    switch (id) {
    case filter_param::set_source:
        store_u32(rdram, r + al_filter::source, param);
        break;
    // The ratio survives a reset. Clearing upitch here is what returns a voice to resampling,
    // since set_pitch leaves that flag alone.
    case filter_param::reset:
        store_f32(rdram, r + resampler::delta, 0.0f);
        store_s32(rdram, r + resampler::first, 1);
        store_s32(rdram, r + resampler::motion, 0);
        store_s32(rdram, r + resampler::upitch, 0);
        call_filter_param(rdram, ctx, source, filter_param::reset, 0);
        break;
    case filter_param::set_pitch:
        // The parameter word holds the bits of a float and is stored unconverted: 0x3F800000 is
        // read back as 1.0.
        store_u32(rdram, r + resampler::ratio, param);
        break;
    case filter_param::set_unity_pitch:
        store_s32(rdram, r + resampler::upitch, 1);
        break;
    case filter_param::start:
        store_s32(rdram, r + resampler::motion, 1);
        call_filter_param(rdram, ctx, source, filter_param::start, 0);
        break;
    default:
        call_filter_param(rdram, ctx, source, id, param);
        break;
    }
    return_u32(ctx, 0);
}

// alResamplePull (resampler, outp, outCount, offset, cmd)
ZEPHR_FUNC void func_8002EC2C_02F82C(uint8_t* rdram, zephr_context* ctx) {
    const PullArguments pull = pull_arguments(rdram, ctx);
    GuestFrame frame(ctx, frame_size);
    const gpr r = pull.filter;
    const gpr outp = pull.outp;
    const int32_t out_count = pull.count;
    const int32_t offset = pull.offset;
    gpr cmd = pull.cmd;
    const gpr inp = frame.at(input_position);
    // This is only the starting value. A loader adds the low three bits of its DMA address to it,
    // so the position must be read again after the source has been pulled.
    store_s16(rdram, inp, static_cast<int16_t>(dmem::loader_output));
    if (out_count == 0) {
        return_u32(ctx, cmd);
        return;
    }
    const gpr source = guest_word(load_u32(rdram, r + al_filter::source));

    if (load_s32(rdram, r + resampler::upitch) != 0) {
        // Unity pitch: the loader's samples are moved to the mixer's input unchanged.
        cmd = call_filter_pull(rdram, ctx, source, inp, out_count, offset, cmd);
        cmd = write_command(rdram, cmd,
                            dmemmove_command(static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, inp))),
                                             static_cast<uint16_t>(load_s16(rdram, outp)),
                                             static_cast<uint32_t>(out_count * 2)));
        return_u32(ctx, cmd);
        return;
    }

    float ratio = load_f32(rdram, r + resampler::ratio);
    if (static_cast<double>(ratio) > load_f64(rdram, audio_section_address(game_data::max_ratio)))
        ratio = load_f32(rdram, audio_section_address(game_data::ratio_ceiling));
    // Truncating to whole steps keeps the input count below in agreement with the pitch sent to
    // the microcode: 1.50001 gives 49152.33, cut to 49152, which divides back to exactly 1.5.
    ratio = static_cast<float>(zephr::trunc_to_s32(ratio * unity_pitch));
    ratio = ratio / unity_pitch;
    store_f32(rdram, r + resampler::ratio, ratio);

    // With ratio 1.015625 and 160 output samples, the first pull needs 162.5 samples: it takes 162
    // and keeps 0.5. The next reaches 163.0, takes 163 and keeps nothing, so the pitch does not
    // drift.
    const float fin_count = static_cast<float>(out_count) * ratio + load_f32(rdram, r + resampler::delta);
    const int32_t in_count = zephr::trunc_to_s32(fin_count);
    store_f32(rdram, r + resampler::delta, fin_count - static_cast<float>(in_count));

    cmd = call_filter_pull(rdram, ctx, source, inp, in_count, offset, cmd);
    cmd = write_command(rdram, cmd, setbuff_command(0, static_cast<uint16_t>(load_s16(rdram, inp)),
                                                    static_cast<uint16_t>(load_s16(rdram, outp)),
                                                    static_cast<uint32_t>(out_count * 2)));
    const uint32_t pitch = static_cast<uint32_t>(zephr::trunc_to_s32(ratio * unity_pitch));
    // The microcode reaches the state block by DMA, which needs a physical address.
    const uint32_t state = virtual_to_physical(rdram, ctx, guest_word(load_u32(rdram, r + resampler::state)));
    cmd = write_command(rdram, cmd, resample_command(load_u32(rdram, r + resampler::first), pitch, state));
    // Cleared only once the command has taken the flag, so later commands continue from the saved
    // state.
    store_s32(rdram, r + resampler::first, 0);
    return_u32(ctx, cmd);
}
