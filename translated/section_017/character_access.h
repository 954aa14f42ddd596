// What the character-control overlay's states share: the player object's
// kind record, the motion block's state changes (start a motion, keep it
// playing, blend into a triple of the overlay's data), the velocity words and
// the 13-bit sine and cosine, each called as the game calls them.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017/character_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "zephr/func.h"

namespace velquora::section17::access {

namespace gs = section11::game_state;

// The kind record of the player object (game_state +0xE0), 0 when there is none.
inline uint32_t player_record(const uint8_t* rdram) {
    const uint32_t player = guest::load_u32(rdram, gs::address + gs::player_object);
    return guest::missing(player) ? 0 : guest::load_u32(rdram, player + kernel::game_object::large_record);
}

inline uint32_t character_task_of(const uint8_t* rdram) {
    return guest::load_u32(rdram, gs::address + gs::character_task);
}

inline uint32_t section_data(uint32_t datum) { return data_address(datum); }

// set_objects_vec5c_all(objects, id, the word at +0x20, the float at +0x24):
// every part takes the motion block's triple.
inline void hand_motion_to_parts(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_11::set_objects_vec5c_all, objects,
                      guest::load_u32(rdram, model + motion_block::motion_id),
                      guest::load_u32(rdram, model + motion_block::frame_and_flags),
                      guest::load_f32(rdram, model + motion_block::rate));
}

// Starts a motion directly: id, frame and flags into the motion block (the
// rate too unless it is kept), then handed to every part.
inline void start_motion(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t id,
                         uint16_t frame, uint16_t flags) {
    guest::store_u32(rdram, model + motion_block::motion_id, id);
    guest::store_u16(rdram, model + motion_block::frame, frame);
    guest::store_u16(rdram, model + motion_block::flags, flags);
    hand_motion_to_parts(rdram, ctx, objects, model);
}
inline void start_motion(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t id,
                         uint16_t frame, uint16_t flags, float rate) {
    guest::store_u32(rdram, model + motion_block::motion_id, id);
    guest::store_u16(rdram, model + motion_block::frame, frame);
    guest::store_u16(rdram, model + motion_block::flags, flags);
    guest::store_f32(rdram, model + motion_block::rate, rate);
    hand_motion_to_parts(rdram, ctx, objects, model);
}

// blend_model_animation(objects, model, the triple's three words by value, n):
// nonzero on the call that completes the blend.
inline int32_t blend_into(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t triple,
                          uint32_t frames) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, section_6::blend_model_animation, objects, model,
                             guest::load_u32(rdram, triple + motion_triple::motion_id),
                             guest::load_u32(rdram, triple + motion_triple::frame),
                             guest::load_u32(rdram, triple + motion_triple::rate), frames);
}

// The model-flag services take the address of the motion block's flags.
inline void set_model_flag_0100(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_6::set_model_flag_0100, objects, model + motion_block::flags);
}
inline int32_t clear_model_flags_0300(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, section_6::clear_model_flags_0300, objects, model + motion_block::flags);
}

// set_task_handler(task, handler): the handler the task walk runs for it from now on.
inline void install_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_6::set_task_handler, task, handler);
}

inline void set_work_bits(uint8_t* rdram, uint32_t task, uint32_t bits) {
    const uint32_t at = task + character_task::work_flags;
    guest::store_u32(rdram, at, guest::load_u32(rdram, at) | bits);
}
inline void clear_work_bits(uint8_t* rdram, uint32_t task, uint32_t bits) {
    const uint32_t at = task + character_task::work_flags;
    guest::store_u32(rdram, at, guest::load_u32(rdram, at) & ~bits);
}

inline float velocity_x(const uint8_t* rdram, uint32_t task) { return guest::load_f32(rdram, task + character_task::velocity_x); }
inline float velocity_z(const uint8_t* rdram, uint32_t task) { return guest::load_f32(rdram, task + character_task::velocity_z); }
inline void set_horizontal_velocity(uint8_t* rdram, uint32_t task, float x, float z) {
    guest::store_f32(rdram, task + character_task::velocity_x, x);
    guest::store_f32(rdram, task + character_task::velocity_z, z);
}

