// Stepped file loading: a file brought into memory over several calls, one a
// frame, each reading at most the step's budget: a plain file in DMA chunks,
// a compressed one through the resumable decoder. The wrappers pick the
// destination on the first step (the load area, or a heap block registered
// under the file id) and keep it in the destination word for the later ones.
#include "file_table_access.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;

void set_loading_flag(uint8_t* rdram, uint8_t value) { store_u8(rdram, file_tables::loading_flag, value); }

// One step at the wrapper's destination: the destination once the file is
// complete, else 0.
int32_t step_at_destination(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    const uint32_t destination = load_u32(rdram, stepped_load::destination);
    if (call_guest(rdram, ctx, s6::load_file_step, id, destination) == 0) return 0;
    return static_cast<int32_t>(destination);
}

void call_cache_wrappers(uint8_t* rdram, zephr_context* ctx, uint32_t start, uint32_t end) {
    const uint32_t length = end - start;
    call_guest(rdram, ctx, osWritebackDCache_zephr, start, length);
    call_guest(rdram, ctx, osInvalICache_zephr, start, length);
    call_guest(rdram, ctx, osInvalDCache_zephr, start, length);
}

}  // namespace

// stream_file_to_load_area(id) -> the destination when the file is complete, else 0
ZEPHR_FUNC void func_800044FC_0050FC(uint8_t* rdram, zephr_context* ctx) {
    // Both wrappers take the id as a half-word, as the heap wrapper is known to.
    const uint32_t id = static_cast<uint16_t>(ctx->r4);
    if (load_u32(rdram, stepped_load::destination) == 0)
        store_u32(rdram, stepped_load::destination,
                  files::aligned_up(load_u32(rdram, load_destinations::load_area), load_destinations::alignment));
    // Without a load area there is nowhere to load to: the step fails with 0
    // and leaves the destination word 0, as a heap that has no block does.
    if (load_u32(rdram, stepped_load::destination) == 0) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, step_at_destination(rdram, ctx, id));
}

// stream_file_to_heap(id) -> the heap block when the file is complete, else 0
ZEPHR_FUNC void func_80004560_005160(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint16_t>(ctx->r4);
    GuestFrame frame(ctx, 0x18);
    if (load_u32(rdram, stepped_load::destination) == 0) {
        const uint32_t block = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, files::ram_size(rdram, id)));
        // An exhausted heap fails the load: 0 with the destination word left
        // 0 and nothing registered. It is not a step to repeat; the caller
        // ends the stepped load when it sees the word still 0.
        if (block == 0) return return_s32(ctx, 0);
        store_u32(rdram, stepped_load::destination, block);
        call_guest(rdram, ctx, s6::register_loaded_file, id, block);
    }
    return_s32(ctx, step_at_destination(rdram, ctx, id));
}

// load_file_step(id, destination) -> the end of the file's RAM image once the
// file is complete, else 0
ZEPHR_FUNC void func_80004838_005438(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    if (!files::is_file_id(id)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x28);
    const uint32_t rom_start = files::rom_offset(rdram, id);
    const uint32_t rom_size = files::rom_end(rdram, id) - rom_start;
    const uint32_t ram_size = files::ram_size(rdram, id);
    const uint32_t image_end = destination + ram_size;
    // In the expanded image a plain file's ROM range runs on to the next
    // multiple of 16; those filler bytes are no part of the file. The reads
    // stop at the file's RAM size (made even, as every read of the game), so
    // nothing lands past the file's place in memory. The budget still counts
    // the whole ROM range.
    const uint32_t read_size = files::made_even(rom_size < ram_size ? rom_size : ram_size);
    set_loading_flag(rdram, 1);

    if (load_u8(rdram, stepped_load::in_progress) == 0) {
        store_u8(rdram, stepped_load::in_progress, 1);
        store_u32(rdram, stepped_load::still_to_read, read_size);
        store_u32(rdram, load_budget::used, files::made_even(rom_size));
        store_u32(rdram, stepped_load::next_rom, rom_start);
        store_u32(rdram, stepped_load::next_destination, destination);
    }

    uint32_t written_end = destination;
    if (rom_size != 0 && files::is_compressed(rdram, id)) {
        const uint32_t out =
            static_cast<uint32_t>(call_guest(rdram, ctx, s6::decompress_step, rom_start, destination, rom_size));
        call_cache_wrappers(rdram, ctx, destination, out);
        if (out == 0) {
            set_loading_flag(rdram, 0);
            return return_s32(ctx, 0);
        }
        store_u32(rdram, load_budget::used, out - load_u32(rdram, load_budget::used));
        written_end = out;
    } else if (rom_size != 0) {
        const uint32_t budget = load_u32(rdram, load_budget::budget);
        const uint32_t still_to_read = static_cast<uint32_t>(load_s32(rdram, stepped_load::still_to_read));
        const uint32_t next_rom = load_u32(rdram, stepped_load::next_rom);
        const uint32_t next_destination = load_u32(rdram, stepped_load::next_destination);
        if (budget < still_to_read) {
            call_guest(rdram, ctx, s6::dma_read_rom, next_rom, next_destination, budget);
            store_u32(rdram, stepped_load::still_to_read, still_to_read - budget);
            store_u32(rdram, stepped_load::next_rom, next_rom + budget);
            store_u32(rdram, stepped_load::next_destination, next_destination + budget);
            set_loading_flag(rdram, 0);
            return return_s32(ctx, 0);
        }
        call_guest(rdram, ctx, s6::dma_read_rom, next_rom, next_destination, still_to_read);
        written_end = destination + read_size;
    }

    for (uint32_t address = written_end; address < image_end; ++address) store_u8(rdram, address, 0);
    store_u8(rdram, stepped_load::in_progress, 0);
    set_loading_flag(rdram, 0);
    return_s32(ctx, static_cast<int32_t>(image_end));
}
