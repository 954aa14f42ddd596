// The sample loader's construction and parameters: the first filter of each
// physical voice, bound to a wave table whose samples it brings into DMEM.
#include "voice_chain.h"

using namespace velquora::sdk_audio;
using namespace velquora::sdk_audio::chain;
namespace s6 = velquora::section_6;

// alLoadNew (loader, ALDMANew, heap)
ZEPHR_FUNC void func_8002CDD4_02D9D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t f = low32(ctx->r4);
    const uint32_t dma_new = low32(ctx->r5);
    const uint32_t heap = low32(ctx->r6);
    GuestFrame frame(ctx, 0x20);

    filter_new(rdram, ctx, f, s6::alAdpcmPull_address, s6::alLoadParam_address, 0);
    store_u32(rdram, f + load_filter::state, heap_alloc(rdram, ctx, heap, 1, load_filter::state_bytes));
    store_u32(rdram, f + load_filter::lstate, heap_alloc(rdram, ctx, heap, 1, load_filter::state_bytes));

    // The sound driver's DMA set-up may keep per-loader state in dmaState.
    ctx->r4 = reg(f + load_filter::dma_state);
    LOOKUP_FUNC(dma_new)(rdram, ctx);
    store_u32(rdram, f + load_filter::dma, low32(ctx->r2));

    store_s32(rdram, f + load_filter::lastsam, 0);
    store_s32(rdram, f + load_filter::first, 1);
    store_s32(rdram, f + load_filter::memin, 0);
}

namespace {

void read_loop(uint8_t* rdram, uint32_t f, uint32_t loop) {
    if (loop != 0) {
        store_u32(rdram, f + load_filter::loop_start, load_u32(rdram, loop + wave_loop::start));
        store_u32(rdram, f + load_filter::loop_end, load_u32(rdram, loop + wave_loop::end));
        store_s32(rdram, f + load_filter::loop_count, load_s32(rdram, loop + wave_loop::count));
    } else {
        store_u32(rdram, f + load_filter::loop_start, 0);
        store_u32(rdram, f + load_filter::loop_end, 0);
        store_s32(rdram, f + load_filter::loop_count, 0);
    }
}

void bind_wave_table(uint8_t* rdram, zephr_context* ctx, uint32_t f, uint32_t table) {
    store_u32(rdram, f + load_filter::table, table);
    store_u32(rdram, f + load_filter::memin, load_u32(rdram, table + wave_table::base));
    store_s32(rdram, f + load_filter::sample, 0);

    const uint32_t loop = load_u32(rdram, table + wave_table::loop);
    switch (load_u8(rdram, table + wave_table::type)) {
    case wave_table::type_adpcm: {
        store_u32(rdram, f + filter::handler, s6::alAdpcmPull_address);
        // Whole 9-byte frames only.
        store_s32(rdram, table + wave_table::len, load_s32(rdram, table + wave_table::len) / 9 * 9);
        const uint32_t book = load_u32(rdram, table + wave_table::book);
        // A table without a codebook loads an empty one.
        int32_t book_size = 0;
        if (!is_missing(book)) {
            book_size = static_cast<int32_t>(static_cast<uint32_t>(load_s32(rdram, book + adpcm_book::order)) *
                                             static_cast<uint32_t>(load_s32(rdram, book + adpcm_book::npredictors)) * 16u);
        }
        store_s32(rdram, f + load_filter::book_size, book_size);
        read_loop(rdram, f, loop);
        if (loop != 0) {
            ctx->r4 = reg(loop + wave_loop::state);
            ctx->r5 = reg(load_u32(rdram, f + load_filter::lstate));
            ctx->r6 = static_cast<gpr>(load_filter::state_bytes);
            func_80031AE0_0326E0(rdram, ctx);  // alCopy
        }
        break;
    }
    case wave_table::type_raw16:
        store_u32(rdram, f + filter::handler, s6::alRaw16Pull_address);
        read_loop(rdram, f, loop);
        break;
    default:
        break;
    }
}

}  // namespace

// alLoadParam (loader, id, param)
ZEPHR_FUNC void func_8002F010_02FC10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t f = low32(ctx->r4);
    const int32_t id = static_cast<int32_t>(ctx->r5);
    const uint32_t param = low32(ctx->r6);
    GuestFrame frame(ctx, 0x18);

    switch (id) {
    case param_id::reset: {
        store_s32(rdram, f + load_filter::lastsam, 0);
        store_s32(rdram, f + load_filter::first, 1);
        store_s32(rdram, f + load_filter::sample, 0);
        const uint32_t table = load_u32(rdram, f + load_filter::table);
        if (table != 0) {
            store_u32(rdram, f + load_filter::memin, load_u32(rdram, table + wave_table::base));
            const uint8_t type = load_u8(rdram, table + wave_table::type);
            const uint32_t loop = load_u32(rdram, table + wave_table::loop);
            if ((type == wave_table::type_adpcm || type == wave_table::type_raw16) && loop != 0)
                store_s32(rdram, f + load_filter::loop_count, load_s32(rdram, loop + wave_loop::count));
        }
        break;
    }
    case param_id::set_wavetable:
        // Binding no table at all is ignored: there is nothing to read its
        // base, length and loop from.
        if (!is_missing(param)) bind_wave_table(rdram, ctx, f, param);
        break;
    default:
        break;
    }
    set_return(ctx, 0);
}
