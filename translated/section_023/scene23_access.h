// What the functions of scene module 23 (the fight scene of game mode 10)
// share: the module's own addresses formed from the section's address slot,
// the game_state fields it reads and writes, and the services it calls with
// the frames their calls need.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_020.h"
#include "velquora/section_023.h"
#include "velquora/section_156.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"

namespace velquora::scene23 {

using namespace velquora::guest;

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
namespace s23 = velquora::section_23;
namespace s156 = velquora::section_156;

inline constexpr uint32_t game_state = section11::game_state::address;

// A datum, handler or variable of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return relocated_address(23, s23::link_address, link_address); }

// game_state fields the module reads and writes.
namespace gs {
inline constexpr uint32_t camera_object = 0xE8;
inline constexpr uint32_t intro_camera_task = 0x1118;  // the intro camera task, or 0
inline constexpr uint32_t colour_1 = 0xF20;            // r, g, b
inline constexpr uint32_t colour_2 = 0xF23;
inline constexpr uint32_t light_1 = 0xF26;             // signed x, y, z
inline constexpr uint32_t colour_3 = 0xF29;
inline constexpr uint32_t light_2 = 0xF2C;
}  // namespace gs

inline uint32_t object(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
inline uint32_t large_record(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + kernel::game_object::large_record);
}

// Resident services, each with the frame its call needs.
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task_address, own(handler));
}
inline uint32_t create_task(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, own(descriptor)));
}
inline void destroy_task(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task_address);
}
inline uint32_t rng(uint8_t* rdram, zephr_context* ctx, uint32_t n) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, n));
}

}  // namespace velquora::scene23

namespace velquora::scene23 {

// The two combatant records and the fight's shared values.
inline constexpr uint32_t record_a = 0x801BC03C;
inline constexpr uint32_t record_b = 0x801BC3D8;
namespace gs {
inline constexpr uint32_t side_1_task = 0xDC;
inline constexpr uint32_t distance = 0xB90;  // f32 between the combatants
inline constexpr uint32_t phase = 0x1031;    // u8 fight phase
}  // namespace gs

// Record fields (s16 unless noted).
namespace rec {
inline constexpr uint32_t h0 = 0x0, h2 = 0x2, h4 = 0x4, h6 = 0x6, h8 = 0x8, ha = 0xA;
inline constexpr uint32_t status = 0x30;  // word
inline constexpr uint32_t flags = 0x38;   // word; bit 31 tested as the sign
inline constexpr uint32_t cls = 0x2D8;    // u8 class
inline constexpr uint32_t action = 0x2D9; // u8 action
}  // namespace rec

// The own record and the other of the combatant task `combatant`.
inline bool side_1(const uint8_t* rdram, uint32_t combatant) {
    return combatant == load_u32(rdram, game_state + gs::side_1_task);
}
inline uint32_t own_record(const uint8_t* rdram, uint32_t combatant) { return side_1(rdram, combatant) ? record_a : record_b; }
inline uint32_t other_record(const uint8_t* rdram, uint32_t combatant) { return side_1(rdram, combatant) ? record_b : record_a; }
inline int32_t h(const uint8_t* rdram, uint32_t record, uint32_t field) { return load_s16(rdram, record + field); }
inline uint8_t phase(const uint8_t* rdram) { return load_u8(rdram, game_state + gs::phase); }
inline float distance(const uint8_t* rdram) { return load_f32(rdram, game_state + gs::distance); }
// The opponent's stance bits 19-20.
inline uint32_t stance(const uint8_t* rdram, uint32_t record) { return (load_u32(rdram, record + rec::status) >> 19) & 3; }

}  // namespace velquora::scene23

namespace velquora::scene23 {
// Pad-driver task work fields.
namespace pd {
constexpr uint32_t combatant_parent = 0x0C;
constexpr uint32_t action_task = 0x2C;
constexpr uint32_t combatant = 0x30;
constexpr uint32_t pad = 0x34;
constexpr uint32_t record = 0x38;
constexpr uint32_t cls = 0x3C;     // u16
constexpr uint32_t action = 0x3E;  // u16
constexpr uint32_t column = 0x40;
constexpr uint32_t row = 0x41;     // or step count
constexpr uint32_t counter = 0x42;
constexpr uint32_t spare = 0x43;
constexpr uint32_t list = 0x44;  // the action list of the list menu
}  // namespace pd

// Virtual pad fields.
namespace vp {
constexpr uint32_t pressed = 0x4;
constexpr uint32_t stick_x = 0x6;
constexpr uint32_t stick_y = 0x8;
constexpr uint32_t menu = 0xC;
}  // namespace vp

constexpr uint16_t button_a = 0x8000, button_b = 0x4000;
constexpr uint16_t menu_up = 0x0800, menu_down = 0x0400, menu_left = 0x0200, menu_right = 0x0100;
inline constexpr uint32_t press_a_finish = 0x80243DDC;  // the pad driver's A press, then the end

inline uint32_t other_of(uint32_t r) { return r == record_a ? record_b : record_a; }
inline uint32_t pad_of(const uint8_t* rdram, uint32_t p) { return load_u32(rdram, p + pd::pad); }
// A pad-driver step that counts to n (its frame counter +0x42 grows by one); true on the frame the new value exceeds n.
bool pad_counted(uint8_t* rdram, uint32_t pad_task, uint32_t n);
// A step that counts to n, then (counter back to 0) one press of `bits` in the pad field and the next state.
void pad_timed_press(uint8_t* rdram, zephr_context* ctx, uint32_t pad_task, uint32_t n, uint32_t field, uint16_t bits,
                     uint32_t next);
}  // namespace velquora::scene23
