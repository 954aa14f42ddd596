// The four-item menu: mode 20 at scene 190, the two-row mode menu that leads
// to pak screen B and mode 32, pak screen C, and back.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t pak_c_task = g::pak_screen_c_task;

// Puts the picture of the pak screens in place of the title's. The new child's handle is kept in
// message_child_task, which is how the pak run handlers find and destroy it when they finish. The
// word is overwritten without looking at its old value.
void replace_title_picture(uint8_t* rdram, zephr_context* ctx, uint32_t title) {
    destroy_and_clear(rdram, ctx, g::title_logo_task);
    destroy_and_clear(rdram, ctx, g::title_child_e);
    set_word(rdram, g::message_child_task, create_child(rdram, ctx, title, boot_descriptor));
}

// Narrowed to a byte, so callers compare in 0..255 and 255 stays a large value rather than
// becoming -1.
uint32_t progress_value(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint8_t>(call_guest(rdram, ctx, s11::get_pak1_cursor_entry_byte6));
}

}  // namespace

// four_item_menu_setup(task)
ZEPHR_FUNC void func_801C40F8_6A6B18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // The cursor byte is shared by the screens, so each setup zeroes it before its run handler
    // reads it.
    set_sub_cursor(rdram, 0);
    print(rdram, ctx, 0, centred, 138, 0x801CEDA4);
    // Slot 0 is left out because the run handler reprints it as the highlight. Row 3, for example,
    // goes to slot 4 at y 168 with the text at 0x801CEDF4.
    for (uint32_t row = 0; row < 4; ++row) print(rdram, ctx, row + 1, centred, 138 + 10 * row, 0x801CEDB8 + 20 * row);
    blank_slots(rdram, ctx, 5, {0x801CEE08, 0x801CEE0C});
    call_guest(rdram, ctx, s11::reset_game_records_to_defaults);
    set_handler(rdram, ctx, title, s57::four_item_menu_run_address);
}

// four_item_menu_run(task)
ZEPHR_FUNC void func_801C4200_6A6C20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // Rows 0..3 wrap, so up from row 0 gives 3. The highlight follows in the same call: row 2 puts
    // it at y 158.
    const uint8_t row = run_list_cursor(rdram, ctx, 3, centred, 138, 0x801CEE10);
    // There is no return here, so a confirm press in the same frame is still handled, and its
    // set_handler call comes after this one.
    if (back_pressed(rdram, ctx)) back_to_menu(rdram, ctx, title);
    if (!confirm_pressed(rdram, ctx)) return;
    switch (row) {
        case 0:
            call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
            play_sound(rdram, ctx, 10);
            request_mode(rdram, ctx, 20, 190, 1, 1, 0);
            set_handler(rdram, ctx, title, s57::menu_idle_handler_801C43B0_address);
            break;
        // Button repeat is left alone on this path because mode_menu_run still reads the repeat
        // halfword for its two rows; pak_screen_b_prepare clears it later.
        case 1: set_handler(rdram, ctx, title, s57::mode_menu_setup_address); break;
        case 2:
            call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
            play_sound(rdram, ctx, 8);
            set_handler(rdram, ctx, title, s57::pak_screen_c_prepare_address);
            break;
        // The cursor stays within 0..3, so this is row 3, which does the same as the back button.
        default: back_to_menu(rdram, ctx, title); break;
    }
}

// mode_menu_setup(task)
ZEPHR_FUNC void func_801C43BC_6A6DDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // This menu is entered from row 1 of the previous one, so without the reset it would open on
    // its second row.
    set_sub_cursor(rdram, 0);
    print(rdram, ctx, 0, centred, 138, 0x801CEE24, 2);
    // Slot 1 shares y 148 with slot 2 because it is the highlight line, which mode_menu_run moves;
    // slots 2 and 3 hold the two rows.
    print(rdram, ctx, 1, centred, 148, 0x801CEE38);
    print(rdram, ctx, 2, centred, 148, 0x801CEE44);
    print(rdram, ctx, 3, centred, 158, 0x801CEE50);
    // The four-item menu filled slots up to 6 and this one uses only 0..3, so 4..6 are rewritten
    // to remove the old lines.
    blank_slots(rdram, ctx, 4, {0x801CEE5C, 0x801CEE60, 0x801CEE64});
    set_handler(rdram, ctx, title, s57::mode_menu_run_address);
}

