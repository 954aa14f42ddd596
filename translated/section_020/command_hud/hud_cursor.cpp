// The list panels' cursor: up and down from the pad's auto-repeat bits, one
// row at a time or over the rows that cannot be chosen; a move plays the
// cursor sound and every call redraws the rows.
#include "command_hud.h"
#include "velquora/section_006.h"

using namespace velquora::section20::hud;

namespace {

namespace s6 = velquora::section_6;
namespace s20 = velquora::section_20;
using velquora::section20::rules::overlay_function;

constexpr uint32_t pad_repeat = 0x0C;
constexpr uint16_t button_up = 0x0800, button_down = 0x0400;
constexpr uint32_t cursor_sound = 768;

bool row_enabled(const uint8_t* rdram, int32_t i) {
    return load_u8(rdram, section20_data(g::command_menu_items) + row::size * static_cast<uint32_t>(i) + row::enabled) != 0;
}
int8_t cursor(const uint8_t* rdram, uint32_t t) { return task_s8(rdram, t, task::cursor); }
void set_cursor(uint8_t* rdram, uint32_t t, int32_t value) { store_u8(rdram, t + task::cursor, static_cast<uint8_t>(value)); }
int32_t shown_rows(const uint8_t* rdram, uint32_t t) { return task_s8(rdram, t, task::shown_rows); }
uint16_t repeat_bits(const uint8_t* rdram, uint32_t t) { return load_u16(rdram, load_u32(rdram, t + task::pad) + pad_repeat); }

void play_cursor_sound(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, cursor_sound);
}
void draw_rows(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, overlay_function(s20::draw_panel_rows_address), t);
}

void select_at_or_below(uint8_t* rdram, uint32_t t, int32_t from) {
    for (int32_t i = from; i >= 0; --i) {
        if (row_enabled(rdram, i)) return set_cursor(rdram, t, i);
    }
}
void select_at_or_above(uint8_t* rdram, uint32_t t, int32_t from) {
    for (int32_t i = from < 0 ? 0 : from; i < shown_rows(rdram, t); ++i) {
        if (row_enabled(rdram, i)) return set_cursor(rdram, t, i);
    }
}

}  // namespace

// step_cursor(task) -> 1 when up or down repeated; the cursor moves one row within the rows on show.
ZEPHR_FUNC void func_80235D48_5E6BA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t bits = repeat_bits(rdram, t);
    int32_t result = 0;
    if ((bits & button_up) != 0) {
        result = 1;
        if (cursor(rdram, t) > 0) {
            set_cursor(rdram, t, cursor(rdram, t) - 1);
            play_cursor_sound(rdram, ctx);
        }
    } else if ((bits & button_down) != 0) {
        result = 1;
        if (cursor(rdram, t) < shown_rows(rdram, t) - 1) {
            set_cursor(rdram, t, cursor(rdram, t) + 1);
            play_cursor_sound(rdram, ctx);
        }
    }
    draw_rows(rdram, ctx, t);
    return_s32(ctx, result);
}

// select_enabled_at_or_below(task, row): the highest enabled row at or below it.
ZEPHR_FUNC void func_80235E00_5E6C60(uint8_t* rdram, zephr_context* ctx) {
    select_at_or_below(rdram, arg_u32(ctx, 0), static_cast<int8_t>(arg_u32(ctx, 1)));
}

// select_enabled_at_or_above(task, row): the lowest enabled row from it to the last row on show.
ZEPHR_FUNC void func_80235E54_5E6CB4(uint8_t* rdram, zephr_context* ctx) {
    select_at_or_above(rdram, arg_u32(ctx, 0), static_cast<int8_t>(arg_u32(ctx, 1)));
}

// step_cursor_enabled(task) -> as step_cursor over the enabled rows; with
// none enabled the cursor is one past the last row.
ZEPHR_FUNC void func_80235EB4_5E6D14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!row_enabled(rdram, cursor(rdram, t))) {
        int32_t first = 0;
        while (first < shown_rows(rdram, t) && !row_enabled(rdram, first)) ++first;
        set_cursor(rdram, t, first);
    }
    const int8_t before = cursor(rdram, t);
    const uint16_t bits = repeat_bits(rdram, t);
    int32_t result = 0;
    if ((bits & button_up) != 0) {
        result = 1;
        if (before > 0) select_at_or_below(rdram, t, before - 1);
    } else if ((bits & button_down) != 0) {
        result = 1;
        if (before < shown_rows(rdram, t) - 1) select_at_or_above(rdram, t, before + 1);
    }
    if (cursor(rdram, t) != before) play_cursor_sound(rdram, ctx);
    draw_rows(rdram, ctx, t);
    return_s32(ctx, result);
}
