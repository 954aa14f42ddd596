// What the character-control overlay's states share: the player object's
// kind record, the motion block's state changes (start a motion, keep it
// playing, blend into a triple of the overlay's data), the velocity words and
// the 13-bit sine and cosine, each called as the game calls them.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section11/game_state.h"
#include "velquora/section17/character_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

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

// The player's yaw, s16 +0x12 of its kind record (0 without a player).
inline int32_t player_yaw(const uint8_t* rdram) {
    const uint32_t record = player_record(rdram);
    return guest::missing(record) ? 0 : guest::load_s16(rdram, record + player_record::yaw);
}

// A signed 13-bit angle difference: bit 12 set means negative.
constexpr int32_t signed_13bit(int32_t difference) {
    return (difference & 0x1000) != 0 ? (difference | ~0x1FFF) : (difference & 0xFFF);
}

}  // namespace velquora::section17::access
