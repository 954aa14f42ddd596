// The continue screen: the controller-pak load screen, then either back to
// the menu module (mode 23) or a fade to black, the banner of the loaded
// save's progress, its fade-in and hold, and the loaded game (mode 24).
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t banner_entries = 11;  // bytes of the banner table
constexpr uint32_t number_entries = 12;  // bytes of the number table
constexpr uint8_t no_banner_save = 255;

// The table copied to the frame, as the game copies it whole each frame.
uint32_t copy_table(uint8_t* rdram, const GuestFrame& frame, uint32_t table, uint32_t size) {
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x40));
    copy_guest_bytes(rdram, copy, table, size);
    return copy;
}
// A progress value past a table's end has no banner or number line (0); the
// game would read past its copy.
uint8_t entry(const uint8_t* rdram, uint32_t copy, uint32_t size, uint32_t index) {
    return index < size ? load_u8(rdram, copy + index) : 0;
}

uint32_t progress_value(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint8_t>(call_guest(rdram, ctx, s11::get_pak1_cursor_entry_byte6));
}

}  // namespace

// continue_setup(task): the logo and child E go; the pak screen's child task.
ZEPHR_FUNC void func_801C3CDC_6A66FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    destroy_and_clear(rdram, ctx, g::title_logo_task);
    destroy_and_clear(rdram, ctx, g::title_child_e);
    set_word(rdram, g::message_child_task, create_child(rdram, ctx, title, boot_descriptor));
    call_guest(rdram, ctx, s11::reset_game_records_to_defaults);
    set_handler(rdram, ctx, title, s57::continue_open_pak_screen_address);
}

// continue_open_pak_screen(task)
ZEPHR_FUNC void func_801C3D50_6A6770(uint8_t* rdram, zephr_context* ctx) {
    call_then_install(rdram, ctx, s11::open_load_screen, s57::continue_run_pak_screen_address);
}

// continue_run_pak_screen(task): 1 loaded (fade to black), 2 left (mode 23).
ZEPHR_FUNC void func_801C3D84_6A67A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint8_t result = static_cast<uint8_t>(call_guest(rdram, ctx, s11::update_load_screen));
    if (result == 0) return;
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    call_guest(rdram, ctx, s6::start_message, 0u);
    if (result == 1) {
        begin_fade(rdram, ctx, 10);
        set_handler(rdram, ctx, title, s57::continue_banner_setup_address);
    } else if (result == 2) {
        request_mode(rdram, ctx, 23, 115, 1, 1, 0);
        set_handler(rdram, ctx, title, s57::menu_idle_handler_801C40EC_address);
    }
}

// continue_banner_setup(task): at black, the banner of the save's progress (or, for 255, mode 21).
ZEPHR_FUNC void func_801C3E24_6A6844(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t banners = copy_table(rdram, frame, g::continue_banner_table, banner_entries);
    if (fade_state(rdram) != 2) return;
    const uint32_t v = progress_value(rdram, ctx);
    if (v == no_banner_save) {
        request_mode(rdram, ctx, 21, 269, 6, 1, 0);
        return set_handler(rdram, ctx, title, s57::menu_idle_handler_801C40EC_address);
    }
    const uint8_t w = entry(rdram, banners, banner_entries, v);
    if (w != 0) {
        // A banner the pools cannot supply leaves the handler in place to try again next frame.
        const int32_t not_made = call_guest(rdram, ctx, s11::spawn_bank_object, title,
                                            static_cast<uint32_t>(frame.at(local_byte)), 102u, 32u, 100u, 256u, 16u,
                                            0u, 0u, 0u, 552u, 25u + w);
        if (static_cast<uint8_t>(not_made) != 0) return;
        const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, title));
        const uint32_t banner = count == 0 ? 0 : word(rdram, object_array + 4 * (count - 1));
        if (!missing(banner)) store_u16(rdram, banner + object::pass_mask, 256);
    }
    set_handler(rdram, ctx, title, s57::continue_banner_fade_in_address);
}

// continue_banner_fade_in(task, objects): 8 alpha a frame, then 80 frames of hold; the number line.
ZEPHR_FUNC void func_801C3F48_6A6968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    const uint32_t banner = word(rdram, arg_u32(ctx, 1));
    GuestFrame frame(ctx, frame_size);
    // Without an object (a save whose banner entry is 0) the fade-in ends at once.
    const uint32_t alpha_at = missing(banner) ? 0 : word(rdram, banner + object::small_record) + 0x0B;
    const uint32_t a = missing(banner) ? 255 : load_u8(rdram, alpha_at);
    uint32_t alpha = a + 8;
    if (a > 247) {
        alpha = 255;
        set_counter(rdram, title, 80);
        set_handler(rdram, ctx, title, s57::continue_banner_hold_address);
    }
    if (!missing(banner)) store_u8(rdram, alpha_at, static_cast<uint8_t>(alpha));
    const uint32_t numbers = copy_table(rdram, frame, g::continue_number_table, number_entries);
    const uint8_t t = entry(rdram, numbers, number_entries, progress_value(rdram, ctx));
    if (t != 0) print(rdram, ctx, 0, centred, 85, 0x801CED98, 0, alpha, t);
}

// continue_banner_hold(task): 81 frames or a confirm press.
ZEPHR_FUNC void func_801C4018_6A6A38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (confirm_pressed(rdram, ctx)) set_handler(rdram, ctx, title, s57::continue_start_game_address);
    if (!countdown_ended(rdram, title)) return;
    set_counter(rdram, title, 0xFFFF);
    set_handler(rdram, ctx, title, s57::continue_start_game_address);
}

// continue_start_game(task): the loaded game at its restored scene (mode 24).
ZEPHR_FUNC void func_801C4074_6A6A94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    request_mode(rdram, ctx, 24, load_u16(rdram, game_state + 4), 6, 1, 2);
    call_guest(rdram, ctx, s11::reset_live_placements);
    destroy_and_clear(rdram, ctx, g::message_child_task);
    set_handler(rdram, ctx, title, s57::menu_idle_handler_801C40EC_address);
}
