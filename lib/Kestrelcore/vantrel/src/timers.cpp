#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include "native_word.h"
#include "timer_actions.h"
#include "vantrel/host_clock.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "zephr/memory.h"

namespace vantrel {
namespace {

struct PendingTimer {
    uint64_t value;
    uint64_t interval;
    uint32_t queue;
    uint32_t message;
};

// The pending timers in deadline order (ties by the lower guest address),
// each at most once, under its latest deadline. The deadline is the one kept
// here, not the guest word the game may rewrite while the timer is pending.
class PendingSet {
public:
    bool empty() const { return timers_.empty(); }

    void add(uint32_t timer, const PendingTimer& pending) {
        remove(timer);
        timers_.emplace(timer, pending);
        order_.emplace(pending.value, timer);
    }

    void remove(uint32_t timer) {
        auto it = timers_.find(timer);
        if (it == timers_.end()) return;
        order_.erase({it->second.value, timer});
        timers_.erase(it);
    }

    std::pair<uint32_t, PendingTimer> take_first() {
        const uint32_t timer = order_.begin()->second;
        std::pair<uint32_t, PendingTimer> first{timer, timers_.at(timer)};
        remove(timer);
        return first;
    }

private:
    std::set<std::pair<uint64_t, uint32_t>> order_;
    std::map<uint32_t, PendingTimer> timers_;
};

void fire(uint8_t* rdram, uint32_t timer, PendingTimer pending, PendingSet& set) {
    if (pending.interval != 0) {
        // Counted from the firing, not from the previous deadline.
        pending.value = current_count() + pending.interval;
        native_u64(rdram, timer + os_timer::value).store(pending.value, std::memory_order_relaxed);
        set.add(timer, pending);
    }
    post_external_message(pending.queue, pending.message, false, true);
}

// False for the stop request.
bool apply_action(const TimerAction& action, PendingSet& set) {
    if (const auto* set_timer = std::get_if<AddTimerAction>(&action)) {
        set.add(set_timer->timer, {set_timer->value, set_timer->interval, set_timer->queue, set_timer->message});
    } else if (const auto* stop_timer = std::get_if<RemoveTimerAction>(&action)) {
        set.remove(stop_timer->timer);
    } else {
        return false;
    }
    return true;
}

}  // namespace

BlockingQueue<TimerAction>& timer_actions() {
    static auto* queue = new BlockingQueue<TimerAction>();  // outlives the detached timer thread
    return *queue;
}

void reset_timer_actions_for_tests() {
    TimerAction action;
    while (timer_actions().try_pop(action)) {
    }
}

int32_t osSetTimer(uint8_t* rdram, uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t queue,
                   uint32_t message) {
    const uint64_t value = current_count() + (countdown != 0 ? countdown : interval);
    native_u64(rdram, timer + os_timer::value).store(value, std::memory_order_relaxed);
    std::memcpy(zephr::guest_ptr(rdram, zephr::guest_address(timer + os_timer::interval)), &interval, 8);
    zephr::store_u32(rdram, timer + os_timer::queue, queue);
    zephr::store_u32(rdram, timer + os_timer::message, message);
    timer_actions().push(AddTimerAction{timer, value, interval, queue, message});
    return 0;
}

int32_t osStopTimer(uint32_t timer) {
    timer_actions().push(RemoveTimerAction{timer});
    return 0;
}

void run_timer_thread(uint8_t* rdram) {
    PendingSet pending;
    TimerAction action;
    auto& actions = timer_actions();
    for (;;) {
        while (actions.try_pop(action))
            if (!apply_action(action, pending)) return;
        while (pending.empty()) {
            actions.pop(action);
            if (!apply_action(action, pending)) return;
        }

        auto [timer, first] = pending.take_first();
        HostClock& clock = host_clock();
        const int64_t deadline = counts_to_deadline(first.value);
        const int64_t remaining = deadline - clock.now_ns();
        if (remaining > 0) {
            // The wait is the whole remaining time, and the clock is read again
            // after it: a wait that ends early never fires a timer before its
            // deadline.
            if (actions.pop_for(action, clock, remaining)) {
                pending.add(timer, first);
                if (!apply_action(action, pending)) return;
                continue;
            }
            if (clock.now_ns() < deadline) {
                pending.add(timer, first);
                continue;
            }
        }
        fire(rdram, timer, first, pending);
    }
}

void request_timer_thread_stop() {
    timer_actions().push(StopTimerThreadAction{});
}

void start_timer_thread(uint8_t* rdram) {
    std::thread([rdram] {
        set_host_thread_name("Timer Thread");
        set_host_thread_priority(host_priority_timer_thread);
        run_timer_thread(rdram);
    }).detach();
}

}  // namespace vantrel
