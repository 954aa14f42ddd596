// The textured branch of the screen rectangles: see screen_rectangle_textures.h.
#include "screen_rectangle_textures.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "texture_rectangle.h"
#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

namespace velquora::drawing {

namespace {

using namespace velquora::guest;
namespace s6 = velquora::section_6;
namespace rect = velquora::drawing::screen_rect;

// Turns a screen rectangle and its record's flags into display list commands for a textured draw.
// The prepared list is called first, because the colours, render mode and combiner emitted after
// it must hold for this rectangle. The loads then fill tile 0, or tiles 0 and 1, and the texture
// rectangle comes last because it samples what they left in texture memory. No state is kept here
// between calls.
constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint32_t load_sync = 0xE6000000;
constexpr uint32_t set_texture_image = 0xFD000000;
constexpr uint32_t set_tile = 0xF5000000;
constexpr uint32_t load_block = 0xF3000000;
constexpr uint32_t load_tile = 0xF4000000;
constexpr uint32_t set_tile_size = 0xF2000000;
constexpr uint32_t load_tile_index = 0x07000000;  // tile 7 serves the loads
constexpr uint32_t clamp_both = 0x00080200;
constexpr uint32_t mirror_both = 0x00040100;
// Counted in 64-bit words, so 2048 bytes. A first texture of 32 x 32 16-bit texels, 8 words a row,
// ends exactly where the second begins.
constexpr uint32_t second_texture_tmem = 0x100;

constexpr uint32_t edge_mode = 0x0F0A7008;         // textured edges, opaque
constexpr uint32_t translucent_surface = 0x00504240;

// Texel formats as G_SETTIMG and G_SETTILE carry them (format and size bits).
struct Format {
    uint32_t image;      // G_SETTIMG of a block load
    uint32_t tile;       // G_SETTILE of the drawing tiles and of a tile load
    uint32_t load_tile;  // G_SETTILE of the block-load tile: loaded as 16-bit words
    bool eight_bit;
};
constexpr Format rgba16{0x00100000, 0x00100000, 0x00100000, false};
// A block load takes at most 2048 texels, so 8-bit texels travel in pairs as 16-bit words; `tile`
// keeps the real 8-bit size for drawing.
constexpr Format ia8{0x00700000, 0x00680000, 0x00700000, true};

struct Combiner {
    uint32_t render_mode, w0, w1;
};

// The two-texture flag is tested first and overrides the tint choice, which counts only for a
// translucent single texture. An opaque single texture shows its texels alone, whatever the two
// colours are.
Combiner combiner_of(uint16_t flags) {
    const bool translucent = (flags & rect::flag_translucent) != 0;
    if ((flags & rect::flag_two_textures) != 0)
        return {translucent ? translucent_surface : edge_mode, 0xFC2527FF, 0x1FFC9238};
    if (!translucent) return {edge_mode, 0xFCFFFFFF, 0xFFFCF279};
    if ((flags & rect::flag_tint_from_second) == 0) return {translucent_surface, 0xFC30B261, 0xFF67FFFF};
    return {translucent_surface, 0xFC30B261, 0x5566FF7F};
}

// A texture: texels wide and high, and its format.
struct Texture {
    uint32_t w, h;
    const Format* format;
    // 64-bit words of one texel row in texture memory.
    uint32_t line() const { return ((format->eight_bit ? w + 7 : w * 2 + 7) >> 3) & 0x1FF; }
};

// Position of the last texel in quarter texels: 32 gives 31 * 4 = 124. Zero would wrap to 0xFFC;
// kind13_draw sends textures with a zero side to the plain fill instead.
uint32_t size_field(uint32_t texels) { return ((texels - 1) * 4) & 0xFFF; }
uint32_t tile_size(const Texture& t) { return size_field(t.w) << 12 | size_field(t.h); }

// Base-2 logarithm of a power of two; the trailing zero bits of any other size.
uint32_t mask_bits(uint32_t size) { return static_cast<uint32_t>(std::countr_zero(size)) & 0xF; }

void block_load(uint8_t* rdram, uint32_t address, const Texture& t, uint32_t tile_bits) {
    const uint32_t texels = t.w * t.h;
    // Index of the last 16-bit word: 32 x 32 rgba16 gives 1023, 64 x 64 ia8 gives 2047. A larger
    // texture is cut off at 2048 words, the whole of texture memory.
    const uint32_t n = std::min(t.format->eight_bit ? ((texels + 1) >> 1) - 1 : texels - 1, 2047u);
    // 64-bit words per row, at least 1 so that the division below is defined for very narrow
    // textures. dxt is 2048 / m rounded up: 32 rgba16 texels give m = 8 and dxt = 256. Rows that
    // fill whole words make m equal to line().
    const uint32_t m = std::max(1u, t.format->eight_bit ? t.w >> 3 : t.w >> 2);
    const uint32_t dxt = (2048 + m - 1) / m;
    emit(rdram, set_texture_image | t.format->image, address);
    emit(rdram, set_tile | t.format->load_tile, load_tile_index | tile_bits);
    emit(rdram, load_sync, 0);
    emit(rdram, load_block, load_tile_index | n << 12 | dxt);
    emit(rdram, pipe_sync, 0);
    emit(rdram, set_tile | t.format->tile | t.line() << 9, tile_bits);
    emit(rdram, set_tile_size, tile_size(t));
}

// Texture k (0 or 1) of a two-texture blend, into tile k.
void tile_load(uint8_t* rdram, uint32_t address, const Texture& t, uint32_t k) {
    const uint32_t tmem = k == 0 ? 0 : second_texture_tmem;
    // No wrap, mirror or clamp bits go in, so the repeat and mirror flags have no effect on two
    // textures. Tile 7 and tile k share this word and so agree on place and row length.
    const uint32_t tile_word = set_tile | t.format->tile | t.line() << 9 | tmem;
    emit(rdram, set_texture_image | t.format->tile | ((t.w - 1) & 0xFFF), address);
    emit(rdram, tile_word, load_tile_index);
    emit(rdram, load_sync, 0);
    emit(rdram, load_tile, load_tile_index | tile_size(t));
    emit(rdram, pipe_sync, 0);
    emit(rdram, tile_word, k << 24);
    emit(rdram, set_tile_size, k << 24 | tile_size(t));
}

uint32_t texture_address(uint8_t* rdram, zephr_context* ctx, uint32_t copy, uint32_t tag, uint32_t offset) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at, uint32_t{load_u16(rdram, copy + tag)},
                                            load_u32(rdram, copy + offset)));
}

