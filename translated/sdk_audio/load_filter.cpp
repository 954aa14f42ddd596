// The sample loader's construction and parameters: the first filter of each
// physical voice, bound to a wave table whose samples it brings into DMEM.
#include "velquora/guest.h"
#include "voice_chain.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;
namespace s6 = velquora::section_6;

// alLoadNew (loader, ALDMANew, heap)
ZEPHR_FUNC void func_8002CDD4_02D9D4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const gpr f = ctx->r4;
    const gpr dma_new = ctx->r5;
    const gpr heap = ctx->r6;

    // The ADPCM pull is only the starting handler: bind_wave_table stores the handler again for
    // each wave type it recognises.
    filter_new(rdram, ctx, f, s6::alAdpcmPull_address, s6::alLoadParam_address, filter_type::load);
    // Two separate predictor buffers: state is the one the decode command names for every chunk,
    // while lstate holds the wave's loop-start predictor, which _decodeChunk points the microcode
    // at when the loop flag is set.
    store_u32(rdram, f + load_filter::state,
              static_cast<uint32_t>(heap_alloc(rdram, ctx, heap, 1, load_filter::state_bytes)));
    store_u32(rdram, f + load_filter::lstate,
              static_cast<uint32_t>(heap_alloc(rdram, ctx, heap, 1, load_filter::state_bytes)));

    // The sound driver's DMA set-up may keep per-loader state in dmaState.
    call_guest(rdram, ctx, LOOKUP_FUNC(dma_new), guest_word(f + load_filter::dma_state));
    // The set-up call's result is itself a guest routine address; _decodeChunk looks it up and
    // calls it with memin, a byte count and dma_state to get the address of the sample data. It
    // must be taken from r2 before another guest call overwrites it.
    store_u32(rdram, f + load_filter::dma, static_cast<uint32_t>(ctx->r2));

    store_s32(rdram, f + load_filter::lastsam, 0);
    // Passed as the flags of the next decode command, so decoding starts afresh; _decodeChunk
    // clears it after each chunk.
    store_s32(rdram, f + load_filter::first, 1);
    store_s32(rdram, f + load_filter::memin, 0);
}

namespace {

// Without a loop all three fields become 0, and a loop_count of 0 is what keeps alAdpcmPull on its
// unlooped path. A count of -1 is never decremented there, so it repeats without end.
void read_loop(uint8_t* rdram, gpr f, gpr loop) {
    const bool has_loop = !missing(loop);
    store_u32(rdram, f + load_filter::loop_start, has_loop ? load_u32(rdram, loop + wave_loop::start) : 0);
    store_u32(rdram, f + load_filter::loop_end, has_loop ? load_u32(rdram, loop + wave_loop::end) : 0);
    store_s32(rdram, f + load_filter::loop_count, has_loop ? load_s32(rdram, loop + wave_loop::count) : 0);
}

// Points the loader at the table's first sample. It leaves lastsam and first alone; those are set
// by the reset parameter.
void bind_wave_table(uint8_t* rdram, zephr_context* ctx, gpr f, gpr table) {
    store_u32(rdram, f + load_filter::table, static_cast<uint32_t>(table));
    store_u32(rdram, f + load_filter::memin, load_u32(rdram, table + al_wave_table::base));
    store_s32(rdram, f + load_filter::sample, 0);

    const gpr loop = guest_word(load_u32(rdram, table + al_wave_table::loop));
    switch (load_u8(rdram, table + al_wave_table::type)) {
    case al_wave_table::type_adpcm: {
        store_u32(rdram, f + al_filter::handler, static_cast<uint32_t>(audio_section_address(s6::alAdpcmPull_address)));
        // Whole 9-byte frames only.
        store_s32(rdram, table + al_wave_table::len, load_s32(rdram, table + al_wave_table::len) / 9 * 9);
        const gpr book = guest_word(load_u32(rdram, table + al_wave_table::book));
        // A table without a codebook loads an empty one.
        store_u32(rdram, f + load_filter::book_size,
                  missing(book) ? 0
                                : load_u32(rdram, book + adpcm_book::order) *
                                      load_u32(rdram, book + adpcm_book::npredictors) * 16);
        read_loop(rdram, f, loop);
        if (!missing(loop)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::alCopy, loop + wave_loop::state, load_u32(rdram, f + load_filter::lstate),
                       load_filter::state_bytes);
        }
        break;
    }
    case al_wave_table::type_raw16:
        store_u32(rdram, f + al_filter::handler, static_cast<uint32_t>(audio_section_address(s6::alRaw16Pull_address)));
        read_loop(rdram, f, loop);
        break;
    default:
        break;
    }
}

}  // namespace

// alLoadParam (loader, id, param)
ZEPHR_FUNC void func_8002F010_02FC10(uint8_t* rdram, zephr_context* ctx) {
    const gpr f = ctx->r4;
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const gpr param = guest_word(ctx->r6);

    switch (id) {
    // Rewinds to the start of the wave but keeps the bound table and its handler.
    case filter_param::reset: {
        store_s32(rdram, f + load_filter::lastsam, 0);
        store_s32(rdram, f + load_filter::first, 1);
        store_s32(rdram, f + load_filter::sample, 0);
        const gpr table = guest_word(load_u32(rdram, f + load_filter::table));
        if (!missing(table)) {
            store_u32(rdram, f + load_filter::memin, load_u32(rdram, table + al_wave_table::base));
            const uint8_t type = load_u8(rdram, table + al_wave_table::type);
            const gpr loop = guest_word(load_u32(rdram, table + al_wave_table::loop));
            // alAdpcmPull counts the loader's own copy down on each pass, so a finite loop must
            // get its count back from the table; the loop's start and end never change while
            // playing.
            if ((type == al_wave_table::type_adpcm || type == al_wave_table::type_raw16) && !missing(loop))
                store_s32(rdram, f + load_filter::loop_count, load_s32(rdram, loop + wave_loop::count));
        }
        break;
    }
    case filter_param::set_wavetable:
        // Binding no table at all is ignored: there is nothing to read its
        // base, length and loop from.
        if (!missing(param)) bind_wave_table(rdram, ctx, f, param);
        break;
    default:
        break;
    }
    return_u32(ctx, 0);
}
