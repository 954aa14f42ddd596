// The periodic report of VQ_TRACE_AUDIO: every report interval seven lines
// on how the game's audio production keeps pace with the device, beside the
// system counters that explain a stall (audio tasks and the microcode's time,
// VI retraces, guest send failures, message delivery, SP task yields, the
// graphics thread's tasks).
//
// The audio output collects one interval's figures in a ReportInterval; the
// system counters are running totals that nobody resets, so the report
// prints their growth from one report to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquora::audio {

// Readings of the system's counters. Every field is a running total except
// the three delivery figures, which count since the previous reading (the
// message queues hand them over and reset them together) and the backlog,
// which is the external queue's length now.
struct SystemCounters {
    uint64_t audio_tasks = 0;
    uint64_t audio_microcode_us = 0;
    uint64_t retrace_messages = 0;
    uint64_t send_failures = 0;
    uint64_t sp_task_yields = 0;
    uint64_t osgettime_yields = 0;
    uint64_t delivered_messages = 0;
    uint64_t delivery_latency_us = 0;
    uint64_t delivery_latency_max_us = 0;
    uint64_t external_backlog = 0;
    uint64_t external_drops = 0;
    uint64_t graphics_tasks = 0;
};

// Reads the counters from the RSP hook and the OS services.
SystemCounters read_system_counters();
// The reading the report uses from now on (nullptr: read_system_counters).
using SystemCounterSource = SystemCounters (*)();
void set_system_counter_source(SystemCounterSource source);
SystemCounters read_report_counters();

// One interval's figures gathered by the audio output.
class ReportInterval {
public:
    // One buffer the game handed over: its length in frames, the game's
    // pacing bounds at that moment and the largest sample magnitude in it.
    void add_buffer(size_t frames, uint32_t floor_frames, uint32_t target_frames, int peak);
    // One answer to the game's question how much is still queued.
    void add_read(size_t reported_frames);
    // Frames lost at an overflow (the dropped chunk or the cleared backlog).
    void add_dropped(size_t frames);
    // The queue's length in frames at the game rate, wherever it is measured.
    void note_queue(size_t frames);

    uint64_t buffers = 0;
    uint64_t floor_band = 0;    // at most the floor
    uint64_t in_band = 0;       // above the floor, below target + 256
    uint64_t ceiling_band = 0;  // target + 256 and above
    uint32_t min_frames = 0;    // 0 while no buffer came
    uint32_t max_frames = 0;
    int64_t silent_buffers = 0;
    uint64_t produced_frames = 0;
    int peak = 0;
    uint64_t reads = 0;
    uint64_t reported_sum = 0;
    uint32_t reported_max = 0;
    uint32_t reports_over_992 = 0;
    size_t dropped_frames = 0;
    uint32_t queue_max_frames = 0;
};

// Everything one report prints.
struct AudioReport {
    double seconds = 0;
    ReportInterval interval;
    SystemCounters growth;  // counters' growth over the interval (delivery and backlog as read)
    uint64_t send_failures_total = 0;
    uint64_t external_drops_total = 0;
    uint32_t game_rate_hz = 0;
    double consumed_frames = 0;  // frames at the game rate the device played in the interval
    uint32_t queue_frames = 0;
    size_t queue_cap_frames = 0;
};

// The growth of `now` over `before`; the delivery figures and the backlog
// are taken from `now` as they stand.
SystemCounters counter_growth(const SystemCounters& before, const SystemCounters& now);

// The seven lines, each ending in a newline.
std::string format_audio_report(const AudioReport& report);

}  // namespace velquora::audio
