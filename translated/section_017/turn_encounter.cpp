// The animated encounter type: an idle animation from the overlay's data and
// three cut-ins chosen by the variant. Variant 0 eases the camera to the
// player's eyes while the object turns toward the player; variant 1 first
// turns the object half round when the player is not in front of it; both end
// in a close-up and a final approach. Variant 2 eases to the player's head,
// the object hops back, and the camera follows until the final approach with
// its own rates.
#include "encounter_access.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace es = velquora::section17::encounter_spawn;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace access = velquora::section17::access;
using velquora::section17::data_address;
using enc::Point;

constexpr uint32_t focus_part = 6;
constexpr uint8_t default_trigger_radius = 40;
constexpr uint32_t turn_side = 0x90;        // u8: 1 turns with decreasing yaw
constexpr uint32_t in_front = 0x91;         // u8
constexpr uint32_t turn_frames = 0x92;      // u8
constexpr uint32_t turn_step = 0x98;        // s16
constexpr uint32_t movement_byte = 0x3E;    // u8
constexpr uint32_t velocity = 0x40;         // f32 x3
constexpr uint32_t sound_condition = 0x70;  // u16
constexpr uint32_t hop_speed_bits = 0x3FC00000;  // 1.5
constexpr uint32_t close_in_sound = 316;
constexpr uint32_t all_parts = 0x1FFFFF;


Point focus(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    return enc::part_position(rdram, ctx, objects, enc::model_of(rdram, task), focus_part);
}

float rate(const uint8_t* rdram, uint32_t datum) { return load_f32(rdram, data_address(datum)); }


// The trigger shared by the three variants: the request, and whether it fired.
bool triggered(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    if (!enc::field_is_free(rdram, ctx)) return false;
    if (enc::trigger_test(rdram, ctx, s17::player_touches_task, task) == 0) return false;
    enc::task_call(rdram, ctx, s17::raise_encounter_request, task);
    return true;
}

// The final approach: the camera in front of the object at the drawn offsets;
// the fight once the camera is there, the blend has completed and the model
// touches.
void close_in(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t rate_a, uint32_t rate_b) {
    const uint32_t model = enc::model_of(rdram, task);
    const Point p = enc::part_position(rdram, ctx, objects, model, focus_part);
    const Point v = enc::facing_scaled(rdram, ctx, task, 22.0f);
    const Point o = enc::object_position(rdram, task);
    const Point off = enc::camera_offsets(rdram);
    const float ra = rate(rdram, rate_a);
    const float rb = rate(rdram, rate_b);
    const int32_t done = enc::step_camera(rdram, ctx, task, 0.01f, ra,
                                          {o.x + v.x + off.x, o.y + 5.0f + v.y + off.y, o.z + v.z + off.z}, rb, p, ra,
                                          35.0f);
    if (enc::blend_armed(rdram, ctx, objects, model, data_address(g::face_motion_triple), 20) != 0) return;
    enc::plain_call(rdram, ctx, s17::ensure_overlay17_singleton_task);
    const bool touches = enc::model_step_touches(rdram, ctx, objects, model) != 0;
    if (touches && done == 1) {
        enc::arm_blend(rdram, task);
        enc::set_task_handler_own(rdram, ctx, task, s17::start_encounter_fight_handler_address);
    }
}

}  // namespace

