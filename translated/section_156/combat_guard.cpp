// The guard every combat state handler of the grabs, holds, strikes and
// guards opens with.
#include "combat_moves.h"

namespace velquora::section156 {

// Down first, then the fight phase (10 and up end the handler: the stance
// sequence unless the phase is 15; in the freeze-only form only phase 15 ends
// it and 10..14 go on), then the class bits 5 when the form checks them.
bool combat_guard_stops(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, GuardForm form) {
    const uint32_t record = record_of(rdram, task);
    if (is_down(rdram, record)) {
        set_stance_and_start_action(rdram, ctx, task, objects);
        return true;
    }
    const uint8_t phase = fight_phase_of(rdram);
    if (form.phase == PhaseRule::stance_sequence && phase >= 10) {
        if (phase != fight_frozen) start_stance_sequence(rdram, ctx, task, objects);
        return true;
    }
    if (form.phase == PhaseRule::freeze_only && phase == fight_frozen) return true;
    if (form.class_five && class_bits(rdram, record) == 5) {
        spawn_action_task(rdram, ctx, task);
        return true;
    }
    return false;
}

}  // namespace velquora::section156
