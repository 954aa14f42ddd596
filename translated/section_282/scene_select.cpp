// The scene selection screen (section 282, in the slot at 0x8038B7E0 outside
// events): the selected scene number in decimal digits and a second value in
// hexadecimal digits, changed with controller 0, and the hand-over to the
// game's routine that starts the selected scene.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t scene_count = 300;
constexpr uint32_t pressed = g::controller_state_first_address + 0x4;  // newly pressed, with auto-repeat
constexpr uint32_t held_repeat = g::controller_state_first_address + 0xC;

constexpr uint16_t button_a = 0x8000, buttons_b_z_start = 0x7000;
constexpr uint16_t pad_up = 0x0800, pad_down = 0x0400, pad_left = 0x0200, pad_right = 0x0100;
constexpr uint16_t c_up = 0x0008, c_down = 0x0004, c_left = 0x0002, c_right = 0x0001;

// The format strings by their offset from the first.
uint32_t format(uint32_t offset) { return g::scene_select_formats + offset; }
constexpr uint32_t decimal_marks[3] = {0x00, 0x10, 0x20};
constexpr uint32_t name_line = 0x34, number_line = 0x38;
constexpr uint32_t hex_marks[4] = {0x3C, 0x4C, 0x5C, 0x70};
constexpr uint32_t value_line = 0x84;

bool on(const uint8_t* rdram, uint16_t button) {
    return (load_u16(rdram, pressed) & button) != 0 || (load_u16(rdram, held_repeat) & button) != 0;
}
bool pressed_now(const uint8_t* rdram, uint16_t button) { return (load_u16(rdram, pressed) & button) != 0; }

void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t x, uint32_t y, uint32_t fmt) {
    call_guest(rdram, ctx, s6::print_text, slot, x, y, fmt);
}
void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t x, uint32_t y, uint32_t fmt, uint32_t value) {
    call_guest(rdram, ctx, s6::print_text, slot, x, y, fmt, value);
}

// The scene number's digit of `weight` (1, 10, 100): up takes it down and down takes it up, within 0..299.
void step_scene(uint8_t* rdram, uint16_t weight, uint16_t up_limit) {
    const uint32_t at = g::scene_select_number;
    if (on(rdram, pad_up) && load_u16(rdram, at) > weight - 1) store_u16(rdram, at, load_u16(rdram, at) - weight);
    if (on(rdram, pad_down) && load_u16(rdram, at) < up_limit) store_u16(rdram, at, load_u16(rdram, at) + weight);
}
// The second value's hexadecimal digit of `weight`: C-up takes it down, C-down up, within 16 bits.
void step_value(uint8_t* rdram, uint32_t weight) {
    const uint32_t at = g::scene_select_value;
    if (pressed_now(rdram, c_up) && load_u16(rdram, at) > weight - 1)
        store_u16(rdram, at, static_cast<uint16_t>(load_u16(rdram, at) - weight));
    if (pressed_now(rdram, c_down) && load_u16(rdram, at) < 0x10000 - weight)
        store_u16(rdram, at, static_cast<uint16_t>(load_u16(rdram, at) + weight));
}

void hand_over(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    call_guest(rdram, ctx, s6::clear_button_repeat, 0);
    call_guest(rdram, ctx, s11::do_nothing);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::field_mode_setup_handler_address);
}

}  // namespace

// scene_select_handler(task, objects)
ZEPHR_FUNC void func_8038B7E0_84EA40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);

    constexpr uint16_t scene_weights[3] = {1, 10, 100};
    constexpr uint16_t scene_up_limits[3] = {299, 290, 200};
    for (uint16_t d = 0; d < 3; ++d) {
        if (load_u16(rdram, g::scene_select_decimal_column) != d) continue;
        print(rdram, ctx, 0, 100, 80, format(decimal_marks[d]));
        step_scene(rdram, scene_weights[d], scene_up_limits[d]);
    }
    const uint16_t scene = load_u16(rdram, g::scene_select_number);
    const uint32_t column = g::scene_select_decimal_column;
    if (on(rdram, pad_left) && load_u16(rdram, column) < 2) store_u16(rdram, column, load_u16(rdram, column) + 1);
    if (on(rdram, pad_right) && load_u16(rdram, column) != 0) store_u16(rdram, column, load_u16(rdram, column) - 1);
    // The name table holds 300 names: a number beyond it (possible only when
    // the screen opens with one) prints no name line rather than read past it.
    if (scene < scene_count) print(rdram, ctx, 1, 80, 100, format(name_line), load_u32(rdram, g::scene_name_table + 4u * scene));
    print(rdram, ctx, 2, 140, 120, format(number_line), load_u16(rdram, g::scene_select_number));

    for (uint16_t h = 0; h < 4; ++h) {
        if (load_u16(rdram, g::scene_select_hex_column) != h) continue;
        print(rdram, ctx, 3, 100, 40, format(hex_marks[h]));
        step_value(rdram, 1u << (4 * h));
    }
    const uint16_t value = load_u16(rdram, g::scene_select_value);
    const uint32_t hex = g::scene_select_hex_column;
    if (pressed_now(rdram, c_right) && load_u16(rdram, hex) < 3) store_u16(rdram, hex, load_u16(rdram, hex) + 1);
    if (pressed_now(rdram, c_left) && load_u16(rdram, hex) != 0) store_u16(rdram, hex, load_u16(rdram, hex) - 1);
    print(rdram, ctx, 4, 140, 50, format(value_line), value);

    if (pressed_now(rdram, buttons_b_z_start)) hand_over(rdram, ctx, task);
    if (pressed_now(rdram, button_a)) hand_over(rdram, ctx, task);
}
