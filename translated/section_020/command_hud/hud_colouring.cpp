// The command panels' colours and row labels: every state of a row, the
// cursor, an option that cannot be chosen and the side icons is shown by
// palette entries and visibility alone; list rows print their labels into
// the text slot of their index, 1000 to the right of the row centre.
#include "command_hud.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::section20::hud;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;

constexpr uint32_t object_next = 0x10, object_visible = 0x22;
constexpr uint32_t acting_side = 0x1030;  // game_state byte: the blend slot of the gauge's pulse
constexpr int32_t label_x_offset = 1000;
constexpr uint32_t label_size = 4, selected_label_number = 255, label_number = 130;
constexpr uint32_t pulse_step = 512, pulse_slot = 4;

struct Pair { uint32_t first, second; };
constexpr Pair selected{1, 3}, normal{2, 4}, disabled{2, 14}, drawn_selected{1, 7}, drawn_enabled{8, 9};
constexpr Pair unselected_run{13, 13}, icon_on{1, 3}, icon_off{15, 2};
constexpr uint32_t tag_selected = 1, tag_normal = 2;

void colour(uint8_t* rdram, zephr_context* ctx, uint32_t object, Pair p) {
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_object_colors_from_palette, object, p.first, p.second);
}
void colour1(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t c) {
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_object_color1_from_palette, object, c);
}
void blend(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t step, uint32_t slot, Pair a, Pair b) {
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::blend_object_colors, object, step, slot, a.first, a.second, b.first, b.second);
}
void set_visible(uint8_t* rdram, uint32_t object, bool shown) {
    if (!missing(object)) store_u8(rdram, object + object_visible, shown ? 1 : 0);
}
uint32_t next_object(const uint8_t* rdram, uint32_t object) { return missing(object) ? 0 : load_u32(rdram, object + object_next); }

uint32_t menu_row(int32_t i) { return section20_data(g::command_menu_items) + row::size * static_cast<uint32_t>(i); }

void colour_rows(uint8_t* rdram, zephr_context* ctx, uint32_t t, bool use_row_flags) {
    const int32_t cursor = task_s8(rdram, t, task::cursor);
    for (int32_t i = 0; i < task_s8(rdram, t, task::shown_rows); ++i) {
        const uint32_t tag = panel_object(rdram, g::shown_panel_tags, i);
        const uint32_t bar = panel_object(rdram, g::shown_panel_bars, i);
        const bool flagged = use_row_flags && load_u8(rdram, section20_data(g::hud_row_flags) + static_cast<uint32_t>(i)) != 0;
        colour1(rdram, ctx, tag, i == cursor ? tag_selected : tag_normal);
        colour(rdram, ctx, bar, i == cursor ? selected : flagged ? disabled : normal);
    }
}

void print_label(uint8_t* rdram, zephr_context* ctx, int32_t i, uint32_t format, uint32_t number) {
    const uint32_t entry = menu_row(i);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, static_cast<uint32_t>(i),
               static_cast<uint32_t>(load_s16(rdram, entry + row::x) + label_x_offset),
               static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, entry + row::y))), section20_data(format), number,
               label_size, load_u32(rdram, entry + row::label));
}

void colour_icons(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t pair) {
    const uint8_t flags = load_u8(rdram, t + task::choice_flags);
    colour(rdram, ctx, load_u32(rdram, pair + 4), (flags & 1) != 0 ? icon_on : icon_off);
    colour(rdram, ctx, load_u32(rdram, pair), (flags & 2) != 0 ? icon_on : icon_off);
}

}  // namespace

// colour_bar_selected(object): colours 1, 3.
ZEPHR_FUNC void func_80235AD4_5E6934(uint8_t* rdram, zephr_context* ctx) { colour(rdram, ctx, arg_u32(ctx, 0), selected); }
// colour_bar_normal(object): colours 2, 4.
ZEPHR_FUNC void func_80235AF8_5E6958(uint8_t* rdram, zephr_context* ctx) { colour(rdram, ctx, arg_u32(ctx, 0), normal); }
// colour_bar_disabled(object): colours 2, 14.
ZEPHR_FUNC void func_80235B1C_5E697C(uint8_t* rdram, zephr_context* ctx) { colour(rdram, ctx, arg_u32(ctx, 0), disabled); }

// colour_panel_rows(task): the rows on show, the cursor's row selected.
ZEPHR_FUNC void func_80235B40_5E69A0(uint8_t* rdram, zephr_context* ctx) { colour_rows(rdram, ctx, arg_u32(ctx, 0), false); }

// colour_panel_rows_flagged(task): as colour_panel_rows, flagged rows drawn disabled unless selected.
ZEPHR_FUNC void func_80235C1C_5E6A7C(uint8_t* rdram, zephr_context* ctx) { colour_rows(rdram, ctx, arg_u32(ctx, 0), true); }

