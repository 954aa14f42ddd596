// The port's file loader, in place of the game's: it loads a file exactly as
// the game does, and tells the runtime first which guest range the load
// overwrites and then which ROM range it loads where, so that the function
// map follows the overlays.
#include "velquora/kernel/file_records.h"
#include "velquora/guest.h"
#include "velquora/natives.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;
namespace ft = velquora::kernel::file_tables;

uint32_t rom_entry(const uint8_t* rdram, uint32_t id) { return load_u32(rdram, ft::rom_table + 4 * id); }

}  // namespace

// load_file(file id, destination) -> the end of the destination range, 0 for
// an id outside 1 to 624
ZEPHR_FUNC void func_80803114_002114(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    if (id - ft::first_file_id >= ft::file_count) return return_s32(ctx, 0);
    const uint32_t ram_entry = ft::ram_table + ft::ram_entry_size * id;
    const uint32_t ram_size = load_u32(rdram, ram_entry + ft::ram_end) - load_u32(rdram, ram_entry + ft::ram_start);
    const uint32_t rom_start = rom_entry(rdram, id) & ft::rom_offset_mask;
    const uint32_t rom_size = (rom_entry(rdram, id + 1) & ft::rom_offset_mask) - rom_start;

    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, zephr::natives::evict_overlay_range, destination, rom_size > ram_size ? rom_size : ram_size);
    store_u8(rdram, ft::loading_flag, 1);
    const uint32_t end = destination + ram_size;
    uint32_t written_end = destination;
    if (rom_size != 0) {
        call_guest(rdram, ctx, zephr::natives::announce_overlay_load, rom_start, destination, rom_size);
        if ((rom_entry(rdram, id) & ft::rom_compressed_bit) != 0) {
            written_end =
                static_cast<uint32_t>(call_guest(rdram, ctx, s6::decompress_rom_file, rom_start, destination, rom_size));
        } else {
            // In the expanded image a file's ROM range runs on to the next
            // multiple of 16; those filler bytes are no part of the file. The
            // read stops at the file's RAM size (made even, as the game
            // makes every read), so nothing lands past the file's place in
            // memory.
            const uint32_t data_size = rom_size < ram_size ? rom_size : ram_size;
            const uint32_t even_size = data_size + (data_size & 1);
            call_guest(rdram, ctx, s6::dma_read_rom, rom_start, destination, even_size);
            written_end = destination + even_size;
        }
    }
    store_u8(rdram, ft::loading_flag, 0);
    for (uint32_t at = written_end; at < end; ++at) store_u8(rdram, at, 0);
    return_s32(ctx, static_cast<int32_t>(end));
}
