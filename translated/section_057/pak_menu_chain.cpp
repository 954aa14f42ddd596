// The pak-menu chain: a fade to black, the fixed camera view, the
// controller-pak menu with its companion task, the fade back, and the pak
// menu's result as a game mode request.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr CameraGoal pak_menu_view{0x801CF190, 2099, 0.0f, 120.0f, -22.0f, 0.0f, 42.5f, 0.0f};

}  // namespace

// pak_menu_chain_start(task)
ZEPHR_FUNC void func_801C57D8_6A81F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    set_word(rdram, g::message_child_task, create_child(rdram, ctx, owner, boot_descriptor));
    begin_fade(rdram, ctx, 100);
    set_handler(rdram, ctx, owner, s57::pak_menu_set_camera_address);
}

// pak_menu_set_camera(task): at black, the view, the pak menu and the fade back.
ZEPHR_FUNC void func_801C5824_6A8244(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    if (fade_state(rdram) != 2) return;
    GuestFrame frame(ctx, frame_size);
    camera_goal(rdram, ctx, owner, pak_menu_view);
    call_guest(rdram, ctx, s11::open_pak_load_menu);
    set_word(rdram, g::title_child_d, create_child(rdram, ctx, owner, g::title_child_d_descriptor));
    release_fade(rdram, ctx, -20);
    set_handler(rdram, ctx, owner, s57::pak_menu_wait_fade_address);
}

// pak_menu_wait_fade(task): until the fade task has gone.
ZEPHR_FUNC void func_801C5910_6A8330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    if (fade_state(rdram) != 0) return;
    GuestFrame frame(ctx, frame_size);
    set_handler(rdram, ctx, owner, s57::pak_menu_run_address);
}

// pak_menu_run(task): 1 requests mode 32 at scene 192, 2 mode 23 at scene 115.
ZEPHR_FUNC void func_801C5944_6A8364(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const int32_t result = call_guest(rdram, ctx, s11::run_pak_menu);
    if (result != 1 && result != 2) return;
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    call_guest(rdram, ctx, s6::start_message, 0u);
    if (result == 1) request_mode(rdram, ctx, 32, 192, 1, 1, 0);
    else request_mode(rdram, ctx, 23, 115, 1, 1, 0);
    set_handler(rdram, ctx, owner, s57::menu_idle_handler_801C59F4_address);
}
