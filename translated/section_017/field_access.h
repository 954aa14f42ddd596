// What the overlay's services for field objects and scenes share: the camera
// eye and the view yaw, the 13-bit arctangent and the game's square root,
// task handlers and task creation from a descriptor of the overlay's data,
// and the per-kind functions that the data tables name.
#pragma once

#include <cstdint>

#include "character_access.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/descriptor_task.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017/field_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace velquora::section17::field {

namespace gs = section11::game_state;

struct Point {
    float x, y, z;
};

inline uint32_t state_word(const uint8_t* rdram, uint32_t offset) { return guest::load_u32(rdram, gs::address + offset); }

// The camera object's kind record (game_state +0xE8, its word +0x2C), 0 when there is none.
inline uint32_t camera_record(const uint8_t* rdram) {
    const uint32_t camera = state_word(rdram, gs::camera_object);
    return guest::missing(camera) ? 0 : guest::load_u32(rdram, camera + kernel::game_object::large_record);
}
inline Point camera_eye(const uint8_t* rdram) {
    const uint32_t c = camera_record(rdram);
    if (guest::missing(c)) return {0.0f, 0.0f, 0.0f};
    return {guest::load_f32(rdram, c + 0x30), guest::load_f32(rdram, c + 0x34), guest::load_f32(rdram, c + 0x38)};
}
inline Point camera_target(const uint8_t* rdram) {
    const uint32_t c = camera_record(rdram);
    if (guest::missing(c)) return {0.0f, 0.0f, 0.0f};
    return {guest::load_f32(rdram, c + 0x3C), guest::load_f32(rdram, c + 0x40), guest::load_f32(rdram, c + 0x44)};
}

using access::atan2_13bit;
using access::square_root;

// The direction the camera looks in on x/z.
inline int32_t view_yaw(uint8_t* rdram, zephr_context* ctx) {
    const Point eye = camera_eye(rdram);
    const Point target = camera_target(rdram);
    return atan2_13bit(rdram, ctx, target.x - eye.x, target.z - eye.z);
}

// distance_3d(a, b) of the second segment.
inline float distance_3d(uint8_t* rdram, zephr_context* ctx, Point a, Point b) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_11::distance_3d, a.x, a.y, a.z, b.x, b.y, b.z);
}

inline void set_task_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    access::install_handler(rdram, ctx, task, handler);
}
inline void destroy_task(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_6::destroy_task, task);
}

// A handler of this overlay as a handler word: where the section is loaded now.
inline uint32_t own_code(uint32_t link_address) { return data_address(link_address); }

// A task made from a descriptor in the overlay's data, under game_state +0x3C.
inline uint32_t create_from_own_descriptor(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, uint32_t layer) {
    guest::GuestFrame frame(ctx, 0x20);
    return section11::create_from_descriptor(rdram, ctx, frame, state_word(rdram, gs::area_root_task),
                                             data_address(descriptor), layer);
}

// resource_address_at(the first resource id of the bank of the task's type (u16 task +0x36),
// the bank's entry word at index): a model's collision data.
inline uint32_t bank_resource_address(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t index) {
    const uint32_t bank = guest::load_u32(rdram, globals::bank_table + 4 * guest::load_u16(rdram, task + 0x36));
    if (guest::missing(bank)) return 0;  // the game does not check
    const uint32_t first_id = guest::load_u16(rdram, guest::load_u32(rdram, bank + 0));
    const uint32_t entry = guest::load_u32(rdram, guest::load_u32(rdram, bank + 4) + 4 * index);
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest(rdram, ctx, section_6::resource_address_at, first_id, entry);
}

// Calls the function a table word of the overlay's data names (nothing for 0)
// with the task's own a0 and a1.
inline void call_table_entry(uint8_t* rdram, zephr_context* ctx, uint32_t table, uint32_t index, uint32_t task,
                             uint32_t objects) {
    const uint32_t entry = guest::load_u32(rdram, data_address(table) + 4 * index);
    if (entry == 0) return;
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, LOOKUP_FUNC(entry), task, objects);
}

}  // namespace velquora::section17::field
