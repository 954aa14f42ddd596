// A pak panel: a status text or two rows of a pak's save listing, each row a
// text window with three lines describing one SaveEntry; and the scroll that
// moves the rows by 8 pixels a frame for five frames, with window 5 carrying
// the row that enters or leaves, every row clipped to the panel's band.
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/pak_screen_records.h"
#include "velquora/section_011/save_file_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ps = velquora::section11::pak_screens;
namespace texts = ps::texts;
namespace panel = ps::panel;
namespace scroll = ps::scroll;
namespace row = ps::entry_row;
namespace entry = velquora::section11::save_file::save_entry;

constexpr uint32_t frame_size = 0x68;
constexpr uint32_t panel_copy = 0x40;  // the two panel records, copied above the outgoing arguments

// The panel record of (panel & 1), read from the stack copy of the table as the game reads it.
uint32_t panel_record(uint8_t* rdram, const GuestFrame& frame, uint32_t table, uint32_t number) {
    const uint32_t copy = static_cast<uint32_t>(frame.at(panel_copy));
    copy_guest_bytes(rdram, copy, table, 2 * panel::size);
    return copy + panel::size * (number & 1);
}

// draw_save_entry with the fields of the entry record at `at`.
void draw_entry(uint8_t* rdram, zephr_context* ctx, uint32_t window, int32_t x, int32_t y, uint32_t at) {
    call_guest(rdram, ctx, s11::draw_save_entry, window, x, y, uint32_t{load_u8(rdram, at + entry::used)},
               uint32_t{load_u8(rdram, at + entry::area_code)}, uint32_t{load_u8(rdram, at + entry::area_byte)},
               uint32_t{load_u16(rdram, at + entry::play_clock)}, uint32_t{load_u8(rdram, at + entry::placement)},
               uint32_t{load_u8(rdram, at + entry::difficulty)});
}

void clip(uint8_t* rdram, zephr_context* ctx, uint32_t window, int32_t x, int32_t y) {
    call_guest(rdram, ctx, s11::clip_entry_lines, window, x, y, scroll::clip_top, scroll::clip_bottom);
}

void blank_window(uint8_t* rdram, zephr_context* ctx, uint32_t window, uint32_t spec) {
    call_guest(rdram, ctx, s6::set_text_window, window, spec, 0, 0, 0, 0, 0);
}

// The three rows of a scroll kind: their windows, and whether the kind scrolls down.
struct ScrollKind {
    uint32_t windows[3];
    bool down;
};
constexpr ScrollKind kinds[4] = {{{5, 1, 2}, true}, {{1, 2, 5}, false}, {{5, 3, 4}, true}, {{3, 4, 5}, false}};

struct Position {
    int32_t x, y;
};
Position position(const uint8_t* rdram, uint32_t table, uint32_t kind, uint32_t i) {
    const uint32_t at = table + ps::tables::scroll_kind_stride * kind + 4 * i;
    return {load_s16(rdram, at), load_s16(rdram, at + 2)};
}

// A scroll's start: the three rows drawn at their start positions, the one that enters clipped.
void start_scroll(uint8_t* rdram, zephr_context* ctx, uint32_t kind, uint32_t e) {
    store_s16(rdram, scroll::offset, scroll::start_offset);
    const ScrollKind& k = kinds[kind];
    GuestFrame frame(ctx, frame_size);
    Position p[3];
    for (uint32_t i = 0; i < 3; ++i) p[i] = position(rdram, ps::tables::scroll_starts, kind, i);
    if (k.down) {
        draw_entry(rdram, ctx, k.windows[0], p[0].x, p[0].y, e - 16);
        draw_entry(rdram, ctx, k.windows[1], p[1].x, p[1].y, e - 8);
        draw_entry(rdram, ctx, k.windows[2], p[2].x, p[2].y, e);
        clip(rdram, ctx, k.windows[2], p[2].x, p[2].y);
    } else {
        draw_entry(rdram, ctx, k.windows[0], p[0].x, p[0].y, e);
        clip(rdram, ctx, k.windows[0], p[0].x, p[0].y);
        draw_entry(rdram, ctx, k.windows[1], p[1].x, p[1].y, e + 8);
        draw_entry(rdram, ctx, k.windows[2], p[2].x, p[2].y, e + 16);
    }
}

