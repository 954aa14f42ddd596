// The angle step ahead of a clock gate: on every call the 16-bit angle of an
// event object's record (+0x12; the event object array's object k, word
// +0x30) moves by a fixed step with the 16-bit wrap (a missing object is
// left alone); then event_clock_reached_us(time): reached, the row's actions
// in order (those of the gated action list: sounds, a keyed timer's start)
// and the next state; else the own state. A 24-byte frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"

namespace velquora::event_overlay {

inline constexpr uint32_t max_angle_gate_actions = 3;

struct AngleStepClockGateRow {
    uint32_t address;
    uint16_t section;
    uint32_t element;
    uint32_t step;      // added as a u16
    uint32_t time_us;
    EventAction actions[max_angle_gate_actions];
    uint32_t action_count;
    int32_t own, next;
};

void angle_step_clock_gate(uint8_t* rdram, zephr_context* ctx, const AngleStepClockGateRow& row);

}  // namespace velquora::event_overlay
