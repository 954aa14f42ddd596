// Steps the sliding and lifting task moves share: the move's table record,
// the moving object's kind record, sliding along its yaw, snapping back to the
// spawn point, the sub-state step, walking the player in, the move's sound
// at its spawn point, the overlay-14 action blocks and the follow-up move.
#pragma once

#include <bit>
#include <cstdint>

#include "field_calls.h"
#include "velquora/section_014/task_moves.h"

namespace velquora::section14::slide_steps {

using namespace velquora::section14::calls;
namespace tm = velquora::section14::task_moves;

inline constexpr uint32_t start_overlay14_action = 0x801C2F0C;
inline constexpr uint32_t take_overlay14_action_result = 0x801C3B5C;
inline constexpr uint32_t get_overlay14_action_id = 0x801C3044;
inline constexpr uint32_t set_game_state_word_1a8 = 0x801C3B7C;
inline constexpr uint32_t play_sound_at_point_panned = 0x801FC830;  // section 17
// Section 11's move services, under the names the moves know them by.
inline zephr_func_t* const start_overlay14_action_2 = s11::start_overlay14_action_2;
inline zephr_func_t* const start_task_camera_approach = s11::door_camera_start;
inline zephr_func_t* const task_is_request_target = s11::door_is_activated;
inline zephr_func_t* const set_task_move_byte = s11::set_door_type;
inline constexpr uint32_t action_finished = 4;

inline uint32_t move_record(const uint8_t* rdram, uint32_t task) {
    return tm::record::table + tm::record::size * load_u8(rdram, task + tm::move::index);
}
inline float move_step(const uint8_t* rdram, uint32_t task) { return load_f32(rdram, move_record(rdram, task) + tm::record::step); }
inline float move_distance(const uint8_t* rdram, uint32_t task) {
    return static_cast<float>(load_u16(rdram, move_record(rdram, task) + tm::record::distance));
}
inline uint8_t sub_state(const uint8_t* rdram, uint32_t task) { return load_u8(rdram, task + tm::move::sub_state); }
inline float timer(const uint8_t* rdram, uint32_t task) { return load_f32(rdram, task + tm::move::timer); }
inline void set_timer(uint8_t* rdram, uint32_t task, float v) { store_f32(rdram, task + tm::move::timer, v); }
inline void count_frame(uint8_t* rdram, uint32_t task) {
    set_timer(rdram, task, static_cast<float>(static_cast<double>(timer(rdram, task)) + 1.0));
}
// The kind record of an object of the array (or of the task's first object).
inline uint32_t object_record(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + kernel::game_object::small_record);
}
inline uint32_t moving_record(const uint8_t* rdram, uint32_t task) {
    return object_record(rdram, load_u32(rdram, task + tm::move::first_object));
}
inline uint32_t array_record(const uint8_t* rdram, uint32_t objects, uint32_t i) {
    return object_record(rdram, load_u32(rdram, objects + 4 * i));
}
inline void add_to(uint8_t* rdram, uint32_t address, double v) {
    store_f32(rdram, address, static_cast<float>(static_cast<double>(load_f32(rdram, address)) + v));
}

// Moves the record by `along` steps along its yaw (x by cos, z against sin).
// An object of another kind (no kind record) is not moved.
inline void move_along_yaw(uint8_t* rdram, zephr_context* ctx, uint32_t record, double along, float step, int16_t yaw) {
    if (missing(record)) return;
    const double c = static_cast<double>(cos_13bit(rdram, ctx, yaw)), s = static_cast<double>(sin_13bit(rdram, ctx, yaw));
    add_to(rdram, record + tm::object::x, along * c * static_cast<double>(step));
    add_to(rdram, record + tm::object::z, -along * s * static_cast<double>(step));
}
// Adds `steps` x step to the timer; true once it has covered the distance.
inline bool advance_timer(uint8_t* rdram, uint32_t task, double steps) {
    add_to(rdram, task + tm::move::timer, steps * static_cast<double>(move_step(rdram, task)));
    return move_distance(rdram, task) <= timer(rdram, task);
}
// One frame of the slide: out (+1), back (-1) or back at twice the step (-2).
inline bool slide(uint8_t* rdram, zephr_context* ctx, uint32_t task, double along) {
    const uint32_t q = moving_record(rdram, task);
    const int16_t yaw = missing(q) ? 0 : load_angle(rdram, q + tm::object::yaw);
    move_along_yaw(rdram, ctx, q, along, move_step(rdram, task), yaw);
    return advance_timer(rdram, task, along < 0 ? -along : along);
}

