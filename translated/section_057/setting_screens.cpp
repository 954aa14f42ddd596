// The two-valued setting (game_state +0x34C) and the display-mode screen,
// whose change is a request to the game's main loop.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

// Written as 0 or 1 by the toggle screen, but read as a truth value: any non-zero byte puts the
// cursor on row 1.
constexpr uint32_t setting_byte = game_state + 0x34C;
constexpr uint32_t mode_rows_x = 115;
constexpr uint32_t mode_highlight_x = 107;
// Also the last row given to the cursor routine, so its y is 138 + 10 * 3 = 168, where the setup
// prints that line.
constexpr uint8_t apply_row = 3;

// The three mode rows from the texts of one marking (the current choice's row marked).
struct ModeRows {
    // Guest addresses of the texts for rows 0 to 2, top to bottom; marked is a row index, not a
    // choice value.
    uint32_t text[3];
    uint8_t marked;
};
// Rows take print slots 2 to 4 at y 138, 148 and 158. All three are reprinted together so that the
// mark leaves the old row as the new one gains it.
void print_mode_rows(uint8_t* rdram, zephr_context* ctx, const ModeRows& rows) {
    for (uint32_t i = 0; i < 3; ++i) print(rdram, ctx, 2 + i, mode_rows_x, 138 + 10 * i, rows.text[i], mark(i == rows.marked));
}

bool is_true(uint8_t* rdram, zephr_context* ctx, zephr_func_t* query) { return call_guest(rdram, ctx, query) != 0; }

}  // namespace

// toggle_setting_setup(task)
ZEPHR_FUNC void func_801C4960_6A7380(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const bool on = load_u8(rdram, setting_byte) != 0;
    set_sub_cursor(rdram, on ? 1 : 0);
    // The highlight starts on the stored value's row: y 138 when off, 148 when on.
    print(rdram, ctx, 0, centred, 138 + 10u * sub_cursor(rdram), 0x801CEE74);
    print(rdram, ctx, 1, centred, 138, 0x801CEE80, mark(!on));
    print(rdram, ctx, 2, centred, 148, 0x801CEE8C, mark(on));
    print(rdram, ctx, 3, centred, 158, 0x801CEE98);
    blank_slots(rdram, ctx, 4, {0x801CEEA4, 0x801CEEA8, 0x801CEEAC});
    set_handler(rdram, ctx, title, s57::toggle_setting_run_address);
}

// toggle_setting_run(task): rows 0 and 1 store their value with its sound; row 2 and B go back.
ZEPHR_FUNC void func_801C4AA8_6A74C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint8_t row = run_list_cursor(rdram, ctx, 2, centred, 138, 0x801CEEB0);
    if (back_pressed(rdram, ctx)) back_to_menu(rdram, ctx, title);
    if (!confirm_pressed(rdram, ctx)) return;
    if (row == 2) return back_to_menu(rdram, ctx, title);
    // Row 2 has already returned, so the row number is itself the value to store, 0 or 1.
    play_sound(rdram, ctx, row == 0 ? 5 : 6);
    print(rdram, ctx, 1, centred, 138, row == 0 ? 0x801CEEBC : 0x801CEED4, mark(row == 0));
    print(rdram, ctx, 2, centred, 148, row == 0 ? 0x801CEEC8 : 0x801CEEE0, mark(row == 1));
    store_u8(rdram, setting_byte, row);
}

