// Glyph layout and drawing: a glyph's advance (the proportional fonts narrow
// punctuation and thin letters), the fetch of its glyph pair from the font
// file in the cartridge image, and the copy of its bitmap into its slot's
// 2-bit plane of the slot-pair texture. Fonts stay in the cartridge: every
// drawn glyph costs one ROM transfer of its pair.
#include <algorithm>
#include <initializer_list>

#include "velquora/engine/text_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/file_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
using namespace velquora::engine;

bool one_of(uint16_t code, std::initializer_list<uint16_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// What the font's narrowing takes off the base advance of a code.
uint8_t narrowing(uint32_t font, uint16_t code) {
    switch (font) {
    case 0: return code == 0xA1B8 ? 4 : 0;
    case 1: return code == 0xA1B8 ? 6 : 0;
    case 2:
        if (code == 0xA1B8) return 6;
        return one_of(code, {0xA1A4, 0xA1A5, 0xA1A7, 0xA1A8, 0xA1AA, 0xA1AB, 0xA1AD, 0xA1CA, 0xA1CB, 0xA3B1, 0xA3C9,
                             0xA3E9, 0xA3EA, 0xA3EC})
                   ? 4
                   : 0;
    case 4:
        if (one_of(code, {0xA1A5, 0xA1AD, 0xA1B8})) return 4;
        return one_of(code, {0xA1A1, 0xA1A4, 0xA1A7, 0xA1A8, 0xA3E6, 0xA3E9, 0xA3EA, 0xA3EC, 0xA3F2, 0xA3F4}) ? 2 : 0;
    default: return 0;
    }
}

// A source byte of the glyph pair combined into a texture byte: the slot's
// plane (slot & 1) takes the glyph's plane of the pair (index & 1); the
// other slot's plane keeps its bits.
uint8_t blend(uint8_t d, uint8_t s, uint32_t odd_slot, uint32_t odd_glyph) {
    if (!odd_slot) return static_cast<uint8_t>((d & 0x33) | (odd_glyph ? (s & 0x33) << 2 : s & 0xCC));
    return static_cast<uint8_t>((d & 0xCC) | (odd_glyph ? s & 0x33 : (s & 0xCC) >> 2));
}

}  // namespace

// glyph_advance(font, code) -> the glyph's advance in pixels
ZEPHR_FUNC void func_8001BD20_01C920(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t font = arg_u32(ctx, 0) & 0xFF;
    const uint16_t code = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint8_t base = load_u8(rdram, fonts::base_advances + font);
    return_s32(ctx, static_cast<uint8_t>(base - narrowing(font, code)));
}

// fetch_glyph_pair(font, index): the pair of glyphs 2p and 2p + 1 into the
// glyph buffer, the loading byte set while the transfer runs
ZEPHR_FUNC void func_8001BFE4_01CBE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t font = arg_u32(ctx, 0) & 0xFF;
    const uint32_t index = arg_u32(ctx, 1) & 0xFFFF;
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, velquora::kernel::file_tables::loading_flag, 1);
    const uint32_t pair_size = load_u8(rdram, fonts::pair_sizes + font);
    const uint32_t file_offset =
        static_cast<uint32_t>(call_guest(rdram, ctx, s6::file_rom_offset, uint32_t{load_u16(rdram, fonts::file_ids + 2 * font)}));
    call_guest(rdram, ctx, s6::dma_read_rom, file_offset + (index >> 1) * pair_size, fonts::glyph_pair_buffer, pair_size);
    store_u8(rdram, velquora::kernel::file_tables::loading_flag, 0);
}

// draw_glyph(slot, x, font, index): the glyph's 13 rows into the slot's plane
// of its slot-pair texture, from texel x (an odd x starts at the even texel
// to its left)
ZEPHR_FUNC void func_8001C0B0_01CCB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0) & 0xFF;
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 1));
    const uint32_t font = arg_u32(ctx, 2) & 0xFF;
    const uint32_t index = arg_u32(ctx, 3) & 0xFFFF;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::fetch_glyph_pair, font, index);
    }
    const uint32_t n = load_u8(rdram, fonts::row_bytes + font);
    const uint32_t source = fonts::glyph_buffer_area + load_u8(rdram, fonts::bitmap_offsets + font);
    const uint32_t destination =
        slot_textures::base + (slot >> 1) * slot_textures::size + static_cast<uint32_t>(x / 2);
    for (uint32_t r = 0; r < fonts::rows_drawn; ++r) {
        for (uint32_t c = 0; c < n; ++c) {
            const uint32_t at = destination + r * slot_textures::row_bytes + c;
            store_u8(rdram, at, blend(load_u8(rdram, at), load_u8(rdram, source + r * n + c), slot & 1, index & 1));
        }
    }
}
