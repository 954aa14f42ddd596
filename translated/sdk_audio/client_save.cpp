// The output filter at the top of the filter graph: it interleaves the main
// left and right mixes and stores the chunk in the frame's output buffer.
#include "velquora/guest.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;

// alSavePull (filter, outp, count, offset, cmd)
ZEPHR_FUNC void func_80030810_031410(uint8_t* rdram, zephr_context* ctx) {
    gpr cmd = guest_word(load_u32(rdram, ctx->r29 + first_stack_argument));
    GuestFrame frame(ctx, 0x28);
    const gpr f = ctx->r4;
    const int32_t count = static_cast<int32_t>(ctx->r6);
    cmd = call_filter_pull(rdram, ctx, guest_word(load_u32(rdram, f + al_filter::source)), ctx->r5, count,
                           static_cast<int32_t>(ctx->r7), cmd);
    const uint32_t samples = static_cast<uint32_t>(count);
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, 0, 0, samples * 2));
    cmd = write_command(rdram, cmd, interleave_command(dmem::main_left, dmem::main_right));
    cmd = write_command(rdram, cmd, setbuff_command(audio_flag::main, 0, 0, samples * 4));
    cmd = write_command(rdram, cmd, savebuff_command(load_u32(rdram, f + al_save::dramout)));
    return_u32(ctx, cmd);
}

// alSaveParam (filter, id, value): the source and the output address.
ZEPHR_FUNC void func_8003089C_03149C(uint8_t* rdram, zephr_context* ctx) {
    const gpr f = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t value = static_cast<uint32_t>(ctx->r6);
    if (id == filter_param::set_source) store_u32(rdram, f + al_filter::source, value);
    else if (id == filter_param::set_dram) store_u32(rdram, f + al_save::dramout, value);
    return_u32(ctx, 0);
}
