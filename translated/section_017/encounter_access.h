// What the encounter code shares: the spawn record's fields, the kind record
// of the task's first object (its position and yaw), the player's position,
// the sight test between two points and the game's random numbers.
#pragma once

#include <cstdint>

#include "field_access.h"
#include "velquora/section_017/encounter_records.h"
#include "velquora/section_011.h"

namespace velquora::section17::encounter {

using field::Point;

inline uint32_t spawn_record(const uint8_t* rdram, uint32_t task) {
    return guest::missing(task) ? 0 : guest::load_u32(rdram, task + encounter_task::spawn_record);
}
// A spawn record field; 0 without a record (the game does not check).
inline uint32_t spawn_u16(const uint8_t* rdram, uint32_t task, uint32_t field_offset) {
    const uint32_t r = spawn_record(rdram, task);
    return guest::missing(r) ? 0 : guest::load_u16(rdram, r + field_offset);
}
inline uint32_t spawn_u8(const uint8_t* rdram, uint32_t task, uint32_t field_offset) {
    const uint32_t r = spawn_record(rdram, task);
    return guest::missing(r) ? 0 : guest::load_u8(rdram, r + field_offset);
}
inline int32_t spawn_s16(const uint8_t* rdram, uint32_t task, uint32_t field_offset) {
    const uint32_t r = spawn_record(rdram, task);
    return guest::missing(r) ? 0 : guest::load_s16(rdram, r + field_offset);
}

// The kind record of the task's first object, 0 when there is none.
inline uint32_t object_record(const uint8_t* rdram, uint32_t task) {
    const uint32_t first = guest::missing(task) ? 0 : guest::load_u32(rdram, task + encounter_task::first_object);
    return guest::missing(first) ? 0 : guest::load_u32(rdram, first + kernel::game_object::large_record);
}
inline Point record_position(const uint8_t* rdram, uint32_t record) {
    if (guest::missing(record)) return {0.0f, 0.0f, 0.0f};
    return {guest::load_f32(rdram, record + 0x04), guest::load_f32(rdram, record + 0x08),
            guest::load_f32(rdram, record + 0x0C)};
}
inline Point object_position(const uint8_t* rdram, uint32_t task) { return record_position(rdram, object_record(rdram, task)); }
inline Point player_position(const uint8_t* rdram) { return record_position(rdram, access::player_record(rdram)); }
inline int32_t record_yaw(const uint8_t* rdram, uint32_t record) {
    return guest::missing(record) ? 0 : guest::load_s16(rdram, record + 0x12);
}

// raycast_nearest_any_surface between two points: true on a hit.
inline bool surface_between(uint8_t* rdram, zephr_context* ctx, Point a, Point b) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, section_11::raycast_nearest_any_surface, a.x, a.y, a.z, b.x, b.y, b.z) != 0;
}

inline int32_t rng_next(uint8_t* rdram, zephr_context* ctx, int32_t range) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, section_11::rng_next, range);
}

// The angular distance of a 13-bit difference: 0..4096.
constexpr int32_t angular_distance(int32_t difference) {
    const int32_t g = difference & 0x1FFF;
    return (g & 0x1000) == 0 ? g : 0x2000 - g;
}


// camera_step_toward_goal(owner, eps, eye rate, eye, target rate, target, third rate, third value):
// 1 once every eased component is within eps of its goal.
inline int32_t step_camera(uint8_t* rdram, zephr_context* ctx, uint32_t owner, float eps, float fe, Point eye, float ft,
                           Point target, float f3, float g3) {
    guest::GuestFrame frame(ctx, 0x30);
    return guest::call_guest(rdram, ctx, section_17::camera_step_toward_goal, owner, eps, fe, eye.x, eye.y, eye.z, ft,
                             target.x, target.y, target.z, f3, g3);
}

// set_camera_goal(tag, number, owner, mode 0, {kind; eye speed; eye; target speed; target; third speed;
// third value; -1; -1}): 0 once the camera has reached the goal.
inline int32_t camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                           uint32_t kind, float eye_speed, Point eye, float target_speed, Point target, float third_speed,
                           float third) {
    guest::GuestFrame frame(ctx, 0x48);
    return guest::call_guest(rdram, ctx, section_11::set_camera_goal, tag, number, owner, 0u, kind, eye_speed, eye.x,
                             eye.y, eye.z, target_speed, target.x, target.y, target.z, third_speed, third, -1, -1);
}

// The world position of a model part, through a local of the frame.
inline Point part_position(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t part) {
    guest::GuestFrame frame(ctx, 0x28);
    const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
    guest::call_guest(rdram, ctx, section_11::get_part_world_position, local, objects, model, part);
    return {guest::load_f32(rdram, local), guest::load_f32(rdram, local + 4), guest::load_f32(rdram, local + 8)};
}