inline float sin_13bit(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_6::sin_13bit, angle);
}
inline float cos_13bit(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_6::cos_13bit, angle);
}

inline int32_t atan2_13bit(uint8_t* rdram, zephr_context* ctx, float s, float c) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, section_6::atan2_13bit, s, c);
}
// The game's sqrtf.
inline float square_root(uint8_t* rdram, zephr_context* ctx, float x) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_6::sqrtf, x);
}

// The player's yaw, s16 +0x12 of its kind record (0 without a player).
inline int32_t player_yaw(const uint8_t* rdram) {
    const uint32_t record = player_record(rdram);
    return guest::missing(record) ? 0 : guest::load_s16(rdram, record + player_record::yaw);
}

// A signed 13-bit angle difference: bit 12 set means negative.
constexpr int32_t signed_13bit(int32_t difference) {
    return (difference & 0x1000) != 0 ? (difference | ~0x1FFF) : (difference & 0xFFF);
}

// The control flags, u16 game_state +0xEF0.
inline uint16_t movement_flags(const uint8_t* rdram) { return guest::load_u16(rdram, gs::address + gs::control_flags); }
inline void store_movement_flags(uint8_t* rdram, uint32_t value) {
    guest::store_u16(rdram, gs::address + gs::control_flags, static_cast<uint16_t>(value));
}
inline uint16_t normal_part_mask(const uint8_t* rdram) { return guest::load_u16(rdram, gs::address + gs::normal_part_mask); }

// The field support module's request byte, through what occupies its slot now.
inline void set_overlay14_request_byte(uint8_t* rdram, zephr_context* ctx, uint32_t value) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, LOOKUP_FUNC(neighbours::set_overlay14_request_byte_address), value);
}

// The field support module's segment cast; the hit lands in game_state +0x35A..+0x38C.
inline bool ground_cast(uint8_t* rdram, zephr_context* ctx, float x0, float y0, float z0, float x1, float y1, float z1) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, LOOKUP_FUNC(section_14::raycast_skip_surfaces_1_hit_address), x0, y0, z0, x1, y1,
                             z1) != 0;
}

inline void set_player_part_mask(uint8_t* rdram, zephr_context* ctx, uint32_t mask) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_17::set_player_part_mask, mask);
}

inline void set_controller_rumble(uint8_t* rdram, zephr_context* ctx, uint32_t channel, uint32_t strength,
                                  uint32_t duration) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_11::set_controller_rumble, channel, strength, duration);
}

// step_model_animation(objects, model), its result as the u16 the modes test.
inline uint32_t step_model(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    guest::GuestFrame frame(ctx, 0x18);
    return static_cast<uint16_t>(guest::call_guest(rdram, ctx, neighbours::step_model_animation, objects, model));
}

// The hand-over steps' model step: the animation advances, the player stays
// where it was before it.
inline uint32_t step_model_in_place(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    uint32_t record = player_record(rdram);
    if (guest::missing(record)) return step_model(rdram, ctx, objects, model);
    const float x = guest::load_f32(rdram, record + player_record::x);
    const float y = guest::load_f32(rdram, record + player_record::y);
    const float z = guest::load_f32(rdram, record + player_record::z);
    const uint32_t result = step_model(rdram, ctx, objects, model);
    record = player_record(rdram);
    if (guest::missing(record)) return result;
    guest::store_f32(rdram, record + player_record::x, x);
    guest::store_f32(rdram, record + player_record::y, y);
    guest::store_f32(rdram, record + player_record::z, z);
    return result;
}

inline double data_f64(const uint8_t* rdram, uint32_t datum) { return guest::load_f64(rdram, section_data(datum)); }

}  // namespace velquora::section17::access
