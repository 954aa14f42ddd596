// The text of a message: each word of a text run carries two 16-bit codes,
// the high half first. Characters go one after the other onto the current
// line of the current box (box b writes its lines into text slots 4b..4b+3,
// each glyph drawn into the line's texture plane as it is placed); control
// codes set glyph attributes, break lines, set a box up or restart it, and
// end the run with the result that picks the message task's next state.
#include "message_lines.h"
#include "velquora/engine/message_records.h"
#include "velquora/engine/text_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using namespace velquora::engine;
namespace ms = message_state;
namespace mp = message_params;
namespace mb = message_box;
namespace ge = glyph_entry;
namespace ts = text_slot;

constexpr uint32_t lines_per_box = 4;
constexpr uint16_t page_marker_code = 0xA2A7;
constexpr uint8_t page_marker_pulse = 16;
// Entry 32 is the place of the entry that ends a full line: a character
// there would write that entry into the next slot.
constexpr uint32_t characters_per_line = 32;
constexpr uint16_t fade_full = 256;

uint32_t state(uint32_t offset) { return ms::at(offset); }
uint16_t param(const uint8_t* rdram, uint32_t offset) { return load_u16(rdram, mp::at(offset)); }
uint8_t param_low_byte(const uint8_t* rdram, uint32_t offset) { return load_u8(rdram, mp::low_byte(offset)); }

uint32_t current_box_number(const uint8_t* rdram) { return param(rdram, mp::current_box); }
uint32_t current_box(const uint8_t* rdram) { return mb::address(current_box_number(rdram)); }

void reset_timing(uint8_t* rdram) {
    store_u16(rdram, state(ms::delay_sum), 0);
    store_u16(rdram, state(ms::fade_delay), 0);
}

// Whether the current line has room for another character.
bool line_has_room(const uint8_t* rdram) {
    const uint32_t line = load_u32(rdram, state(ms::line_pointer));
    const uint32_t glyph = load_u32(rdram, state(ms::glyph_pointer));
    return glyph < line + ts::entries + ge::size * characters_per_line;
}

// Steps 1 to 8 of placing a glyph at the glyph pointer: its entry filled and
// its image drawn into the line's plane at the pen. `event` is the entry's
// event byte, `pulse` its pulse period.
void place_glyph_entry(uint8_t* rdram, zephr_context* ctx, uint32_t glyph, uint16_t code, uint8_t event, uint8_t pulse) {
    const uint8_t font = param_low_byte(rdram, mp::font);
    store_u8(rdram, glyph + ge::font, font);
    store_u8(rdram, glyph + ge::event, event);
    store_u8(rdram, glyph + ge::colour, load_u8(rdram, state(ms::run_colour)));
    store_u8(rdram, glyph + ge::advance, static_cast<uint8_t>(call_guest(rdram, ctx, s6::glyph_advance, uint32_t{font}, uint32_t{code})));
    store_u8(rdram, glyph + ge::delay, param_low_byte(rdram, mp::appearance_delay));
    store_u8(rdram, glyph + ge::alpha, param(rdram, mp::fade_step) == 0 ? 0xFF : 0);
    store_u8(rdram, glyph + ge::pulse, pulse);
    const uint32_t index = static_cast<uint16_t>(call_guest(rdram, ctx, s6::glyph_index, uint32_t{font}, uint32_t{code}));
    call_guest(rdram, ctx, s6::draw_glyph, uint32_t{load_u8(rdram, state(ms::line_slot))},
               static_cast<int32_t>(load_s16(rdram, state(ms::pen_x))), uint32_t{font}, index);
}

// The style block's line gap and scroll speed, as a new line takes them.
void refresh_line_style(uint8_t* rdram, uint32_t style) {
    store_u8(rdram, style + 1, param_low_byte(rdram, mp::line_gap));
    store_u16(rdram, style + 4, param(rdram, mp::scroll_speed));
}

