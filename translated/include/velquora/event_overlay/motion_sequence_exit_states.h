// The motion sequence with exit states: a handler that keeps its machine in
// its own state while a 32-bit counter word in module data selects one step
// of a sequence. Each call reads the word once; a value naming no step
// (unsigned, the step count or more) gives the own state and does nothing.
// Otherwise the step's condition is tested (none, the event clock reaching a
// time, a busy test answering 0 or a ready test answering non-zero); while it
// fails the own state and nothing else. Then the step's actions run in order
// and the step either stores its next counter value and gives the own state,
// or gives its exit state with the word left as it is. Each step has an exit
// state of its own, so one sequence may leave to different states.
// A 32-byte frame with ra at +0x1C (a motion's value at +0x10).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_sequence_steps = 12;
inline constexpr uint32_t max_sequence_step_actions = 3;

struct ExitSequenceStep {
    GateCondition condition;  // none, clock, test_zero (idle) or test_nonzero (ready)
    EventAction actions[max_sequence_step_actions];
    uint32_t action_count;
    bool exits;               // gives `then` as the state; else stores `then` into the counter
    int32_t then;
};

struct MotionSequenceExitStatesRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;            // module address of the counter word
    ExitSequenceStep steps[max_sequence_steps];
    uint32_t step_count;
    int32_t own;
};

inline constexpr uint32_t motion_sequence_exit_states_frame_size = 32;
inline constexpr uint32_t motion_sequence_exit_states_frame_ra = 0x1C;

void motion_sequence_exit_states(uint8_t* rdram, zephr_context* ctx, const MotionSequenceExitStatesRow& row);

}  // namespace velquora::event_overlay
