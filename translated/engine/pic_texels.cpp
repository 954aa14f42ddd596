// The PIC decoder's low-level services: the MSB-first bit reader over the
// picture stream, the scratch bitmap of named texels and the buffer it lives
// in, and the texel writers and readers of each colour depth that the decoder
// reaches through the PicInfo record's function words.
#include <cstdint>

#include "velquora/engine/pic_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::engine;
namespace s6 = velquora::section_6;
namespace pg = pic_globals;

int32_t header_width(const uint8_t* rdram) { return load_s32(rdram, pg::width); }
int32_t header_height(const uint8_t* rdram) { return load_s32(rdram, pg::height); }
// Rows of a 4-bit picture hold an even number of texels.
int32_t even_width(const uint8_t* rdram) { return (header_width(rdram) + 1) & ~1; }

bool inside(int32_t x, int32_t y, int32_t width, int32_t height) { return x >= 0 && x < width && y >= 0 && y < height; }

uint32_t rgba_texel(const uint8_t* rdram, int32_t x, int32_t y) {
    return load_u32(rdram, pg::rgba_base) + 2 * static_cast<uint32_t>(y * header_width(rdram) + x);
}

// A working colour (blue high, red low) as the RGBA16 texel (red high).
uint16_t to_rgba16(uint32_t color, uint32_t alpha) {
    return static_cast<uint16_t>(((color & 0x3E) << 10) | (color & 0x7C0) | ((color >> 10) & 0x3E) | alpha);
}

void mark(uint8_t* rdram, zephr_context* ctx, int32_t index) {
    call_guest(rdram, ctx, s6::bitmap_set, load_u32(rdram, pg::bitmap), index);
}

uint32_t next_stream_byte(uint8_t* rdram) {
    const uint32_t at = load_u32(rdram, pg::next_byte);
    const uint32_t byte = load_u8(rdram, at);
    store_u32(rdram, pg::next_byte, at + 1);
    store_s32(rdram, pg::current_byte, static_cast<int32_t>(byte));
    return byte;
}

}  // namespace

// pic_read_texel16(info, x, y) -> the working colour of the RGBA16 texel;
// the coordinates are not checked.
ZEPHR_FUNC void func_800165CC_0171CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = load_u16(rdram, rgba_texel(rdram, arg_s32(ctx, 1), arg_s32(ctx, 2)));
    return_s32(ctx, static_cast<int32_t>(((t & 0x3E) << 10) | (t & 0x7C0) | ((t >> 11) << 1) | (t & 1)));
}

// pic_write_texel15(info, x, y, colour): alpha 1, unless the picture is a
// 16-bit one, which keeps the colour's own bit 0.
ZEPHR_FUNC void func_80016634_017234(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    const int32_t x = arg_s32(ctx, 1), y = arg_s32(ctx, 2);
    const uint32_t color = arg_u32(ctx, 3);
    if (!inside(x, y, header_width(rdram), header_height(rdram))) return;
    const uint32_t alpha = load_s32(rdram, info + pic_info::depth) == 16 ? (color & 1) : 1;
    store_u16(rdram, rgba_texel(rdram, x, y), to_rgba16(color, alpha));
}

// pic_clear_texel16(x, y): the RGBA16 texel becomes 0.
ZEPHR_FUNC void func_800166D4_0172D4(uint8_t* rdram, zephr_context* ctx) {
    const int32_t x = arg_s32(ctx, 0), y = arg_s32(ctx, 1);
    if (!inside(x, y, header_width(rdram), header_height(rdram))) return;
    store_u16(rdram, rgba_texel(rdram, x, y), 0);
}

// pic_write_texel16(info, x, y, colour): alpha is the colour's bit 0; the texel is marked.
ZEPHR_FUNC void func_80016730_017330(uint8_t* rdram, zephr_context* ctx) {
    const int32_t x = arg_s32(ctx, 1), y = arg_s32(ctx, 2);
    const uint32_t color = arg_u32(ctx, 3);
    const int32_t width = header_width(rdram);
    if (!inside(x, y, width, header_height(rdram))) return;
    GuestFrame frame(ctx, 0x18);
    store_u16(rdram, rgba_texel(rdram, x, y), to_rgba16(color, color & 1));
    mark(rdram, ctx, y * width + x);
}

// pic_read_texel8(info, x, y) -> the index byte.
ZEPHR_FUNC void func_800167FC_0173FC(uint8_t* rdram, zephr_context* ctx) {
    const int32_t x = arg_s32(ctx, 1), y = arg_s32(ctx, 2);
    const uint32_t at = load_u32(rdram, pg::indexed_base) + static_cast<uint32_t>(y * header_width(rdram) + x);
    return_s32(ctx, load_u8(rdram, at));
}

// pic_write_texel8(info, x, y, index): stores the byte and marks the texel.
ZEPHR_FUNC void func_80016828_017428(uint8_t* rdram, zephr_context* ctx) {
    const int32_t x = arg_s32(ctx, 1), y = arg_s32(ctx, 2);
    const int32_t width = header_width(rdram);
    if (!inside(x, y, width, header_height(rdram))) return;
    GuestFrame frame(ctx, 0x18);
    const int32_t p = y * width + x;
    store_u8(rdram, load_u32(rdram, pg::indexed_base) + static_cast<uint32_t>(p), static_cast<uint8_t>(arg_u32(ctx, 3)));
    mark(rdram, ctx, p);
}

