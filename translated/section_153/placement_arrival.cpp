// The player's arrival at a live placement (camera in front, the player on
// it, the fade in from black, the release after a short wait) and the exit
// that follows both the arrival and the placement use: the standing pose,
// the camera held in front of any wall by a ray, and the hand-back to the
// character-control handler.
#include "placement_sequence.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;
using namespace velquora::section153::placement_sequence;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t player_flag_half = 0xEF0;       // u16 of game_state
constexpr uint32_t input_block_half = 0x80089354;
constexpr uint32_t arrival_wait_count = 0x80389EF2;  // module byte
constexpr uint32_t arrival_tag = 0x8038916C, exit_tag = 0x80389230;
constexpr uint32_t arrival_sin_distance = 0x80389378, arrival_cos_distance = 0x80389380;
constexpr uint32_t exit_sin_distance = 0x80389398, exit_cos_distance = 0x803893A0;
constexpr uint32_t ray_hit = 0x380;                // game_state floats x, y, z
constexpr uint32_t character_control_handler = velquora::section_17::character_control_handler_address;
constexpr uint32_t arrival_wait = 0x8037741C, exit_pose = 0x8037769C, return_control = 0x8037775C;

// The camera in front of the placement at distances k1 (along sin) and k2 (along cos) of its yaw.
Point front_eye(uint8_t* rdram, zephr_context* ctx, const Placement& p, uint32_t k1, uint32_t k2) {
    return {along(p.at.x, module_f64(rdram, k1), sin13(rdram, ctx, p.yaw)), widen_add(p.at.y, 25.0),
            along(p.at.z, module_f64(rdram, k2), cos13(rdram, ctx, p.yaw))};
}
Point front_target(const Placement& p) { return {p.at.x, widen_add(p.at.y, 15.0), p.at.z}; }
void or_flags(uint8_t* rdram, uint16_t bits) {
    store_u16(rdram, gs::address + player_flag_half, static_cast<uint16_t>(load_u16(rdram, gs::address + player_flag_half) | bits));
}

}  // namespace

// placement_arrival_start(task): camera in front, the player on the placement, the fade in
ZEPHR_FUNC void func_803771E8_7E9748(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    or_flags(rdram, 0xD0);
    Placement p{};
    if (!find_placement(rdram, ctx, p)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::resume_saved_sound_ids);
    }
    goal(rdram, ctx, arrival_tag, 480, task, 0, front_eye(rdram, ctx, p, arrival_sin_distance, arrival_cos_distance),
         front_target(p));
    set_player(rdram, p, true, p.yaw);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s14::update_task_part_points, task, 0u);
    }
    store_u16(rdram, gs::address + player_flag_half, 0x80);
    store_u16(rdram, input_block_half, 0);
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s6::start_screen_fade, task, 0u, 0u, 0u, 15u, 0u, 2u, 0u);
    }
    store_u8(rdram, module_address(arrival_wait_count), 0);
    const uint16_t id = current_id(rdram);
    if (id == 0x8002 || id == 0x8014) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound, id == 0x8002 ? 259u : 562u);
    }
    set_task_handler(rdram, ctx, task, arrival_wait);
}

// placement_arrival_wait(task): the placement task is released on the twelfth call (a refusal is not retried)
ZEPHR_FUNC void func_8037741C_7E997C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), count = module_address(arrival_wait_count);
    const uint8_t n = load_u8(rdram, count);
    store_u8(rdram, count, static_cast<uint8_t>(n + 1));
    if (n <= 10) return;
    placement_call(rdram, ctx, s11::release_placement_task);
    set_task_handler(rdram, ctx, task, exit_wait_release);
}

// placement_exit_wait_release(task): waits until the placement is free
ZEPHR_FUNC void func_80377644_7E9BA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (placement_call(rdram, ctx, s11::placement_has_flags_2_and_4) != 0) return;
    store_u32(rdram, task + player_flags, load_u32(rdram, task + player_flags) & ~0x80u);
    set_task_handler(rdram, ctx, task, exit_pose);
}

// placement_exit_pose(task, objects): blends toward the walking record, then sets it on every part
ZEPHR_FUNC void func_8037769C_7E9BFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    blend(rdram, ctx, objects, model, module_address(approach_record), 10);
    if (!animation_is(rdram, model, walking)) return;
    store_u32(rdram, model + animation_id, walking);
    store_u16(rdram, model + 0x20, 0);
    store_u16(rdram, model + 0x22, 0);
    store_f32(rdram, model + 0x24, 1.0f);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, walking, load_u32(rdram, model + 0x20),
                   std::bit_cast<uint32_t>(1.0f));
    }
    set_task_handler(rdram, ctx, task, return_control);
}

// placement_exit_return_control(task, objects): once the animation has played out, the camera and character control
ZEPHR_FUNC void func_8037775C_7E9CBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (model_call(rdram, ctx, s6::animate_model, objects, model) == 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::release_resource_id, resource_427);
    }
    placement_call(rdram, ctx, s11::finish_placement_task);
    const Placement p = placement(rdram, ctx);
    Point eye = front_eye(rdram, ctx, p, exit_sin_distance, exit_cos_distance);
    const Point target = front_target(p);
    bool hit = false;
    {
        GuestFrame frame(ctx, 0x18);
        hit = call_guest(rdram, ctx, s11::raycast_nearest_any_surface, target.x, target.y, target.z, eye.x, eye.y, eye.z) != 0;
    }
    if (hit) eye = load_point(rdram, gs::address + ray_hit);
    goal(rdram, ctx, exit_tag, 613, task, 2, eye, target);
    store_u16(rdram, gs::address + player_flag_half,
              static_cast<uint16_t>(load_u16(rdram, gs::address + player_flag_half) & ~0x50u));
    blend(rdram, ctx, objects, model, standing_record, 5);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::resume_tasks);
        call_guest(rdram, ctx, s6::set_task_pausable, load_u32(rdram, gs::address + 0xDC));
        call_guest(rdram, ctx, s6::set_task_handler, task, character_control_handler);
    }
}
