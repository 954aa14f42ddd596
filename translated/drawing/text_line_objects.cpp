// Text line objects, kind 10: one of the 40 text lines drawn in the fixed
// 8 x 8 line font straight onto the screen, glyph by glyph with copy-mode
// texture rectangles, over a black 256 x 16 background. The font's 256
// glyphs lie in four pages of 64; the line is drawn page by page so that each
// texture and palette is loaded once.
#include <cstdint>

#include "velquora/drawing/display_list.h"
#include "velquora/engine/text_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
namespace line = velquora::engine::text_line_object;

namespace {

constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint16_t end_code = velquora::engine::text_line::end_code;

uint32_t field(int32_t value) { return static_cast<uint32_t>(value) & 0x3FF; }
uint32_t fixed(int32_t pixels) { return pixels > 0 ? static_cast<uint32_t>(4 * pixels) & 0xFFF : 0; }

void draw_state_and_background(uint8_t* rdram, bool expanded, int32_t x, int32_t y) {
    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xED000000, expanded ? 0x009FC77C : 0x004FC3BC);  // the whole screen
    emit(rdram, 0xE3000A01, 0);                                  // one-cycle mode
    emit(rdram, 0xD9D0F9FA, 0);                                  // no z-buffer, shading, culling, fog, lighting
    emit(rdram, 0xFCFFFFFF, 0xFFFDF6FB);                         // combiner: the primitive colour
    emit(rdram, 0xE200001C, 0x00504240);                         // translucent surface
    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xFA000000, 0x00000001);                         // black, alpha 1
    emit(rdram, 0xF6000000 | field(x + 256) << 14 | field(y + 16) << 2, field(x) << 14 | field(y) << 2);
    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xE3000A01, 0x00200000);  // copy mode
    emit(rdram, 0xE3000800, 0);           // N-primitive
    emit(rdram, 0xE3000F00, 0);           // LOD tile
    emit(rdram, 0xE3001001, 0x00008000);  // RGBA16 palette
    emit(rdram, 0xE3000D01, 0);           // detail clamp
    emit(rdram, 0xE3000C00, 0);           // no perspective
    emit(rdram, 0xE3001201, 0);           // point sampling
    emit(rdram, 0xE3001402, 0x00000C00);  // convert filter
    emit(rdram, 0xE2001E01, 0x00000001);  // alpha compare against the blend alpha
    emit(rdram, 0xFCFFFFFF, 0xFFFCF279);  // combiner: texel colour and alpha
    emit(rdram, 0xE200001C, 0);           // copy mode's render mode
    emit(rdram, 0xF9000000, 0x00000001);  // blend alpha 1: texels of alpha 0 are not copied
}

void load_page(uint8_t* rdram, uint32_t page) {
    emit(rdram, 0xFD100000, load_u32(rdram, g::text_line_palettes + 4 * (page & 1)));
    emit(rdram, 0xE8000000, 0);
    emit(rdram, 0xF5000100, 0x07000000);
    emit(rdram, 0xE6000000, 0);
    emit(rdram, 0xF0000000, 0x0703C000);  // 16 palette entries
    emit(rdram, pipe_sync, 0);
    if ((page & 1) != 0) return;
    emit(rdram, 0xFD500000, load_u32(rdram, g::text_line_font_textures + 4 * (page >> 1)));
    emit(rdram, 0xF5500000, 0x07040100);
    emit(rdram, 0xE6000000, 0);
    emit(rdram, 0xF3000000, 0x073FF100);  // 1024 words, dxt 0x100
    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xF5401000, 0x00040100);  // render tile: 4-bit, 8 words a line
    emit(rdram, 0xF2000000, 0x001FC07C);  // 128 x 32
}

void draw_glyph(uint8_t* rdram, uint32_t glyph, int32_t gx, int32_t gy) {
    const uint32_t column = glyph & 0x0F;
    const uint32_t row = (glyph >> 4) & 3;
    emit(rdram, 0xE4000000 | fixed(gx + 7) << 12 | fixed(gy + 7), fixed(gx) << 12 | fixed(gy));
    // A glyph past the top or left edge starts its texture that far in.
    const uint32_t s = (256 * column + (gx < 0 ? 128 * static_cast<uint32_t>(-gx) : 0)) & 0xFFFF;
    const uint32_t t = (256 * row + (gy < 0 ? 32 * static_cast<uint32_t>(-gy) : 0)) & 0xFFFF;
    emit(rdram, 0xE1000000, s << 16 | t);
    emit(rdram, 0xF1000000, 0x10000400);  // s step 4.0 in copy mode, t step 1.0
}

}  // namespace

// euc_glyph_index(code) -> the line font's glyph number of the code
ZEPHR_FUNC void func_80009F8C_00AB8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t h = (arg_u32(ctx, 0) & 0xFFFF) >> 8;
    const uint32_t c = arg_u32(ctx, 0) & 0xFF;
    uint16_t glyph = 0;  // codes of other rows draw glyph 0
    if (h == 0xA1) glyph = load_u16(rdram, g::euc_row_a1_glyphs + 2 * (c - 0xA1));
    else if (h == 0xA3) glyph = load_u16(rdram, g::euc_row_a3_glyphs + 2 * (c - 0xA1));
    else if (h == 0xA4) glyph = c < 0xE1 ? static_cast<uint16_t>(c - 0xA1) : load_u16(rdram, g::euc_row_a4_glyphs + 2 * (c - 0xE1));
    else if (h == 0xA5) glyph = c < 0xE1 ? static_cast<uint16_t>(c - 0x61) : load_u16(rdram, g::euc_row_a5_glyphs + 2 * (c - 0xE1));
    return_u32(ctx, glyph);
}

// setup_text_line_object(object, data): the object starts hidden
ZEPHR_FUNC void func_8000A060_00AC60(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, arg_u32(ctx, 0) + obj::visible, 0);
}

// draw_text_line_object(object): the background, then the line's glyphs page by page
ZEPHR_FUNC void func_8000A06C_00AC6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t record = load_u32(rdram, object + obj::large_record);
    if (missing(record)) return;
    const int32_t x = load_s16(rdram, record + line::x);
    const int32_t y = load_s16(rdram, record + line::y);
    const bool expanded = call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
    draw_state_and_background(rdram, expanded, x, y);
    if (load_u8(rdram, object + obj::visible) == 0) return;

    const uint32_t codes = load_u32(rdram, record + line::codes);
    for (uint32_t page = 0; page < 4; ++page) {
        load_page(rdram, page);
        int16_t pen = static_cast<int16_t>(x);
        for (uint32_t at = codes; load_u16(rdram, at) != end_code; at += 2) {
            const uint32_t glyph = static_cast<uint16_t>(call_guest(rdram, ctx, s6::euc_glyph_index, uint32_t{load_u16(rdram, at)}));
            if ((glyph & 0xC0) == page << 6) draw_glyph(rdram, glyph, pen, y);
            pen = static_cast<int16_t>(pen + 8);
        }
    }
}