void load_textures(uint8_t* rdram, zephr_context* ctx, uint32_t copy, uint16_t flags) {
    const bool eight_bit = (flags & rect::flag_ia8) != 0;
    const Texture t{load_u16(rdram, copy + rect::texture_width), load_u16(rdram, copy + rect::texture_height),
                    eight_bit ? &ia8 : &rgba16};
    if ((flags & rect::flag_two_textures) != 0) {
        tile_load(rdram, texture_address(rdram, ctx, copy, rect::texture_tag, rect::texture_offset), t, 0);
        tile_load(rdram, texture_address(rdram, ctx, copy, rect::second_texture_tag, rect::second_texture_offset), t,
                  1);
        return;
    }
    // The masks make coordinates wrap at a power of two: 32 gives 5 bits, while 48 gives 4 and
    // would repeat every 16 texels.
    const uint32_t masks = mask_bits(t.h) << 14 | mask_bits(t.w) << 4;
    uint32_t tile_bits = clamp_both;
    // Repeat wins over mirror, and mirror counts for ia8 only; rgba16 with just the mirror flag
    // stays clamped.
    if ((flags & rect::flag_repeat) != 0) tile_bits = masks;
    else if (eight_bit && (flags & rect::flag_mirror) != 0) tile_bits = mirror_both | masks;
    block_load(rdram, texture_address(rdram, ctx, copy, rect::texture_tag, rect::texture_offset), t, tile_bits);
}

void texture_rectangle(uint8_t* rdram, uint32_t copy, const ScreenRectangle& r) {
    // A larger scale means a smaller step: 0x400 at scale 2.0 gives 0x200, half a texel per pixel,
    // so the enlarged rectangle spans the same texels.
    const float fs = static_cast<float>(r.step) / load_f32(rdram, copy + rect::scale_x);
    const float ft = static_cast<float>(r.step) / load_f32(rdram, copy + rect::scale_y);
    // The steps are truncated (a zero or negative scale through the helper's
    // defined result) and kept to their low 16 bits.
    emit_texture_rectangle(rdram, {static_cast<int16_t>(r.x0 * 4), static_cast<int16_t>(r.y0 * 4),
                                   static_cast<int16_t>(r.x1 * 4), static_cast<int16_t>(r.y1 * 4),
                                   int32_t{load_u16(rdram, copy + rect::s_start)} << 5,
                                   int32_t{load_u16(rdram, copy + rect::t_start)} << 5,
                                   static_cast<int16_t>(zephr::trunc_to_s32(fs)),
                                   static_cast<int16_t>(zephr::trunc_to_s32(ft))});
}

}  // namespace

void draw_textured_rectangle(uint8_t* rdram, zephr_context* ctx, uint32_t copy, const ScreenRectangle& area) {
    const uint16_t flags = load_u16(rdram, copy + screen_rect::flags);
    const bool two = (flags & screen_rect::flag_two_textures) != 0;
    emit(rdram, 0xDE000000, two ? globals::rect_texture_list_two : globals::rect_texture_list_one);
    emit(rdram, 0xFA000000, load_u32(rdram, copy + screen_rect::colour));
    emit(rdram, 0xFB000000, load_u32(rdram, copy + screen_rect::second_colour));
    const Combiner c = combiner_of(flags);
    emit(rdram, 0xE200001C, c.render_mode);
    emit(rdram, c.w0, c.w1);
    load_textures(rdram, ctx, copy, flags);
    texture_rectangle(rdram, copy, area);
}

}  // namespace velquora::drawing
