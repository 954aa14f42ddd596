// Text slot objects, kind 9: one of the 28 text slots shown on screen. Each
// frame the builder scrolls the line if its style block asks, fades its
// glyphs in, composes the slot's plane of the shared slot texture into the
// frame's half of the pair's texture buffer, and draws the line glyph by
// glyph, in seven passes by colour, each glyph a texture rectangle of its
// advance with its own palette, opacity, appearance delay, blink and pulse.
#include <algorithm>
#include <cstdint>

#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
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
namespace so = velquora::engine::text_slot_object;
namespace st = velquora::engine::text_style;
namespace ge = velquora::engine::glyph_entry;

namespace {

// Draws one slot's line of text and advances its animation by one step at each draw. Scroll and
// fade change the guest records first, then the texture rows are composed and loaded, then the
// glyph entries are walked once per colour. The order matters: scrolling erases source rows that
// composing reads, and the glyph rectangles sample the composed texture. Delays, alphas and the
// frame counter live in guest memory, so an extra or skipped draw changes the timing.
constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint32_t row_words = 32;
constexpr uint32_t rows_shown = 13;
// 1792 bytes, which is 14 rows of 32 words: the 13 shown and one cleared row.
constexpr uint32_t half_size = 0x700;
constexpr uint32_t colours = 7;
constexpr uint32_t line_height = 14;

uint32_t fixed(int32_t v) { return v > 0 ? static_cast<uint32_t>(v) & 0xFFF : 0; }

struct Line {
    uint8_t* rdram;
    uint32_t record;
    uint32_t style;
    uint32_t glyphs;
    uint32_t plane;
    // Selects this slot's bits in a texture word; other_mask selects those of the other plane,
    // which shares the words and must survive each write.
    uint32_t own_mask;
    uint32_t other_mask;
};

void end_scroll(const Line& l) {
    store_u8(l.rdram, l.style + st::scroll_mode, 0);
    store_u8(l.rdram, l.style + st::scroll_amount, 0);
    store_u8(l.rdram, l.record + so::rows_scrolled, 0);
    store_u16(l.rdram, l.record + so::scroll, 0);
}

// The scroll field counts sixteenths of a row: a speed of 8 moves the line one row every second
// frame, and a speed of 40 two or three rows a frame, hence the loop.
void scroll(const Line& l) {
    uint8_t* rdram = l.rdram;
    const uint8_t mode = load_u8(rdram, l.style + st::scroll_mode);
    if (mode != 1 && mode != 2) return;
    store_u16(rdram, l.record + so::scroll,
              static_cast<uint16_t>(load_u16(rdram, l.record + so::scroll) + load_u16(rdram, l.style + st::scroll_speed)));
    while ((load_u16(rdram, l.record + so::scroll) >> 4) > load_u8(rdram, l.record + so::rows_scrolled)) {
        const uint8_t row = load_u8(rdram, l.record + so::rows_scrolled);
        // The end comes one row step after the last move: with an amount of 2, rows move at 16 and
        // 32 and the scroll ends at 48. `mode` was read before end_scroll clears it in the style
        // block, so the test below still works.
        if (row >= load_u8(rdram, l.style + st::scroll_amount)) {
            end_scroll(l);
            // A leaving line ends as an empty line, ready for the next text.
            if (mode == 1) {
                copy_guest_bytes(rdram, l.glyphs, g::text_scroll_glyph_template, ge::size);
                copy_guest_bytes(rdram, l.style, g::text_scroll_style_template, velquora::engine::text_slot::style_size);
            }
            return;
        }
        // A leaving line loses its top row each time it moves up, so the text vanishes at a fixed
        // edge: after 3 steps rows 0 to 2 are blank and row 3 sits at the old y.
        if (mode == 1) {
            const uint32_t source = load_u32(rdram, l.record + so::source) + 4 * row_words * row;
            for (uint32_t j = 0; j < row_words; ++j)
                store_u32(rdram, source + 4 * j, load_u32(rdram, source + 4 * j) & l.other_mask);
        }
        store_s16(rdram, l.record + so::y, static_cast<int16_t>(load_s16(rdram, l.record + so::y) - 1));
        store_u8(rdram, l.record + so::rows_scrolled, static_cast<uint8_t>(row + 1));
    }
}

// Waits line_time calls, then raises the alphas: from 0 at speed 100 a glyph without a pulse goes
// to 100, 200 and 255. A later call that finds no glyph below 255 sets the speed to 0, which also
// lets pulsing glyphs show in pass().
void fade_in(const Line& l) {
    uint8_t* rdram = l.rdram;
    const uint16_t wait = load_u16(rdram, l.style + st::line_time);
    if (wait != 0) return store_u16(rdram, l.style + st::line_time, static_cast<uint16_t>(wait - 1));
    const uint32_t speed = load_u16(rdram, l.style + st::fade_speed);
    if (speed == 0) return;
    bool below = false;
    uint32_t e = l.glyphs;
    for (; load_u8(rdram, e + ge::font) != ge::end_marker; e += ge::size) {
        const uint32_t alpha = load_u8(rdram, e + ge::alpha);
        if (alpha == 255) continue;
        below = true;
        store_u8(rdram, e + ge::alpha, static_cast<uint8_t>(std::min<uint32_t>(alpha + speed, 255)));
    }
    // An empty list keeps its speed.
    if (!below && e != l.glyphs) store_u16(rdram, l.style + st::fade_speed, 0);
}

uint32_t compose(const Line& l) {
    uint8_t* rdram = l.rdram;
    // Odd and even frames use different halves, so composing leaves the previous frame's half
    // untouched.
    const bool second_half = (load_u16(rdram, task_system::at(task_system::frame_index)) & 1) != 0;
    const uint32_t target = load_u32(rdram, l.record + so::buffer) + (second_half ? half_size : 0);
    const uint32_t source = load_u32(rdram, l.record + so::source);
    const uint8_t flag = load_u8(rdram, l.style + st::line_flag);
    for (uint32_t r = 0; r < rows_shown; ++r) {
        // The sum wraps at 8 bits, so the flag can cut rows from either end: 0 copies all 13, 5
        // copies rows 0 to 7, and 250 copies rows 6 to 12.
        const bool copied = static_cast<uint8_t>(flag + r) < rows_shown;
        for (uint32_t j = 0; j < row_words; ++j) {
            const uint32_t n = 4 * (row_words * r + j);
            uint32_t word = load_u32(rdram, target + n) & l.other_mask;
            if (copied) word |= load_u32(rdram, source + n) & l.own_mask;
            store_u32(rdram, target + n, word);
        }
    }
    // Glyph rectangles are 14 rows high but 13 are composed, so the last row must be blank.
    for (uint32_t j = 0; j < row_words; ++j) store_u32(rdram, target + 4 * (row_words * rows_shown + j), 0);
    return target;
}

void draw_glyph(const Line& l, uint32_t colour, int32_t k, int32_t x, int32_t y, int32_t u, uint32_t e) {
    uint8_t* rdram = l.rdram;
    const int32_t w = load_u8(rdram, e + ge::advance);
    emit(rdram, 0xFA000000, load_u8(rdram, e + ge::alpha));  // black with the glyph's alpha
    emit(rdram, 0xFCFFB3FF, 0xFF64FE7F);                     // texel colour, alpha primitive x texel
    emit(rdram, 0xE200001C, 0x00504240);                     // translucent surface
    emit(rdram, 0xF9000000, 0x00000001);
    const uint32_t layer = load_u8(rdram, l.record + so::layer);
    // A palette is 32 bytes, and colour 3 on layer 1 is number 7, 224 bytes in. It loads into the
    // upper half of texture memory, so the line's texture in the lower half survives the reload
    // for each glyph.
    emit(rdram, 0xFD100000, g::text_slot_palettes + 32 * (layer + 2 * colour));
    emit(rdram, 0xE8000000, 0);
    emit(rdram, 0xF5000100, 0x07000000);
    emit(rdram, 0xE6000000, 0);
    emit(rdram, 0xF0000000, 0x0703C000);  // 16 palette entries
    emit(rdram, pipe_sync, 0);
    // k scales pixels but not texels: at k = 2 a glyph 8 wide at x = 10 covers pixels 20 to 35,
    // half a texel each.
    emit(rdram, 0xE4000000 | fixed(4 * k * (x + w)) << 12 | fixed(4 * k * (y + static_cast<int32_t>(line_height))),
         fixed(4 * k * x) << 12 | fixed(4 * k * y));
    // A glyph past the left or top edge starts its texture that far in.
    const uint32_t s = static_cast<uint32_t>(32 * u + (x < 0 ? 32 * -x : 0)) & 0xFFFF;
    const uint32_t t = y < 0 ? static_cast<uint32_t>(32 * -y) & (k == 1 ? 0xFFF8u : 0xFFFCu) : 0;
    emit(rdram, 0xE1000000, s << 16 | t);
    emit(rdram, 0xF1000000, k == 1 ? 0x04000400 : 0x02000200);

    // Bits 4 to 6 are posted once to the global, and the byte becomes 0x80 to mark that: 0x23
    // posts 0x20. Once the record's delay is 0, both go back to 0; with no delay running, that
    // happens within this same call.
    uint8_t v = load_u8(rdram, e + ge::event);
    if ((v & 0x0F) != 0) {
        v &= 0xF0;
        store_u8(rdram, e + ge::event, v);
    }
    if ((v & 0x70) != 0) {
        store_u16(rdram, g::text_glyph_event, v & 0x70);
        store_u8(rdram, e + ge::event, static_cast<uint8_t>(0x80 | (v & 0x0F)));
    }
    const uint8_t now = load_u8(rdram, e + ge::event);
    if ((now & 0xF0) == 0x80 && load_u16(rdram, l.record + so::delay) == 0) {
        store_u16(rdram, g::text_glyph_event, 0);
        store_u8(rdram, e + ge::event, now & 0x0F);
    }
}

// One pass over the line; the delay, blink and pulse steps run in every pass.
void pass(const Line& l, uint32_t colour, int32_t k) {
    uint8_t* rdram = l.rdram;
    int16_t x = load_s16(rdram, l.record + so::x);
    int16_t u = 0;
    const int16_t y = load_s16(rdram, l.record + so::y);
    const uint32_t frame = load_u8(rdram, l.record + so::frame_counter);
    for (uint32_t e = l.glyphs; load_u8(rdram, e + ge::font) != ge::end_marker; e += ge::size) {
        bool hidden = false;
        bool stop = false;
        // Makes the line appear step by step. With no delay running, a glyph hands its delay to
        // the record and may be drawn; the next glyph with a delay ends the pass. With delays of 3
        // on every glyph, a new one appears every third frame.
        const uint8_t delay = load_u8(rdram, e + ge::delay);
        if (load_u16(rdram, l.record + so::delay) == 0 && delay != 0) {
            store_u16(rdram, l.record + so::delay, delay);
            store_u8(rdram, e + ge::delay, 0);
        } else if (delay != 0) {
            hidden = true;
            stop = true;
        }
        const uint32_t blink = load_u8(rdram, e + ge::blink);
        // At blink 10, counts 0 to 9 show the glyph and 10 to 19 hide it.
        if (blink != 0 && (frame / blink) % 2 == 1) hidden = true;
        const uint32_t pulse = load_u8(rdram, e + ge::pulse);
        if (pulse != 0) {
            if (load_u16(rdram, l.style + st::fade_speed) != 0) hidden = true;
            // Even phases raise the alpha and odd ones lower it; pulse 20 gives steps of 12. A
            // step that would leave the range 0 to 255 is skipped, so the byte cannot wrap.
            const int32_t d = static_cast<int32_t>(255 / pulse);
            const int32_t alpha = load_u8(rdram, e + ge::alpha);
            if ((frame / pulse) % 2 == 0 && alpha + d <= 255) store_u8(rdram, e + ge::alpha, static_cast<uint8_t>(alpha + d));
            if ((frame / pulse) % 2 == 1 && alpha - d >= 0) store_u8(rdram, e + ge::alpha, static_cast<uint8_t>(alpha - d));
        }
        if (load_u8(rdram, e + ge::colour) == colour && !hidden) draw_glyph(l, colour, k, x, y, u, e);
        // Hidden glyphs and those of other colours still take their advance, so a glyph keeps its
        // place on screen and in the texture in every pass.
        const int16_t w = load_u8(rdram, e + ge::advance);
        x = static_cast<int16_t>(x + w);
        u = static_cast<int16_t>(u + w);
        if (stop) break;
    }
}

}  // namespace

