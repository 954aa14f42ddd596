// The motions of the grab and the hold and the tests on the model's current
// motion that the hold handlers share.
#pragma once

#include <cstdint>

#include "combat_moves.h"

namespace velquora::section156::hold {

inline constexpr uint32_t reach_behind = 0x019000C1, reach_front = 0x019000AF;
inline constexpr uint32_t miss_after_front = 0x019000B4, miss_after_behind = 0x019000C4;
inline constexpr uint32_t clinch_holder_behind = 0x019000C2, clinch_held_behind = 0x019000C3;
inline constexpr uint32_t clinch_holder_front = 0x019000B1, clinch_held_front = 0x019000B0;
inline constexpr uint32_t loop_holder = 0x019000C9, loop_held = 0x019000CA, loop_third = 0x01900154;
inline constexpr uint32_t break_behind = 0x019000C8, break_front = 0x0190007E;
inline constexpr uint32_t released_behind = 0x019000C7, released_front = 0x0190007F;
inline constexpr uint32_t held_turn = 0x019000CB;

inline bool is_loop_motion(uint32_t id) { return id == loop_holder || id == loop_held || id == loop_third; }
inline bool is_step_motion(uint32_t id) {
    return (id >= 0x01900082 && id <= 0x01900089) || (id >= 0x019000A2 && id <= 0x019000A5);
}
// The hold-loop template with the behind hold's motion of the record's role.
inline Motion loop_motion(const uint8_t* rdram, uint32_t record) {
    Motion m = load_motion(rdram, module_data(g::hold_loop_template));
    if (behind(rdram, record)) m.id = hold_role(rdram, record) == role_holder ? loop_holder : loop_held;
    return m;
}
inline void place_held(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t flag) {
    call_guest(rdram, ctx, velquora::section_156::place_held_combatant, task, flag);
}
inline void start_move(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t kind) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_156::spawn_move_effect_address), task, objects, kind);
}
}  // namespace velquora::section156::hold
