// The tab window on screen: the arrow cross and its four labels in tab
// mode; in list mode a page of four technique names with their C codes as
// button icons, the modifier mark of codes typed with Z or R, the page
// arrows and a separator; the cursor object's colours; and the opening of an
// action list.
#include "tab_window.h"

using namespace velquora::section20::tabs;

namespace {

constexpr uint32_t icon_bank = 523, arrow_bank = 521, arrow_entry = 6;
constexpr uint32_t line_y = 80, line_pitch = 20, name_x = 63, icon_y = 81, first_icon_x = 225, second_icon_x = 242;
constexpr uint32_t mark_x = 209, mark_slot = 4, list_lines = 4;
constexpr int32_t dim_by = 150;
constexpr uint32_t technique_action = 10;

uint32_t task_arg(const zephr_context* ctx) { return arg_u32(ctx, 0); }
uint32_t label_word(const uint8_t* rdram, uint32_t i) { return win_u32(rdram, win::labels + 4 * i); }
void set_label(uint8_t* rdram, uint32_t i, uint32_t datum) { set_win_u32(rdram, win::labels + 4 * i, section20_data(datum)); }
void arrow_colours(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    call(rdram, ctx, s11::set_indexed_object_colors, t, 26u, 3u);
}
uint32_t cursor_object(const uint8_t* rdram) { return win_u32(rdram, win::cursor_object); }

void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format, uint32_t a, uint32_t b,
           uint32_t c) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, slot, static_cast<uint32_t>(x), static_cast<uint32_t>(y), format, a, b, c);
}

// The tab-1/3/4 test that dims label i.
bool label_dimmed(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t i) {
    switch (win_u8(rdram, win::tab)) {
    case 1: return call20(rdram, ctx, s20::tab1_choice_affordable_address, t, i) == 0;
    case 3: return call20(rdram, ctx, s20::composed_action_ready_address, t, i) == 0;
    case 4: return call20(rdram, ctx, s20::tab4_choice_available_address, t, i) == 0;
    default: return false;
    }
}

}  // namespace

// spawn_tab_arrows(task): the four arrows of the cross around the label anchor.
ZEPHR_FUNC void func_8023A5D4_5EB434(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = task_arg(ctx);
    const int32_t x = win_s16(rdram, win::anchor_x), y = win_s16(rdram, win::anchor_y);
    struct Arrow { uint32_t entry; int32_t dx, dy; };
    static constexpr Arrow arrows[4] = {{0, -8, -18}, {2, 2, -8}, {1, -8, 2}, {3, -18, -8}};
    uint32_t first = 0;
    for (const Arrow& a : arrows) {
        const uint32_t made = spawn_bank_object_of(rdram, ctx, t, {6, x + a.dx, y + a.dy, 16, 16, 0, 0, 255, icon_bank, a.entry});
        if (first == 0) first = made;
    }
    set_win_u32(rdram, win::chain, first);
}

// spawn_code_icons(task): each shown line's code as two C-button icons, hidden for a disabled entry.
ZEPHR_FUNC void func_8023A790_5EB5F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = task_arg(ctx);
    const uint32_t icons = section20_data(g::code_icon_entries);
    uint32_t first = 0;
    for (uint32_t l = 0; l < page_lines(rdram); ++l) {
        const uint32_t e = page_first(rdram) + l;
        const uint32_t code = entry_code(rdram, e);
        const int32_t y = static_cast<int32_t>(icon_y + line_pitch * l);
        const uint32_t tens = load_u8(rdram, icons + ((code / 10) & 3)), ones = load_u8(rdram, icons + code % 10);
        const uint32_t a = spawn_bank_object_of(rdram, ctx, t, {6, first_icon_x, y, 16, 16, 0, 0, 255, icon_bank, tens});
        const uint32_t b = spawn_bank_object_of(rdram, ctx, t, {6, second_icon_x, y, 16, 16, 0, 0, 255, icon_bank, ones});
        if (entry_flag(rdram, e) == 0) {
            set_visible(rdram, a, false);
            set_visible(rdram, b, false);
        }
        if (first == 0) first = a;
    }
    set_win_u32(rdram, win::chain, first);
}

