// Resource items: ROM data addressed by an item reference, either a whole
// file or one of the items packed inside the game's pack files. An item is
// read into a scratch buffer and placed at its destination as it is, or
// converted when it is a picture in the "PIC" format.
#include <algorithm>
#include <optional>

#include "file_table_access.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;

using files::load_file;

bool is_file_reference(uint32_t reference) { return reference < resource_items::first_packed_reference; }
bool is_item(uint32_t reference) { return reference < resource_items::first_non_item; }

uint32_t item_offset_word(const uint8_t* rdram, uint32_t reference) {
    return load_u32(rdram, resource_items::item_offsets + 4 * (reference - resource_items::first_packed_reference));
}

// The pack range of a packed reference: the last entry whose first reference
// is not above it. A reference below the first range lies in no pack file.
std::optional<uint32_t> pack_range_of(const uint8_t* rdram, uint32_t reference) {
    std::optional<uint32_t> range;
    for (uint32_t entry = resource_items::pack_ranges;; entry += resource_items::pack_range_size) {
        const uint16_t first = load_u16(rdram, entry + resource_items::pack_range_first);
        if (first == 0 || first > reference) return range;
        range = entry;
    }
}

struct ItemRange {
    uint32_t rom_offset;
    uint32_t size;
};

ItemRange item_range(const uint8_t* rdram, uint32_t reference) {
    if (!is_item(reference)) return {0, 0};
    if (is_file_reference(reference)) {
        const uint32_t start = files::rom_offset(rdram, reference);
        return {start, files::rom_end(rdram, reference) - start};
    }
    const auto range = pack_range_of(rdram, reference);
    if (!range) return {0, 0};
    const uint16_t pack_file = load_u16(rdram, *range + resource_items::pack_range_file);
    const uint32_t offset_word = item_offset_word(rdram, reference);
    const uint32_t next_offset_word = item_offset_word(rdram, reference + 1);
    const uint32_t start = files::rom_offset(rdram, pack_file) + (offset_word & resource_items::item_offset_mask);
    const uint32_t next_range = *range + resource_items::pack_range_size;
    const uint16_t next_first = load_u16(rdram, next_range + resource_items::pack_range_first);
    const bool runs_to_file_end = next_offset_word == 0 || (next_first != 0 && next_first <= reference + 1);
    return {start, runs_to_file_end ? files::rom_end(rdram, pack_file) - start : next_offset_word - offset_word};
}

// The bytes that reading the item writes into its scratch buffer: a file
// item is its whole RAM image (the data, made even, then the zero fill).
uint32_t scratch_bytes_needed(const uint8_t* rdram, uint32_t reference, uint32_t rom_size) {
    if (!is_file_reference(reference)) return rom_size;
    if (!files::is_file_id(reference)) return 0;
    return std::max(files::made_even(rom_size), files::ram_size(rdram, reference));
}

struct Scratch {
    uint32_t address;
    uint32_t capacity;
};

Scratch frame_buffer(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t index = load_u16(rdram, resource_items::frame_buffer_index);
    if (call_guest(rdram, ctx, s6::has_expansion_memory) != 0)
        return {resource_items::expansion_frame_buffers + index * resource_items::expansion_frame_buffer_stride,
                resource_items::expansion_frame_buffer_size};
    return {resource_items::frame_buffers + index * resource_items::frame_buffer_stride,
            resource_items::frame_buffer_size};
}

bool starts_with_pic(const uint8_t* rdram, uint32_t data) {
    return load_u8(rdram, data) == 'P' && load_u8(rdram, data + 1) == 'I' && load_u8(rdram, data + 2) == 'C';
}

