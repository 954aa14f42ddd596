/*
 * Converts host nanoseconds to the guest count, which runs at 46,875 per millisecond, and back,
 * and holds the sleeps and the poll throttle built on it. Readings are host clock time minus one
 * start point that is fixed while the program loads. osSetTime moves only what osGetTime returns,
 * so osGetCount and timer deadlines stay on the unshifted count.
 */
#include "vantrel/time.h"

#include <atomic>

#include "vantrel/host_clock.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "timer_actions.h"
#include "zephr/env_switch.h"

namespace vantrel {
namespace {

std::atomic<int64_t> g_time_base{0};
std::atomic<uint64_t> g_osgettime_calls{0};
std::atomic<uint64_t> g_last_poll{0};

constexpr int64_t threshold_unread = -1;
std::atomic<int64_t> g_poll_threshold{threshold_unread};

int64_t poll_threshold() {
    // Cached after the first read. Threads that race here compute the same value, so relaxed order
    // is enough. A setting of 500 gives 23437 counts, and zero or less gives 0, which turns the
    // throttle off.
    int64_t threshold = g_poll_threshold.load(std::memory_order_relaxed);
    if (threshold != threshold_unread) return threshold;
    constexpr const char* name = "VQ_OSGETTIME_YIELD_US";
    if (!zephr::env_flag(name)) {
        threshold = 46875;  // 1000 microseconds
    } else {
        const int64_t microseconds = zephr::env_number(name, 0);
        threshold = microseconds > 0 ? microseconds * 46875 / 1000 : 0;
    }
    g_poll_threshold.store(threshold, std::memory_order_relaxed);
    return threshold;
}

// Taken while the program is loaded.
[[maybe_unused]] const int64_t g_start_time_point_at_load = start_time_point();

}  // namespace

uint64_t counter_to_ns(uint64_t counter, uint64_t frequency) {
    if (frequency == 24'000'000) return counter * 41 + (counter * 2) / 3;
    if (frequency == 10'000'000) return counter * 100;
    // Whole seconds and the remainder are scaled apart, because counter * 1'000'000'000 would
    // overflow 64 bits for large counters.
    return (counter / frequency) * 1'000'000'000 + ((counter % frequency) * 1'000'000'000) / frequency;
}

uint64_t ns_to_counts(uint64_t ns) {
    return ((ns / 1000) * 46875) / 1000;
}

uint64_t counts_to_us(uint64_t counts) {
    return (counts * 1000) / 46875;
}

// The microseconds are rounded up, so that at the deadline the count read
// from the clock has reached `counts`: a timer never fires early.
int64_t counts_to_deadline(uint64_t counts) {
    // For 47 counts this gives 2 microseconds, which read back as 93; 1 microsecond would read
    // back as only 46.
    const uint64_t microseconds = (counts * 1000 + 46874) / 46875;
    return static_cast<int64_t>(microseconds * 1000) + start_time_point();
}

int64_t start_time_point() {
    static const int64_t start = system_clock().now_ns();
    return start;
}

int64_t time_since_start() {
    return host_clock().now_ns() - start_time_point();
}

uint64_t current_count() {
    const int64_t elapsed = time_since_start();
    // The host clock may read earlier than the start point, which comes from the system clock; the
    // count then stays at 0 instead of wrapping.
    return elapsed > 0 ? ns_to_counts(static_cast<uint64_t>(elapsed)) : 0;
}

uint64_t osGetCount() {
    return current_count();
}

uint64_t osGetTime() {
    g_osgettime_calls.fetch_add(1, std::memory_order_relaxed);
    return current_count() - static_cast<uint64_t>(g_time_base.load());
}

void osSetTime(uint64_t time) {
    // At count 1000, setting 5000 stores -4000, so at count 1300 osGetTime returns 5300. The
    // unsigned subtraction there wraps back correctly.
    g_time_base.store(static_cast<int64_t>(current_count() - time));
}

uint64_t osgettime_call_count() {
    return g_osgettime_calls.load();
}

void throttle_time_poll(uint8_t* rdram, uint64_t now) {
    const int64_t threshold = poll_threshold();
    if (threshold == 0 || !is_game_thread()) return;
    uint64_t last = g_last_poll.load();
    if (now - last < static_cast<uint64_t>(threshold)) return;
    // Of several threads that saw the same last poll, one wins the exchange and does the work; the
    // others return.
    if (!g_last_poll.compare_exchange_strong(last, now)) return;
    count_throttle();
    drain_external_messages(rdram);
    reschedule(rdram);
}

void sleep_until(int64_t deadline_ns) {
    HostClock& clock = host_clock();
    const int64_t remaining = deadline_ns - clock.now_ns();
    if (remaining <= 0) return;
    const int64_t milliseconds = (remaining + 999'999) / 1'000'000;
    clock.sleep_for(milliseconds * 1'000'000);
}

void sleep_milliseconds(uint32_t milliseconds) {
    host_clock().sleep_for(static_cast<int64_t>(milliseconds) * 1'000'000);
}

void reset_time_for_tests() {
    g_time_base.store(0);
    g_last_poll.store(0);
    g_poll_threshold.store(threshold_unread);
    reset_timer_actions_for_tests();
}

}  // namespace vantrel
