// The camera takeover of the damage reaction: the shared test the reaction
// states call every frame (bit 0x8000 of the motion flags), the two
// one-frame camera states that lead into the reaction's end countdown, and
// the countdown itself (22 calls of camera follow, then game mode 8). The
// eye stays where it is; the target moves ahead by the task's velocity.
#include "placed_object.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;

namespace {

namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;

constexpr uint32_t motion_flags = 0xEF0;  // u16 of game_state
constexpr uint16_t takeover_requested = 0x8000;
constexpr uint32_t scene_number = 0x04;   // u16 of game_state
constexpr uint16_t no_camera_scene = 56;
constexpr uint32_t countdown_frames = 0x8038A93C;  // module byte of reaction_end_countdown
constexpr uint32_t takeover_tag = 0x80389730, camera_tag = 0x8038965C, camera_end_tag = 0x803896A0;
constexpr uint32_t camera_state = 0x8037B64C, camera_end_state = 0x8037B758, end_countdown = 0x8037B86C;
constexpr uint32_t task_velocity = 0x40;
constexpr uint32_t countdown_tag = 0x803896E8, end_idle = 0x8037B9E4;
constexpr uint32_t input_repeat_block = 0x80089356;  // u16 +0xA6 of the task system's state
constexpr uint8_t countdown_last_quiet = 20;          // the call that reads more than this one acts

Point ahead(const uint8_t* rdram, uint32_t task, Point from) {
    const Point v = load_point(rdram, task + task_velocity);
    return {from.x + v.x, from.y + v.y, from.z + v.z};
}
void goal_toward(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t task, Point target) {
    const uint32_t camera = record_of(rdram, load_u32(rdram, gs::address + 0xE8));
    const Point eye = missing(camera) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, camera + 0x30);
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::set_camera_goal, module_address(tag), number, task, 0u, 1u, 10.0f, eye.x, eye.y, eye.z,
               10.0f, target.x, target.y, target.z, 0.0f, 35.0f, -1, -1);
}
void goal_ahead_of_player(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t task) {
    if (load_u16(rdram, gs::address + scene_number) == no_camera_scene) return;
    const uint32_t p = player_object_record(rdram);
    goal_toward(rdram, ctx, tag, number, task,
                ahead(rdram, task, missing(p) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, p + record::position)));
}

}  // namespace

// check_damage_camera_takeover(task) -> 1 when the camera takeover was requested and its first state installed
ZEPHR_FUNC void func_8037B9F0_7EDF50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((load_u16(rdram, gs::address + motion_flags) & takeover_requested) == 0) return return_s32(ctx, 0);
    // The part mask routine is the character-control overlay's: with another
    // module over its address the call is skipped.
    if (zephr_func_t* mask = velquora::function_of_loaded_section(17, s17::set_player_part_mask_address)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, mask, 30u);
    }
    const uint32_t camera = record_of(rdram, load_u32(rdram, gs::address + 0xE8));
    goal_toward(rdram, ctx, takeover_tag, 956, task,
                ahead(rdram, task, missing(camera) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, camera + 0x3C)));
    set_task_handler(rdram, ctx, task, camera_state);
    return_s32(ctx, 1);
}

// damage_reaction_camera_handler(task): the camera ahead of the player, the scene's sound
ZEPHR_FUNC void func_8037B64C_7EDBAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, module_address(countdown_frames), 0);
    goal_ahead_of_player(rdram, ctx, camera_tag, 878, task);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s14::play_task_sound_by_scene, task, 6u);
    }
    set_task_handler(rdram, ctx, task, camera_end_state);
}

// damage_reaction_camera_end_handler(task, objects): one animation step, the camera again, into the end countdown
ZEPHR_FUNC void func_8037B758_7EDCB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::animate_model, objects, model_of(rdram, task));
    }
    goal_ahead_of_player(rdram, ctx, camera_end_tag, 897, task);
    store_u8(rdram, module_address(countdown_frames), 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound_alt, 10u);
    }
    set_task_handler(rdram, ctx, task, end_countdown);
}

// reaction_end_countdown(task, objects): the camera on the player; on the 22nd call game mode 8 and the idle state
ZEPHR_FUNC void func_8037B86C_7EDDCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    goal_ahead_of_player(rdram, ctx, countdown_tag, 924, task);
    const uint32_t counter = module_address(countdown_frames);
    const uint8_t calls = load_u8(rdram, counter);
    store_u8(rdram, counter, static_cast<uint8_t>(calls + 1));
    if (calls <= countdown_last_quiet) return;
    const uint32_t model = model_of(rdram, task);
    if (!missing(model)) {
        store_u16(rdram, model + 0x22, 256);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, load_u32(rdram, model + 0x1C),
                   load_u32(rdram, model + 0x20), load_u32(rdram, model + 0x24));
    }
    store_u16(rdram, input_repeat_block, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::clear_button_repeat_all);
    }
    {
        // A refused request is not retried: the task waits in the idle state for the mode change.
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_game_mode, 8u, 117u, 4u, 4u, 0u);
    }
    set_task_handler(rdram, ctx, task, end_idle);
}

// reaction_end_idle(a0, a1): keeps its arguments in the caller's argument slots
ZEPHR_FUNC void func_8037B9E4_7EDF44(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, ctx->r29, arg_u32(ctx, 0));
    store_u32(rdram, ctx->r29 + 4, arg_u32(ctx, 1));
}