// One frame of a scroll: 8 pixels further, every row clipped; past 45 the entering window is cleared and it ends.
void step_scroll(uint8_t* rdram, zephr_context* ctx, uint32_t kind) {
    const int16_t offset = static_cast<int16_t>(load_s16(rdram, scroll::offset) + scroll::step);
    store_s16(rdram, scroll::offset, offset);
    const ScrollKind& k = kinds[kind];
    GuestFrame frame(ctx, frame_size);
    for (uint32_t i = 0; i < 3; ++i) {
        const Position p = position(rdram, ps::tables::scroll_steps, kind, i);
        clip(rdram, ctx, k.windows[i], p.x, k.down ? p.y - offset : p.y + offset);
    }
    if (offset <= scroll::last_offset) return return_s32(ctx, 0);
    call_guest(rdram, ctx, s11::clear_scroll_window, uint32_t{scroll::entering_window});
    return_s32(ctx, 1);
}

// One line of an entry row: print_text(slot, x, y, format) and, for a placed line, the words 0, values... from sp + 0x10.
struct Line {
    uint32_t slot;
    uint8_t* rdram;
    zephr_context* ctx;
    void blank(uint32_t format) const { call_guest(rdram, ctx, s6::print_text, slot, 0, 0, format); }
    template <typename... Values>
    void at(int32_t x, int32_t y, uint32_t format, Values... values) const {
        call_guest(rdram, ctx, s6::print_text, slot, x, y, format, 0u, values...);
    }
};

}  // namespace

// draw_pak_listing(panel, status, entries): the panel cleared, then its two rows (status 0) or its status text.
ZEPHR_FUNC void func_8014307C_52278C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t number = arg_u32(ctx, 0);
    const uint32_t status = arg_u32(ctx, 1) & 0xFF;
    const uint32_t entries = arg_u32(ctx, 2);
    GuestFrame frame(ctx, frame_size);
    const uint32_t r = panel_record(rdram, frame, ps::tables::listing_panels, number);
    const uint32_t base = load_u8(rdram, r + panel::first_slot);
    const uint32_t window_a = load_u8(rdram, r + panel::first_row_window);
    const uint32_t window_b = load_u8(rdram, r + panel::second_row_window);
    for (uint32_t i = 0; i < 3; ++i) {
        call_guest(rdram, ctx, s6::print_text, base + i, 0, 0, texts::panel_line_format);
        call_guest(rdram, ctx, s6::print_text, base + 4 + i, 0, 0, texts::panel_row_line_format);
    }
    blank_window(rdram, ctx, window_a, texts::panel_row_a_spec);
    blank_window(rdram, ctx, window_b, texts::panel_row_b_spec);

    if (status == 0) {
        const int32_t x = load_s16(rdram, r + panel::rows_x);
        draw_entry(rdram, ctx, window_a, x, row::first_row_y, entries);
        draw_entry(rdram, ctx, window_b, x, row::second_row_y, entries + entry::size);
        return;
    }
    uint32_t f = 0;
    switch (status) {
    case 1: f = texts::status_1_texts; break;
    case 3: f = texts::status_3_texts; break;
    case 4:
    case 5: f = texts::status_4_texts; break;
    case 7: f = texts::status_7_texts; break;
    case 9: f = texts::status_9_texts; break;
    case 14: f = texts::status_14_texts; break;
    case 15: f = texts::status_15_texts; break;
    case 253: f = texts::status_253_texts; break;
    default: return;  // 255 while nothing has been read, and the statuses without a text: the panel stays blank
    }
    // An x above 840 centres the line on x - 1000: the status line is centred on the panel.
    call_guest(rdram, ctx, s6::print_text, base, load_s16(rdram, r + panel::status_x) + 1000, 106, f, 4u);
    call_guest(rdram, ctx, s6::print_text, base + 1, 0, 0, f + 4);
    call_guest(rdram, ctx, s6::print_text, base + 2, 0, 0, f + 4);
    call_guest(rdram, ctx, s6::print_text, base + 5, 0, 0, f + 8);
    call_guest(rdram, ctx, s6::print_text, base + 6, 0, 0, f + 8);
    blank_window(rdram, ctx, window_a, f + 12);
    blank_window(rdram, ctx, window_b, f + 28);
}

