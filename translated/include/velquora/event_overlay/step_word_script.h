// The step script: a handler that keeps its machine in its own state while a
// 32-bit step word in module data counts the script's steps. Each call reads
// the word once and runs the step it names, in the order of its parts: the
// guard (none, the event clock, a busy test clear or a ready test), while it
// fails the own state and nothing else; then the step's positional sound, if
// it has one, at the x, y, z of an actor's kind record (none while the
// actor's chain or object is missing); then the step's actor calls; then
// either the next state (the word left as it is) or the next step's number
// stored into the word (after the calls) and the own state. A step that falls
// through goes on with the step it stored in the same call, without reading
// the word again. A word naming no step (negative, the step count or more, or
// a hole: a step number the script skips) gives the own state with no call
// and no store. A 32-byte frame with ra at
// +0x1C (a motion's speed at +0x10).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_script_steps = 6;
inline constexpr uint32_t max_step_calls = 2;

// play_positional_sound(x, y, z, id, loudness, 1.0) at the actor in `slot`.
struct StepSound {
    uint32_t id = 0;  // 0: none
    uint32_t slot = 0;
    FloatSource loudness;
};

struct ScriptStep {
    GateCondition guard;             // none, clock, test_zero (busy clear) or test_nonzero (ready)
    ActorCall calls[max_step_calls];
    uint32_t call_count;
    bool ends;                       // gives the next state; else stores `next_step`
    uint32_t next_step;
    bool falls_through;              // after the store, runs `next_step` in the same call
    StepSound sound = {};            // ahead of the calls; rows without one leave it out
    bool hole = false;               // the script has no step of this number
};

struct StepWordScriptRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;                   // module address of the step word
    ScriptStep steps[max_script_steps];
    uint32_t step_count;
    int32_t own, next;
};

inline constexpr uint32_t step_word_script_frame_size = 32;
inline constexpr uint32_t step_word_script_frame_ra = 0x1C;

void step_word_script(uint8_t* rdram, zephr_context* ctx, const StepWordScriptRow& row);

}  // namespace velquora::event_overlay
