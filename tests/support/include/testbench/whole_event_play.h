// Plays every machine of an event module together on the runtime's track
// step (RuntimeTrackStepper) from state 0 until a clock mark, keeping every
// service call with its stack words and the clock of its frame, and each
// machine's states in the order it took them. Header-only, for test
// programs that link the game code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "testbench/event_runtime_stepper.h"

namespace testbench {

// A machine: its track, its handlers' address range and its end state.
struct EventMachine {
    const char* name;
    uint32_t track, first, last;
    int32_t end;
};

struct TimedCall {
    ServiceCall call;
    uint32_t stack0, stack1, stack2;  // sp + 0x10, + 0x14, + 0x18
    uint64_t clock_us;                // the event clock of the call's frame
};

inline constexpr uint64_t play_frame_us = 33333;
// The clock of the first frame at or past `us` of event time (frames start at 0).
constexpr uint64_t first_frame_at(uint64_t us) { return (us + play_frame_us - 1) / play_frame_us * play_frame_us; }

struct WholeEventRun {
    std::vector<uint32_t> slots;               // per machine, its slot on its track
    std::vector<std::vector<int32_t>> states;  // per machine, its states in turn from 0
    std::vector<TimedCall> calls;

    std::vector<TimedCall> of(uint32_t address) const {
        std::vector<TimedCall> out;
        for (const TimedCall& c : calls)
            if (c.call.address == address) out.push_back(c);
        return out;
    }
};

// `tables`: per machine, its handler table. Stops once the clock reaches
// `until_us`; false when a frame found a state without a handler.
inline bool play_whole_event(EventWorld& world, GuestMemory& mem, uint8_t* rdram, zephr_context* ctx, uint32_t area,
                             const std::vector<EventMachine>& machines,
                             const std::vector<std::vector<uint32_t>>& tables, uint64_t until_us, WholeEventRun& run) {
    RuntimeTrackStepper stepper(world, mem, rdram, ctx, area, 7, play_frame_us);
    for (size_t i = 0; i < machines.size(); ++i) {
        run.slots.push_back(stepper.add(machines[i].track, tables[i]));
        world.set_state(machines[i].track, run.slots.back(), 0);
    }
    world.set_clock_us(0);
    world.clear_log();
    run.states.assign(machines.size(), std::vector<int32_t>{0});
    while (world.clock_us() < until_us) {
        const uint64_t frame_clock = world.clock_us();
        if (!stepper.frame()) return false;
        for (size_t i = 0; i < world.calls().size(); ++i) {
            const RecordedCall& r = world.recorded(i);
            run.calls.push_back({world.calls()[i], r.stack[0], r.stack[1], r.stack[2], frame_clock});
        }
        world.clear_log();
        for (size_t i = 0; i < machines.size(); ++i) {
            const int32_t now = world.state(machines[i].track, run.slots[i]);
            if (now != run.states[i].back()) run.states[i].push_back(now);
        }
    }
    return true;
}

// A machine's table: the functions of its range without the routines that
// handlers call directly.
inline std::vector<uint32_t> without_routines(std::vector<uint32_t> functions, const std::vector<uint32_t>& routines) {
    std::erase_if(functions,
                  [&](uint32_t a) { return std::find(routines.begin(), routines.end(), a) != routines.end(); });
    return functions;
}

}  // namespace testbench