// draw_listing_rows(panel, flag, entries): with flag 1, the panel's two rows from the entry at a2.
ZEPHR_FUNC void func_801439C0_5230D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t number = arg_u32(ctx, 0);
    const uint32_t flag = arg_u32(ctx, 1) & 0xFF;
    const uint32_t entries = arg_u32(ctx, 2);
    GuestFrame frame(ctx, frame_size);
    const uint32_t r = panel_record(rdram, frame, ps::tables::row_panels, number);
    if (flag != 1) return;
    const int32_t x = load_s16(rdram, r + panel::rows_x);
    draw_entry(rdram, ctx, load_u8(rdram, r + panel::first_row_window), x, row::first_row_y, entries);
    draw_entry(rdram, ctx, load_u8(rdram, r + panel::second_row_window), x, row::second_row_y, entries + entry::size);
}

// start_listing_scroll(panel, direction, entry): kind 2 x panel + direction, started by its own starter.
ZEPHR_FUNC void func_80143AC4_5231D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t kind = (2 * arg_u32(ctx, 0) + arg_u32(ctx, 1)) & 0xFF;
    const uint32_t e = arg_u32(ctx, 2);
    store_u8(rdram, scroll::kind, static_cast<uint8_t>(kind));
    zephr_func_t* const starters[4] = {s11::start_scroll_down_0, s11::start_scroll_up_0, s11::start_scroll_down_1,
                                       s11::start_scroll_up_1};
    if (kind >= 4) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, starters[kind], e);
}

// step_listing_scroll() -> 1 when the scroll of the stored kind has ended, else 0
ZEPHR_FUNC void func_80143B5C_52326C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t kind = load_u8(rdram, scroll::kind);
    zephr_func_t* const steps[4] = {s11::step_scroll_down_0, s11::step_scroll_up_0, s11::step_scroll_down_1,
                                    s11::step_scroll_up_1};
    if (kind >= 4) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, steps[kind]) != 0 ? 1 : 0);
}

// start_scroll_down_0(entry)
ZEPHR_FUNC void func_80143C08_523318(uint8_t* rdram, zephr_context* ctx) { start_scroll(rdram, ctx, 0, arg_u32(ctx, 0)); }
// step_scroll_down_0() -> 1 at the end
ZEPHR_FUNC void func_80143D38_523448(uint8_t* rdram, zephr_context* ctx) { step_scroll(rdram, ctx, 0); }
// start_scroll_up_0(entry)
ZEPHR_FUNC void func_80143E38_523548(uint8_t* rdram, zephr_context* ctx) { start_scroll(rdram, ctx, 1, arg_u32(ctx, 0)); }
// step_scroll_up_0() -> 1 at the end
ZEPHR_FUNC void func_80143F5C_52366C(uint8_t* rdram, zephr_context* ctx) { step_scroll(rdram, ctx, 1); }
// start_scroll_down_1(entry)
ZEPHR_FUNC void func_8014405C_52376C(uint8_t* rdram, zephr_context* ctx) { start_scroll(rdram, ctx, 2, arg_u32(ctx, 0)); }
// step_scroll_down_1() -> 1 at the end
ZEPHR_FUNC void func_8014418C_52389C(uint8_t* rdram, zephr_context* ctx) { step_scroll(rdram, ctx, 2); }
// start_scroll_up_1(entry)
ZEPHR_FUNC void func_8014428C_52399C(uint8_t* rdram, zephr_context* ctx) { start_scroll(rdram, ctx, 3, arg_u32(ctx, 0)); }
// step_scroll_up_1() -> 1 at the end
ZEPHR_FUNC void func_801443B0_523AC0(uint8_t* rdram, zephr_context* ctx) { step_scroll(rdram, ctx, 3); }

// clear_scroll_window(window): the window and its four text slots blanked.
ZEPHR_FUNC void func_801444B0_523BC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t window = arg_u32(ctx, 0) & 0xFF;
    GuestFrame frame(ctx, frame_size);
    blank_window(rdram, ctx, window, texts::scroll_window_clear_spec);
    for (uint32_t k = 0; k < 4; ++k)
        call_guest(rdram, ctx, s6::print_text, 4 * window + k, 0, 0,
                   texts::scroll_line_clears + texts::scroll_line_clear_stride * k);
}

