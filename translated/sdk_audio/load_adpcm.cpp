// The ADPCM sample loader: fetches 9-byte frames of 16 samples through the
// sound driver's DMA routine, has the microcode decode them with the table's
// codebook, follows the wave table's loop with the predictor state saved at
// the loop start, and writes silence past the end of a sample that does not
// loop.
#include "velquora/guest.h"
#include "voice_chain.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;

// _decodeChunk: a register-argument routine. s0 = command address, s1 =
// nbytes, s2 = loader, s3 = input DMEM address, s4 = flags, s5 = output DMEM
// address, s6 = sample count; the end of the commands comes back in v0 and s0.
ZEPHR_FUNC void func_8002F590_030190(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    gpr cmd = ctx->r16;
    int32_t nbytes = static_cast<int32_t>(ctx->r17);
    const gpr f = ctx->r18;
    const int16_t in = static_cast<int16_t>(ctx->r19);
    const uint32_t flags = static_cast<uint32_t>(ctx->r20);
    const int16_t out = static_cast<int16_t>(ctx->r21);
    const int32_t n = static_cast<int32_t>(ctx->r22);

    int32_t align = 0;
    if (nbytes > 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(load_u32(rdram, f + load_filter::dma))),
                   load_u32(rdram, f + load_filter::memin), static_cast<uint32_t>(nbytes),
                   load_u32(rdram, f + load_filter::dma_state));
        const uint32_t address = static_cast<uint32_t>(ctx->r2);
        // LOADBUFF moves whole 8-byte units from an aligned address; the
        // decode then starts `align` bytes into what was loaded.
        align = static_cast<int32_t>(address & 7);
        nbytes = add32(nbytes, align);
        cmd = write_command(rdram, cmd, setbuff_command(0, static_cast<uint16_t>(in), 0, static_cast<uint32_t>((nbytes & ~7) + 8)));
        cmd = write_command(rdram, cmd, loadbuff_command(address - static_cast<uint32_t>(align)));
    }
    if (flags & audio_flag::loop)
        cmd = write_command(rdram, cmd, setloop_command(load_u32(rdram, f + load_filter::lstate) & 0x1FFFFFFFu));
    cmd = write_command(rdram, cmd, setbuff_command(0, static_cast<uint32_t>(in + align), static_cast<uint16_t>(out),
                                                    static_cast<uint32_t>(n * 2)));
    cmd = write_command(rdram, cmd, adpcm_command(flags, load_u32(rdram, f + load_filter::state) & 0x1FFFFFFFu));
    store_s32(rdram, f + load_filter::first, 0);

    ctx->r16 = cmd;
    return_u32(ctx, cmd);
}

namespace {

// alAdpcmPull lends s0..s6 to _decodeChunk and gives the caller's values back
// from its frame.
class SavedDecoderRegisters {
public:
    SavedDecoderRegisters(uint8_t* rdram, zephr_context* ctx, gpr save_area) : rdram_(rdram), ctx_(ctx), area_(save_area) {
        for (int i = 0; i < count; ++i) store_u64(rdram, area_ + 8 * i, zephr::gpr_array(ctx_)[16 + i]);
    }
    ~SavedDecoderRegisters() {
        uint8_t* rdram = rdram_;
        for (int i = 0; i < count; ++i) zephr::gpr_array(ctx_)[16 + i] = load_u64(rdram, area_ + 8 * i);
    }
    SavedDecoderRegisters(const SavedDecoderRegisters&) = delete;
    SavedDecoderRegisters& operator=(const SavedDecoderRegisters&) = delete;

private:
    static constexpr int count = 7;
    uint8_t* rdram_;
    zephr_context* ctx_;
    gpr area_;
};

gpr decode_chunk(uint8_t* rdram, zephr_context* ctx, gpr cmd, int32_t nbytes, gpr f, int16_t in, int32_t flags,
                 int16_t out, int32_t n) {
    ctx->r16 = cmd;
    ctx->r17 = guest_word(nbytes);
    ctx->r18 = f;
    ctx->r19 = guest_word(in);
    ctx->r20 = guest_word(flags);
    ctx->r21 = guest_word(out);
    ctx->r22 = guest_word(n);
    func_8002F590_030190(rdram, ctx);
    return ctx->r16;
}

}  // namespace