// encounter_init_turn(task, objects): the idle animation, the variant's first state
ZEPHR_FUNC void func_801F5104_5A6104(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    enc::arm_blend(rdram, task);
    store_u16(rdram, task + et::state_counter, 100);
    store_u8(rdram, task + turn_frames, 0);
    if (load_u8(rdram, task + et::trigger_radius) == 0) store_u8(rdram, task + et::trigger_radius, default_trigger_radius);
    const uint32_t animation = data_address(g::turn_idle_animation);
    store_u32(rdram, animation + 8, load_u32(rdram, data_address(g::turn_idle_speed)));
    uint32_t next;
    switch (enc::spawn_u8(rdram, task, es::variant)) {
    case 0:
        next = s17::face_wait_trigger_address;
        break;
    case 2:
        store_u32(rdram, animation + 8, hop_speed_bits);
        next = s17::hop_wait_trigger_address;
        break;
    default:  // 1, and any variant above 2
        next = s17::turn_wait_trigger_address;
        break;
    }
    store_u32(rdram, task + et::next_state, field::own_code(next));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, objects, load_u32(rdram, animation),
                   load_u32(rdram, animation + 4), load_u32(rdram, animation + 8), all_parts);
    }
    enc::step_model_animation(rdram, ctx, objects, enc::model_of(rdram, task));
    enc::task_call(rdram, ctx, s17::set_player_contact_flag, 0);
}

// face_wait_trigger(task, objects): on the trigger, the camera ease
ZEPHR_FUNC void func_801F908C_5AA08C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (triggered(rdram, ctx, task)) enc::set_task_handler_own(rdram, ctx, task, s17::face_camera_ease_address);
}

// turn_wait_trigger(task, objects): on the trigger, the turn's side and length
ZEPHR_FUNC void func_801F8E4C_5A9E4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!triggered(rdram, ctx, task)) return;
    store_u8(rdram, task + turn_side, static_cast<uint8_t>(enc::task_call(rdram, ctx, s17::player_on_turn_side_of_task, task)));
    int32_t c;
    {
        GuestFrame frame(ctx, 0x18);
        c = call_guest(rdram, ctx, s17::player_in_front_of_task, task, 10u);
    }
    if (c != 0) {
        store_u8(rdram, task + in_front, static_cast<uint8_t>(c));
        store_u8(rdram, task + turn_frames, 0);
    } else {
        store_u8(rdram, task + in_front, 0);
        store_u8(rdram, task + turn_frames, 16);
        store_s16(rdram, task + turn_step, 4096 / 16);
    }
    enc::set_task_handler_own(rdram, ctx, task, s17::about_face_turn_address);
}

// face_camera_ease(task, objects): the camera to the player's eyes while the object turns to the player
ZEPHR_FUNC void func_801F9104_5AA104(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Point p = focus(rdram, ctx, task, objects);
    enc::turn_toward_player(rdram, ctx, task, 256);
    const float r = rate(rdram, g::face_camera_ease_rate);
    const Point player = enc::player_position(rdram);
    if (enc::step_camera(rdram, ctx, task, 1.0f, r, {player.x, player.y + 25.0f, player.z}, r, p, r, 35.0f) != 0)
        enc::set_task_handler_own(rdram, ctx, task, s17::close_in_camera_address);
}

// about_face_turn(task, objects): up to 16 frames of turning, and the camera to the player's head
ZEPHR_FUNC void func_801F8F3C_5A9F3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Point p = focus(rdram, ctx, task, objects);
    const uint32_t frames = load_u8(rdram, task + turn_frames);
    if (load_u8(rdram, task + in_front) == 0 && frames != 0) {
        store_u8(rdram, task + turn_frames, static_cast<uint8_t>(frames - 1));
        const uint32_t record = enc::object_record(rdram, task);
        if (!missing(record)) {
            const int32_t step = load_s16(rdram, task + turn_step);
            const int32_t yaw = load_s16(rdram, record + 0x12);
            const int32_t turned = load_u8(rdram, task + turn_side) != 0 ? yaw - step : yaw + step;
            store_s16(rdram, record + 0x12, static_cast<int16_t>(turned));
        }
    }
    const Point player = enc::player_position(rdram);
    const int32_t r = enc::camera_goal(rdram, ctx, data_address(g::about_face_camera_tag), 2134, task, 2, 3.0f,
                                       {player.x, player.y + 20.0f, player.z}, 3.0f, p, 0.0f, 35.0f);
    if (r == 0 && load_u8(rdram, task + turn_frames) == 0) enc::set_task_handler_own(rdram, ctx, task, s17::close_in_camera_address);
}