// Places the item read into the scratch (its data end at `end`) at the
// destination; returns the end of what was written there.
uint32_t place_item(uint8_t* rdram, zephr_context* ctx, const Scratch& scratch, uint32_t end, uint32_t destination) {
    if (starts_with_pic(rdram, scratch.address)) {
        GuestFrame frame(ctx, 0x18 + resource_items::pic_header_record_size);
        const uint32_t record = frame.at(0x18);
        call_guest(rdram, ctx, s6::pic_read_header, scratch.address, record);
        call_guest(rdram, ctx, s6::pic_decode, scratch.address, destination, record);
        return destination + load_u32(rdram, record + resource_items::pic_converted_size);
    }
    const uint32_t count = end > scratch.address ? std::min(end - scratch.address, scratch.capacity) : 0;
    for (uint32_t i = 0; i < count; ++i) store_u8(rdram, destination + i, load_u8(rdram, scratch.address + i));
    return destination + count;
}

}  // namespace

// load_resource_item(reference, destination) -> 1 when a frame buffer was borrowed
ZEPHR_FUNC void func_80004D20_005920(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t reference = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, 0x28);
    const uint32_t rom_size = static_cast<uint32_t>(call_guest(rdram, ctx, s6::item_rom_size, reference, 0u));

    // The scratch is chosen by what reading the item writes into it, which
    // for a file is its RAM image, not only its ROM bytes; an item that no
    // scratch can hold, or one for which the heap has no scratch block, is
    // skipped.
    const uint32_t needed = scratch_bytes_needed(rdram, reference, rom_size);
    const bool borrowed = needed > resource_items::heap_scratch_size;
    Scratch scratch{};
    uint16_t saved_draw_control = 0;
    if (borrowed) {
        scratch = frame_buffer(rdram, ctx);
        if (needed > scratch.capacity) return return_s32(ctx, 0);
        saved_draw_control = load_u16(rdram, resource_items::draw_control);
        store_u16(rdram, resource_items::draw_control, resource_items::draw_control_buffer_borrowed);
    } else {
        scratch = {static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, resource_items::heap_scratch_size)),
                   resource_items::heap_scratch_size};
        if (scratch.address == 0) return return_s32(ctx, 0);
    }

    const uint32_t end = static_cast<uint32_t>(call_guest(rdram, ctx, s6::read_item, reference, scratch.address));
    const uint32_t written_end = place_item(rdram, ctx, scratch, end, destination);
    const uint32_t length = written_end - destination;
    call_guest(rdram, ctx, osWritebackDCache_zephr, destination, length);
    call_guest(rdram, ctx, osInvalICache_zephr, destination, length);
    call_guest(rdram, ctx, osInvalDCache_zephr, destination, length);

    if (borrowed)
        store_u16(rdram, resource_items::draw_control, saved_draw_control);
    else
        call_guest(rdram, ctx, s6::heap_free, scratch.address);
    return_s32(ctx, borrowed ? 1 : 0);
}

// read_item(reference, destination) -> the end of the data read
ZEPHR_FUNC void func_80004EE8_005AE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t reference = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    if (!is_item(reference)) return return_s32(ctx, static_cast<int32_t>(destination));
    GuestFrame frame(ctx, 0x20);
    if (is_file_reference(reference)) return return_s32(ctx, call_guest(rdram, ctx, load_file, reference, destination));

    const uint32_t rom_offset_out = frame.at(0x1C);
    const uint32_t size = static_cast<uint32_t>(call_guest(rdram, ctx, s6::item_rom_size, reference, rom_offset_out));
    if (size == 0) return return_s32(ctx, static_cast<int32_t>(destination));
    store_u8(rdram, file_tables::loading_flag, 1);
    call_guest(rdram, ctx, s6::dma_read_rom, load_u32(rdram, rom_offset_out), destination, size);
    store_u8(rdram, file_tables::loading_flag, 0);
    return_s32(ctx, static_cast<int32_t>(destination + size));
}

// item_rom_size(reference, ROM offset out or 0) -> the item's ROM size
ZEPHR_FUNC void func_80004F98_005B98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t reference = static_cast<uint32_t>(ctx->r4);
    const uint32_t offset_out = static_cast<uint32_t>(ctx->r5);
    const ItemRange range = item_range(rdram, reference);
    if (offset_out != 0) store_u32(rdram, offset_out, range.rom_offset);
    return_s32(ctx, static_cast<int32_t>(range.size));
}
