// What the interactive placed object's states share: its spawn record, its
// task fields, the model record and the kind records of its first object and
// of the player.
#pragma once

#include "effect_system.h"

namespace velquora::section153::placed {

// Spawn record fields (task work word +0x38).
namespace spawn {
inline constexpr uint32_t actor_type = 0x02;    // u16
inline constexpr uint32_t home_yaw = 0x0C;      // s16
inline constexpr uint32_t kind = 0x10;          // u8: 0 message, 1 item 39, 2 fight, 3+ inert
inline constexpr uint32_t radius = 0x11;        // u8, 0 = examine request; high nibble: idle animation
inline constexpr uint32_t turn_selector = 0x12;  // u8
inline constexpr uint32_t interact_selector = 0x13;  // u8
inline constexpr uint32_t message = 0x14, flag = 0x16, fight = 0x18, done_flag = 0x1A;  // u16
}  // namespace spawn

// Task fields.
inline constexpr uint32_t handler_a = kernel::game_task::pre_handler, handler_c = kernel::game_task::post_handler;
inline constexpr uint32_t work_flags = 0x2C, spawn_word = 0x38;
inline constexpr uint32_t model_word = 0x5C, collision = 0x74, home = 0x78, home_yaw = 0x86;
inline constexpr uint32_t shown_once = 0x90, countdown = 0x92;
// Model record fields.
inline constexpr uint32_t model_type = 0x0E, pending_blend = 0x78;
// The kind record word of an object.
inline constexpr uint32_t kind_record = 0x2C;

inline uint32_t spawn_record(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + spawn_word); }
inline uint32_t model_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + model_word); }
inline void arm_blend(uint8_t* rdram, uint32_t task) { store_u16(rdram, model_of(rdram, task) + pending_blend, 1); }
inline uint32_t record_of(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + kind_record);
}
inline uint32_t task_object_record(const uint8_t* rdram, uint32_t task) {
    return record_of(rdram, load_u32(rdram, task + task_rec::first_object));
}
inline uint32_t player_object_record(const uint8_t* rdram) { return record_of(rdram, load_u32(rdram, gs::address + 0xE0)); }

// animation_step_by_table(task, objects, mode, selector).
inline int32_t step_by_table(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t mode,
                             uint32_t selector) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s153::animation_step_by_table, task, objects, mode, selector);
}
// blend_model_animation(objects, model, the three words of a record, count).
inline int32_t blend_record(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model, uint32_t record,
                            uint32_t count) {
    const uint32_t w0 = load_u32(rdram, record), w1 = load_u32(rdram, record + 4), w2 = load_u32(rdram, record + 8);
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s6::blend_model_animation, objects, model, w0, w1, w2, count);
}
inline void set_state_u16(uint8_t* rdram, uint32_t offset, uint32_t value) {
    store_u16(rdram, gs::address + offset, static_cast<uint16_t>(value));
}

}  // namespace velquora::section153::placed
