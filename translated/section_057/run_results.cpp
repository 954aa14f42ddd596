// The run results screen: the finished run's time (hours, minutes and
// seconds of 30 frames), a line by difficulty and a count from the play
// record, over the nine-piece banner in dark blue. With the record's choice
// flag set, a two-way choice: a visit to the section-153 singleton task and
// back, or on through the controller-pak menu screen; then the play record
// is cleared and game mode 14 requested.
#include "menu_calls.h"
#include "velquora/section_153.h"

using namespace velquora::section57::calls;

namespace {

namespace s153 = velquora::section_153;

constexpr uint32_t play_record = 0x8017DD7C;  // 40 bytes
constexpr uint32_t play_record_size = 40;
constexpr uint32_t elapsed_frames = 0x8017DDA0;
constexpr uint32_t shown_count = 0x8017DD9E;
constexpr uint32_t choice_flag = 0x8017DD93;
constexpr uint32_t choice_buttons = game_state + 0xA8;
constexpr uint32_t support_descriptor = 0x80044434;
constexpr uint32_t choice = 0x90;         // task u8: 0 leave, 1 the section-153 visit
constexpr uint32_t frames_shown = 0xAC;   // task u32, while the flag is clear
constexpr uint32_t banner_pieces = 9;
constexpr uint32_t auto_leave_after = 300;

bool offers_choice(const uint8_t* rdram) { return load_u8(rdram, choice_flag) != 0; }

// Objects 0..8 of the object array shown or hidden.
void set_banner_visible(uint8_t* rdram, uint32_t objects, uint8_t visible) {
    for (uint32_t i = 0; i < banner_pieces; ++i) {
        const uint32_t o = load_u32(rdram, objects + 4 * i);
        if (!missing(o)) store_u8(rdram, o + object::visible, visible);
    }
}

struct Time {
    uint32_t hours, minutes, seconds;
};
Time split_time(uint32_t frames) {
    const uint32_t h = (frames / 108000) & 0xFF;
    const uint32_t r = frames - 108000 * h;
    const uint32_t m = (r / 1800) & 0xFF;
    const uint32_t s = ((r - 1800 * m) / 30) & 0xFF;
    return {h > 99 ? 99 : h, m, s};
}

void print_results(uint8_t* rdram, zephr_context* ctx) {
    print(rdram, ctx, 0, 80, 70, 0x801CF978, 2u);
    const uint8_t difficulty = load_u8(rdram, game_state + 0x1D);
    const uint32_t format = difficulty == 0 ? 0x801CF9A0 : difficulty == 1 ? 0x801CF9BC : 0x801CF9D4;
    const uint32_t v = difficulty == 0 ? 2 : difficulty == 1 ? 4 : 1;
    print(rdram, ctx, 4, 80, 100, format, 2u, v, 0u);
    const Time t = split_time(load_u32(rdram, elapsed_frames));
    print(rdram, ctx, 1, 80, 116, 0x801CF9F4, 2u, 2u, t.hours, 0u, 2u, t.minutes, 0u, 2u, t.seconds);
    print(rdram, ctx, 2, 80, 132, 0x801CFA28, 2u, 2u, uint32_t{load_u8(rdram, shown_count)});
}

}  // namespace

// run_results_start_handler(task): a support task, the camera modes, the banner in dark blue.
ZEPHR_FUNC void func_801CB5A0_6ADFC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::set_game_state_byte_3a0, 0u);
    create_child(rdram, ctx, t, support_descriptor);
    call_guest(rdram, ctx, s11::start_camera_mode_task, 0x80u);
    call_guest(rdram, ctx, s11::start_camera_mode_task, 0x100u);
    store_u8(rdram, t + choice, 0);
    store_u32(rdram, t + frames_shown, 0);
    spawn_nine_piece_banner(rdram, ctx, t, frame, false);
    show_first_objects(rdram, t, banner_pieces);
    uint32_t o = load_u32(rdram, t + task::first_object);
    for (uint32_t i = 0; i < banner_pieces && !missing(o); ++i, o = load_u32(rdram, o + object::task_next)) {
        const uint32_t r = load_u32(rdram, o + object::small_record);
        if (missing(r)) continue;
        for (uint32_t c = 0; c < 2; ++c) {
            store_u8(rdram, r + 8 + 4 * c, 0);
            store_u8(rdram, r + 9 + 4 * c, 0);
            store_u8(rdram, r + 10 + 4 * c, 128);
            store_u8(rdram, r + 11 + 4 * c, 255);
        }
    }
    set_handler(rdram, ctx, t, s57::run_results_handler_address);
}

