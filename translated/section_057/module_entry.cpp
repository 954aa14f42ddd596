// The menu module's entry routines and the routines its screens share: the
// host task of the scene-select list, object alpha, the title fade task's
// control, the title tasks' teardown, the option bytes and controller 0.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t kind13_record = object::small_record;  // flat image objects keep their record at +0x30
constexpr uint32_t alpha_byte = 0x0B;
constexpr uint8_t fade_task_layer = 3;

uint32_t alpha_address(const uint8_t* rdram, uint32_t image_object) {
    return load_u32(rdram, image_object + kind13_record) + alpha_byte;
}

}  // namespace

// menu_module_entry(): the host task starts the scene-select list.
ZEPHR_FUNC void func_801BF1A0_6A1BC0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    const uint32_t host = word(rdram, g::menu_host_task);
    if (missing(host)) return;  // no task has registered itself as host yet
    set_handler(rdram, ctx, host, s57::scene_select_init_address);
}

// set_menu_host_task(task)
ZEPHR_FUNC void func_801BF1CC_6A1BEC(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::menu_host_task, arg_u32(ctx, 0));
}

// set_objects_alpha(first, alpha, count): the alpha byte of count objects along the task's list.
ZEPHR_FUNC void func_801C1040_6A3A60(uint8_t* rdram, zephr_context* ctx) {
    uint32_t o = arg_u32(ctx, 0);
    const uint8_t alpha = static_cast<uint8_t>(arg_u32(ctx, 1));
    const uint8_t count = static_cast<uint8_t>(arg_u32(ctx, 2));
    for (uint8_t i = 0; i < count && !missing(o); ++i) {
        store_u8(rdram, alpha_address(rdram, o), alpha);
        o = load_u32(rdram, o + object::task_next);
    }
}

// add_object_alpha(object, step) -> 1 when the sum was clamped to 0..255
ZEPHR_FUNC void func_801C1088_6A3AA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t o = arg_u32(ctx, 0);
    const int32_t step = static_cast<int8_t>(arg_u32(ctx, 1));
    if (missing(o)) return return_s32(ctx, 0);
    const uint32_t at = alpha_address(rdram, o);
    const int32_t sum = step + load_u8(rdram, at);
    const int32_t kept = sum < 0 ? 0 : sum > 255 ? 255 : sum;
    store_u8(rdram, at, static_cast<uint8_t>(kept));
    return_s32(ctx, kept != sum ? 1 : 0);
}

// add_objects_alpha(first, step, count) -> the result for the last object
ZEPHR_FUNC void func_801C10DC_6A3AFC(uint8_t* rdram, zephr_context* ctx) {
    uint32_t o = arg_u32(ctx, 0);
    const uint32_t step = arg_u32(ctx, 1);
    const uint8_t count = static_cast<uint8_t>(arg_u32(ctx, 2));
    GuestFrame frame(ctx, frame_size);
    int32_t result = 0;
    for (uint8_t i = 0; i < count && !missing(o); ++i) {
        result = call_guest(rdram, ctx, fn(s57::add_object_alpha_address), o, step);
        o = load_u32(rdram, o + object::task_next);
    }
    return_s32(ctx, result);
}

// start_logo_flash() -> 1 when the logo task exists
ZEPHR_FUNC void func_801C1160_6A3B80(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    const uint32_t logo = word(rdram, g::title_logo_task);
    if (missing(logo)) return return_s32(ctx, 0);
    call_guest(rdram, ctx, s11::fill_halfwords_3098, 0x1800u);
    store_u16(rdram, logo + title_counter, 0);
    set_handler(rdram, ctx, logo, s57::logo_flash_rise_address);
    return_s32(ctx, 1);
}

// begin_title_fade(step) -> 1 when it created the fade task
ZEPHR_FUNC void func_801C11BC_6A3BDC(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t step = static_cast<uint8_t>(arg_u32(ctx, 0));
    if (!missing(word(rdram, g::title_fade_task))) return return_s32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t d = g::title_fade_descriptor;
    const uint32_t fade = static_cast<uint32_t>(call_guest(
        rdram, ctx, s11::create_task_from_descriptor, word(rdram, game_state + 0x3C), word(rdram, d),
        word(rdram, d + 4), word(rdram, d + 8), word(rdram, d + 12), word(rdram, d + 16), uint32_t{fade_task_layer}));
    set_word(rdram, g::title_fade_task, fade);
    if (missing(fade)) return return_s32(ctx, 0);
    store_u8(rdram, fade + task_byte_90, step);
    return_s32(ctx, 1);
}

// release_title_fade(step) -> 1 when a fade task exists; it then ends itself at its limit
ZEPHR_FUNC void func_801C125C_6A3C7C(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t step = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint32_t fade = word(rdram, g::title_fade_task);
    if (missing(fade)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    store_u8(rdram, fade + task_byte_90, step);
    set_handler(rdram, ctx, fade, s57::fade_task_run_and_end_address);
    return_s32(ctx, 1);
}

// destroy_title_tasks() -> 1 when the title main task existed; the words keep their values
ZEPHR_FUNC void func_801C12B0_6A3CD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t main_task = word(rdram, g::title_main_task);
    if (missing(main_task)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t fade = word(rdram, g::title_fade_task);
    if (!missing(fade)) call_guest(rdram, ctx, s6::destroy_task, fade);
    call_guest(rdram, ctx, s6::destroy_task, main_task);
    return_s32(ctx, 1);
}

// reset_option_bytes()
ZEPHR_FUNC void func_801C1308_6A3D28(uint8_t* rdram, zephr_context*) {
    const uint8_t values[] = {0, 1, 1, 0, 1, 1};
    for (uint32_t i = 0; i < 6; ++i) store_u8(rdram, game_state + 0x17 + i, values[i]);
}

// pad0_pressed() -> controller 0's newly pressed buttons
ZEPHR_FUNC void func_801C1334_6A3D54(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u16(rdram, pad0_new));
}

// pad0_repeat_pressed() -> controller 0's pressed-or-repeated buttons
ZEPHR_FUNC void func_801C1340_6A3D60(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u16(rdram, pad0_repeat));
}
