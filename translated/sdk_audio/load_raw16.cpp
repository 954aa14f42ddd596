// The raw 16-bit sample loader: loads the samples through the sound driver's
// DMA routine straight into DMEM, follows the wave table's loop and writes
// silence past the end of a sample that does not loop.
#include "velquora/guest.h"
#include "voice_chain.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;

namespace {

// Asks the DMA routine where nbytes of sample data at memin can be loaded.
uint32_t dma_address(uint8_t* rdram, zephr_context* ctx, gpr f, int32_t memin, int32_t nbytes) {
    call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(load_u32(rdram, f + load_filter::dma))), static_cast<uint32_t>(memin),
               static_cast<uint32_t>(nbytes), load_u32(rdram, f + load_filter::dma_state));
    return static_cast<uint32_t>(ctx->r2);
}

// SETBUFF and LOADBUFF of the bytes from the 8-byte-aligned address at or
// below `address`; one more 8-byte unit is always loaded.
gpr load_from(uint8_t* rdram, gpr cmd, uint32_t address, int32_t nbytes, uint32_t in) {
    const int32_t align = static_cast<int32_t>(address & 7);
    const int32_t loaded = add32(nbytes, align);
    cmd = write_command(rdram, cmd, setbuff_command(0, in, 0, static_cast<uint32_t>((loaded & ~7) + 8)));
    return write_command(rdram, cmd, loadbuff_command(address - static_cast<uint32_t>(align)));
}

}  // namespace

// alRaw16Pull (loader, outp, outCount, offset, cmd)
ZEPHR_FUNC void func_8002F1E4_02FDE4(uint8_t* rdram, zephr_context* ctx) {
    const PullArguments pull = pull_arguments(rdram, ctx);
    if (nothing_to_load(rdram, ctx, pull)) return;
    GuestFrame frame(ctx, 0x28);
    const gpr f = pull.filter;
    const gpr outp = pull.outp;
    int32_t out_count = pull.count;
    gpr cmd = pull.cmd;
    const gpr table = guest_word(load_u32(rdram, f + load_filter::table));

    const uint32_t loop_start = load_u32(rdram, f + load_filter::loop_start);
    const uint32_t loop_end = load_u32(rdram, f + load_filter::loop_end);
    int32_t loop_count = load_s32(rdram, f + load_filter::loop_count);
    const int32_t sample = load_s32(rdram, f + load_filter::sample);
    const int32_t memin = load_s32(rdram, f + load_filter::memin);

    if (loop_end < static_cast<uint32_t>(add32(sample, out_count)) && loop_count != 0) {
        int32_t n_sam = static_cast<int32_t>(loop_end - static_cast<uint32_t>(sample));
        if (n_sam > 0) {
            const uint32_t address = dma_address(rdram, ctx, f, memin, n_sam * 2);
            cmd = load_from(rdram, cmd, address, n_sam * 2, static_cast<uint16_t>(load_s16(rdram, outp)));
            store_s16(rdram, outp, static_cast<int16_t>(load_s16(rdram, outp) + static_cast<int32_t>(address & 7)));
        }

        const int32_t loop_memin = static_cast<int32_t>(load_u32(rdram, table + al_wave_table::base) + loop_start * 2);
        store_s32(rdram, f + load_filter::memin, loop_memin);
        store_u32(rdram, f + load_filter::sample, loop_start);
        int16_t op = load_s16(rdram, outp);

        while (n_sam < out_count) {
            op = static_cast<int16_t>(op + n_sam * 2);
            out_count -= n_sam;
            if (loop_count != -1 && loop_count != 0) store_s32(rdram, f + load_filter::loop_count, --loop_count);
            const uint32_t loop_length = loop_end - loop_start;
            n_sam = static_cast<uint32_t>(out_count) < loop_length ? out_count : static_cast<int32_t>(loop_length);
            // Each pass loads from the loop start again; when either the DMA
            // address or the output position is misaligned the samples are
            // loaded to the next 8-byte boundary and moved down into place.
            const int32_t dmem_align = (op & 7) != 0 ? 8 - (op & 7) : 0;
            const uint32_t address = dma_address(rdram, ctx, f, loop_memin, n_sam * 2);
            const int32_t align = static_cast<int32_t>(address & 7);
            cmd = load_from(rdram, cmd, address, n_sam * 2, static_cast<uint32_t>(op + dmem_align));
            if (align != 0 || dmem_align != 0)
                cmd = write_command(rdram, cmd, dmemmove_command(static_cast<uint32_t>(op + align + dmem_align),
                                                                 static_cast<uint16_t>(op), static_cast<uint32_t>(n_sam * 2)));
        }
        store_s32(rdram, f + load_filter::sample, add32(static_cast<int32_t>(loop_start), out_count));
        store_s32(rdram, f + load_filter::memin, add32(loop_memin, out_count * 2));
        return_u32(ctx, cmd);
        return;
    }

    const int32_t nbytes = out_count * 2;
    const int32_t data_end =
        add32(load_s32(rdram, table + al_wave_table::base), load_s32(rdram, table + al_wave_table::len));
    int32_t over_flow = sub32(add32(memin, nbytes), data_end);
    if (over_flow < 0) over_flow = 0;
    if (over_flow > nbytes) over_flow = nbytes;

    if (over_flow < nbytes) {
        if (out_count > 0) {
            const uint32_t address = dma_address(rdram, ctx, f, memin, nbytes - over_flow);
            cmd = load_from(rdram, cmd, address, nbytes - over_flow, static_cast<uint16_t>(load_s16(rdram, outp)));
            store_s16(rdram, outp, static_cast<int16_t>(load_s16(rdram, outp) + static_cast<int32_t>(address & 7)));
        }
        store_s32(rdram, f + load_filter::sample, add32(sample, out_count));
    }
    store_s32(rdram, f + load_filter::memin, add32(memin, out_count * 2));

    if (over_flow != 0) {
        // The samples past the end of the data are silent.
        const int32_t loaded = nbytes - over_flow > 0 ? nbytes - over_flow : 0;
        cmd = write_command(rdram, cmd, clearbuff_command(static_cast<uint32_t>(loaded + load_s16(rdram, outp)),
                                                          static_cast<uint32_t>(over_flow)));
    }
    return_u32(ctx, cmd);
}
