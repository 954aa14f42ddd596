// How the scene ends: the closing state (objects 1 and 2 slide from frame 30,
// the camera drifts, the fade on frame 36, the next scene on frame 90), the
// START watcher and its 45-frame exit, and the empty final states; and the
// effect tasks' spawners and one-shot frame step.
#include "scene147_access.h"

using namespace velquora::scene147;

namespace {
constexpr uint32_t pressed_buttons = 0x80089478;  // controller 0's newly pressed buttons
constexpr uint16_t start_button = 0x1000;
constexpr uint32_t once_list = 0x802473C4;

void next_scene(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(own147(s147::scene147_request_next_scene_address)));
}
// create_task_from_descriptor(game_state +0x3C, the descriptor, layer 4) with the four floats in +0x90..+0x9C.
void spawn_from(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor) {
    const uint32_t words[4] = {std::bit_cast<uint32_t>(arg_f32(ctx, 0)), std::bit_cast<uint32_t>(arg_f32(ctx, 1)),
                               arg_u32(ctx, 2), arg_u32(ctx, 3)};
    const uint32_t t = task_from_descriptor(rdram, ctx, section, load_u32(rdram, game_state + 0x3C), descriptor, 4);
    if (!missing(t))
        for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, t + 0x90 + 4 * i, words[i]);
    return_u32(ctx, t);
}
}  // namespace

// scene147_closing_state(task, objects)
ZEPHR_FUNC void func_80245E94_7DADF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t d = count_frame(rdram, t);
    if (d >= 30) {
        if (d == 30) sound(rdram, ctx, 103);
        add_f64(rdram, scenery_record(rdram, objects, 1), kind::x, pool_f64(rdram, 0x802487C8));
        add_f64(rdram, scenery_record(rdram, objects, 2), kind::x, pool_f64(rdram, 0x802487D0));
    }
    cut_to_block(rdram, ctx, t, 0x802480CC, 2162, 35.0f);
    const uint32_t drift[6] = {0x802487D8, 0x802487E0, 0x802487E8, 0, 0x802487F0, 0x802487F8};
    for (uint32_t i = 0; i < 6; ++i)
        if (drift[i] != 0) step_block(rdram, i, pool_f64(rdram, drift[i]));
    if (d == 36) black_fade(rdram, ctx, t, 24, 1);
    if (d < 90) return;
    next_scene(rdram, ctx);
    sound(rdram, ctx, 10);
    install147(rdram, ctx, t, s147::scene147_idle_state_address);
}

// scene147_idle_state(task, objects)
ZEPHR_FUNC void func_802460D0_7DB030(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene147_skip_watch_state(task, objects): START newly pressed on an unblocked frame: the fade, sound 10, the exit
ZEPHR_FUNC void func_802460DC_7DB03C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::is_input_blocked) != 0) return;
    }
    if ((load_u16(rdram, pressed_buttons) & start_button) == 0) return;
    black_fade(rdram, ctx, w, 24, 1);
    sound(rdram, ctx, 10);
    store_u16(rdram, w + scene::counter, 0);
    install147(rdram, ctx, w, s147::scene147_skip_exit_state_address);
}

// scene147_skip_exit_state(task, objects): from frame 45 the next scene, then idle
ZEPHR_FUNC void func_80246160_7DB0C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w = arg_u32(ctx, 0);
    if (count_frame(rdram, w) < 45) return;
    next_scene(rdram, ctx);
    install147(rdram, ctx, w, s147::scene147_skip_idle_state_address);
}

// scene147_skip_idle_state(task, objects)
ZEPHR_FUNC void func_802461AC_7DB10C(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene147_effect_frame_step(task, objects): on even frames entry d/2 of the list as the model; negative: the end
ZEPHR_FUNC void func_80246360_7DB2C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t d = count_frame(rdram, t);
    if (d % 2 != 0) return;
    const int16_t e = static_cast<int16_t>(load_u16(rdram, own147(once_list) + 2 * (d / 2)));
    if (e < 0) return destroy(rdram, ctx, t);
    model_address(rdram, ctx, t, static_cast<uint32_t>(e));
}

// scene147_spawn_effect_task_a(x, y, z, s): v0 = the effect task or 0
ZEPHR_FUNC void func_802465F8_7DB558(uint8_t* rdram, zephr_context* ctx) { spawn_from(rdram, ctx, 0x802467E8); }

// scene147_spawn_effect_task_b(x, y, z, s): v0 = the effect task or 0
ZEPHR_FUNC void func_80246694_7DB5F4(uint8_t* rdram, zephr_context* ctx) { spawn_from(rdram, ctx, 0x802467FC); }