// setup_text_slot_object(object, data): the object starts hidden
ZEPHR_FUNC void func_80009190_009D90(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, arg_u32(ctx, 0) + obj::visible, 0);
}

// draw_text_slot_object(object): scroll, fade, compose and draw the slot's line
ZEPHR_FUNC void func_8000919C_009D9C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    // A hidden line stands still: no scroll, fade, delay or frame count.
    if (load_u8(rdram, object + obj::visible) == 0) return;
    const uint32_t record = load_u32(rdram, object + obj::large_record);
    if (missing(record)) return;
    const uint32_t plane = load_u8(rdram, record + so::layer) & 1;
    const Line l{rdram,
                 record,
                 load_u32(rdram, record + so::style),
                 load_u32(rdram, record + so::glyphs),
                 plane,
                 load_u32(rdram, g::text_plane_masks + 4 * plane),
                 load_u32(rdram, g::text_plane_masks + 4 * (1 - plane))};

    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xE3000A01, 0);           // one-cycle mode
    emit(rdram, 0xE3000800, 0);           // N-primitive
    emit(rdram, 0xE3000F00, 0);           // LOD tile
    emit(rdram, 0xE3001001, 0x00008000);  // RGBA16 palette
    emit(rdram, 0xE3000D01, 0);           // detail clamp
    emit(rdram, 0xE3000C00, 0);           // no perspective
    emit(rdram, 0xE3001201, 0);           // point sampling
    emit(rdram, 0xE3001402, 0x00000C00);  // convert filter
    emit(rdram, 0xE2001E01, 0);           // no alpha compare

    scroll(l);
    fade_in(l);
    const uint32_t texture = compose(l);

    // The load reads 2048 bytes, 256 more than the 14 composed rows.
    emit(rdram, 0xFD500000, texture);
    emit(rdram, 0xF5500000, 0x07040100);
    emit(rdram, 0xE6000000, 0);
    emit(rdram, 0xF3000000, 0x073FF080);
    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xF5402000, 0x00040100);  // render tile: 4-bit, 16 words a line
    emit(rdram, 0xF2000000, 0x003FC03C);  // 256 x 16

    const int32_t k = call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? 2 : 1;
    for (uint32_t c = 0; c < colours; ++c) pass(l, c, k);

    // Counted down only after all the passes: reaching 0 between them would let a later pass start
    // the next delayed glyph in the same frame.
    const uint16_t delay = load_u16(rdram, record + so::delay);
    if (delay != 0) store_u16(rdram, record + so::delay, static_cast<uint16_t>(delay - 1));
    store_u8(rdram, record + so::frame_counter, static_cast<uint8_t>(load_u8(rdram, record + so::frame_counter) + 1));
}
