// What the timer calls hand to the timer thread.
#pragma once

#include <cstdint>
#include <variant>

#include "vantrel/blocking_queue.h"

namespace vantrel {

// A timer set with its fields as osSetTimer wrote them. The timer thread
// keeps this copy, so it never reads a record the game may rewrite while the
// timer is pending.
struct AddTimerAction {
    uint32_t timer;
    uint64_t value;
    uint64_t interval;
    uint32_t queue;
    uint32_t message;
};
struct RemoveTimerAction {
    uint32_t timer;
};
struct StopTimerThreadAction {};

using TimerAction = std::variant<AddTimerAction, RemoveTimerAction, StopTimerThreadAction>;

BlockingQueue<TimerAction>& timer_actions();
void reset_timer_actions_for_tests();

}  // namespace vantrel