// alAdpcmPull (loader, outp, outCount, offset, cmd)
ZEPHR_FUNC void func_8002F6BC_0302BC(uint8_t* rdram, zephr_context* ctx) {
    const PullArguments pull = pull_arguments(rdram, ctx);
    if (nothing_to_load(rdram, ctx, pull)) return;
    GuestFrame frame(ctx, 0x48);
    const gpr f = pull.filter;
    const gpr outp = pull.outp;
    int32_t out_count = pull.count;
    gpr cmd = pull.cmd;
    const gpr table = guest_word(load_u32(rdram, f + load_filter::table));
    SavedDecoderRegisters saved(rdram, ctx, frame.at(0x10));

    const uint32_t book = load_u32(rdram, table + al_wave_table::book);
    cmd = write_command(rdram, cmd, loadadpcm_command(load_u32(rdram, f + load_filter::book_size),
                                                      (book + adpcm_book::coefficients) & 0x1FFFFFFFu));

    const uint32_t loop_start = load_u32(rdram, f + load_filter::loop_start);
    const uint32_t loop_end = load_u32(rdram, f + load_filter::loop_end);
    int32_t loop_count = load_s32(rdram, f + load_filter::loop_count);
    const int32_t sample = load_s32(rdram, f + load_filter::sample);
    int32_t lastsam = load_s32(rdram, f + load_filter::lastsam);
    const int32_t memin = load_s32(rdram, f + load_filter::memin);

    const bool looped = loop_end < static_cast<uint32_t>(add32(out_count, sample)) && loop_count != 0;
    int32_t n_sam = looped ? static_cast<int32_t>(loop_end - static_cast<uint32_t>(sample)) : out_count;
    // Samples left in the frame decoded last time, which the output starts with.
    const int32_t n_left = lastsam != 0 ? 16 - lastsam : 0;
    int32_t tsam = n_sam - n_left;
    if (tsam < 0) tsam = 0;
    int32_t nframes = (tsam + 15) >> 4;
    int32_t nbytes = nframes * 9;
    const int16_t frame_start_skip = static_cast<int16_t>(lastsam != 0 ? lastsam * 2 : 32);

    if (looped) {
        cmd = decode_chunk(rdram, ctx, cmd, nbytes, f, 0, load_s32(rdram, f + load_filter::first),
                           load_s16(rdram, outp), tsam);
        store_s16(rdram, outp, static_cast<int16_t>(load_s16(rdram, outp) + frame_start_skip));

        // Back to the loop start: the frame holding it is decoded from the
        // saved loop state, so fetching resumes with the frame after it.
        lastsam = static_cast<int32_t>(loop_start & 15);
        store_s32(rdram, f + load_filter::lastsam, lastsam);
        store_u32(rdram, f + load_filter::memin,
                  load_u32(rdram, table + al_wave_table::base) + (loop_start >> 4) * 9 + 9);
        store_u32(rdram, f + load_filter::sample, loop_start);
        int32_t b_end = load_s16(rdram, outp);

        while (n_sam < out_count) {
            // Each pass decodes into a 32-byte-aligned area past the previous
            // decode and moves the wanted samples down to the end of the output.
            const int32_t op = (b_end + (nframes + 1) * 32) & ~31;
            b_end += n_sam * 2;
            out_count -= n_sam;
            if (loop_count != -1 && loop_count != 0) store_s32(rdram, f + load_filter::loop_count, --loop_count);
            const uint32_t loop_length = loop_end - loop_start;
            n_sam = static_cast<uint32_t>(out_count) < loop_length ? out_count : static_cast<int32_t>(loop_length);
            tsam = lastsam + n_sam - 16;
            if (tsam < 0) {
                tsam = 0;
                nframes = 0;
            } else {
                nframes = (lastsam + n_sam - 1) >> 4;
            }
            nbytes = nframes * 9;
            cmd = decode_chunk(rdram, ctx, cmd, nbytes, f, 0,
                               load_s32(rdram, f + load_filter::first) | static_cast<int32_t>(audio_flag::loop),
                               static_cast<int16_t>(op), tsam);
            cmd = write_command(rdram, cmd,
                                dmemmove_command(static_cast<uint32_t>(op + lastsam * 2), static_cast<uint16_t>(b_end),
                                                 static_cast<uint32_t>(n_sam * 2)));
        }
        store_s32(rdram, f + load_filter::lastsam, (lastsam + out_count) & 15);
        store_s32(rdram, f + load_filter::sample, add32(load_s32(rdram, f + load_filter::sample), out_count));
        store_s32(rdram, f + load_filter::memin, add32(load_s32(rdram, f + load_filter::memin), nbytes));
        return_u32(ctx, cmd);
        return;
    }

    n_sam = nframes << 4;
    const int32_t data_end =
        add32(load_s32(rdram, table + al_wave_table::base), load_s32(rdram, table + al_wave_table::len));
    int32_t over_flow = sub32(add32(memin, nbytes), data_end);
    int32_t n_over = over_flow > 0 ? (over_flow / 9) << 4 : 0;
    if (n_left + n_sam < n_over) n_over = n_left + n_sam;
    if (over_flow < 0) over_flow = 0;

    const bool decoded = (n_over & ~15) < out_count;
    if (decoded) {
        cmd = decode_chunk(rdram, ctx, cmd, nbytes - over_flow, f, 0, load_s32(rdram, f + load_filter::first),
                           load_s16(rdram, outp), n_sam - n_over);
        store_s16(rdram, outp, static_cast<int16_t>(load_s16(rdram, outp) + frame_start_skip));
        lastsam = (lastsam + out_count) & 15;
        store_s32(rdram, f + load_filter::sample, add32(sample, out_count));
    } else {
        lastsam = 0;
    }
    store_s32(rdram, f + load_filter::memin, add32(memin, nbytes));

    if (n_over != 0) {
        // The samples past the end of the data are silent.
        lastsam = 0;
        const int32_t start = decoded ? ((n_left + n_sam) - n_over) * 2 : 0;
        cmd = write_command(rdram, cmd, clearbuff_command(static_cast<uint32_t>(start + load_s16(rdram, outp)),
                                                          static_cast<uint32_t>(n_over * 2)));
    }
    store_s32(rdram, f + load_filter::lastsam, lastsam);
    return_u32(ctx, cmd);
}
