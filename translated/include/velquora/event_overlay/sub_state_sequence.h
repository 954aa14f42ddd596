// The sub-state sequence: a handler that keeps its step number in a module
// word W and runs the step that W names on each call (a chain of equality
// tests on W, steps 0 to 3). A step first tests its condition (the actor's
// ready test non-zero, its busy test 0, the event clock, or nothing); while
// it fails the handler returns its own state and changes nothing. Once it
// holds, the step makes its calls in order and then either stores its
// following step number into W (own state) or returns the next state, W left
// at its value. A W that names no step returns the own state and does
// nothing. A 32-byte frame, ra at +0x1C (a motion's rate at +0x10).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct SequenceStep {
    enum class Test : uint8_t {
        absent,   // no step for this value of W
        none,     // the step runs at once
        ready,    // the routine at `test` () returns non-zero
        free,     // the routine at `test` () returns 0
        clock,    // event_clock_reached_us(0, `test` microseconds)
    };
    Test kind = Test::absent;
    uint32_t test = 0;
    ActorCall calls[2] = {};
    uint32_t call_count = 0;
    bool finishes = false;  // returns the next state instead of storing `then`
    uint32_t then = 0;      // the value W takes
};

inline constexpr uint32_t sub_state_sequence_steps = 4;

struct SubStateSequenceRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;  // module address of W
    SequenceStep steps[sub_state_sequence_steps];  // step i runs while W == i
    int32_t own, next;
};

void sub_state_sequence(uint8_t* rdram, zephr_context* ctx, const SubStateSequenceRow& row);

}  // namespace velquora::event_overlay
