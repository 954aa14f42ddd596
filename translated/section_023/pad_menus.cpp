// The pad driver's two menu sequences: the command menu (classes 11 and 12),
// a cursor over a grid of 4 columns and 5 rows on one of two pages, tracked by
// counting its own presses; and the list menu, a tab, a page and a position in
// one of three action lists, read back from the action task's selection.
#include "scene23_access.h"

using namespace velquora::scene23;

namespace {

constexpr uint32_t menu_state = 0x80237250;  // section 20's menu handler
constexpr uint32_t menu_page = 0x802434C0;
constexpr uint32_t page2_confirm = 0x80243538;
constexpr uint32_t menu_cursor = 0x802436A4;
constexpr uint32_t list_tab = 0x80243920;
constexpr uint32_t list_cursor = 0x80243B4C;
constexpr uint32_t list_wait_tab = 0x80243C3C;
constexpr uint32_t list_enter = 0x80243CA4;
constexpr uint32_t list_select = 0x80243CF4;
constexpr uint32_t action_entries = 0x801842A0;  // 28-byte entries in section-11 data
constexpr uint32_t list_a = 0x8038CD70, list_b = 0x8038CE18, list_c = 0x8038CEC0;  // section-156 BSS

namespace at {  // action task fields
constexpr uint32_t state = 0x1C;
constexpr uint32_t page = 0xA1;
constexpr uint32_t selection = 0xA5;
}  // namespace at

uint32_t action_task(const uint8_t* rdram, uint32_t p) { return load_u32(rdram, p + pd::action_task); }
uint8_t selection(const uint8_t* rdram, uint32_t p) { return load_u8(rdram, action_task(rdram, p) + at::selection); }
bool in_menu(const uint8_t* rdram, uint32_t p) {
    return load_u32(rdram, action_task(rdram, p) + at::state) == velquora::relocated_address(20, s20::link_address, menu_state);
}
void menu_press(uint8_t* rdram, uint32_t p, uint16_t bits) { store_u16(rdram, pad_of(rdram, p) + vp::menu, bits); }
void press(uint8_t* rdram, uint32_t p, uint16_t bits) { store_u16(rdram, pad_of(rdram, p) + vp::pressed, bits); }
void reset_counter(uint8_t* rdram, uint32_t p, uint8_t value = 0) { store_u8(rdram, p + pd::counter, value); }
uint32_t list_of_156(uint32_t list) { return velquora::relocated_address(156, s156::link_address, list); }

}  // namespace

// scene23_pad_menu_open(task, objects): once the action task is in the menu, 20 frames, then left
ZEPHR_FUNC void func_80243454_5F40F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (in_menu(rdram, p)) pad_timed_press(rdram, ctx, p, 20, vp::menu, menu_left, menu_page);
}

// scene23_pad_menu_page(task, objects): actions below 20 on the first page (A), the others on the second (down)
ZEPHR_FUNC void func_802434C0_5F4160(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 20)) return;
    reset_counter(rdram, p);
    if (load_u16(rdram, p + pd::action) < 20) {
        press(rdram, p, button_a);
        set_handler(rdram, ctx, p, menu_cursor);
    } else {
        menu_press(rdram, p, menu_down);
        set_handler(rdram, ctx, p, page2_confirm);
    }
}

// scene23_pad_menu_page2_confirm(task, objects): 20 frames, then A
ZEPHR_FUNC void func_80243538_5F41D8(uint8_t* rdram, zephr_context* ctx) {
    pad_timed_press(rdram, ctx, arg_u32(ctx, 0), 20, vp::pressed, button_a, menu_cursor);
}

// scene23_action_grid_position(u16 action, u8* column, u8* row) -> the row
ZEPHR_FUNC void func_80243588_5F4228(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = static_cast<uint16_t>(arg_u32(ctx, 0));
    uint32_t c = 0, r = 0;
    if (a >= 1 && a <= 15) c = (a - 1) & 3, r = (a - 1) >> 2;
    else if (a >= 16 && a <= 19) c = a - 16, r = 4;
    else if (a >= 20 && a <= 29) c = (a - 20) & 3, r = (a - 20) >> 2;
    else if (a >= 30 && a <= 32) c = a - 30, r = 3;
    else if (a == 33 || a == 34) c = a - 31, r = 2;
    else if (a >= 35 && a <= 37) c = a - 35, r = 4;
    store_u8(rdram, arg_u32(ctx, 1), static_cast<uint8_t>(c));
    store_u8(rdram, arg_u32(ctx, 2), static_cast<uint8_t>(r));
    return_u32(ctx, static_cast<uint8_t>(r));
}