// draw_panel_rows(task): the selected row pulses while the blink test holds,
// enabled rows are lit, disabled rows dimmed; labels are printed on paged lists.
ZEPHR_FUNC void func_802358A0_5E6700(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int32_t cursor = task_s8(rdram, t, task::cursor);
    for (int32_t i = 0; i < task_s8(rdram, t, task::shown_rows); ++i) {
        const uint32_t bar = panel_object(rdram, g::shown_panel_bars, i);
        const uint32_t tag = panel_object(rdram, g::shown_panel_tags, i);
        const bool labels = task_s8(rdram, t, task::page) > 0;
        if (i == cursor) {
            colour1(rdram, ctx, tag, tag_selected);
            colour(rdram, ctx, bar, drawn_selected);
            int32_t blinking;
            {
                GuestFrame frame(ctx, 0x18);
                blinking = call_guest(rdram, ctx, velquora::section20::rules::overlay_function(s20::main_choice_blink_test_address), t);
            }
            if (blinking != 0)
                blend(rdram, ctx, bar, 0, load_u8(rdram, g::game_state + acting_side), {1, 27}, {7, 27});
            if (labels) print_label(rdram, ctx, i, g::row_label_format_selected, selected_label_number);
        } else if (load_u8(rdram, menu_row(i) + row::enabled) != 0) {
            colour1(rdram, ctx, tag, tag_normal);
            colour(rdram, ctx, bar, drawn_enabled);
            if (labels) print_label(rdram, ctx, i, g::row_label_format, label_number);
        } else {
            colour(rdram, ctx, bar, disabled);
        }
    }
}

// highlight_selected_rows(task, run): the cursor's object pulses, the others take colour 13.
ZEPHR_FUNC void func_8023466C_5E54CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), run = arg_u32(ctx, 1);
    const int32_t cursor = task_s8(rdram, t, task::cursor);
    for (int32_t i = 0; i < task_s8(rdram, t, task::new_rows); ++i) {
        const uint32_t object = load_u32(rdram, run + 4 * static_cast<uint32_t>(i));
        if (i == cursor)
            blend(rdram, ctx, object, pulse_step, pulse_slot, {11, 1}, {4, 3});
        else
            colour(rdram, ctx, object, unselected_run);
    }
}

// show_scroll_arrows(task, pair, mode): hidden while a slide runs; mode 255
// the right arrow only, 0 both, 1 both but the right one on the last page.
ZEPHR_FUNC void func_80234724_5E5584(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), pair = arg_u32(ctx, 1);
    const uint8_t mode = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint32_t left = load_u32(rdram, pair), right = load_u32(rdram, pair + 4);
    if (task_s8(rdram, t, task::slide) != 0) {
        set_visible(rdram, left, false);
        set_visible(rdram, right, false);
    } else if (mode == 255) {
        set_visible(rdram, left, false);
        set_visible(rdram, right, true);
    } else if (mode == 0) {
        set_visible(rdram, left, true);
        set_visible(rdram, right, true);
    } else if (mode == 1) {
        set_visible(rdram, left, true);
        set_visible(rdram, right, task_s8(rdram, t, task::page) != task_s8(rdram, t, task::page_count));
    }
    colour(rdram, ctx, left, icon_on);
    colour(rdram, ctx, right, icon_on);
}

// colour_side_icons(task, pair): each icon lit when its option is available.
ZEPHR_FUNC void func_80234828_5E5688(uint8_t* rdram, zephr_context* ctx) {
    colour_icons(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1));
}

// dim_main_choice_bars(task, left bar): an unavailable option's bar takes 8, 9.
ZEPHR_FUNC void func_80234D70_5E5BD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), left = arg_u32(ctx, 1);
    const uint8_t flags = load_u8(rdram, t + task::choice_flags);
    if ((flags & 1) == 0) colour(rdram, ctx, next_object(rdram, left), drawn_enabled);
    if ((flags & 2) == 0) colour(rdram, ctx, left, drawn_enabled);
}

// dim_main_choice_tags(task, left tag): an unavailable option's tag takes colour 2.
ZEPHR_FUNC void func_80234DD4_5E5C34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), left = arg_u32(ctx, 1);
    const uint8_t flags = load_u8(rdram, t + task::choice_flags);
    if ((flags & 1) == 0) colour1(rdram, ctx, next_object(rdram, left), tag_normal);
    if ((flags & 2) == 0) colour1(rdram, ctx, left, tag_normal);
}

// dim_disabled_rows(task, first bar): the bars of rows that cannot be chosen take 2, 14.
ZEPHR_FUNC void func_80234E30_5E5C90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    uint32_t bar = arg_u32(ctx, 1);
    for (int32_t i = 0; i < task_s8(rdram, t, task::new_rows) && !missing(bar); ++i) {
        if (load_u8(rdram, menu_row(i) + row::enabled) == 0) colour(rdram, ctx, bar, disabled);
        bar = next_object(rdram, bar);
    }
}
