/* load_file(file id, destination) -> the end of the destination range, 0 for
   an id outside 1 to 624. It loads a file as the game's own loader does, and
   tells the runtime first which guest range the load overwrites and then
   which ROM range it loads where, so that the function map follows the
   overlays. */
#include "patch.h"

#define FILE_COUNT 624u
#define ROM_OFFSET_MASK 0x7FFFFFFFu
#define ROM_COMPRESSED_BIT 0x80000000u

PATCH_FUNCTION uint32_t load_file(uint32_t id, uint32_t destination) {
    if (id - 1u >= FILE_COUNT) return 0;
    const uint32_t ram_entry = GAME_ram_table + 8u * id;
    const uint32_t ram_size = U32(ram_entry + 4) - U32(ram_entry);
    const uint32_t rom_start = U32(GAME_rom_table + 4u * id) & ROM_OFFSET_MASK;
    const uint32_t rom_size = (U32(GAME_rom_table + 4u * (id + 1u)) & ROM_OFFSET_MASK) - rom_start;

    native_evict_overlay_range(destination, rom_size > ram_size ? rom_size : ram_size);
    U8(GAME_loading_flag) = 1;
    const uint32_t end = destination + ram_size;
    uint32_t written_end = destination;
    if (rom_size != 0) {
        native_announce_overlay_load(rom_start, destination, rom_size);
        if ((U32(GAME_rom_table + 4u * id) & ROM_COMPRESSED_BIT) != 0) {
            written_end = s6_decompress_rom_file(rom_start, destination, rom_size);
        } else {
            /* In the expanded image a file's ROM range runs on to the next
               multiple of 16; those filler bytes are no part of the file. The
               read stops at the file's RAM size (made even, as the game makes
               every read), so nothing lands past the file's place in memory. */
            const uint32_t data_size = rom_size < ram_size ? rom_size : ram_size;
            const uint32_t even_size = data_size + (data_size & 1u);
            s6_dma_read_rom(rom_start, destination, even_size);
            written_end = destination + even_size;
        }
    }
    U8(GAME_loading_flag) = 0;
    for (uint32_t at = written_end; at < end; ++at) U8(at) = 0;
    return end;
}