// run_results_handler(task, objects): the lines every frame; the choice or the timed leave.
ZEPHR_FUNC void func_801CB788_6AE1A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    print_results(rdram, ctx);
    const uint16_t pressed = load_u16(rdram, pad0_new);
    if (!offers_choice(rdram)) {
        const uint32_t before = load_u32(rdram, t + frames_shown);
        store_u32(rdram, t + frames_shown, before + 1);
        if (before > auto_leave_after || (pressed & button_b))
            set_handler(rdram, ctx, t, s57::run_results_leave_handler_address);
        return;
    }
    const bool visit = load_u8(rdram, t + choice) != 0;
    print(rdram, ctx, 3, 104, 200, 0x801CFA4C, visit ? 0u : 1u, visit ? 3u : 0u, visit ? 1u : 0u, visit ? 0u : 3u);
    const uint16_t buttons = load_u16(rdram, choice_buttons);
    if (buttons & 0x0200) store_u8(rdram, t + choice, 0);
    else if (buttons & 0x0100) store_u8(rdram, t + choice, 1);
    if (!(pressed & button_a)) return;
    if (load_u8(rdram, t + choice) == 0) return set_handler(rdram, ctx, t, s57::run_results_leave_handler_address);
    for (uint32_t k = 0; k < 5; ++k) print(rdram, ctx, k, 0, 0, 0x801CFA6C + 4 * k);
    set_banner_visible(rdram, objects, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s153::start_pause_screen_holder_address));
    set_handler(rdram, ctx, t, s57::run_results_view_wait_handler_address);
}

// run_results_view_wait_handler(task, objects): back when the section-153 task is done.
ZEPHR_FUNC void func_801CBB88_6AE5A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s153::pause_screen_holder_done_address)) != 1) return;
    set_banner_visible(rdram, objects, 1);
    set_handler(rdram, ctx, t, s57::run_results_handler_address);
}

// run_results_leave_handler(task): through the menu screen when the flag is set.
ZEPHR_FUNC void func_801CBBEC_6AE60C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (!offers_choice(rdram)) return set_handler(rdram, ctx, t, s57::run_results_exit_handler_address);
    create_child(rdram, ctx, t, boot_descriptor);
    set_handler(rdram, ctx, t, s57::run_results_menu_open_handler_address);
}

// run_results_menu_open_handler(task): the controller-pak menu screen over window 8.
ZEPHR_FUNC void func_801CBC48_6AE668(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    call_guest(rdram, ctx, s11::open_menu_screen);
    screen_window(rdram, ctx, 8, 0x801CFAAC, 128);
    store_u8(rdram, game_state, 1);
    set_handler(rdram, ctx, t, s57::run_results_menu_handler_address);
}

// run_results_menu_handler(task, objects): when the menu screen is done, the banner goes.
ZEPHR_FUNC void func_801CBCE8_6AE708(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    if (call_guest(rdram, ctx, s11::update_menu_screen) == 0) return;
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    set_banner_visible(rdram, objects, 0);
    set_handler(rdram, ctx, t, s57::run_results_exit_handler_address);
}

// run_results_exit_handler(task): the play record cleared, game mode 14, the task ends.
ZEPHR_FUNC void func_801CBD54_6AE774(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t i = 0; i < play_record_size; ++i) store_u8(rdram, play_record + i, 0);
    request_mode(rdram, ctx, 14, 115, 1, 1, 0);
    call_guest(rdram, ctx, s6::destroy_task, t);
}