inline uint32_t spawn_record(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + tm::move::spawn_record); }
inline double spawn_value(const uint8_t* rdram, uint32_t task, uint32_t field) {
    const uint32_t s = spawn_record(rdram, task);
    return missing(s) ? 0.0 : static_cast<double>(load_s16(rdram, s + field)) / 10.0;
}
inline void snap_back(uint8_t* rdram, uint32_t task) {
    const uint32_t q = moving_record(rdram, task);
    if (missing(q)) return;
    store_f32(rdram, q + tm::object::x, static_cast<float>(spawn_value(rdram, task, tm::spawn::x)));
    store_f32(rdram, q + tm::object::z, static_cast<float>(spawn_value(rdram, task, tm::spawn::z)));
}
// The slide back's frame, snapped onto the spawn point at its end; true then.
inline bool slid_home(uint8_t* rdram, zephr_context* ctx, uint32_t task, double along) {
    if (!slide(rdram, ctx, task, along)) return false;
    snap_back(rdram, task);
    return true;
}
inline void next_sub_state(uint8_t* rdram, uint32_t task, uint8_t n) {
    store_u8(rdram, task + tm::move::sub_state, n);
    set_timer(rdram, task, 0.0f);
}

// start_overlay14_action_2 to the request's walk point; the next sub-state once it started.
inline void walk_player_in(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint8_t next) {
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, start_overlay14_action_2, load_f32(rdram, game_state + tm::state::walk_x),
                   load_f32(rdram, game_state + tm::state::walk_z)) != 0)
        next_sub_state(rdram, task, next);
}

// The sound `id` at the spawn point, range 500.
inline void spawn_point_sound(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t id) {
    if (id == 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s17_function(play_sound_at_point_panned), static_cast<float>(spawn_value(rdram, task, tm::spawn::x)),
               static_cast<float>(spawn_value(rdram, task, tm::spawn::y)), static_cast<float>(spawn_value(rdram, task, tm::spawn::z)),
               500.0f, id & 0xFFFF);
}
inline void move_sound(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    spawn_point_sound(rdram, ctx, task, load_u16(rdram, move_record(rdram, task) + tm::record::sound));
}

// start_overlay14_action(number, block) with an animation block (playback
// mode, id, rate, transition frames) built in this caller's frame; 0 for none.
inline void start_action(uint8_t* rdram, zephr_context* ctx, uint32_t number, uint32_t mode, uint32_t animation, uint32_t frames) {
    GuestFrame frame(ctx, 0x40);
    uint32_t block = 0;
    if (animation != 0) {
        block = static_cast<uint32_t>(frame.at(0x18));
        store_u16(rdram, block + 0x00, static_cast<uint16_t>(mode));
        store_u32(rdram, block + 0x04, animation);
        store_f32(rdram, block + 0x08, 1.0f);
        store_u16(rdram, block + 0x0C, static_cast<uint16_t>(frames));
    }
    call_guest(rdram, ctx, s14_function(start_overlay14_action), number, block);
}
inline void hand_back_player(uint8_t* rdram, zephr_context* ctx) { start_action(rdram, ctx, 1, 0, 0, 0); }
inline int32_t take_result(uint8_t* rdram, zephr_context* ctx) { return call_s14(rdram, ctx, take_overlay14_action_result); }
inline int32_t action_id(uint8_t* rdram, zephr_context* ctx) { return call_s14(rdram, ctx, get_overlay14_action_id); }

inline int32_t flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag);
}
inline void camera_approach(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, start_task_camera_approach, task);
}
inline void set_move_byte(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t m) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, set_task_move_byte, task, m);
}
inline bool is_request_target(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, task_is_request_target, task) != 0;
}
inline void clear_request_target(uint8_t* rdram, zephr_context* ctx) { call_s14(rdram, ctx, set_game_state_word_1a8, 0u); }

}  // namespace velquora::section14::slide_steps
