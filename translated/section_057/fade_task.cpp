// The title fade task: one black full-screen sprite whose alpha steps by the
// signed byte at task +0x90 every frame; title_fade_state tells the title
// chains where the fade stands.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint16_t fade_pass = 2048;
constexpr uint32_t fade_camera_mode = 2048;

// One step of the sprite's alpha -> 1 when it clamped.
int32_t step_alpha(uint8_t* rdram, zephr_context* ctx, uint32_t fade, uint32_t objects) {
    const int8_t step = static_cast<int8_t>(load_u8(rdram, fade + task_byte_90));
    return call_guest(rdram, ctx, fn(s57::add_object_alpha_address), word(rdram, objects),
                      static_cast<uint32_t>(static_cast<int32_t>(step)));
}

}  // namespace

// fade_task_setup(task, objects): the sprite with alpha 0; stepping starts next frame.
ZEPHR_FUNC void func_801C3334_6A5D54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t fade = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::start_camera_mode_task, fade_camera_mode);
    call_guest(rdram, ctx, s11::spawn_object_one_color, fade, static_cast<uint32_t>(frame.at(local_byte)),
               0u, 0u, 320u, 240u, 2u, 0u, 0u, 0u, 0u);
    const uint32_t sprite = collected_object(rdram, ctx, fade);
    if (!missing(sprite)) store_u16(rdram, sprite + object::pass_mask, fade_pass);
    set_word(rdram, g::title_fade_task, fade);
    set_handler(rdram, ctx, fade, s57::fade_task_run_address);
}

// fade_task_run(task, objects): steps and holds the clamped alpha (state 2) or keeps stepping (state 1).
ZEPHR_FUNC void func_801C33C8_6A5DE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t fade = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    store_u8(rdram, g::title_fade_state, step_alpha(rdram, ctx, fade, objects) == 1 ? 2 : 1);
}

// fade_task_run_and_end(task, objects): steps; at the limit the task ends itself (state 0).
ZEPHR_FUNC void func_801C3410_6A5E30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t fade = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    if (step_alpha(rdram, ctx, fade, objects) != 1) return store_u8(rdram, g::title_fade_state, 1);
    store_u8(rdram, g::title_fade_state, 0);
    set_word(rdram, g::title_fade_task, 0);
    call_guest(rdram, ctx, s6::destroy_task, fade);
}
