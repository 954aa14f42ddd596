// The raw 16-bit sample loader: loads the samples through the sound driver's
// DMA routine straight into DMEM, follows the wave table's loop and writes
// silence past the end of a sample that does not loop.
#include "voice_chain.h"

using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;

namespace {

// Asks the DMA routine where nbytes of sample data at memin can be loaded.
uint32_t dma_address(uint8_t* rdram, zephr_context* ctx, uint32_t f, int32_t memin, int32_t nbytes) {
    ctx->r4 = reg(static_cast<uint32_t>(memin));
    ctx->r5 = static_cast<gpr>(static_cast<int64_t>(nbytes));
    ctx->r6 = reg(load_u32(rdram, f + load_filter::dma_state));
    LOOKUP_FUNC(load_u32(rdram, f + load_filter::dma))(rdram, ctx);
    return low32(ctx->r2);
}

// SETBUFF and LOADBUFF of nbytes from the 8-byte-aligned address below the
// one the DMA routine gave; returns the misalignment, by which the samples
// lie further into DMEM than `in`.
int32_t load_samples(uint8_t* rdram, zephr_context* ctx, uint32_t f, int32_t memin, int32_t nbytes, uint32_t in,
                     uint32_t& cmd) {
    const uint32_t address = dma_address(rdram, ctx, f, memin, nbytes);
    const int32_t align = static_cast<int32_t>(address & 7);
    nbytes = add32(nbytes, align);
    cmd = put_setbuff(rdram, cmd, 0, in, 0, static_cast<uint32_t>((nbytes & ~7) + 8));
    cmd = put_loadbuff(rdram, cmd, address - static_cast<uint32_t>(align));
    return align;
}

}  // namespace

// alRaw16Pull (loader, outp, outCount, offset, cmd)
ZEPHR_FUNC void func_8002F1E4_02FDE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t f = low32(ctx->r4);
    const uint32_t outp = low32(ctx->r5);
    int32_t out_count = static_cast<int32_t>(ctx->r6);
    uint32_t cmd = load_u32(rdram, low32(ctx->r29) + 0x10);
    const uint32_t table = load_u32(rdram, f + load_filter::table);
    if (out_count == 0 || is_missing(table)) {
        set_return(ctx, cmd);
        return;
    }
    GuestFrame frame(ctx, 0x28);

    const uint32_t loop_start = load_u32(rdram, f + load_filter::loop_start);
    const uint32_t loop_end = load_u32(rdram, f + load_filter::loop_end);
    int32_t loop_count = load_s32(rdram, f + load_filter::loop_count);
    const int32_t sample = load_s32(rdram, f + load_filter::sample);
    int32_t memin = load_s32(rdram, f + load_filter::memin);

    if (loop_end < static_cast<uint32_t>(add32(sample, out_count)) && loop_count != 0) {
        int32_t n_sam = static_cast<int32_t>(loop_end - static_cast<uint32_t>(sample));
        int32_t align = 0;
        if (n_sam > 0)
            align = load_samples(rdram, ctx, f, memin, n_sam * 2, static_cast<uint16_t>(load_s16(rdram, outp)), cmd);
        store_s16(rdram, outp, static_cast<int16_t>(load_s16(rdram, outp) + align));

        memin = static_cast<int32_t>(load_u32(rdram, table + wave_table::base) + loop_start * 2);
        store_s32(rdram, f + load_filter::memin, memin);
        store_s32(rdram, f + load_filter::sample, static_cast<int32_t>(loop_start));
        int16_t op = load_s16(rdram, outp);

        while (n_sam < out_count) {
            op = static_cast<int16_t>(op + n_sam * 2);
            out_count -= n_sam;
            if (loop_count != -1 && loop_count != 0) {
                --loop_count;
                store_s32(rdram, f + load_filter::loop_count, loop_count);
            }
            const uint32_t loop_length = loop_end - loop_start;
            n_sam = static_cast<uint32_t>(out_count) < loop_length ? out_count : static_cast<int32_t>(loop_length);
            // Each pass loads from the loop start again; when either the DMA
            // address or the output position is misaligned the samples are
            // loaded to the next 8-byte boundary and moved down into place.
            const int32_t dmem_align = (op & 7) != 0 ? 8 - (op & 7) : 0;
            const uint32_t address = dma_address(rdram, ctx, f, memin, n_sam * 2);
            const int32_t pass_align = static_cast<int32_t>(address & 7);
            const int32_t nbytes = n_sam * 2 + pass_align;
            cmd = put_setbuff(rdram, cmd, 0, static_cast<uint32_t>(op + dmem_align), 0,
                              static_cast<uint32_t>((nbytes & ~7) + 8));
            cmd = put_loadbuff(rdram, cmd, address - static_cast<uint32_t>(pass_align));
            if (pass_align != 0 || dmem_align != 0)
                cmd = put_dmemmove(rdram, cmd, static_cast<uint32_t>(op + pass_align + dmem_align),
                                   static_cast<uint16_t>(op), static_cast<uint32_t>(n_sam * 2));
        }
        store_s32(rdram, f + load_filter::sample, add32(static_cast<int32_t>(loop_start), out_count));
        store_s32(rdram, f + load_filter::memin, add32(memin, out_count * 2));
        set_return(ctx, cmd);
        return;
    }

    const int32_t nbytes = out_count * 2;
    const int32_t data_end = add32(load_s32(rdram, table + wave_table::base), load_s32(rdram, table + wave_table::len));
    int32_t over_flow = sub32(add32(memin, nbytes), data_end);
    if (over_flow < 0) over_flow = 0;
    if (over_flow > nbytes) over_flow = nbytes;

    if (over_flow < nbytes) {
        if (out_count > 0) {
            const int32_t align = load_samples(rdram, ctx, f, memin, nbytes - over_flow,
                                               static_cast<uint16_t>(load_s16(rdram, outp)), cmd);
            store_s16(rdram, outp, static_cast<int16_t>(load_s16(rdram, outp) + align));
        }
        store_s32(rdram, f + load_filter::sample, add32(sample, out_count));
    }
    store_s32(rdram, f + load_filter::memin, add32(memin, out_count * 2));

    if (over_flow != 0) {
        // The samples past the end of the data are silent.
        const int32_t loaded = nbytes - over_flow > 0 ? nbytes - over_flow : 0;
        cmd = put_clearbuff(rdram, cmd, static_cast<uint32_t>(loaded + load_s16(rdram, outp)),
                            static_cast<uint32_t>(over_flow));
    }
    set_return(ctx, cmd);
}