// display_mode_setup(task): the cursor on the current mode's row, the rows marked at it.
ZEPHR_FUNC void func_801C5108_6A7B28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // Row 2 stands when neither expanded query holds.
    uint8_t cursor = 2;
    if (is_true(rdram, ctx, s11::is_expanded_and_option_1)) cursor = 1;
    else if (is_true(rdram, ctx, s11::is_expanded_and_option_0)) cursor = 0;
    set_sub_cursor(rdram, cursor);
    print(rdram, ctx, 0, mode_highlight_x, 138 + 10u * cursor, 0x801CEFF0);
    print(rdram, ctx, 1, 0, 0, 0x801CEFF4);
    // Choice values are not row numbers: choice 1 is row 0, choice 2 is row 1 and choice 0 is row
    // 2. With expansion memory and option 1 on, a result of 1 here becomes 2 below, which marks
    // row 1.
    uint16_t choice = static_cast<uint16_t>(call_guest(rdram, ctx, s6::has_expansion_memory));
    if (is_true(rdram, ctx, s11::is_expanded_and_option_1)) choice = 2;
    // Kept in guest memory because the run handler reads it back in a later frame, when row 3 is
    // confirmed.
    store_u16(rdram, g::display_mode_choice, choice);
    switch (choice) {
        case 0: print_mode_rows(rdram, ctx, {{0x801CEFF8, 0x801CF008, 0x801CF01C}, 2}); break;
        case 1: print_mode_rows(rdram, ctx, {{0x801CF024, 0x801CF034, 0x801CF048}, 0}); break;
        case 2: print_mode_rows(rdram, ctx, {{0x801CF050, 0x801CF060, 0x801CF074}, 1}); break;
        default: break;
    }
    print(rdram, ctx, 5, mode_rows_x, 168, 0x801CF07C);
    print(rdram, ctx, 6, 0, 0, 0x801CF084);
    set_handler(rdram, ctx, title, s57::display_mode_run_address);
}

// display_mode_run(task): rows 0..2 choose (choice 1, 2, 0); row 3 applies a change and idles.
ZEPHR_FUNC void func_801C5378_6A7D98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint8_t row = run_list_cursor(rdram, ctx, apply_row, mode_highlight_x, 138, 0x801CF088);
    if (back_pressed(rdram, ctx)) back_to_menu(rdram, ctx, title);
    if (!confirm_pressed(rdram, ctx)) return;
    switch (row) {
        // Rows 0 to 2 only move the mark and record the choice; the screen mode stays as it is
        // until row 3 is confirmed.
        case 0:
            print_mode_rows(rdram, ctx, {{0x801CF08C, 0x801CF09C, 0x801CF0B0}, 0});
            return store_u16(rdram, g::display_mode_choice, 1);
        case 1:
            print_mode_rows(rdram, ctx, {{0x801CF0B8, 0x801CF0C8, 0x801CF0DC}, 1});
            return store_u16(rdram, g::display_mode_choice, 2);
        case 2:
            print_mode_rows(rdram, ctx, {{0x801CF0E4, 0x801CF0F4, 0x801CF108}, 2});
            return store_u16(rdram, g::display_mode_choice, 0);
        default: break;
    }
    uint16_t choice = load_u16(rdram, g::display_mode_choice);
    // The pending choice is compared with the live state, and only the query for that choice is
    // called. Choice 2 while option 1 is already active goes back to the menu with no request.
    const bool unchanged = (choice == 1 && call_guest(rdram, ctx, s11::is_expanded_and_option_0) == 1) ||
                           (choice == 2 && call_guest(rdram, ctx, s11::is_expanded_and_option_1) == 1) ||
                           (choice == 0 && call_guest(rdram, ctx, s11::is_memory_expanded) == 0);
    if (unchanged) return back_to_menu(rdram, ctx, title);
    // Choices 1 and 2 share one resolution request and differ only in the option set here, so 2 is
    // folded into 1 once its option is stored.
    if (choice == 2) {
        call_guest(rdram, ctx, s11::set_screen_mode_option, 1u);
        choice = 1;
        store_u16(rdram, g::display_mode_choice, choice);
    } else {
        call_guest(rdram, ctx, s11::set_screen_mode_option, 0u);
    }
    // Choice 0 requests 1; choices 1 and 2 both request 2.
    store_u16(rdram, g::resolution_request, static_cast<uint16_t>(choice + 1));
    set_handler(rdram, ctx, title, s57::menu_idle_handler_801C56AC_address);
}