// scene23_pad_menu_cursor(task, objects): every 11 frames one step of its own cursor toward the action's cell
ZEPHR_FUNC void func_802436A4_5F4344(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 30)) return;
    reset_counter(rdram, p, 20);
    uint32_t c = 0, r = 0;
    {
        GuestFrame frame(ctx, 0x20);
        const uint32_t cell = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s23::scene23_action_grid_position, static_cast<uint32_t>(load_u16(rdram, p + pd::action)), cell, cell + 1);
        c = load_u8(rdram, cell);
        r = load_u8(rdram, cell + 1);
    }
    const uint32_t col = load_u8(rdram, p + pd::column), row = load_u8(rdram, p + pd::row);
    if (c == col && r == row) {
        reset_counter(rdram, p);
        return set_handler(rdram, ctx, p, press_a_finish);
    }
    if (c == col) {
        if ((r - row + 5) % 5 < 3) {
            menu_press(rdram, p, menu_down);
            store_u8(rdram, p + pd::row, static_cast<uint8_t>((row + 1) % 5));
        } else {
            menu_press(rdram, p, menu_up);
            store_u8(rdram, p + pd::row, static_cast<uint8_t>((row + 4) % 5));
        }
    } else if (((c - col) & 3) == 3) {
        menu_press(rdram, p, menu_left);
        store_u8(rdram, p + pd::column, static_cast<uint8_t>((col + 3) & 3));
    } else {
        menu_press(rdram, p, menu_right);
        store_u8(rdram, p + pd::column, static_cast<uint8_t>((col + 1) & 3));
    }
}

// scene23_pad_list_open(task, objects): once the action task is in the menu, 20 frames, then right
ZEPHR_FUNC void func_802438A4_5F4544(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!in_menu(rdram, p)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::empty_overlay20_routine_address));
        return;
    }
    pad_timed_press(rdram, ctx, p, 20, vp::menu, menu_right, list_tab);
}

// func_80243920_5F45C0(task, objects): the list and tab of the class; steps to the tab, then on
ZEPHR_FUNC void func_80243920_5F45C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 20)) return;
    reset_counter(rdram, p);
    const uint16_t cls = load_u16(rdram, p + pd::cls);
    uint32_t list = list_a, tab = 0, next = list_cursor;
    if (cls == 1) list = list_b, tab = 1;
    else if (cls == 2 || cls == 8) list = list_c, tab = 0;
    else if (cls >= 4 && cls <= 7) list = list_c, tab = 1;
    else if (cls == 9 || cls == 10) list = list_a, tab = 2, next = list_wait_tab;
    store_u32(rdram, p + pd::list, list_of_156(list));
    const uint8_t s = selection(rdram, p);
    if (s == tab) {
        menu_press(rdram, p, menu_right);
        set_handler(rdram, ctx, p, next);
    } else {
        menu_press(rdram, p, s < tab ? menu_down : menu_up);
    }
}

// scene23_action_list_position(list, u16 action, u8* page, u8* position): the 1-based page and the position of the action's entry
ZEPHR_FUNC void func_80243A48_5F46E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t list = arg_u32(ctx, 0);
    const uint32_t target = action_entries + 28 * static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint32_t count = load_u8(rdram, list);
    const auto entry = [&](uint32_t i) { return list + 4 + 8 * i; };
    uint32_t found = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (load_u32(rdram, entry(i) + 4) == target) {
            found = i;
            break;
        }
    // A zero flag in the entry found takes the position from a search that tests only entry 0's flag.
    if (load_u8(rdram, entry(found)) == 0) found = load_u8(rdram, entry(0)) == 0 ? count : 0;
    const uint8_t h8 = static_cast<uint8_t>(found);
    store_u8(rdram, arg_u32(ctx, 2), static_cast<uint8_t>(h8 / 5 + 1));
    store_u8(rdram, arg_u32(ctx, 3), static_cast<uint8_t>(h8 % 5));
}

// scene23_pad_list_cursor(task, objects): right to the page, then up or down to the position
ZEPHR_FUNC void func_80243B4C_5F47EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 20)) return;
    reset_counter(rdram, p);
    uint32_t page = 0, position = 0;
    {
        GuestFrame frame(ctx, 0x20);
        const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s23::scene23_action_list_position, load_u32(rdram, p + pd::list),
                   static_cast<uint32_t>(load_u16(rdram, p + pd::action)), out, out + 1);
        page = load_u8(rdram, out);
        position = load_u8(rdram, out + 1);
    }
    const uint32_t a = action_task(rdram, p);
    if (load_u8(rdram, a + at::page) != page) return menu_press(rdram, p, menu_right);
    const uint8_t s = load_u8(rdram, a + at::selection);
    if (s == position) return set_handler(rdram, ctx, p, press_a_finish);
    reset_counter(rdram, p, 10);
    menu_press(rdram, p, s < position ? menu_down : menu_up);
}

// scene23_pad_list_wait_tab(task, objects): every 16 frames down until the sub-selection is 1
ZEPHR_FUNC void func_80243C3C_5F48DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 15)) return;
    reset_counter(rdram, p);
    if (selection(rdram, p) == 1) return set_handler(rdram, ctx, p, list_enter);
    menu_press(rdram, p, menu_down);
}

// scene23_pad_list_enter(task, objects): 10 frames, then right
ZEPHR_FUNC void func_80243CA4_5F4944(uint8_t* rdram, zephr_context* ctx) {
    pad_timed_press(rdram, ctx, arg_u32(ctx, 0), 10, vp::menu, menu_right, list_select);
}

// scene23_pad_list_select(task, objects): up or down until the selection is the action
ZEPHR_FUNC void func_80243CF4_5F4994(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 20)) return;
    reset_counter(rdram, p);
    const uint16_t action = load_u16(rdram, p + pd::action);
    const uint8_t s = selection(rdram, p);
    if (action == s) return set_handler(rdram, ctx, p, press_a_finish);
    reset_counter(rdram, p, 10);
    menu_press(rdram, p, s < action ? menu_down : menu_up);
}