// close_in_camera(task, objects): the close-up; once the model touches, the final approach
ZEPHR_FUNC void func_801F91C0_5AA1C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Point p = focus(rdram, ctx, task, objects);
    enc::task_call(rdram, ctx, s17::set_encounter_task_flags, task);
    const Point player = enc::player_position(rdram);
    enc::step_camera(rdram, ctx, task, 0.01f, 0.1f, {player.x, player.y + 23.0f, player.z}, rate(rdram, g::close_in_eye_rate),
                     p, rate(rdram, g::close_in_target_rate), 35.0f);
    if (load_u16(rdram, task + sound_condition) == 34) enc::play_sound(rdram, ctx, close_in_sound);
    if (enc::model_step_touches(rdram, ctx, objects, enc::model_of(rdram, task)) == 0) return;
    enc::arm_blend(rdram, task);
    enc::set_task_handler_own(rdram, ctx, task, s17::close_in_final_address);
    enc::draw_camera_offsets(rdram, ctx);
}

// close_in_final(task, objects)
ZEPHR_FUNC void func_801F9318_5AA318(uint8_t* rdram, zephr_context* ctx) {
    close_in(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), g::close_in_final_rate_a, g::close_in_final_rate_b);
}

// hop_wait_trigger(task, objects)
ZEPHR_FUNC void func_801F94AC_5AA4AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (triggered(rdram, ctx, task)) enc::set_task_handler_own(rdram, ctx, task, s17::hop_camera_and_jump_address);
}

// hop_camera_and_jump(task, objects): the camera to the player's head; then the hop away from the facing
ZEPHR_FUNC void func_801F9524_5AA524(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Point p = focus(rdram, ctx, task, objects);
    const Point player = enc::player_position(rdram);
    if (enc::camera_goal(rdram, ctx, data_address(g::hop_camera_tag), 2272, task, 2, 3.0f,
                         {player.x, player.y + 22.0f, player.z}, 3.0f, p, 3.0f, 50.0f) != 0)
        return;
    enc::task_call(rdram, ctx, s17::set_encounter_task_flags, task);
    store_u8(rdram, task + movement_byte, 2);
    store_f32(rdram, task + velocity + 4, 2.0f);
    const int32_t yaw = enc::record_yaw(rdram, enc::object_record(rdram, task));
    store_f32(rdram, task + velocity + 8, -access::cos_13bit(rdram, ctx, yaw));
    store_f32(rdram, task + velocity, -access::sin_13bit(rdram, ctx, yaw));
    enc::set_task_handler_own(rdram, ctx, task, s17::hop_follow_landing_address);
}

// hop_follow_landing(task, objects): the camera follows from the player's head until the model touches
ZEPHR_FUNC void func_801F9664_5AA664(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const Point p = focus(rdram, ctx, task, objects);
    const Point player = enc::player_position(rdram);
    enc::camera_goal(rdram, ctx, data_address(g::hop_follow_camera_tag), 2296, task, 1, 10.0f,
                     {player.x, player.y + 22.0f, player.z}, 0.0f, p, 0.0f, 50.0f);
    if (load_u16(rdram, task + sound_condition) == 51) {
        enc::play_sound(rdram, ctx, close_in_sound);
        store_f32(rdram, task + velocity, 0.0f);
        store_f32(rdram, task + velocity + 8, 0.0f);
    }
    if (enc::model_step_touches(rdram, ctx, objects, enc::model_of(rdram, task)) == 0) return;
    enc::arm_blend(rdram, task);
    enc::draw_camera_offsets(rdram, ctx);
    enc::set_task_handler_own(rdram, ctx, task, s17::hop_close_in_final_address);
}

// hop_close_in_final(task, objects): the final approach with the hop's rates
ZEPHR_FUNC void func_801F97E0_5AA7E0(uint8_t* rdram, zephr_context* ctx) {
    close_in(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), g::hop_final_rate_a, g::hop_final_rate_b);
}
