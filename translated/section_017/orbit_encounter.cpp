// The encounter type with an orbiting camera: a companion task at set-up;
// when the player comes within 60 units the object turns toward the player
// while the camera moves in beside it, then the camera spirals around the
// object (1 % wider and 80 units round a frame) and the fight starts 50
// frames after the final blend.
#include "encounter_access.h"
#include "velquora/section_011/descriptor_task.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
using velquora::section17::data_address;
using enc::Point;

constexpr uint32_t focus_part = 6;
constexpr uint32_t bank_resource = 0x72;  // u16
constexpr uint32_t companion_layer = 1;
constexpr float trigger_radius = 60.0f;
constexpr uint32_t approach_tag = 2055;
constexpr uint32_t circle_tag = 2080;
constexpr int32_t orbit_step = 80;

}  // namespace

// encounter_init_orbit(task, objects): the blend armed, the companion, the trigger state
ZEPHR_FUNC void func_801F5078_5A6078(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    enc::arm_blend(rdram, task);
    uint32_t companion;
    {
        GuestFrame frame(ctx, 0x20);
        companion = velquora::section11::create_from_descriptor(rdram, ctx, frame, task,
                                                                 data_address(g::orbit_companion_descriptor),
                                                                 companion_layer);
    }
    if (!missing(companion)) store_u16(rdram, companion + bank_resource, load_u16(rdram, task + bank_resource));
    store_u32(rdram, task + et::next_state, field::own_code(s17::orbit_wait_trigger_address));
}

// orbit_wait_trigger(task, objects): the player within 60 units; the camera offsets are drawn
ZEPHR_FUNC void func_801F8A44_5A9A44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!enc::field_is_free(rdram, ctx)) return;
    if (enc::contact_test(rdram, ctx, s17::player_touches_task, task, trigger_radius) == 0) return;
    enc::task_call(rdram, ctx, s17::raise_encounter_request, task);
    enc::draw_camera_offsets(rdram, ctx);
    enc::set_task_handler_own(rdram, ctx, task, s17::orbit_approach_address);
}

// orbit_approach(task, objects): the object turns to the player while the camera moves in beside it
ZEPHR_FUNC void func_801F8AE8_5A9AE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    enc::turn_toward_player(rdram, ctx, task, 256);
    const Point p = enc::part_position(rdram, ctx, objects, enc::model_of(rdram, task), focus_part);
    const Point v = enc::facing_scaled(rdram, ctx, task, 25.0f);
    const Point o = enc::object_position(rdram, task);
    const Point off = enc::camera_offsets(rdram);
    const Point eye{o.x + v.x + off.x, o.y + 8.0f + v.y, o.z + v.z + off.z};
    if (enc::camera_goal(rdram, ctx, data_address(g::orbit_approach_camera_tag), approach_tag, task, 2, 3.0f, eye, 3.0f, p,
                         0.0f, 35.0f) != 0)
        return;
    enc::plain_call(rdram, ctx, s17::finish_tracked_effect_task);
    store_u16(rdram, task + et::state_counter, 50);
    enc::arm_blend(rdram, task);
    enc::set_task_handler_own(rdram, ctx, task, s17::orbit_circle_address);
}

// orbit_circle(task, objects): the eye spirals around part 6; after the blend, 51 frames to the fight
ZEPHR_FUNC void func_801F8C50_5A9C50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = enc::model_of(rdram, task);
    const Point p = enc::part_position(rdram, ctx, objects, model, focus_part);
    const uint32_t vector = data_address(g::encounter_side_camera_point);
    const Point eye = field::camera_eye(rdram);
    enc::store_point(rdram, vector, {eye.x - p.x, eye.y - p.y, eye.z - p.z});
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::vec3_scale, vector, 1.01f);
    }
    enc::rotate_about_y(rdram, ctx, vector, orbit_step);
    const Point d = enc::load_point(rdram, vector);
    const double lift = load_f64(rdram, data_address(g::orbit_eye_lift));
    const Point e{p.x + d.x, static_cast<float>(lift + static_cast<double>(p.y) + static_cast<double>(d.y)), p.z + d.z};
    enc::store_point(rdram, vector, e);
    enc::camera_goal(rdram, ctx, data_address(g::orbit_circle_camera_tag), circle_tag, task, 1, 3.0f, e, 3.0f, p, 0.0f,
                     35.0f);
    if (enc::blend_armed(rdram, ctx, objects, model, data_address(g::face_motion_triple), 10) != 0) return;
    enc::step_model_animation(rdram, ctx, objects, model);
    enc::plain_call(rdram, ctx, s17::ensure_overlay17_singleton_task);
    const uint32_t c = load_u16(rdram, task + et::state_counter);
    if (c != 0) {
        store_u16(rdram, task + et::state_counter, static_cast<uint16_t>(c - 1));
        return;
    }
    store_u16(rdram, task + et::state_counter, 0xFFFF);
    enc::set_task_handler_own(rdram, ctx, task, s17::start_encounter_fight_handler_address);
}