// mode_menu_run(task): two rows without wrapping; the choice goes to the mode byte.
ZEPHR_FUNC void func_801C44C4_6A6EE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    uint8_t row = sub_cursor(rdram);
    // Both tests act on the same local row, up first. With up and down together, row 1 goes to 0
    // and back to 1, while row 0 ends on 1.
    if ((repeat_pressed(rdram, ctx) & dpad_up) && row == 1) row = 0;
    if ((repeat_pressed(rdram, ctx) & dpad_down) && row == 0) row = 1;
    set_sub_cursor(rdram, row);
    print(rdram, ctx, 1, centred, 148 + 10u * row, 0x801CEE68);
    if (back_pressed(rdram, ctx)) back_to_menu(rdram, ctx, title);
    if (!confirm_pressed(rdram, ctx)) return;
    play_sound(rdram, ctx, 8);
    // The row is also left in the cursor byte, which pak_screen_b_run reads again, so the handlers
    // in between must not change it.
    call_guest(rdram, ctx, s11::set_roster_mode, uint32_t{row});
    set_handler(rdram, ctx, title, s57::pak_screen_b_prepare_address);
}

// pak_screen_b_prepare(task)
ZEPHR_FUNC void func_801C45C8_6A6FE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
    replace_title_picture(rdram, ctx, title);
    set_handler(rdram, ctx, title, s57::pak_screen_b_open_address);
}

// pak_screen_b_open(task)
ZEPHR_FUNC void func_801C4640_6A7060(uint8_t* rdram, zephr_context* ctx) {
    // The helper takes the task from a0 and opens its own guest frame, so none is opened here.
    call_then_install(rdram, ctx, s11::open_load_screen_2, s57::pak_screen_b_run_address);
}

// pak_screen_b_run(task): 1 starts mode 32 from the loaded entry, 2 goes back to mode 23.
ZEPHR_FUNC void func_801C4674_6A7094(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint8_t result = static_cast<uint8_t>(call_guest(rdram, ctx, s11::update_load_screen_2));
    if (result == 1) {
        call_guest(rdram, ctx, s11::reset_text_and_windows);
        call_guest(rdram, ctx, s6::start_message, 0u);
        destroy_and_clear(rdram, ctx, g::message_child_task);
        // The value is fetched anew for each of the two flags: 2 gives 0 and 0, 3 gives 1 and 0,
        // 255 gives 1 and 1.
        call_guest(rdram, ctx, s11::set_side0_type_id_fixed, progress_value(rdram, ctx) >= 3 ? 1u : 0u);
        call_guest(rdram, ctx, s11::set_roster_byte17, progress_value(rdram, ctx) == 255 ? 1u : 0u);
        // The cursor still holds the row confirmed in the mode menu; only the first row builds the
        // list.
        if (sub_cursor(rdram) == 0) call_guest(rdram, ctx, s11::build_five_entry_list);
        call_guest(rdram, ctx, s11::update_record_value_dd8e);
        play_sound(rdram, ctx, 10);
        const uint32_t scene = static_cast<uint32_t>(call_guest(rdram, ctx, s11::lookup_dd8e_value));
        request_mode(rdram, ctx, 32, scene, 1, 1, 0);
    } else if (result == 2) {
        request_mode(rdram, ctx, 23, 115, 1, 1, 0);
    } else {
        // Any other result keeps this handler installed, so the screen is updated again on the
        // next run.
        return;
    }
    set_handler(rdram, ctx, title, s57::menu_idle_handler_801C47C4_address);
}

// pak_screen_c_prepare(task)
ZEPHR_FUNC void func_801C47D0_6A71F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // No repeat clear is needed here, since the four-item menu did it before installing this
    // handler.
    replace_title_picture(rdram, ctx, title);
    set_handler(rdram, ctx, title, s57::pak_screen_c_open_address);
}

// pak_screen_c_open(task): the screen and its companion task of the module.
ZEPHR_FUNC void func_801C4840_6A7260(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::open_copy_screen);
    set_word(rdram, pak_c_task, create_child(rdram, ctx, title, g::pak_screen_c_descriptor));
    // The upper half of the masks, 0x0C00, is d-pad up and down together. The setting lasts until
    // pak_screen_c_run clears it on the way out.
    call_guest(rdram, ctx, s6::set_button_repeat, menu_repeat_masks, 10u, 2u, 0u);
    set_handler(rdram, ctx, title, s57::pak_screen_c_run_address);
}

// pak_screen_c_run(task): when the screen ends, its tasks go and the game returns to mode 23.
ZEPHR_FUNC void func_801C48A4_6A72C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    // Only the low byte counts: zero means the screen is still running, and any other value ends
    // it.
    if (static_cast<uint8_t>(call_guest(rdram, ctx, s11::update_copy_screen)) == 0) return;
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    call_guest(rdram, ctx, s6::start_message, 0u);
    destroy_and_clear(rdram, ctx, g::message_child_task);
    destroy_and_clear(rdram, ctx, pak_c_task);
    call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
    request_mode(rdram, ctx, 23, 115, 1, 1, 0);
    set_handler(rdram, ctx, title, s57::menu_idle_handler_801C4954_address);
}
