// The options screen of the pause menu: six rows of a title and two choices
// in boxes, a pulsing cursor arrow; the choices are read from the game once
// through the rows' getters and the cursor row's choice is written back
// every frame through its setter. The twelve accessors, each bound to one
// option byte, are reached only through the two tables of the module.
#include "menu_screens.h"

using namespace velquora::section153;
using namespace velquora::section153::menu;

namespace {

constexpr uint32_t getter_table = 0x80388BD0, setter_table = 0x80388BE8, row_texts = 0x80388C18;
constexpr uint32_t title_format = 0x80389A0C, left_format = 0x80389A14, right_format = 0x80389A1C;
constexpr uint32_t update_state = 0x80380C5C;
constexpr uint32_t resource_292 = 292, hook = 5, rows = 6;
constexpr uint8_t bright = 255, dim = 110;

// One option byte: the value its getter reads as choice 1, the values its setter stores for choices 1 and 2.
struct OptionByte {
    uint32_t address;
    uint8_t first_choice, stored_1, stored_2;
};
constexpr uint32_t gs_at(uint32_t offset) { return 0x801BBBF0 + offset; }
constexpr OptionByte option_17{gs_at(0x17), 0, 0, 1}, option_18{gs_at(0x18), 1, 1, 0xFF}, option_19{gs_at(0x19), 1, 1, 0xFF};
constexpr OptionByte option_dccc{0x8017DCCC, 0, 0, 1}, option_1b{gs_at(0x1B), 1, 1, 0}, option_1c{gs_at(0x1C), 1, 1, 0};

void get_option(uint8_t* rdram, zephr_context* ctx, const OptionByte& o) {
    return_u32(ctx, load_u8(rdram, o.address) == o.first_choice ? 1 : 2);
}
void set_option(uint8_t* rdram, zephr_context* ctx, const OptionByte& o) {
    const uint8_t choice_value = static_cast<uint8_t>(arg_u32(ctx, 0));
    if (choice_value == 1) store_u8(rdram, o.address, o.stored_1);
    else if (choice_value == 2) store_u8(rdram, o.address, o.stored_2);
}

uint8_t row_choice(const uint8_t* rdram, uint32_t i) { return module_byte(rdram, option_choices + i); }
void set_row_choice(uint8_t* rdram, uint32_t i, uint8_t value) { store_u8(rdram, module_address(option_choices + i), value); }
int8_t cursor(const uint8_t* rdram, uint32_t task) { return load_s8(rdram, task + row); }

void call_screen(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, f, task);
}

}  // namespace

// The accessors: getters -> 1 or 2; setters (choice) store the byte of choice 1 or 2 and nothing for other values.
ZEPHR_FUNC void func_8037F138_7F1698(uint8_t* rdram, zephr_context* ctx) { get_option(rdram, ctx, option_17); }
ZEPHR_FUNC void func_8037F15C_7F16BC(uint8_t* rdram, zephr_context* ctx) { get_option(rdram, ctx, option_18); }
ZEPHR_FUNC void func_8037F184_7F16E4(uint8_t* rdram, zephr_context* ctx) { get_option(rdram, ctx, option_19); }
ZEPHR_FUNC void func_8037F1AC_7F170C(uint8_t* rdram, zephr_context* ctx) { get_option(rdram, ctx, option_dccc); }
ZEPHR_FUNC void func_8037F1D0_7F1730(uint8_t* rdram, zephr_context* ctx) { get_option(rdram, ctx, option_1b); }
ZEPHR_FUNC void func_8037F1F8_7F1758(uint8_t* rdram, zephr_context* ctx) { get_option(rdram, ctx, option_1c); }
ZEPHR_FUNC void func_8037F220_7F1780(uint8_t* rdram, zephr_context* ctx) { set_option(rdram, ctx, option_17); }
ZEPHR_FUNC void func_8037F258_7F17B8(uint8_t* rdram, zephr_context* ctx) { set_option(rdram, ctx, option_18); }
ZEPHR_FUNC void func_8037F290_7F17F0(uint8_t* rdram, zephr_context* ctx) { set_option(rdram, ctx, option_19); }
ZEPHR_FUNC void func_8037F2C8_7F1828(uint8_t* rdram, zephr_context* ctx) { set_option(rdram, ctx, option_dccc); }
ZEPHR_FUNC void func_8037F300_7F1860(uint8_t* rdram, zephr_context* ctx) { set_option(rdram, ctx, option_1b); }
ZEPHR_FUNC void func_8037F338_7F1898(uint8_t* rdram, zephr_context* ctx) { set_option(rdram, ctx, option_1c); }

// color_option_grid(task): the chosen box of each row highlighted, the cursor row bright and the others dimmed.
ZEPHR_FUNC void func_8037EDF4_7F1354(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t left = word(rdram, option_grid_object);
    for (uint32_t i = 0; i < rows && !missing(left); ++i) {
        const uint32_t right = next_object(rdram, left);
        const uint8_t c = row_choice(rdram, i);
        set_colours(rdram, ctx, left, c == 1 ? 16 : 2, c == 1 ? 17 : 0);
        set_colours(rdram, ctx, right, c == 2 ? 16 : 2, c == 2 ? 17 : 0);
        const uint32_t l = sprite_record(rdram, left), r = sprite_record(rdram, right);
        if (!missing(l)) store_u8(rdram, l + sprite_alpha, cursor(rdram, task) == static_cast<int32_t>(i) ? bright : dim);
        if (!missing(l) && !missing(r)) store_u8(rdram, r + sprite_alpha, load_u8(rdram, l + sprite_alpha));
        left = next_object(rdram, right);
    }
}

