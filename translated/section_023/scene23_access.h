// What the functions of scene module 23 (the fight scene of game mode 10)
// share beyond the slot modules' common layer: the module's own addresses
// formed from the section's address slot, the environment bytes it writes, the
// two combatant records and their fields, and its pad driver's fields.
#pragma once

#include <cstdint>

#include "velquora/scene_family/scene_slot.h"
#include "velquora/section_020.h"
#include "velquora/section_023.h"
#include "velquora/section_156.h"
#include "zephr/convert.h"

namespace velquora::scene23 {

using namespace velquora::scene_slot;

namespace s20 = velquora::section_20;
namespace s23 = velquora::section_23;
namespace s156 = velquora::section_156;

inline constexpr uint16_t section = 23;
// A datum, handler or variable of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return scene_slot::own(section, link_address); }

// The environment colour block of game_state as the module writes it.
namespace env {
inline constexpr uint32_t colour_1 = gs::environment;  // r, g, b
inline constexpr uint32_t colour_2 = 0xF23;
inline constexpr uint32_t light_1 = 0xF26;             // signed x, y, z
inline constexpr uint32_t colour_3 = 0xF29;
inline constexpr uint32_t light_2 = 0xF2C;
}  // namespace env

inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}
inline uint32_t create_task(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    return create_child_task(rdram, ctx, section, parent, descriptor);
}

}  // namespace velquora::scene23

namespace velquora::scene23 {

// The two combatant records and the fight's shared values.
inline constexpr uint32_t record_a = 0x801BC03C;
inline constexpr uint32_t record_b = 0x801BC3D8;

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
    return combatant == load_u32(rdram, game_state + gs::player_task);
}
inline uint32_t own_record(const uint8_t* rdram, uint32_t combatant) { return side_1(rdram, combatant) ? record_a : record_b; }
inline uint32_t other_record(const uint8_t* rdram, uint32_t combatant) { return side_1(rdram, combatant) ? record_b : record_a; }
inline int32_t h(const uint8_t* rdram, uint32_t record, uint32_t field) { return load_s16(rdram, record + field); }
inline uint8_t phase(const uint8_t* rdram) { return load_u8(rdram, game_state + gs::fight_phase); }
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