void line_break(uint8_t* rdram, zephr_context* ctx) {
    copy_guest_bytes(rdram, load_u32(rdram, state(ms::glyph_pointer)), g::line_break_entry, ge::size);
    advance_box_line(rdram, g::message_line_heights);
    call_guest(rdram, ctx, s6::begin_box_line, uint32_t{load_u8(rdram, state(ms::line_slot))});
}

void box_restart(uint8_t* rdram) {
    reset_timing(rdram);
    const uint32_t b = current_box_number(rdram);
    const uint32_t box = mb::address(b);
    store_u8(rdram, state(ms::line_slot), static_cast<uint8_t>(lines_per_box * b));
    store_u8(rdram, box + mb::current_line, 0);
    store_s16(rdram, box + mb::line_x, load_s16(rdram, box + mb::text_x));
    store_s16(rdram, box + mb::line_y, load_s16(rdram, box + mb::text_y));
}

void box_setup(uint8_t* rdram) {
    const uint32_t b = current_box_number(rdram);
    const uint32_t box = mb::address(b);
    store_u8(rdram, state(ms::line_slot), static_cast<uint8_t>(lines_per_box * b));
    store_u16(rdram, box + mb::frame_x, param(rdram, mp::frame_x));
    store_u16(rdram, box + mb::frame_y, param(rdram, mp::frame_y));
    store_u16(rdram, box + mb::text_x, param(rdram, mp::text_x));
    store_u16(rdram, box + mb::text_y, param(rdram, mp::text_y));
    store_u8(rdram, box + mb::lines, param_low_byte(rdram, mp::lines));
    store_u8(rdram, box + mb::current_line, 0);
    store_s16(rdram, box + mb::line_x, load_s16(rdram, box + mb::text_x));
    store_s16(rdram, box + mb::line_y, load_s16(rdram, box + mb::text_y));
    reset_timing(rdram);
}

// One code of a text word; answers the run's result (0 goes on).
int32_t run_code(uint8_t* rdram, zephr_context* ctx, uint16_t c) {
    const uint8_t n = c & 0xF;
    switch (c & 0xFF00) {
        case 0xF000: return 0;
        case 0xF100: store_u8(rdram, state(ms::run_colour), n); return 0;
        case 0xF200: store_u8(rdram, state(ms::pulse_period), (c & 1) != 0 ? param_low_byte(rdram, mp::pulse_value) : 0); return 0;
        case 0xF300: line_break(rdram, ctx); return 0;
        // The value sits in bits 0-3, which the slot drawing clears without posting.
        case 0xF400: store_u8(rdram, state(ms::event_value), n); return 0;
        case 0xF800: box_restart(rdram); return 1;
        case 0xF900: reset_timing(rdram); return 2;
        case 0xFA00:
            call_guest(rdram, ctx, s6::put_page_marker);
            reset_timing(rdram);
            return 3;
        case 0xFB00: reset_timing(rdram); return 4;
        case 0xFC00: box_setup(rdram); return 5;
        case 0xFD00: reset_timing(rdram); return 6;
        case 0xFE00: reset_timing(rdram); return 7;
        case 0xFF00: return 8;
        default:  // characters: below 0xF000, and 0xF5nn..0xF7nn
            call_guest(rdram, ctx, s6::put_message_char, uint32_t{c});
            return 0;
    }
}

}  // namespace

// run_text_word(word) -> the result of its first code that gives one, else 0
ZEPHR_FUNC void func_8001800C_018C0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t word = arg_u32(ctx, 0);
    int32_t result = run_code(rdram, ctx, static_cast<uint16_t>(word >> 16));
    if (result == 0) result = run_code(rdram, ctx, static_cast<uint16_t>(word));
    return_s32(ctx, result);
}

