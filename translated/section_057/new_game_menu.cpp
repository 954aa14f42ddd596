// The new-game menu (start, level, back) and the level screen with its three
// values of the play level byte game_state +0x1D.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

// Holds the level in the reverse of screen order: the top row stores 2, the middle row 1 and the
// third row 0. Both directions are computed as 2 minus the other value.
constexpr uint32_t level_byte = game_state + 0x1D;
// Serves both as the index of the exit row and as the last row handed to run_list_cursor. The
// row's text is at y 168, which is 138 + 10 * 3.
constexpr uint8_t level_exit_row = 3;

// The three level rows from the texts at `first` (12 bytes apart), marked at `current_row`.
void print_level_rows(uint8_t* rdram, zephr_context* ctx, uint32_t first, uint32_t current_row) {
    // Rows 0..2 go to slots 1..3 at y 138, 148 and 158, leaving slot 0 for the text that follows
    // the cursor.
    for (uint32_t row = 0; row < 3; ++row) print(rdram, ctx, row + 1, centred, 138 + 10 * row, first + 12 * row, mark(row == current_row));
}

}  // namespace

// new_game_menu_setup(task)
ZEPHR_FUNC void func_801C3940_6A6360(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // Matches the slot 0 text printed next at y 138, level with row 0.
    set_sub_cursor(rdram, 0);
    print(rdram, ctx, 0, centred, 138, 0x801CED10);
    print(rdram, ctx, 1, centred, 138, 0x801CED20);
    print(rdram, ctx, 2, centred, 148, 0x801CED2C);
    print(rdram, ctx, 3, centred, 158, 0x801CED38);
    // The level screen prints its exit row in slot 4, which this three-row menu does not use, so
    // blanking starts there.
    blank_slots(rdram, ctx, 4, {0x801CED44, 0x801CED48, 0x801CED4C});
    set_handler(rdram, ctx, title, s57::new_game_menu_run_address);
}

// new_game_menu_run(task): start, level screen, back.
ZEPHR_FUNC void func_801C3A40_6A6460(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint8_t row = run_list_cursor(rdram, ctx, 2, centred, 138, 0x801CED50);
    // There is no return here: confirm is still tested in the same frame, and its branch would run
    // after this call.
    if (back_pressed(rdram, ctx)) back_to_menu(rdram, ctx, title);
    if (!confirm_pressed(rdram, ctx)) return;
    if (row == 0) {
        create_child(rdram, ctx, title, boot_descriptor);  // not kept
        set_handler(rdram, ctx, title, s57::new_game_message_start_address);
    } else if (row == 1) {
        set_handler(rdram, ctx, title, s57::level_menu_setup_address);
    } else {
        back_to_menu(rdram, ctx, title);
    }
}

// new_game_message_start(task)
ZEPHR_FUNC void func_801C3BA4_6A65C4(uint8_t* rdram, zephr_context* ctx) {
    call_then_install(rdram, ctx, s11::start_pak_screen_message, s57::new_game_message_wait_address);
}

// new_game_message_wait(task): until the message is idle.
ZEPHR_FUNC void func_801C3BD8_6A65F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // Any result other than 1 leaves this handler installed, so the test is repeated on its next
    // run.
    if (call_guest(rdram, ctx, s11::pak_screen_message_done) == 1)
        set_handler(rdram, ctx, title, s57::new_game_start_address);
}

// new_game_start(task): the new game's records and its mode request (mode 21, scene 260).
ZEPHR_FUNC void func_801C3C14_6A6634(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
    play_sound(rdram, ctx, 8);
    store_u16(rdram, game_state + 0x0A, 0);
    store_u16(rdram, game_state + 0x0C, 0);
    store_u16(rdram, game_state + 4, 260);
    request_mode(rdram, ctx, 21, 260, 0, 1, 0);
    store_u16(rdram, game_state + 0x3A2, 0);
    store_u16(rdram, game_state + 2, 1);
    call_guest(rdram, ctx, s11::clear_flag_array_b);
    call_guest(rdram, ctx, s11::clear_flag_array_c);
    call_guest(rdram, ctx, s11::game_flags_clear_all);
    call_guest(rdram, ctx, s11::clear_saved_placements);
    store_u16(rdram, game_state + 0xEF2, 0);
    call_guest(rdram, ctx, s11::set_game_state_byte_16, 0u);
    // Writes game_state +0x17 to +0x1C and stops just short of the level byte at +0x1D, so this
    // call does not touch the chosen level.
    call0(rdram, ctx, s57::reset_option_bytes_address);
    call_guest(rdram, ctx, s11::reset_game_records_to_defaults);
    // Replacing the handler keeps the resets and the mode request from running a second time.
    set_handler(rdram, ctx, title, s57::menu_idle_handler_801C3CD0_address);
}

// level_menu_setup(task): the level rows marked at the current level (row = 2 - level).
ZEPHR_FUNC void func_801C4C7C_6A769C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint8_t level = load_u8(rdram, level_byte);
    // A level above 2 has no row, and the unsigned subtraction would wrap and give a wild text
    // address.
    if (level <= 2) {
        const uint32_t row = 2u - level;
        // Each possible marked row has its own set of three 12-byte texts, hence 36. Level 0 gives
        // row 2 and the set at 0x801CEF34.
        print_level_rows(rdram, ctx, 0x801CEEEC + 36 * row, row);
        set_sub_cursor(rdram, static_cast<uint8_t>(row));
    }
    // Reads the sub-cursor, so it must follow the store above; level 0 puts this text at y 158.
    print(rdram, ctx, 0, centred, 138 + 10u * sub_cursor(rdram), 0x801CEF58);
    print(rdram, ctx, 4, centred, 168, 0x801CEF64);
    blank_slots(rdram, ctx, 5, {0x801CEF70, 0x801CEF74});
    set_handler(rdram, ctx, title, s57::level_menu_run_address);
}

// level_menu_run(task): a level row stores its level and stays; the exit row and B go back.
ZEPHR_FUNC void func_801C4E90_6A78B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint8_t row = run_list_cursor(rdram, ctx, level_exit_row, centred, 138, 0x801CEF78);
    if (back_pressed(rdram, ctx)) set_handler(rdram, ctx, title, s57::new_game_menu_setup_address);
    if (!confirm_pressed(rdram, ctx)) return;
    if (row == level_exit_row) return set_handler(rdram, ctx, title, s57::new_game_menu_setup_address);
    // The exit row has already returned, so row is 0..2 here and the level stored below stays
    // within 2..0.
    print_level_rows(rdram, ctx, 0x801CEF84 + 36u * row, row);
    store_u8(rdram, level_byte, static_cast<uint8_t>(2 - row));
}
