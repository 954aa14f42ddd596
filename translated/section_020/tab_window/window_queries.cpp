// The tab window's layout by side, its list look-ups (an entry's technique,
// the entry of a typed code, an entry's flag), the tests that dim labels or
// refuse a tab, and the tab navigation.
#include "tab_window.h"

using namespace velquora::section20::tabs;

namespace {

constexpr uint32_t own_composed_flags = 0xA8, composed_stride = 6;
constexpr uint32_t technique_action = 10;
constexpr uint8_t commit_tab = 5;

uint32_t task_arg(const zephr_context* ctx) { return arg_u32(ctx, 0); }
uint8_t byte_arg(const zephr_context* ctx, int i) { return static_cast<uint8_t>(arg_u32(ctx, i)); }

struct Layout { int16_t cursor_x, cursor_y, anchor_x, anchor_y; uint8_t palette_a, palette_b, entry; };
constexpr Layout right_side{261, 163, 186, 170, 13, 32, 1};
constexpr Layout left_side{26, 52, 126, 71, 3, 4, 0};
constexpr Layout left_side_1a{26, 52, 200, 195, 3, 4, 0};

}  // namespace

// init_tab_window_layout(): cursor and label places and colours by the acting side.
ZEPHR_FUNC void func_8023A2BC_5EB11C(uint8_t* rdram, zephr_context* ctx) {
    const Layout& l = side_byte(rdram) != 0 ? right_side
                      : query(rdram, ctx, s20::game_state_byte_1a_set_address, 0) ? left_side_1a
                                                                                    : left_side;
    const uint32_t w = window();
    store_u16(rdram, w + win::cursor_x, static_cast<uint16_t>(l.cursor_x));
    store_u16(rdram, w + win::cursor_y, static_cast<uint16_t>(l.cursor_y));
    store_u16(rdram, w + win::anchor_x, static_cast<uint16_t>(l.anchor_x));
    store_u16(rdram, w + win::anchor_y, static_cast<uint16_t>(l.anchor_y));
    store_u8(rdram, w + win::palette_a, l.palette_a);
    store_u8(rdram, w + win::palette_b, l.palette_b);
    store_u8(rdram, w + win::cursor_entry, l.entry);
    store_u8(rdram, w + win::first_digit, no_digit);
    store_u8(rdram, w + win::second_digit, no_digit);
}

// select_list_entry_action(task, i) -> the action of list entry i, whose technique the own record takes.
ZEPHR_FUNC void func_8023A398_5EB1F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = byte_arg(ctx, 1);
    const uint32_t chosen = load_u32(rdram, win_u32(rdram, win::list) + 4 + 8 * i + 4);
    store_u32(rdram, own_record(rdram, task_arg(ctx)) + rec_technique, chosen);
    return_u32(ctx, missing(chosen) ? 0 : load_u8(rdram, chosen + technique_action));
}

// find_entry_by_code(code) -> the first list entry with the code, else 255.
ZEPHR_FUNC void func_8023A3C4_5EB224(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t code = byte_arg(ctx, 0);
    const uint32_t count = win_u8(rdram, win::count);
    for (uint32_t i = 0; i < count && i < win::entries; ++i)
        if (entry_code(rdram, i) == code) return return_u32(ctx, i);
    return_u32(ctx, no_entry);
}

// tab1_choice_affordable(task, choice) -> 0 for choices 0 and 2; else whether the own record can pay the slot.
ZEPHR_FUNC void func_8023A424_5EB284(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t choice = byte_arg(ctx, 1);
    if (choice == 0 || choice == 2) return return_u32(ctx, 0);
    uint32_t slot = choice == 3 ? 3 : 2;
    if (win_u8(rdram, win::choices) == 1) slot += 2;
    const int32_t free = call20(rdram, ctx, s20::status_slot_not_triggered_address, own_record(rdram, task_arg(ctx)), slot);
    return_u32(ctx, free != 0 ? 1 : 0);
}

// tab4_choice_available(task, choice) -> whether level row (choice + 2) mod 5 may be chosen.
ZEPHR_FUNC void func_8023A4AC_5EB30C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t row = (byte_arg(ctx, 1) + 2u) % 5u;
    return_s32(ctx, call(rdram, ctx, s11::action_sequence_usable, own_record(rdram, task_arg(ctx)), row));
}

// list_entry_enabled(i) -> 1 when the entry's flag is set.
ZEPHR_FUNC void func_8023A4EC_5EB34C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, entry_flag(rdram, byte_arg(ctx, 0)) != 0 ? 1 : 0);
}

// composed_action_ready(task, d) -> 1 when the technique the tab choices and d compose is ready in the own record.
ZEPHR_FUNC void func_8023A51C_5EB37C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = task_arg(ctx);
    const uint32_t n = composed_index(rdram, ctx, byte_arg(ctx, 1));
    return_u32(ctx, load_u8(rdram, own_record(rdram, t) + own_composed_flags + composed_stride * n) == 1 ? 1 : 0);
}

// tab3_choice_ready(task) -> composed_action_ready with tab 3's choice.
ZEPHR_FUNC void func_8023A5A4_5EB404(uint8_t* rdram, zephr_context* ctx) {
    const int32_t ready = call20(rdram, ctx, s20::composed_action_ready_address, task_arg(ctx),
                                 uint32_t{win_u8(rdram, win::choices + 3)});
    return_u32(ctx, ready != 0 ? 1 : 0);
}

// next_tab_for_choice(k) -> the tab that label k leads to; 5 commits.
ZEPHR_FUNC void func_8023B4FC_5EC35C(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t k = byte_arg(ctx, 0);
    uint32_t next = 0;
    switch (win_u8(rdram, win::tab)) {
    case 0: next = k == 3 ? 4 : 1; break;
    case 1: next = 2; break;
    case 2: next = 3; break;
    case 3:
    case 4: next = commit_tab; break;
    default: break;  // no tab past 4: back to tab 0
    }
    return_u32(ctx, next);
}

// previous_tab() -> 0 from tab 4, else the tab before.
ZEPHR_FUNC void func_8023B550_5EC3B0(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t tab = win_u8(rdram, win::tab);
    return_u32(ctx, tab == 4 ? 0 : static_cast<uint8_t>(tab - 1));
}

// tab_label_present(k) -> 1 when label word k (1..5) names a non-empty string.
ZEPHR_FUNC void func_8023B57C_5EC3DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t text = win_u32(rdram, win::tab + 4 * byte_arg(ctx, 0));
    return_u32(ctx, !missing(text) && load_u8(rdram, text) != 0 ? 1 : 0);
}

// store_tab_choice(k): the current tab's choice is C button k - 1.
ZEPHR_FUNC void func_8023B5B4_5EC414(uint8_t* rdram, zephr_context* ctx) {
    set_win_u8(rdram, win::choices + win_u8(rdram, win::tab), byte_arg(ctx, 0) - 1);
}
