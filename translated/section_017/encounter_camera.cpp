// The camera cut-in before a fight: first the camera moves to the player's
// eye and looks at the enemy, then it swings to a point beside the player
// while the enemy turns to face the player; then the fight starts. The easing
// step toward a camera goal is shared with the other cut-ins.
#include <cmath>

#include "encounter_access.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace field = velquora::section17::field;
namespace enc = velquora::section17::encounter;
using velquora::section17::data_address;
using enc::Point;

constexpr uint32_t camera_goal_tag_b = 469;
constexpr uint32_t focus_part = 6;
constexpr int32_t side_turn = 1820;  // about 80 degrees
constexpr uint32_t face_blend_frames = 20;

using enc::part_position;
using enc::rotate_about_y;
using enc::step_camera;

// The side point: the player's position plus the turned vector, 5 units up.
void place_side_point(uint8_t* rdram, uint32_t point, uint32_t v, Point player) {
    const Point d{load_f32(rdram, v), load_f32(rdram, v + 4), load_f32(rdram, v + 8)};
    store_f32(rdram, point, player.x + d.x);
    store_f32(rdram, point + 4, static_cast<float>(static_cast<double>(player.y) + 5.0 + static_cast<double>(d.y)));
    store_f32(rdram, point + 8, player.z + d.z);
}

}  // namespace

// camera_step_toward_goal(owner, eps, eye factor, eye goal, target factor, target goal, third factor, third goal)
// -> 1 when every step of this call was below eps
ZEPHR_FUNC void func_801F3C90_5A4C90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    float w[11];
    for (int i = 0; i < 11; ++i) w[i] = arg_word_f32(rdram, ctx, 1 + i);
    const float eps = w[0], fe = w[1], ft = w[5], f3 = w[9], g3 = w[10];
    const uint32_t k = field::camera_record(rdram);
    if (missing(k)) return return_s32(ctx, 0);  // the game does not check
    float steps[7];
    float eye[3], target[3];
    for (uint32_t i = 0; i < 3; ++i) {
        eye[i] = load_f32(rdram, k + 0x30 + 4 * i);
        target[i] = load_f32(rdram, k + 0x3C + 4 * i);
        steps[i] = fe * (w[2 + i] - eye[i]);
        steps[3 + i] = ft * (w[6 + i] - target[i]);
    }
    const float third = load_f32(rdram, k + 0x1C);
    steps[6] = f3 * (g3 - third);
    enc::camera_goal(rdram, ctx, data_address(g::encounter_camera_tag), camera_goal_tag_b, owner, 1u, 1.0f,
                     {eye[0] + steps[0], eye[1] + steps[1], eye[2] + steps[2]}, 1.0f,
                     {target[0] + steps[3], target[1] + steps[4], target[2] + steps[5]}, 1.0f, third + steps[6]);
    bool arrived = true;
    for (float s : steps) arrived = arrived && eps > std::fabs(s);
    return_s32(ctx, arrived ? 1 : 0);
}

// enemy_state_encounter_focus(task, objects): the eye to the player, looking at the enemy; then the side point
ZEPHR_FUNC void func_801F70E0_5A80E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = enc::model_of(rdram, task);
    const Point part = part_position(rdram, ctx, objects, model, focus_part);
    const float k = load_f32(rdram, data_address(g::focus_easing_factor));
    const Point player = enc::player_position(rdram);
    if (step_camera(rdram, ctx, task, 0.8f, k, {player.x, player.y + 25.0f, player.z}, k, part, k, 30.0f) == 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        const uint32_t advantage = load_u8(rdram, task + et::advantage);
        if (advantage != 0) call_guest(rdram, ctx, s17::ensure_overlay17_singleton_task_with_param, advantage);
        else call_guest(rdram, ctx, s17::ensure_overlay17_singleton_task, 0u);
    }
    const uint32_t point = data_address(g::encounter_side_camera_point);
    const Point o = enc::object_position(rdram, task);
    GuestFrame frame(ctx, 0x30);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x20));
    {
        GuestFrame call_frame(ctx, 0x20);
        call_guest(rdram, ctx, s17::vec3_difference, point, player.x, player.y, player.z, o.x, o.y, o.z);
        call_guest(rdram, ctx, s11::vec3_normalize_scale, point, 8.0f);
    }
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, copy + 4 * i, load_u32(rdram, point + 4 * i));
    int32_t side = static_cast<int8_t>(2 * enc::rng_next(rdram, ctx, 2) - 1);
    rotate_about_y(rdram, ctx, point, side * side_turn);
    place_side_point(rdram, point, point, player);
    const Point side_point{load_f32(rdram, point), load_f32(rdram, point + 4), load_f32(rdram, point + 8)};
    // A side blocked from the current eye: the other side, untested.
    if (enc::surface_between(rdram, ctx, field::camera_eye(rdram), side_point)) {
        side = -side;
        rotate_about_y(rdram, ctx, copy, side * side_turn);
        place_side_point(rdram, point, copy, player);
    }
    enc::set_task_handler_own(rdram, ctx, task, s17::enemy_state_encounter_sidecam_address);
}

// enemy_state_encounter_sidecam(task, objects): the camera to the side point while the enemy turns to the player
ZEPHR_FUNC void func_801F73F0_5A83F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = enc::model_of(rdram, task);
    if (load_u8(rdram, task + et::advantage) != 2) {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::turn_task_toward_player, task, 256u);
        }
        enc::blend_armed(rdram, ctx, objects, model, data_address(g::face_motion_triple), face_blend_frames);
    }
    const Point part = part_position(rdram, ctx, objects, model, focus_part);
    const float k = load_f32(rdram, data_address(g::sidecam_easing_factor));
    const uint32_t point = data_address(g::encounter_side_camera_point);
    const Point side{load_f32(rdram, point), load_f32(rdram, point + 4), load_f32(rdram, point + 8)};
    if (step_camera(rdram, ctx, task, 0.01f, k, side, k, part, k, 50.0f) != 0)
        enc::set_task_handler_own(rdram, ctx, task, s17::start_encounter_fight_handler_address);
}
