// The title main task from the first picture to the main menu: the first
// view with its camera glide, the fade into the logo view, the prompt, the
// hand-over to the attract demo, and the skip path that a press of A, Z or
// START takes to the menu. A handler that installs two successors in one
// frame leaves the later one.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t title_camera_mode = 0x100;
constexpr uint32_t title_music = 135;
constexpr uint32_t prompt_text = 0x801CEB88;
constexpr uint32_t prompt_confirmed_text = 0x801CEB9C;

constexpr CameraGoal logo_view{0x801CEB50, 555, 0.0f, 120.0f, -22.0f, 0.0f, 42.5f, 0.0f};
constexpr CameraGoal skip_logo_view{0x801CEC34, 640, 0.0f, 120.0f, -22.0f, 0.0f, 42.5f, 0.0f};

bool press(uint8_t* rdram, zephr_context* ctx) { return (pressed(rdram, ctx) & confirm_buttons) != 0; }

}  // namespace

// title_start(task): once the screen is black, the first view: children, camera, music.
ZEPHR_FUNC void func_801C134C_6A3D6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    set_word(rdram, g::title_main_task, title);
    begin_fade(rdram, ctx, 100);
    if (fade_state(rdram) != 2) return;
    call_guest(rdram, ctx, s11::start_camera_mode_task, title_camera_mode);
    set_word(rdram, g::title_logo_task, create_child(rdram, ctx, title, g::title_logo_descriptor));
    set_word(rdram, g::title_child_b, create_child(rdram, ctx, title, g::title_child_b_descriptor));
    set_word(rdram, g::title_child_c, create_child(rdram, ctx, title, g::title_child_c_descriptor));
    // The target's height is 10 x tan(614 units), from the game's own 13-bit sine and cosine.
    const float sine = call_guest_f32(rdram, ctx, s6::sin_13bit, 614u);
    const float cosine = call_guest_f32(rdram, ctx, s6::cos_13bit, 614u);
    camera_goal(rdram, ctx, title, CameraGoal{0x801CEAE0, 517, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f * (sine / cosine), 2.0f});
    release_fade(rdram, ctx, -3);
    set_counter(rdram, title, 0);
    call0(rdram, ctx, s57::reset_option_bytes_address);
    call_guest(rdram, ctx, s6::set_button_repeat, menu_repeat_masks, 10u, 2u, 0u);
    call_guest(rdram, ctx, s6::play_music, title_music);
    set_handler(rdram, ctx, title, s57::title_intro_address);
}

// title_intro(task): the camera glides along z; after 450 frames the fade into the logo view.
ZEPHR_FUNC void func_801C1508_6A3F28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (press(rdram, ctx)) set_handler(rdram, ctx, title, s57::title_skip_to_menu_address);
    const uint32_t camera = word(rdram, game_state + 0xE8);
    const uint32_t record = missing(camera) ? 0 : word(rdram, camera + object::large_record);
    if (!missing(record)) {  // without a camera object there is nothing to glide
        const float step = load_f32(rdram, g::title_glide_step);
        const float z = load_f32(rdram, record + 0x44) + step;
        camera_goal(rdram, ctx, title,
                    CameraGoal{0x801CEB18, 537, load_f32(rdram, record + 0x30), load_f32(rdram, record + 0x34), z,
                               load_f32(rdram, record + 0x3C), load_f32(rdram, record + 0x40), z});
    }
    const uint16_t frames = static_cast<uint16_t>(counter(rdram, title) + 1);
    set_counter(rdram, title, frames);
    if (frames == 450) begin_fade(rdram, ctx, 3);
    if (fade_state(rdram) == 2) set_handler(rdram, ctx, title, s57::title_enter_logo_view_address);
}

// title_enter_logo_view(task): the first view's children go; the logo view, its children and the flash.
ZEPHR_FUNC void func_801C1624_6A4044(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    destroy_and_clear(rdram, ctx, g::title_child_b);
    destroy_and_clear(rdram, ctx, g::title_child_c);
    camera_goal(rdram, ctx, title, logo_view);
    set_word(rdram, g::title_child_d, create_child(rdram, ctx, title, g::title_child_d_descriptor));
    set_word(rdram, g::title_child_e, create_child(rdram, ctx, title, g::title_child_e_descriptor));
    release_fade(rdram, ctx, -3);
    call0(rdram, ctx, s57::start_logo_flash_address);
    set_handler(rdram, ctx, title, s57::title_wait_logo_view_address);
}