// print_option_texts(task): the eighteen texts of the rows in slots 2..19.
ZEPHR_FUNC void func_8037EF2C_7F148C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < rows; ++i) {
        const int32_t y = static_cast<int32_t>(70 + 20 * i);
        const uint32_t texts = module_address(row_texts) + 12 * i;
        const bool on_cursor = cursor(rdram, task) == static_cast<int32_t>(i);
        const uint8_t c = row_choice(rdram, i);
        print(rdram, ctx, 2 + 3 * i, 55, y, title_format, on_cursor ? bright : dim, 0u, load_u32(rdram, texts));
        print(rdram, ctx, 3 + 3 * i, 1180, y, left_format, on_cursor && c == 1 ? bright : dim, 0u, load_u32(rdram, texts + 4));
        print(rdram, ctx, 4 + 3 * i, 1250, y, right_format, on_cursor && c == 2 ? bright : dim, 0u, load_u32(rdram, texts + 8));
    }
}

// move_option_cursor(task): the arrow at the cursor row's height, pulsing.
ZEPHR_FUNC void func_8037F0C8_7F1628(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t arrow = word(rdram, screen_arrow_object);
    const uint32_t r = sprite_record(rdram, arrow);
    if (!missing(r)) store_u16(rdram, r + sprite_y, static_cast<uint16_t>(74 + 20 * cursor(rdram, task)));
    pulse_arrow(rdram, ctx, arrow, 384);
}

// apply_option_row(task): the cursor row's setter with its choice.
ZEPHR_FUNC void func_8037F370_7F18D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t i = static_cast<uint32_t>(cursor(rdram, task));
    const uint32_t setter = load_u32(rdram, module_address(setter_table) + 4 * i);
    if (setter == 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(setter), uint32_t{row_choice(rdram, i)});
}

// read_option_choices(): each row's choice from its getter; a row without one keeps its earlier choice.
ZEPHR_FUNC void func_8037F3B4_7F1914(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t getter = load_u32(rdram, module_address(getter_table) + 4 * i);
        if (getter == 0) continue;
        GuestFrame frame(ctx, 0x18);
        set_row_choice(rdram, i, static_cast<uint8_t>(call_guest(rdram, ctx, LOOKUP_FUNC(getter))));
    }
}

// options_screen_setup(task, objects): resource 292, then the whole screen in one frame.
ZEPHR_FUNC void func_803809A4_7F2F04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!resource_loaded(rdram, ctx, task, resource_292)) return;
    {
        Builder b(rdram, ctx, task);
        uint32_t n = b.collect();
        b.sprite({38, 112, 37, 96, 20, 526, 6});
        b.sprite({102, 128, 40, 64, 16, 543, 0}, 1, 0);
        set_word(rdram, screen_title_object, b.first_since(n));
        n = b.collect();
        for (uint32_t i = 0; i < rows; ++i) {
            const int32_t y = static_cast<int32_t>(70 + 20 * i);
            b.sprite({102, 148, y, 64, 16, 543, 1});
            b.sprite({102, 218, y, 64, 16, 543, 1});
        }
        set_word(rdram, option_grid_object, b.first_since(n));
        n = b.collect();
        b.sprite({102, 42, 74, 8, 8, 521, 6}, 26, 3);
        set_word(rdram, screen_arrow_object, b.first_since(n));
    }
    store_s8(rdram, task + row, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, velquora::section_153::read_option_choices);
    }
    call_screen(rdram, ctx, velquora::section_153::color_option_grid, task);
    call_screen(rdram, ctx, velquora::section_153::print_option_texts, task);
    set_task_handler(rdram, ctx, task, update_state);
}

// options_screen_update(task, objects): the cursor and the choices, the screen redrawn and the row applied, the exits.
ZEPHR_FUNC void func_80380C5C_7F31BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int8_t old = cursor(rdram, task);
    const uint16_t s = sticks(rdram, task);
    if ((s & stick_up) != 0 && old > 0) {
        store_s8(rdram, task + row, static_cast<int8_t>(old - 1));
    } else if ((s & stick_down) != 0 && old < 5) {
        store_s8(rdram, task + row, static_cast<int8_t>(old + 1));
    } else if ((s & stick_right) != 0) {
        if (row_choice(rdram, static_cast<uint32_t>(old)) == 1) play(rdram, ctx, sound_cursor);
        set_row_choice(rdram, static_cast<uint32_t>(old), 2);
    } else if ((s & stick_left) != 0) {
        if (row_choice(rdram, static_cast<uint32_t>(old)) == 2) play(rdram, ctx, sound_cursor);
        set_row_choice(rdram, static_cast<uint32_t>(old), 1);
    }
    if (cursor(rdram, task) != old) play(rdram, ctx, sound_cursor);
    call_screen(rdram, ctx, velquora::section_153::color_option_grid, task);
    call_screen(rdram, ctx, velquora::section_153::print_option_texts, task);
    call_screen(rdram, ctx, velquora::section_153::move_option_cursor, task);
    call_screen(rdram, ctx, velquora::section_153::apply_option_row, task);
    const uint16_t b = buttons(rdram, task);
    if ((b & button_b) != 0) {
        clear_text_from(rdram, ctx, 2);
        destroy_chain(rdram, ctx, word(rdram, screen_title_object));
        back_to_menu(rdram, ctx, task, hook);
    } else if ((b & button_start) != 0) {
        leave_pause_screen(rdram, ctx, task, hook);
    }
}
