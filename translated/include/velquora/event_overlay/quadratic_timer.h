// The handlers that move one object's y under the runtime's shared quadratic
// timer (event timer key (3, 8000)): one machine leads a fall or rise, others
// follow it. Each member names its object (entry k of the event object table,
// whose placement record is the object's word +0x30, or cast task Tk's
// placement record) and its own module work word B for the starting y.
//
//   start         a clock gate whose action starts the timer and copies y into B
//   lead step     progress(local): done stops the timer (N + 1); else y = B + offset (N)
//   follow start  a clock gate that also needs the timer running; copies y into B
//   follow step   while running: progress(local), y = B + offset (N); stopped: N + 1
//
// Every shape opens the 24-byte frame with ra at +0x14; the steps pass the
// progress routine the frame's one free word, sp + 0x10, for the offset.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct QuadraticRow {
    enum class Shape : uint8_t { start, lead_step, follow_start, follow_step };
    enum class Target : uint8_t { event_object, cast_task };
    uint32_t address;
    uint16_t section;
    Shape shape;
    uint32_t microseconds;  // the gates' clock time
    Target target;
    uint32_t index;         // k
    uint32_t base_word;     // B, a module address
    int32_t n;
};
void quadratic_timer_handler(uint8_t* rdram, zephr_context* ctx, const QuadraticRow& row);

inline constexpr uint32_t quadratic_offset_slot = 0x10;  // sp + 0x10 in the 24-byte frame

}  // namespace velquora::event_overlay
