// What the door task's handlers, its passage hooks, its camera and its
// message chain share: the door's type record, its first model object, its
// spawn position, the hook tables, the camera requests and the overlay-14
// services that the doors reach where the field support overlay is loaded.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/door_slot_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "zephr/func.h"

namespace velquora::section11::doors::access {

namespace g = velquora::globals;
using guest::load_f32;
using guest::load_s16;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::missing;

inline uint32_t state(uint32_t offset) { return section11::game_state::address + offset; }

// The door's type record.
inline uint32_t type_record(const uint8_t* rdram, uint32_t door) {
    return g::door_type_table + door_type::size * load_u8(rdram, door + door_task::type);
}
inline uint16_t hook_index(const uint8_t* rdram, uint32_t door) {
    return load_u16(rdram, type_record(rdram, door) + door_type::hook_index);
}
inline bool without_hooks(const uint8_t* rdram, uint32_t door) {
    const uint16_t index = hook_index(rdram, door);
    return index == 0 || index == 34;
}
inline float type_f(const uint8_t* rdram, uint32_t door, uint32_t field) {
    return static_cast<float>(load_u16(rdram, type_record(rdram, door) + field));
}

// The kind record (object word +0x30) of the door's first model object; 0 when it has none.
inline uint32_t first_model(const uint8_t* rdram, uint32_t door) {
    const uint32_t object = load_u32(rdram, door + kernel::game_task::first_object);
    return missing(object) ? 0 : load_u32(rdram, object + kernel::game_object::small_record);
}

// The spawn position, a tenth of the spawn record's halfwords (double division).
inline double spawn_tenth(const uint8_t* rdram, uint32_t door, uint32_t field) {
    return static_cast<double>(load_s16(rdram, load_u32(rdram, door + door_task::spawn) + field)) / 10.0;
}

// The hook of table `table` (0 frame, 1 leave, 2 start, 3 passage, 4 passage end, 5 arrival) at `index`.
inline uint32_t hook(const uint8_t* rdram, uint32_t table, uint32_t index) {
    return load_u32(rdram, g::door_frame_hooks + door_hooks::table_stride * table + 4 * index);
}
inline uint32_t type_hook(const uint8_t* rdram, uint32_t door, uint32_t table) {
    return hook(rdram, table, hook_index(rdram, door));
}
// Calls the hook (a0 = door, a1 = objects) where it is loaded; 0 when there is none.
inline int32_t run_hook(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t door, uint32_t objects) {
    if (address == 0) return 0;
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, LOOKUP_FUNC(address), door, objects);
}

// The field support overlay's services, reached where it is loaded.
template <typename... Args>
inline int32_t overlay14(uint8_t* rdram, zephr_context* ctx, uint32_t address, Args... args) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, LOOKUP_FUNC(address), args...);
}
inline int32_t action_id(uint8_t* rdram, zephr_context* ctx) {
    return overlay14(rdram, ctx, section_14::get_overlay14_action_id_address);
}
inline int32_t start_action(uint8_t* rdram, zephr_context* ctx, uint32_t action, uint32_t block) {
    return overlay14(rdram, ctx, section_14::start_overlay14_action_address, action, block);
}

struct View {
    float x, y, z;
};
inline View load_view(const uint8_t* rdram, uint32_t address) {
    return {load_f32(rdram, address), load_f32(rdram, address + 4), load_f32(rdram, address + 8)};
}
inline void store_view(uint8_t* rdram, uint32_t address, const View& v) {
    guest::store_f32(rdram, address, v.x);
    guest::store_f32(rdram, address + 4, v.y);
    guest::store_f32(rdram, address + 8, v.z);
}
// The camera record (kind record of the camera object); 0 when there is no camera.
inline uint32_t camera_record(const uint8_t* rdram) {
    const uint32_t object = load_u32(rdram, state(section11::game_state::camera_object));
    return missing(object) ? 0 : load_u32(rdram, object + kernel::game_object::large_record);
}
// The player's kind record; 0 when there is no player.
inline uint32_t player_record(const uint8_t* rdram) {
    const uint32_t object = load_u32(rdram, state(section11::game_state::player_object));
    return missing(object) ? 0 : load_u32(rdram, object + kernel::game_object::large_record);
}

// set_camera_goal(tag, number, owner, mode; kind, time, eye, time, target, 0.0, 35.0, -1, -1).
inline int32_t door_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner,
                         uint32_t mode, uint32_t kind, float time, const View& eye, float target_time,
                         const View& target) {
    auto word = [](float v) { return std::bit_cast<uint32_t>(v); };
    const uint32_t words[13] = {kind, word(time), word(eye.x), word(eye.y), word(eye.z), word(target_time),
                                word(target.x), word(target.y), word(target.z), 0, word(35.0f),
                                0xFFFFFFFFu, 0xFFFFFFFFu};
    guest::GuestFrame frame(ctx, 0x48);
    for (uint32_t i = 0; i < 13; ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
    return guest::call_guest(rdram, ctx, section_11::set_camera_goal, tag, number, owner, mode);
}

inline float sin13(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    return guest::call_guest_f32(rdram, ctx, section_6::sin_13bit, angle);
}
inline float cos13(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    return guest::call_guest_f32(rdram, ctx, section_6::cos_13bit, angle);
}

inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_6::set_task_handler, task, handler);
}

}  // namespace velquora::section11::doors::access