// draw_save_entry(window, x, y, used, byte +2, byte +3, u16 +4, byte +6, byte +7): the row window and its three lines.
ZEPHR_FUNC void func_8014456C_523C7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w = arg_u32(ctx, 0) & 0xFF;
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 1));
    const int32_t y = static_cast<int16_t>(arg_u32(ctx, 2));
    const uint32_t used = arg_u32(ctx, 3) & 0xFF;
    const uint32_t b2 = arg_word(rdram, ctx, 4) & 0xFF;
    const uint32_t b3 = arg_word(rdram, ctx, 5) & 0xFF;
    const uint32_t h4 = arg_word(rdram, ctx, 6) & 0xFFFF;
    const uint32_t b6 = arg_word(rdram, ctx, 7) & 0xFF;
    const uint32_t b7 = arg_word(rdram, ctx, 8) & 0xFF;
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::set_text_window, w, texts::entry_window_spec, x, y, row::width, row::height, 1, 0, 0, 0,
               128, 128, 128, 128, 128);
    const Line line0{4 * w, rdram, ctx}, line1{4 * w + 1, rdram, ctx}, line2{4 * w + 2, rdram, ctx};
    switch (used) {
    case 0:
        line0.blank(texts::empty_line_0);
        line1.at(x + 4, y + 10, texts::empty_line_1);
        line2.blank(texts::empty_line_2);
        break;
    case 1:
        // The two name tables are read where the game keeps them (the game reads its stack copies of the same bytes).
        if (b2 == 255) line0.at(x + 4, y - 2, texts::used_line_0_outside);
        else
            line0.at(x + 4, y - 2, texts::used_line_0, uint32_t{load_u8(rdram, ps::tables::entry_table_1 + b6)},
                     uint32_t{load_u8(rdram, ps::tables::entry_table_2 + b6)});
        if (b7 <= 2) line1.at(x + 4, y + 10, texts::used_line_1_formats + texts::used_line_1_stride * b7, b3);
        line2.at(x + 4, y + 22, texts::used_line_2, h4 >> 6, h4 & 0x3F);
        break;
    case 2:
        line0.blank(texts::kind_2_line_0);
        line1.at(x + 4, y + 10, texts::kind_2_line_1);
        line2.blank(texts::kind_2_line_2);
        break;
    case 3:
        line0.at(x + 1, y + 4, texts::kind_3_line_0);
        line1.at(x + 1, y + 16, texts::kind_3_line_1);
        line2.blank(texts::kind_3_line_2);
        break;
    case 4:
        line0.at(x + 1, y + 4, texts::kind_4_line_0);
        line1.at(x + 1, y + 16, texts::kind_4_line_1);
        line2.blank(texts::kind_4_line_2);
        break;
    default: break;  // 5 and above: only the window
    }
}

// clip_entry_lines(window, x, y, top, bottom): the row window and its three lines cut to the band [top, bottom).
ZEPHR_FUNC void func_80144A4C_52415C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w = arg_u32(ctx, 0) & 0xFF;
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 1));
    const int32_t y = static_cast<int16_t>(arg_u32(ctx, 2));
    const int32_t top = static_cast<int16_t>(arg_u32(ctx, 3));
    const int32_t bottom = static_cast<int16_t>(arg_word(rdram, ctx, 4));
    GuestFrame frame(ctx, frame_size);
    int32_t t = y, h = row::height;
    if (y < top) {
        h = y - top + row::height;
        t = top;
    }
    if (bottom < t + h) h = bottom - t;
    if (h <= 0) {
        h = 0;
        t = 0;
    }
    call_guest(rdram, ctx, s6::set_text_window, w, texts::clip_window_spec, x, t, h);
    for (uint32_t k = 0; k < 3; ++k) {
        const int32_t yk = y - 2 + row::line_spacing * static_cast<int32_t>(k);
        int32_t c = 0;
        if (yk < top) c = yk - top;
        if (bottom - 1 < yk + row::line_spacing) c = yk + 13 - bottom;  // the second test wins
        call_guest(rdram, ctx, s6::set_text_position, 4 * w + k, x + 4, yk, static_cast<uint32_t>(c & 0xFF));
    }
}
