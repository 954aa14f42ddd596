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

    filter_new(rdram, ctx, f, s6::alAdpcmPull_address, s6::alLoadParam_address, filter_type::load);
    MEM_WU(load_filter::state, f) = static_cast<uint32_t>(heap_alloc(rdram, ctx, heap, 1, load_filter::state_bytes));
    MEM_WU(load_filter::lstate, f) = static_cast<uint32_t>(heap_alloc(rdram, ctx, heap, 1, load_filter::state_bytes));

    // The sound driver's DMA set-up may keep per-loader state in dmaState.
    call_guest(rdram, ctx, LOOKUP_FUNC(dma_new), guest_word(f + load_filter::dma_state));
    MEM_WU(load_filter::dma, f) = static_cast<uint32_t>(ctx->r2);

    MEM_W(load_filter::lastsam, f) = 0;
    MEM_W(load_filter::first, f) = 1;
    MEM_W(load_filter::memin, f) = 0;
}

namespace {

void read_loop(uint8_t* rdram, gpr f, gpr loop) {
    const bool has_loop = !missing(loop);
    MEM_WU(load_filter::loop_start, f) = has_loop ? MEM_WU(wave_loop::start, loop) : 0;
    MEM_WU(load_filter::loop_end, f) = has_loop ? MEM_WU(wave_loop::end, loop) : 0;
    MEM_W(load_filter::loop_count, f) = has_loop ? MEM_W(wave_loop::count, loop) : 0;
}

void bind_wave_table(uint8_t* rdram, zephr_context* ctx, gpr f, gpr table) {
    MEM_WU(load_filter::table, f) = static_cast<uint32_t>(table);
    MEM_WU(load_filter::memin, f) = MEM_WU(al_wave_table::base, table);
    MEM_W(load_filter::sample, f) = 0;

    const gpr loop = guest_word(MEM_WU(al_wave_table::loop, table));
    switch (MEM_BU(al_wave_table::type, table)) {
    case al_wave_table::type_adpcm: {
        MEM_WU(al_filter::handler, f) = static_cast<uint32_t>(audio_section_address(s6::alAdpcmPull_address));
        // Whole 9-byte frames only.
        MEM_W(al_wave_table::len, table) = MEM_W(al_wave_table::len, table) / 9 * 9;
        const gpr book = guest_word(MEM_WU(al_wave_table::book, table));
        // A table without a codebook loads an empty one.
        MEM_WU(load_filter::book_size, f) =
            missing(book) ? 0 : MEM_WU(adpcm_book::order, book) * MEM_WU(adpcm_book::npredictors, book) * 16;
        read_loop(rdram, f, loop);
        if (!missing(loop)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::alCopy, loop + wave_loop::state, MEM_WU(load_filter::lstate, f),
                       load_filter::state_bytes);
        }
        break;
    }
    case al_wave_table::type_raw16:
        MEM_WU(al_filter::handler, f) = static_cast<uint32_t>(audio_section_address(s6::alRaw16Pull_address));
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
    case filter_param::reset: {
        MEM_W(load_filter::lastsam, f) = 0;
        MEM_W(load_filter::first, f) = 1;
        MEM_W(load_filter::sample, f) = 0;
        const gpr table = guest_word(MEM_WU(load_filter::table, f));
        if (!missing(table)) {
            MEM_WU(load_filter::memin, f) = MEM_WU(al_wave_table::base, table);
            const uint8_t type = MEM_BU(al_wave_table::type, table);
            const gpr loop = guest_word(MEM_WU(al_wave_table::loop, table));
            if ((type == al_wave_table::type_adpcm || type == al_wave_table::type_raw16) && !missing(loop))
                MEM_W(load_filter::loop_count, f) = MEM_W(wave_loop::count, loop);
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
