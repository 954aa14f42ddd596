// The encounter type that drops from above: at set-up the object measures
// its height above the ground (hidden above 200 units); it turns slowly toward
// the player until the player passes beneath it, then falls under gravity
// while the camera watches from the player's head, lands with a sound, and
// after the landing the camera moves in front of it and the fight starts.
#include "encounter_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
using velquora::section17::data_address;
using enc::Point;

constexpr uint8_t default_trigger_radius = 35;
constexpr uint32_t ground_height = 0x92;   // s16: the object's height above the ground
constexpr uint32_t landing_height = 0x94;  // f32: ground y + 3
constexpr uint32_t movement_byte = 0x3E;   // u8
constexpr uint32_t falling_bit = 0x20;     // of the work word +0x2C
constexpr uint32_t hidden_above = 200;
constexpr uint32_t all_parts = 0x1FFFFF;
constexpr uint32_t landing_sound = 316;
constexpr float no_speed = 4294967296.0f;  // 2^32: the goal gives no target speed



void set_first_object_visible(uint8_t* rdram, uint32_t task, uint8_t visible) {
    const uint32_t first = load_u32(rdram, task + et::first_object);
    if (!missing(first)) store_u8(rdram, first + object::visible, visible);
}

// The height above the ground, and the landing height 3 above the ground.
void measure_height(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const int32_t depth = enc::task_call(rdram, ctx, s17::probe_ground_depth_below_task, task);
    store_s16(rdram, task + ground_height, static_cast<int16_t>(depth));
    const float y = enc::object_position(rdram, task).y;
    store_f32(rdram, task + landing_height,
              y - static_cast<float>(load_s16(rdram, task + ground_height)) + 3.0f);
}

bool hangs_above_150(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    return enc::task_call(rdram, ctx, s17::task_height_above_150, task) != 0;
}

Point player_head(const uint8_t* rdram) {
    const Point player = enc::player_position(rdram);
    return {player.x, player.y + 20.0f, player.z};
}

// Part 1 of the model, at the object's height + 5.
Point watched_point(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const Point q = enc::part_position(rdram, ctx, objects, enc::model_of(rdram, task), 1);
    return {q.x, enc::object_position(rdram, task).y + 5.0f, q.z};
}

}  // namespace

// encounter_init_drop(task, objects): the height, the idle pose, the waiting state
ZEPHR_FUNC void func_801F4C4C_5A5C4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    measure_height(rdram, ctx, task);
    if (load_s16(rdram, task + ground_height) > static_cast<int32_t>(hidden_above)) set_first_object_visible(rdram, task, 0);
    if (load_u8(rdram, task + et::trigger_radius) == 0) store_u8(rdram, task + et::trigger_radius, default_trigger_radius);
    store_u8(rdram, task + movement_byte, 3);
    const uint32_t pose = data_address(g::part_values_record_ed0);
    store_u16(rdram, pose + 6, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, objects, load_u32(rdram, pose), load_u32(rdram, pose + 4),
                   load_u32(rdram, pose + 8), all_parts);
    }
    store_u32(rdram, task + et::next_state, field::own_code(s17::drop_wait_under_address));
    enc::task_call(rdram, ctx, s17::set_player_contact_flag, 0);
}

// drop_wait_under(task, objects): turning slowly toward the player until the player passes beneath
ZEPHR_FUNC void func_801F9974_5AA974(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    enc::step_model_animation(rdram, ctx, objects, enc::model_of(rdram, task));
    if (enc::field_is_free(rdram, ctx) && enc::trigger_test(rdram, ctx, s17::player_under_task_within_height, task) != 0) {
        set_first_object_visible(rdram, task, 1);
        measure_height(rdram, ctx, task);
        enc::task_call(rdram, ctx, s17::raise_encounter_request, task);
        if (hangs_above_150(rdram, ctx, task)) enc::plain_call(rdram, ctx, s17::apply_part_values_from_record_ed0);
        enc::set_task_handler_own(rdram, ctx, task, s17::drop_camera_up_address);
        return;
    }
    enc::turn_toward_player(rdram, ctx, task, 64);
}