// rotate_vector_by_euler_angles(0, angle, 0) of the three floats at v.
inline void rotate_about_y(uint8_t* rdram, zephr_context* ctx, uint32_t v, int32_t angle) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_11::rotate_vector_by_euler_angles, 0u,
                      static_cast<uint32_t>(static_cast<uint16_t>(angle)), 0u, v, v + 4, v + 8);
}

inline Point load_point(const uint8_t* rdram, uint32_t at) {
    return {guest::load_f32(rdram, at), guest::load_f32(rdram, at + 4), guest::load_f32(rdram, at + 8)};
}
inline void store_point(uint8_t* rdram, uint32_t at, Point p) {
    guest::store_f32(rdram, at, p.x);
    guest::store_f32(rdram, at + 4, p.y);
    guest::store_f32(rdram, at + 8, p.z);
}

// The camera offsets a close-up is seen from: x = rng_next(10) - 5, y = rng_next(20), z = rng_next(10) - 5,
// in encounter_side_camera_point.
inline void draw_camera_offsets(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t point = data_address(globals::encounter_side_camera_point);
    const int32_t x = rng_next(rdram, ctx, 10) - 5;
    const int32_t y = rng_next(rdram, ctx, 20);
    const int32_t z = rng_next(rdram, ctx, 10) - 5;
    store_point(rdram, point, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}
inline Point camera_offsets(const uint8_t* rdram) {
    return load_point(rdram, data_address(globals::encounter_side_camera_point));
}

// heading_offset_20 of the first object's yaw, scaled to `length` by vec3_normalize_scale.
inline Point facing_scaled(uint8_t* rdram, zephr_context* ctx, uint32_t task, float length) {
    guest::GuestFrame frame(ctx, 0x28);
    const uint32_t v = static_cast<uint32_t>(frame.at(0x18));
    const uint32_t yaw = static_cast<uint32_t>(record_yaw(rdram, object_record(rdram, task)));
    guest::call_guest(rdram, ctx, section_17::heading_offset_20, yaw, v);
    guest::call_guest(rdram, ctx, section_11::vec3_normalize_scale, v, length);
    return load_point(rdram, v);
}

inline int32_t plain_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, function);
}
inline int32_t task_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, uint32_t task) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, function, task);
}
// A contact test of the task against a radius: the given one, or the trigger radius byte.
inline int32_t contact_test(uint8_t* rdram, zephr_context* ctx, zephr_func_t* test, uint32_t task, float radius) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, test, task, radius);
}
inline int32_t trigger_test(uint8_t* rdram, zephr_context* ctx, zephr_func_t* test, uint32_t task) {
    return contact_test(rdram, ctx, test, task,
                        static_cast<float>(guest::load_u8(rdram, task + encounter_task::trigger_radius)));
}
// No action or encounter request is running (get_game_state_half_190 answers 0).
inline bool field_is_free(uint8_t* rdram, zephr_context* ctx) {
    return plain_call(rdram, ctx, section_14::get_game_state_half_190) == 0;
}
inline void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_6::play_sound_alt, sound);
}

// turn_task_toward_player(task, step): the first object's yaw turned toward the player by at most step.
inline void turn_toward_player(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t step) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_11::turn_task_toward_player, task, step);
}

}  // namespace velquora::section17::encounter

namespace velquora::section17::encounter {

// Neighbours the encounter code names differently from their manifests: one
// function each, found by its address.
// blend_armed_task_motion(objects, model, the triple's three words, n): 1 while the armed blend runs.
inline constexpr zephr_func_t* blend_armed_task_motion = section_11::test_task_contact_once;

inline int32_t blend_armed(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t triple,
                           uint32_t frames) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, blend_armed_task_motion, objects, model, guest::load_u32(rdram, triple),
                             guest::load_u32(rdram, triple + 4), guest::load_u32(rdram, triple + 8), frames);
}

inline void step_model_animation(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, neighbours::step_model_animation, objects, model);
}
// The same with its result: nonzero when the model touched (its contact step).
inline uint32_t model_step_touches(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    return access::step_model(rdram, ctx, objects, model);
}

inline void set_task_handler_own(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t own_address) {
    field::set_task_handler(rdram, ctx, task, field::own_code(own_address));
}

inline uint32_t model_of(const uint8_t* rdram, uint32_t task) {
    return guest::load_u32(rdram, task + encounter_task::model);
}
inline void arm_blend(uint8_t* rdram, uint32_t task) {
    const uint32_t model = model_of(rdram, task);
    if (!guest::missing(model)) guest::store_u16(rdram, model + encounter_model::blend_armed, 1);
}


}  // namespace velquora::section17::encounter