// print_code_modifier_marks(brightness): the mark beside each enabled line whose code needs Z or R.
ZEPHR_FUNC void func_8023A9D8_5EB838(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t brightness = arg_u32(ctx, 0) & 0xFF;
    clear_text(rdram, ctx, 8);
    for (uint32_t l = 0; l < page_lines(rdram); ++l) {
        const uint32_t e = page_first(rdram) + l;
        if (entry_code(rdram, e) / 10 <= 3 || entry_flag(rdram, e) == 0) continue;
        print(rdram, ctx, mark_slot + l, mark_x, static_cast<int32_t>(line_y + line_pitch * l),
              section20_data(g::code_modifier_format), brightness, 4, section20_data(g::code_modifier_text));
    }
}

// spawn_list_separator(task): the thin line under the list.
ZEPHR_FUNC void func_8023AB40_5EB9A0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x38);
    const uint32_t scratch = static_cast<uint32_t>(frame.at(0x30));
    store_u8(rdram, scratch, 0);
    call_guest(rdram, ctx, s11::spawn_object_one_color, task_arg(ctx), scratch, 77u, 204u, 84u, 2u, 58u, 0u, 0u, 0u, 102u);
}

// spawn_page_arrows(task): the left and right page arrows.
ZEPHR_FUNC void func_8023AB94_5EB9F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = task_arg(ctx);
    const uint32_t left = spawn_bank_object_of(rdram, ctx, t, {230, 46, 112, 8, 8, 8, 0, 255, arrow_bank, arrow_entry});
    arrow_colours(rdram, ctx, t);
    spawn_bank_object_of(rdram, ctx, t, {102, 266, 112, 8, 8, 0, 0, 255, arrow_bank, arrow_entry});
    arrow_colours(rdram, ctx, t);
    set_win_u32(rdram, win::page_arrows, left);
}

// update_page_arrows(): both pulse; each shows while there is a page on its side.
ZEPHR_FUNC void func_8023AC94_5EBAF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t left = win_u32(rdram, win::page_arrows);
    if (missing(left)) return;
    const uint32_t right = load_u32(rdram, left + object_next);
    call(rdram, ctx, s11::blend_object_colors, left, 384u, 5u, 26u, 1u, 3u, 26u);
    if (!missing(right)) call(rdram, ctx, s11::blend_object_colors, right, 0u, 5u, 26u, 1u, 3u, 26u);
    set_visible(rdram, left, win_u8(rdram, win::tab) != 0);
    set_visible(rdram, right, win_u8(rdram, win::tab) != win_u8(rdram, win::last_page));
}

// pulse_tab_cursor(): the cursor object pulses between its palettes.
ZEPHR_FUNC void func_8023AD74_5EBBD4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t cursor = cursor_object(rdram);
    if (missing(cursor)) return;
    call(rdram, ctx, s11::blend_object_colors, cursor, 256u, 4u, uint32_t{win_u8(rdram, win::palette_b)},
         uint32_t{win_u8(rdram, win::palette_a)}, 0u, 0u);
}

// load_tab_labels(tab): the tab's four labels, tab 0's by the fight's state, tab 4's fifth.
ZEPHR_FUNC void func_8023AFD0_5EBE30(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t tab = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint32_t table = section20_data(g::tab_label_table) + 16u * tab;
    for (uint32_t i = 0; i < 4; ++i) set_win_u32(rdram, win::labels + 4 * i, load_u32(rdram, table + 4 * i));
    const uint32_t t = load_u32(rdram, section20_data(g::overlay20_main_task));
    if (tab == 0 && !missing(t)) {
        set_label(rdram, 2, query(rdram, ctx, s20::own_gauge_at_least_200_address, t) ? g::tab0_label_2_high : g::tab0_label_2_low);
        if (query(rdram, ctx, s20::other_stance_bits_set_address, t)) {
            set_label(rdram, 0, g::tab0_stance_label_0);
            set_label(rdram, 1, g::tab0_stance_label_1);
            set_label(rdram, 2, g::tab0_stance_label_2);
        }
        if (query(rdram, ctx, s20::game_state_byte_1a_set_address, 0)) {
            const int32_t f = call20(rdram, ctx, s20::compute_main_choice_flags_address, t);
            if ((f & 1) == 0)
                for (uint32_t i = 0; i < 3; ++i) set_label(rdram, i, g::tab0_unavailable_label);
            set_label(rdram, 3, (f & 2) != 0 ? g::tab0_label_3_left : g::tab0_label_3_none);
        }
    }
    if (tab == 4) set_label(rdram, 4, g::tab4_fifth_label);
}