// pic_read_texel4(info, x, y) -> the index in the texel's nibble (high for
// even texels).
ZEPHR_FUNC void func_800168C8_0174C8(uint8_t* rdram, zephr_context* ctx) {
    const int32_t p = arg_s32(ctx, 2) * even_width(rdram) + arg_s32(ctx, 1);
    const uint32_t byte = load_u8(rdram, load_u32(rdram, pg::indexed_base) + static_cast<uint32_t>(p / 2));
    return_s32(ctx, static_cast<int32_t>((p & 1) == 0 ? byte >> 4 : byte & 0xF));
}

// pic_write_texel4(info, x, y, index): ORs the index into its nibble and
// marks the texel. A row holds the even number of texels of the 4-bit layout,
// so the padding texel of an odd width takes a value too (the fill walk
// writes it).
ZEPHR_FUNC void func_80016950_017550(uint8_t* rdram, zephr_context* ctx) {
    const int32_t x = arg_s32(ctx, 1), y = arg_s32(ctx, 2);
    const uint32_t index = arg_u32(ctx, 3);
    const int32_t row = even_width(rdram);
    if (!inside(x, y, row, header_height(rdram))) return;
    GuestFrame frame(ctx, 0x18);
    const int32_t p = y * row + x;
    const uint32_t at = load_u32(rdram, pg::indexed_base) + static_cast<uint32_t>(p / 2);
    store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) | ((p & 1) == 0 ? index << 4 : index)));
    mark(rdram, ctx, p);
}

// bitmap_set(bitmap, index). Without a bitmap (no scratch could be had)
// nothing is marked.
ZEPHR_FUNC void func_80016B40_017740(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bitmap = arg_u32(ctx, 0);
    if (missing(bitmap)) return;
    const uint32_t index = arg_u32(ctx, 1);
    const uint32_t at = bitmap + (index >> 3);
    store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) | (1u << (index & 7))));
}

// empty_routine()
ZEPHR_FUNC void func_80016B64_017764(uint8_t*, zephr_context*) {}

// bitmap_test(bitmap, index) -> the bit, 0 or 1 (0 without a bitmap).
ZEPHR_FUNC void func_80016B6C_01776C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bitmap = arg_u32(ctx, 0);
    if (missing(bitmap)) return return_s32(ctx, 0);
    const uint32_t index = arg_u32(ctx, 1);
    return_s32(ctx, static_cast<int32_t>((load_u8(rdram, bitmap + (index >> 3)) >> (index & 7)) & 1));
}

// alloc_scratch(size, flag word) -> a zeroed buffer or 0. A heap block sets
// the flag to 1; without one, while the display is held (TaskSystemState
// +0xA4), the framebuffer after the current one serves.
ZEPHR_FUNC void func_80016BA0_0177A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t size = (arg_u32(ctx, 0) + 7) & ~7u;
    const uint32_t flag = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    uint32_t buffer = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, size));
    if (buffer != 0) {
        store_u32(rdram, flag, 1);
    } else {
        if (load_u16(rdram, velquora::globals::draw_control) == 0) return return_s32(ctx, 0);
        const uint32_t current = load_u16(rdram, velquora::globals::frame_buffer_index);
        const uint32_t next = current == 2 ? 0 : current + 1;
        buffer = call_guest(rdram, ctx, s6::has_expansion_memory) != 0
                     ? velquora::globals::expansion_frame_buffers + next * 0x100000
                     : velquora::globals::low_frame_buffers + next * 0x25800;
    }
    for (uint32_t i = 0; i < size / 4; ++i) store_u32(rdram, buffer + 4 * i, 0);
    return_s32(ctx, static_cast<int32_t>(buffer));
}

// bitreader_init(data)
ZEPHR_FUNC void func_80016CB4_0178B4(uint8_t* rdram, zephr_context* ctx) {
    store_s32(rdram, pg::bits_left, 0);
    store_s32(rdram, pg::current_byte, 0);
    store_u32(rdram, pg::next_byte, arg_u32(ctx, 0));
}

// read_bit() -> the next bit of the stream.
ZEPHR_FUNC void func_80016CE4_0178E4(uint8_t* rdram, zephr_context* ctx) {
    const int32_t left = load_s32(rdram, pg::bits_left) - 1;
    if (left < 0) {
        store_s32(rdram, pg::bits_left, 7);
        return return_s32(ctx, static_cast<int32_t>(next_stream_byte(rdram) >> 7));
    }
    store_s32(rdram, pg::bits_left, left);
    return_s32(ctx, (load_s32(rdram, pg::current_byte) >> left) & 1);
}

// read_bits(n) -> the next n bits, first bit most significant.
ZEPHR_FUNC void func_80016D50_017950(uint8_t* rdram, zephr_context* ctx) {
    int32_t n = arg_s32(ctx, 0);
    int32_t c = load_s32(rdram, pg::bits_left);
    uint64_t current = static_cast<uint32_t>(load_s32(rdram, pg::current_byte));
    uint64_t result = 0;
    while (n > c) {
        result |= (current & ((uint64_t{1} << c) - 1)) << ((n - c) & 63);
        n -= c;
        current = next_stream_byte(rdram);
        c = 8;
    }
    if (n > 0) result |= (current >> (c - n)) & ((uint64_t{1} << n) - 1);
    store_s32(rdram, pg::bits_left, c - n);
    return_s32(ctx, static_cast<int32_t>(static_cast<uint32_t>(result)));
}