// drop_camera_up(task, objects): the camera to the player's head, looking up at the object
ZEPHR_FUNC void func_801F9A8C_5AAA8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    enc::step_model_animation(rdram, ctx, objects, enc::model_of(rdram, task));
    const Point q = watched_point(rdram, ctx, task, objects);
    if (enc::camera_goal(rdram, ctx, data_address(g::drop_up_camera_tag), 2386, task, 2, 3.0f, player_head(rdram), no_speed,
                         q, 3.0f, 35.0f) != 0)
        return;
    if (!hangs_above_150(rdram, ctx, task)) enc::plain_call(rdram, ctx, s17::apply_part_values_from_record_ed0);
    store_f32(rdram, task + et::velocity_y, 0.0f);
    enc::set_task_handler_own(rdram, ctx, task, s17::drop_fall_address);
}

// drop_fall(task, objects): falling under gravity; at the landing height the landing
ZEPHR_FUNC void func_801F9BC8_5AABC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = enc::model_of(rdram, task);
    const Point q = watched_point(rdram, ctx, task, objects);
    enc::camera_goal(rdram, ctx, data_address(g::drop_fall_camera_tag), 2408, task, 1, 3.0f, player_head(rdram), 3.0f, q,
                     0.0f, 35.0f);
    store_u32(rdram, task + et::work_flags, load_u32(rdram, task + et::work_flags) | falling_bit);
    enc::step_model_animation(rdram, ctx, objects, model);
    enc::task_call(rdram, ctx, s17::apply_task_gravity, task);
    enc::turn_toward_player(rdram, ctx, task, 256);
    const float landing = load_f32(rdram, task + landing_height);
    const uint32_t record = enc::object_record(rdram, task);
    if (missing(record) || !(landing > load_f32(rdram, record + 0x08))) return;
    enc::task_call(rdram, ctx, s17::set_encounter_task_flags, task);
    enc::play_sound(rdram, ctx, landing_sound);
    store_f32(rdram, record + 0x08, landing);
    const uint32_t animation = data_address(g::drop_landing_animation);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, load_u32(rdram, animation),
                   load_u32(rdram, animation + 4), load_u32(rdram, animation + 8));
    }
    enc::arm_blend(rdram, task);
    enc::set_task_handler_own(rdram, ctx, task, s17::drop_wait_touch_address);
}

// drop_wait_touch(task, objects): the camera holds on its target until the model touches
ZEPHR_FUNC void func_801F9D68_5AAD68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    enc::camera_goal(rdram, ctx, data_address(g::drop_touch_camera_tag), 2438, task, 1, 3.0f, player_head(rdram), 3.0f,
                     field::camera_target(rdram), 0.0f, 35.0f);
    if (enc::model_step_touches(rdram, ctx, objects, enc::model_of(rdram, task)) == 0) return;
    enc::draw_camera_offsets(rdram, ctx);
    enc::arm_blend(rdram, task);
    enc::set_task_handler_own(rdram, ctx, task, s17::drop_final_address);
}

// drop_final(task, objects): after the blend, the camera in front of the object; then the fight
ZEPHR_FUNC void func_801F9EC4_5AAEC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = enc::model_of(rdram, task);
    const Point p = enc::part_position(rdram, ctx, objects, model, 6);
    enc::turn_toward_player(rdram, ctx, task, 256);
    if (enc::blend_armed(rdram, ctx, objects, model, data_address(g::face_motion_triple), 10) != 0) return;
    enc::plain_call(rdram, ctx, s17::ensure_overlay17_singleton_task);
    const Point v = enc::facing_scaled(rdram, ctx, task, 22.0f);
    const Point o = enc::object_position(rdram, task);
    const Point off = enc::camera_offsets(rdram);
    const int32_t c = enc::camera_goal(rdram, ctx, data_address(g::drop_final_camera_tag), 2470, task, 2, 1.0f,
                                       {o.x + v.x + off.x, o.y + 5.0f + v.y + off.y, o.z + v.z + off.z}, 1.0f, p, 3.0f,
                                       35.0f);
    if (enc::model_step_touches(rdram, ctx, objects, model) != 0 && c == 0)
        enc::set_task_handler_own(rdram, ctx, task, s17::start_encounter_fight_handler_address);
}
