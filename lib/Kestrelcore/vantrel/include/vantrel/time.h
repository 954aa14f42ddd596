// Time and timers.
//
// The console counts time in ticks of its processor's count register,
// 46,875,000 per second. All of it is derived from one steady clock in
// nanoseconds (the installed HostClock), measured from a start time point
// taken when the program is loaded. The "Timer Thread" keeps the pending
// timers ordered by deadline and posts their messages as external messages.
#pragma once

#include <cstdint>

namespace vantrel {

constexpr uint64_t counts_per_second = 46'875'000;

// Nanoseconds from a performance-counter value and its rate, exactly and
// without overflow (exact short paths for the common 24 MHz and 10 MHz rates).
uint64_t counter_to_ns(uint64_t counter, uint64_t frequency);

// Count conversions.
uint64_t ns_to_counts(uint64_t ns);
uint64_t counts_to_us(uint64_t counts);
// The steady-clock time at which the current count reaches `counts`.
int64_t counts_to_deadline(uint64_t counts);

// The steady clock read once during static initialisation.
int64_t start_time_point();
// Nanoseconds since the start time point: the general clock of the runtime.
int64_t time_since_start();
// The count since the start time point.
uint64_t current_count();

// ---- console calls ---------------------------------------------------------
uint64_t osGetCount();
uint64_t osGetTime();
void osSetTime(uint64_t time);
int32_t osSetTimer(uint8_t* rdram, uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t queue,
                   uint32_t message);
int32_t osStopTimer(uint32_t timer);
uint64_t osgettime_call_count();

// The time poll after every osGetTime on a guest thread: at most once per
// threshold (VQ_OSGETTIME_YIELD_US, 1000 microseconds when absent) it
// delivers the queued external messages and reschedules.
void throttle_time_poll(uint8_t* rdram, uint64_t now);

// One sleep until a steady-clock deadline, in whole milliseconds rounded up.
void sleep_until(int64_t deadline_ns);
void sleep_milliseconds(uint32_t milliseconds);

// Fields of the console's OSTimer record that the timers use (guest offsets).
// `interval` and `value` are native 64-bit values.
namespace os_timer {
constexpr uint32_t interval = 0x08;
constexpr uint32_t value = 0x10;
constexpr uint32_t queue = 0x18;
constexpr uint32_t message = 0x1C;
}  // namespace os_timer

// Starts the "Timer Thread" and detaches it; it runs for the rest of the process.
void start_timer_thread(uint8_t* rdram);
// The timer thread's body, for a thread of the caller's own. It returns once
// request_timer_thread_stop has been called (tests stop their timer thread so).
void run_timer_thread(uint8_t* rdram);
void request_timer_thread_stop();

// Forgets the time base, the poll state, the threshold read and any queued timer action.
void reset_time_for_tests();

}  // namespace vantrel