// print_tab_labels(task, brightness): labels 0..3 around the anchor, refused ones dimmed by 150.
ZEPHR_FUNC void func_8023B148_5EBFA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = task_arg(ctx);
    const int32_t b = static_cast<uint8_t>(arg_u32(ctx, 1));
    const int32_t dim = b - dim_by < 0 ? 0 : b - dim_by;
    for (uint32_t i = 0; i < 4; ++i) {
        const int32_t colour = label_dimmed(rdram, ctx, t, i) ? dim : b;
        const int32_t x = win_s16(rdram, win::anchor_x) + static_cast<int8_t>(load_u8(rdram, section20_data(g::tab_label_x_offsets) + i)) + 1000;
        const int32_t y = win_s16(rdram, win::anchor_y) + static_cast<int8_t>(load_u8(rdram, section20_data(g::tab_label_y_offsets) + i));
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s6::print_text, i, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                   section20_data(g::tab_label_format), static_cast<uint32_t>(colour), label_word(rdram, i));
    }
}

// load_list_page_labels(): the page's technique names; lines past the last entry keep the default label.
ZEPHR_FUNC void func_8023B2E8_5EC148(uint8_t* rdram, zephr_context* ctx) {
    clear_text(rdram, ctx, 4);
    for (uint32_t l = 0; l < list_lines; ++l) set_label(rdram, l, g::empty_list_label);
    const uint32_t list = win_u32(rdram, win::list), count = win_u8(rdram, win::count);
    for (uint32_t l = 0; l < page_lines(rdram); ++l) {
        const uint32_t e = page_first(rdram) + l;
        if (e >= count) break;
        const uint32_t chosen = load_u32(rdram, list + 4 + 8 * e + 4);
        const uint32_t named = missing(chosen) ? 0 : load_u32(rdram, chosen);
        set_win_u32(rdram, win::labels + 4 * l, missing(named) ? 0 : load_u32(rdram, named));
    }
}

// print_list_page(brightness): the four lines, disabled entries in colour 3.
ZEPHR_FUNC void func_8023B3CC_5EC22C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t brightness = arg_u32(ctx, 0) & 0xFF;
    for (uint32_t l = 0; l < list_lines; ++l) {
        const bool enabled = entry_flag(rdram, page_first(rdram) + l) != 0;
        print(rdram, ctx, l, name_x, static_cast<int32_t>(line_y + line_pitch * l),
              section20_data(enabled ? g::list_line_format : g::list_line_format_disabled), enabled ? brightness : 3u, 0,
              label_word(rdram, l));
    }
}

// steady_tab_cursor(): the cursor object in palette A.
ZEPHR_FUNC void func_8023B5D4_5EC434(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t cursor = cursor_object(rdram);
    if (!missing(cursor))
        call(rdram, ctx, s11::set_object_colors_from_palette, cursor, uint32_t{win_u8(rdram, win::palette_a)}, 1u);
}

// open_action_list(task, list): the record filled from the list and its first page drawn.
ZEPHR_FUNC void func_8023B608_5EC468(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = task_arg(ctx), list = arg_u32(ctx, 1);
    set_win_u8(rdram, win::first_digit, no_digit);
    set_win_u8(rdram, win::second_digit, no_digit);
    set_win_u32(rdram, win::list, list);
    set_win_u8(rdram, win::tab, 0);
    const uint32_t c = load_u8(rdram, list);
    set_win_u8(rdram, win::count, static_cast<int32_t>(c));
    set_win_u8(rdram, win::last_page, c == 0 ? 0 : static_cast<int32_t>((c - 1) / entries_per_page));
    // Entries past the record's 25 get no flag and no code.
    for (uint32_t i = 0; i < c && i < win::entries; ++i) {
        set_win_u8(rdram, win::flags + i, load_u8(rdram, list + 4 + 8 * i));
        const uint32_t action = static_cast<uint32_t>(call20(rdram, ctx, s20::select_list_entry_action_address, t, i));
        set_win_u8(rdram, win::codes + i, call20(rdram, ctx, s23::scene23_entry_class_address, action & 0xFF));
    }
    call20(rdram, ctx, s20::spawn_list_separator_address, t);
    call20(rdram, ctx, s20::spawn_page_arrows_address, t);
    call20(rdram, ctx, s20::update_page_arrows_address);
    call20(rdram, ctx, s20::load_list_page_labels_address);
    call20(rdram, ctx, s20::spawn_code_icons_address, t);
}