// title_wait_logo_view(task): until the fade task has gone.
ZEPHR_FUNC void func_801C1764_6A4184(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (press(rdram, ctx)) set_handler(rdram, ctx, title, s57::title_skip_to_menu_address);
    if (fade_state(rdram) != 0) return;
    set_counter(rdram, title, 48);
    set_handler(rdram, ctx, title, s57::title_prompt_delay_address);
}

// title_prompt_delay(task): 48 frames, then the prompt line.
ZEPHR_FUNC void func_801C17C8_6A41E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (press(rdram, ctx)) set_handler(rdram, ctx, title, s57::title_skip_to_menu_address);
    if (!countdown_ended(rdram, title)) return;
    set_counter(rdram, title, 900);
    print(rdram, ctx, 0, centred, 162, prompt_text);
    set_handler(rdram, ctx, title, s57::title_prompt_address);
}

// title_prompt(task): a press opens the menu; 900 idle frames start the attract demo.
ZEPHR_FUNC void func_801C184C_6A426C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (press(rdram, ctx)) {
        print(rdram, ctx, 0, centred, 162, prompt_confirmed_text, 4);
        const uint32_t logo = word(rdram, g::title_logo_task);
        if (!missing(logo)) set_handler(rdram, ctx, logo, s57::logo_slide_up_address);
        set_handler(rdram, ctx, title, s57::title_menu_open_address);
        set_counter(rdram, title, 30);
    }
    if (!countdown_ended(rdram, title)) return;
    set_counter(rdram, title, 0xFFFF);
    play_sound(rdram, ctx, 8);
    call0(rdram, ctx, s57::start_attract_demo_address);
    set_handler(rdram, ctx, title, s57::title_end_idle_address);
}

// title_skip_to_menu(task): a quick fade to black, from the fade task that runs or a new one.
ZEPHR_FUNC void func_801C1A30_6A4450(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t fade = word(rdram, g::title_fade_task);
    if (!missing(fade)) {
        store_u8(rdram, fade + task_byte_90, 100);
        set_handler(rdram, ctx, fade, s57::fade_task_run_address);
    } else {
        begin_fade(rdram, ctx, 100);
    }
    set_handler(rdram, ctx, title, s57::title_skip_view_address);
}

// title_skip_view(task): at black, the logo view with the children it lacks; the first view's go.
ZEPHR_FUNC void func_801C1A98_6A44B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    if (fade_state(rdram) != 2) return;
    GuestFrame frame(ctx, frame_size);
    camera_goal(rdram, ctx, title, skip_logo_view);
    if (missing(word(rdram, g::title_child_d)))
        set_word(rdram, g::title_child_d, create_child(rdram, ctx, title, g::title_child_d_descriptor));
    if (missing(word(rdram, g::title_child_e)))
        set_word(rdram, g::title_child_e, create_child(rdram, ctx, title, g::title_child_e_descriptor));
    // The two words keep their values here; only the entry into the logo view clears them.
    for (uint32_t child : {g::title_child_b, g::title_child_c}) {
        const uint32_t t = word(rdram, child);
        if (!missing(t)) call_guest(rdram, ctx, s6::destroy_task, t);
    }
    set_handler(rdram, ctx, title, s57::title_skip_layout_address);
}

// title_skip_layout(task): the logo in its final layout, the banner opaque, the fade cleared.
ZEPHR_FUNC void func_801C1BDC_6A45FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t logo = word(rdram, g::title_logo_task);
    if (!missing(logo)) set_handler(rdram, ctx, logo, s57::logo_final_layout_address);
    call_guest(rdram, ctx, fn(s57::set_objects_alpha_address), word(rdram, g::logo_banner_first), 255u, 5u);
    release_fade(rdram, ctx, -100);
    store_u16(rdram, g::title_menu_delay, 0);
    set_handler(rdram, ctx, title, s57::title_menu_open_delayed_address);
}

// title_end_idle(task): the requested game mode replaces the module.
ZEPHR_FUNC void func_801C2050_6A4A70(uint8_t*, zephr_context*) {}