// begin_box_line(slot): a new line of the current box in the slot
ZEPHR_FUNC void func_80018C9C_01989C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = call_guest(rdram, ctx, s6::text_slot_address, arg_u32(ctx, 0) & 0xFF);
    if (missing(slot)) return;  // no slot past the 28th
    store_u32(rdram, state(ms::line_pointer), slot);
    store_u32(rdram, state(ms::style_pointer), slot + ts::style);
    store_u32(rdram, state(ms::glyph_pointer), slot + ts::entries);
    store_u8(rdram, slot + ts::changed, 1);
    store_u8(rdram, slot + ts::visible, 1);
    const uint32_t box = current_box(rdram);
    store_s16(rdram, slot + ts::x, load_s16(rdram, box + mb::line_x));
    store_s16(rdram, slot + ts::y, load_s16(rdram, box + mb::line_y));
    store_u16(rdram, slot + ts::line_value, load_u16(rdram, state(ms::delay_sum)));
    copy_guest_bytes(rdram, slot + ts::entries, g::box_line_entry, ge::size);
    copy_guest_bytes(rdram, slot + ts::style, g::box_line_style, ts::style_size);
    refresh_line_style(rdram, slot + ts::style);
    store_s16(rdram, state(ms::pen_x), 0);
    store_u8(rdram, state(ms::run_colour), 0);
    store_u8(rdram, state(ms::pulse_period), 0);
    store_u8(rdram, state(ms::event_value), 0);
    const uint16_t fade_step = param(rdram, mp::fade_step);
    if (fade_step != 0) {
        const uint16_t fade_delay = load_u16(rdram, state(ms::fade_delay));
        store_u16(rdram, slot + ts::style + text_style::line_time, fade_delay);
        store_u16(rdram, slot + ts::style + text_style::fade_speed, fade_step);
        store_u16(rdram, state(ms::fade_delay), static_cast<uint16_t>(fade_delay + fade_full / fade_step));
    }
}

// put_message_char(code): one character at the pen of the current line
ZEPHR_FUNC void func_80018E9C_019A9C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t code = static_cast<uint16_t>(arg_u32(ctx, 0));
    if (!line_has_room(rdram)) return;
    const uint32_t glyph = load_u32(rdram, state(ms::glyph_pointer));
    const uint8_t offset = static_cast<uint8_t>(
        call_guest(rdram, ctx, s6::latin_letter_offset, uint32_t{code}, uint32_t{param(rdram, mp::appearance_delay)}));
    place_glyph_entry(rdram, ctx, glyph, code, static_cast<uint8_t>(load_u8(rdram, state(ms::event_value)) + offset),
                      load_u8(rdram, state(ms::pulse_period)));
    store_s16(rdram, state(ms::pen_x), static_cast<int16_t>(load_s16(rdram, state(ms::pen_x)) + load_u8(rdram, glyph + ge::advance)));
    store_u16(rdram, state(ms::delay_sum), static_cast<uint16_t>(load_u16(rdram, state(ms::delay_sum)) + load_u8(rdram, glyph + ge::delay)));
    store_u32(rdram, state(ms::glyph_pointer), glyph + ge::size);
    copy_guest_bytes(rdram, glyph + ge::size, g::message_char_follow_entry, ge::size);
    refresh_line_style(rdram, load_u32(rdram, state(ms::style_pointer)));
}

// put_page_marker(): the marker glyph at the pen, which the next character overwrites
ZEPHR_FUNC void func_80019038_019C38(uint8_t* rdram, zephr_context* ctx) {
    if (!line_has_room(rdram)) return;
    const uint32_t glyph = load_u32(rdram, state(ms::glyph_pointer));
    place_glyph_entry(rdram, ctx, glyph, page_marker_code, load_u8(rdram, state(ms::event_value)), page_marker_pulse);
    copy_guest_bytes(rdram, glyph + ge::size, g::page_marker_follow_entry, ge::size);
}

// latin_letter_offset(code, enable) -> the letter's table byte for a full-width Latin letter, else 0
ZEPHR_FUNC void func_80019158_019D58(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t code = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint16_t enable = static_cast<uint16_t>(arg_u32(ctx, 1));
    uint8_t offset = 0;
    if (enable != 0) {
        if (code >= 0xA3C1 && code <= 0xA3DA) offset = load_u8(rdram, g::latin_letter_offsets + (code - 0xA3C1));
        else if (code >= 0xA3E1 && code <= 0xA3FA) offset = load_u8(rdram, g::latin_letter_offsets + (code - 0xA3E1));
    }
    return_s32(ctx, offset);
}
