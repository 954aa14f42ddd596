// The tab window's C buttons: a press picks a label, two presses type a
// code that names a list entry; a code that names no usable entry clears
// both digits and shows the notice popup, a task of its own that shows a
// picture and fades it. While the popup exists no code is typed.
#include "tab_window.h"

using namespace velquora::section20::tabs;

namespace {

constexpr uint32_t notice_layer = 8, descriptor_words = 5, notice_camera_mode = 4;
constexpr uint32_t notice_bank = 523, notice_entry = 4, notice_hold = 15, fade_step = 25;
constexpr uint16_t modifiers = pad::z | pad::r;
// C buttons in index order: up, right, down, left.
constexpr uint16_t c_buttons[4] = {pad::c_up, pad::c_right, pad::c_down, pad::c_left};

// The index of the first pressed C button in index order, or -1.
int32_t first_c_button(uint16_t pressed_bits) {
    for (int32_t i = 0; i < 4; ++i)
        if ((pressed_bits & c_buttons[i]) != 0) return i;
    return -1;
}
bool notice_up(const uint8_t* rdram) { return load_u32(rdram, section20_data(g::notice_task)) != 0; }
uint32_t first_object(const uint8_t* rdram, uint32_t t) { return load_u32(rdram, t + task_objects); }
void blend_notice(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t step) {
    call(rdram, ctx, s11::blend_object_colors, first_object(rdram, t), step, 4u, 1u, 3u, 3u, 33u);
}

}  // namespace

// notice_task_active() -> 1 while the popup exists.
ZEPHR_FUNC void func_8023A210_5EB070(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, notice_up(rdram) ? 1 : 0); }

// spawn_notice_task() -> 1 when the popup was made, 0 when one exists already.
ZEPHR_FUNC void func_8023A234_5EB094(uint8_t* rdram, zephr_context* ctx) {
    if (notice_up(rdram)) return return_u32(ctx, 0);
    const uint32_t d = section20_data(g::notice_task_descriptor);
    uint32_t w[descriptor_words];
    for (uint32_t i = 0; i < descriptor_words; ++i) w[i] = load_u32(rdram, d + 4 * i);
    const uint32_t made = static_cast<uint32_t>(call(rdram, ctx, s11::create_task_from_descriptor,
                                                     game_word(rdram, gs_root_task), w[0], w[1], w[2], w[3], w[4], notice_layer));
    store_u32(rdram, section20_data(g::notice_task), made);
    // Without a free task node there is no popup: 0, and code entry goes on.
    return_u32(ctx, made != 0 ? 1 : 0);
}

// read_tab_cbutton(task) -> 0, or 1..4 for the C button pressed (the last in index order wins), 5 for Z + C-left on tab 4.
ZEPHR_FUNC void func_8023ADBC_5EBC1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t bits = pad_u16(rdram, t, pad::pressed);
    uint32_t k = 0;
    for (uint32_t i = 0; i < 4; ++i)
        if ((bits & c_buttons[i]) != 0) k = i + 1;
    if ((bits & pad::c_left) != 0 && win_u8(rdram, win::tab) == 4 && (pad_u16(rdram, t, pad::held) & pad::z) != 0) k = 5;
    return_u32(ctx, k);
}

// read_code_entry(task) -> 1 when the second digit completes a code of an enabled entry.
ZEPHR_FUNC void func_8023AE34_5EBC94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (call20(rdram, ctx, s20::notice_task_active_address) != 0) return return_u32(ctx, 0);
    const int32_t d = first_c_button(pad_u16(rdram, t, pad::pressed));
    if (win_u8(rdram, win::first_digit) == no_digit) {
        if (d >= 0) set_win_u8(rdram, win::first_digit, d + ((pad_u16(rdram, t, pad::held) & modifiers) != 0 ? 4 : 0));
        return return_u32(ctx, 0);
    }
    if (win_u8(rdram, win::second_digit) != no_digit || d < 0) return return_u32(ctx, 0);
    set_win_u8(rdram, win::second_digit, d);
    const uint32_t code = (10u * win_u8(rdram, win::first_digit) + static_cast<uint32_t>(d)) & 0xFF;
    const int32_t i = call20(rdram, ctx, s20::find_entry_by_code_address, code);
    if (i != no_entry && call20(rdram, ctx, s20::list_entry_enabled_address, static_cast<uint32_t>(i)) != 0)
        return return_u32(ctx, 1);
    set_win_u8(rdram, win::first_digit, no_digit);
    set_win_u8(rdram, win::second_digit, no_digit);
    call20(rdram, ctx, s20::spawn_notice_task_address);
    return_u32(ctx, 0);
}

// notice_task_entry(task, objects): the picture, then the hold.
ZEPHR_FUNC void func_8023C084_5ECEE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    call(rdram, ctx, s11::start_camera_mode_task, notice_camera_mode);
    spawn_bank(rdram, ctx, t, {102, 128, 104, 64, 32, 0, 0, 255, notice_bank, notice_entry});
    call(rdram, ctx, s11::set_indexed_object_colors, t, 1u, 33u);
    const uint32_t picture = first_object(rdram, t);
    if (!missing(picture)) store_u16(rdram, picture + 0x28, 4);
    store_u16(rdram, t + task_halfword_3c, notice_hold);
    set_handler(rdram, ctx, t, s20::notice_hold_state_address);
}

// notice_hold_state(task, objects): the picture pulses while the countdown runs.
ZEPHR_FUNC void func_8023C134_5ECF94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    blend_notice(rdram, ctx, t, 1024);
    const uint16_t left = load_u16(rdram, t + task_halfword_3c);
    if (left != 0) return store_u16(rdram, t + task_halfword_3c, static_cast<uint16_t>(left - 1));
    store_u16(rdram, t + task_halfword_3c, 0xFFFF);
    set_handler(rdram, ctx, t, s20::notice_fade_state_address);
}

// notice_fade_state(task, objects): alpha down by 25 a frame; then the popup ends.
ZEPHR_FUNC void func_8023C1A4_5ED004(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    blend_notice(rdram, ctx, t, 768);
    const uint8_t a = alpha_of(rdram, first_object(rdram, t));
    if (a > fade_step) return set_alpha(rdram, first_object(rdram, t), a - static_cast<int32_t>(fade_step));
    store_u32(rdram, section20_data(g::notice_task), 0);
    call(rdram, ctx, s11::stop_camera_mode_task, notice_camera_mode);
    call(rdram, ctx, s6::destroy_task, t);
}
