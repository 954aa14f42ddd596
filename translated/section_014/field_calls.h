// What the field support overlay's functions share: the game_state record,
// the calls they make into the resident segments and into the overlays
// beside them (section 14 itself, 17, 20: through the function map, at their
// relocated addresses), task and object access, and the animation-request
// calls that pass a request's three words by value.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_014/field_support.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"
#include "velquora/section_data.h"

namespace velquora::section14::calls {

using namespace velquora::guest;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

inline constexpr uint32_t game_state = velquora::section11::game_state::address;

// Guest addresses of functions of the overlays beside the kernel, as the
// code's relocations form them while each overlay sits in its slot.
inline uint32_t s14_address(uint32_t address) {
    return relocated_address(14, section_14::link_address, address);
}
inline uint32_t s17_address(uint32_t address) {
    return relocated_address(17, section_17::link_address, address);
}
inline uint32_t s20_address(uint32_t address) {
    return relocated_address(20, section_20::link_address, address);
}
inline zephr_func_t* s14_function(uint32_t address) { return LOOKUP_FUNC(s14_address(address)); }
inline zephr_func_t* s17_function(uint32_t address) { return LOOKUP_FUNC(s17_address(address)); }

// Handlers installed on the character task.
inline constexpr uint32_t character_control_handler = 0x801E5010;  // section 17
inline constexpr uint32_t alternate_control_handler = 0x801EFBEC;  // section 17
inline constexpr uint32_t combat_control_handler = 0x8021D8D0;     // section 20
inline constexpr uint32_t lerp_angle_shortest = 0x801FD284;        // section 17

// The resident routines under the names this overlay's code knows them by.
inline zephr_func_t* const step_model_animation = s6::animate_model;
inline zephr_func_t* const play_animation_request = s6::blend_model_animation;
inline zephr_func_t* const play_armed_animation_request = s11::test_task_contact_once;
inline zephr_func_t* const set_parts_animation_by_mask = s11::set_objects_vec5c_by_mask;

inline uint16_t state_u16(const uint8_t* rdram, uint32_t offset) { return load_u16(rdram, game_state + offset); }
inline void set_state_u16(uint8_t* rdram, uint32_t offset, uint32_t value) {
    store_u16(rdram, game_state + offset, static_cast<uint16_t>(value));
}
inline uint32_t state_word(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, game_state + offset); }

inline uint32_t first_object(const uint8_t* rdram, uint32_t task) {
    return missing(task) ? 0 : load_u32(rdram, task + kernel::game_task::first_object);
}
// The large kind record of an object (its position, yaw and the camera's eye and target).
inline uint32_t kind_record(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + kernel::game_object::large_record);
}
inline uint32_t task_record(const uint8_t* rdram, uint32_t task) { return kind_record(rdram, first_object(rdram, task)); }
inline uint32_t model_record(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + 0x5C); }
inline uint32_t combatant_task(const uint8_t* rdram) { return state_word(rdram, action::combatant_task); }

// The 13-bit sine and cosine of an angle passed as a signed halfword, and sqrtf, called as the game calls them.
inline float sin_13bit(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(static_cast<int16_t>(angle)));
}
inline float cos_13bit(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::cos_13bit, static_cast<int32_t>(static_cast<int16_t>(angle)));
}
inline float sqrt_f32(uint8_t* rdram, zephr_context* ctx, float x) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sqrtf, x);
}

inline void set_task_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
// The overlay's own routine at `address`, with the arguments given.
template <typename... Args>
int32_t call_s14(uint8_t* rdram, zephr_context* ctx, uint32_t address, Args... args) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s14_function(address), args...);
}

// The three words of the animation request at `request` (a guest address).
struct RequestWords {
    uint32_t id_word, halves, speed_word;
};
inline RequestWords request_words(const uint8_t* rdram, uint32_t request) {
    return {load_u32(rdram, request), load_u32(rdram, request + 4), load_u32(rdram, request + 8)};
}
// `routine`(object array, model, the request by value, frames): a request
// player's form (play_armed_animation_request, play_animation_request).
inline int32_t play_request(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, uint32_t objects, uint32_t model,
                            uint32_t request, uint32_t frames) {
    const RequestWords w = request_words(rdram, request);
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, routine, objects, model, w.id_word, w.halves, w.speed_word, frames & 0xFFFF);
}
inline int32_t step_model(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, step_model_animation, objects, model);
}
// Arms the pending request of a task's model (its u16 +0x78).
inline void arm_request(uint8_t* rdram, uint32_t task) {
    const uint32_t model = model_record(rdram, task);
    if (!missing(model)) store_u16(rdram, model + 0x78, 1);
}
// Fills the request record at `request`.
inline void fill_request(uint8_t* rdram, uint32_t request, uint32_t id, uint32_t mode_bits, uint32_t speed_word) {
    store_u32(rdram, request + anim_request::animation_id, id);
    store_u16(rdram, request + anim_request::unused_half, 0);
    store_u16(rdram, request + anim_request::mode_bits, static_cast<uint16_t>(mode_bits));
    store_u32(rdram, request + anim_request::speed, speed_word);
}

// Steers the task toward (x, z) by at most 0x80 and sets its velocity along
// the new yaw, with the yaw turned by `offset` meanwhile: the body ends up
// turned by minus the offset from its direction of travel.
inline void steer_with_offset(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t x_bits, uint32_t z_bits,
                              uint16_t offset, uint32_t speed_bits) {
    const uint32_t record = task_record(rdram, task);
    if (!missing(record)) store_angle(rdram, record + 0x12, load_angle(rdram, record + 0x12) + offset);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::turn_task_toward_xz, task, x_bits, z_bits, 0x80);
        call_guest(rdram, ctx, s11::set_task_velocity_from_yaw, task, speed_bits);
    }
    if (!missing(record)) store_angle(rdram, record + 0x12, load_angle(rdram, record + 0x12) - offset);
}
inline int32_t task_outside_radius(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t x_bits, uint32_t z_bits,
                                   uint32_t radius_bits) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::task_outside_xz_radius, task, x_bits, z_bits, radius_bits);
}

}  // namespace velquora::section14::calls
