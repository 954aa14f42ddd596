// The guard every special-mode and strike state of the module opens with.
#pragma once

#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"

namespace velquora::section156 {

inline constexpr uint8_t phase_stopped = 15;

// False when the state must not act this frame: a knocked-out combatant
// (health 0 or less, or status bits 29-30) is handed back to the fight layer
// (combatant_set_stance_and_start_action), and in fight phase 15 nothing acts.
bool special_state_may_act(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects);
// True when the record's pending action (status bits 16-18 = 5) was started
// with combatant_spawn_action_task(task, second_argument) instead.
bool pending_action_started(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t second_argument);

}  // namespace velquora::section156
