// The title's main menu: five centred lines, the highlight at the cursor,
// the hand-over to the sub-screens, the hidden scene-select entry, the
// secret line for three controllers and the attract demo after 900 idle
// frames.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t last_row = 4;
constexpr uint32_t hidden_entry = 5;
constexpr uint16_t idle_frames = 900;
constexpr uint16_t secret_buttons = 0x0C30;

// The menu's lines from one set of texts: highlight, entries 0..3 16 bytes
// apart, the fifth entry in its normal or alternative text.
struct MenuTexts {
    uint32_t highlight, first_entry, fifth, fifth_alternative;
};

void print_menu(uint8_t* rdram, zephr_context* ctx, const MenuTexts& t) {
    print(rdram, ctx, 0, centred, 118 + 10u * load_u8(rdram, g::title_menu_cursor), t.highlight);
    for (uint32_t e = 0; e < 4; ++e) print(rdram, ctx, e + 1, centred, 118 + 10 * e, t.first_entry + 16 * e);
    if (load_u16(rdram, menu_enable_flags) == 1) print(rdram, ctx, 5, centred, 158, t.fifth);
    else print(rdram, ctx, 5, centred, 158, t.fifth_alternative, 6);
}


}  // namespace

// title_menu_open(task): after the prompt's countdown, the menu.
ZEPHR_FUNC void func_801C18FC_6A431C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (!countdown_ended(rdram, title)) return;
    set_counter(rdram, title, idle_frames);
    print_menu(rdram, ctx, MenuTexts{0x801CEBB4, 0x801CEBC4, 0x801CEC04, 0x801CEC14});
    set_handler(rdram, ctx, title, s57::title_menu_update_address);
}

// title_menu_open_delayed(task): on the skip path, the menu 30 frames after the fade cleared.
ZEPHR_FUNC void func_801C1C44_6A4664(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint16_t delay = static_cast<uint16_t>(load_u16(rdram, g::title_menu_delay) + 1);
    store_u16(rdram, g::title_menu_delay, delay);
    if (delay != 30) return;
    print_menu(rdram, ctx, MenuTexts{0x801CEC6C, 0x801CEC7C, 0x801CECBC, 0x801CECCC});
    set_handler(rdram, ctx, title, s57::title_menu_wait_fade_address);
}

// title_menu_wait_fade(task): the menu runs once the fade task has gone.
ZEPHR_FUNC void func_801C1D7C_6A479C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    if (load_u8(rdram, g::title_fade_state) != 0) return;
    GuestFrame frame(ctx, frame_size);
    set_counter(rdram, title, idle_frames);
    set_handler(rdram, ctx, title, s57::title_menu_update_address);
}

// title_menu_update(task): cursor, choice and the idle countdown.
ZEPHR_FUNC void func_801C1DB8_6A47D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    if (load_u8(rdram, game_state + 0x164) != 0) return;  // a screen fade runs
    GuestFrame frame(ctx, frame_size);
    bool secret = true;
    for (uint32_t held : {pad0_held, pad0_held + 0x20, pad0_held + 0x40})
        secret = secret && (load_u16(rdram, held) & secret_buttons) == secret_buttons;
    if (secret) print(rdram, ctx, 10, 20, 20, 0x801CECEC);

    uint8_t cursor = load_u8(rdram, g::title_menu_cursor);
    if (repeat_pressed(rdram, ctx) & dpad_up) {
        cursor = cursor == 0 ? static_cast<uint8_t>(last_row) : static_cast<uint8_t>(cursor - 1);
        set_counter(rdram, title, idle_frames);
    }
    if (repeat_pressed(rdram, ctx) & dpad_down) {
        cursor = cursor == last_row ? 0 : static_cast<uint8_t>(cursor + 1);
        set_counter(rdram, title, idle_frames);
    }
    store_u8(rdram, g::title_menu_cursor, cursor);
    print(rdram, ctx, 0, centred, 118 + 10u * cursor, 0x801CECFC);

    if (pressed(rdram, ctx) & confirm_buttons) {
        switch (cursor) {
            case 0:
                store_u8(rdram, game_state + 0x1D, 0);
                set_handler(rdram, ctx, title, s57::new_game_menu_setup_address);
                break;
            case 1:
                call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
                play_sound(rdram, ctx, 8);
                set_handler(rdram, ctx, title, s57::continue_setup_address);
                break;
            case 2: set_handler(rdram, ctx, title, s57::four_item_menu_setup_address); break;
            case 3: set_handler(rdram, ctx, title, s57::toggle_setting_setup_address); break;
            case 4:
                if (load_u16(rdram, menu_enable_flags) & 1) set_handler(rdram, ctx, title, s57::display_mode_setup_address);
                break;
            case hidden_entry:
                for (uint32_t slot = 0; slot <= 5; ++slot) print(rdram, ctx, slot, 0, 0, 0x801CED0C);
                call0(rdram, ctx, s57::menu_module_entry_address);
                set_handler(rdram, ctx, title, s57::title_end_idle_address);
                break;
            default: store_u8(rdram, g::title_menu_cursor, 0); break;
        }
    }

    // Runs after a choice too: a countdown that ends in this frame overrides it.
    if (!countdown_ended(rdram, title)) return;
    set_counter(rdram, title, 0xFFFF);
    play_sound(rdram, ctx, 8);
    call0(rdram, ctx, s57::start_attract_demo_address);
    set_handler(rdram, ctx, title, s57::title_end_idle_address);
}
