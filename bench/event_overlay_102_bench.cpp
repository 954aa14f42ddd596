// Section 102's busiest frame as the scenario runner plays it: the whole
// event set up as its scenario test does and played to its end, the frame
// with the most service calls kept (machine states, event clock and the
// section's data as they were at its start), and that frame stepped again
// and again from there: one handler call per machine (seventeen), each
// through get_function, with the services they reach. The restore between
// frames is not timed. Reports the time per frame (target: under 1 % of a
// 16.7 ms frame, 167 us) and per handler call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "event_bench_world.h"
#include "event_scenario.h"

namespace {

struct Slot {
    uint32_t track, machine;
};
constexpr Slot slots[] = {{1, 0},
                          {section102::camera_track, 0},
                          {section102::set_up_track, 0},
                          {section102::set_up_track, 1},
                          {section102::set_up_track, 2},
                          {section102::set_up_track, 3},
                          {section102::set_up_track, 4},
                          {section102::set_up_track, 5},
                          {section102::set_up_track, 6},
                          {section102::set_up_track, section102::pulse},
                          {section102::set_up_track, section102::column},
                          {section102::set_up_track, section102::burst},
                          {section102::set_up_track, section102::glow},
                          {section102::actor_track, 0},
                          {section102::actor_track, 1},
                          {section102::message_track, 0},
                          {section102::message_track, 1}};

class World : public EventBenchWorld<section102::Section102Event> {
public:
    using section102::Section102Event::add_machines;
    using section102::Section102Event::prepare_event;

    // The state of the event at the start of a frame.
    struct Snapshot {
        std::vector<int32_t> states;
        uint64_t clock_us = 0;
        std::vector<uint32_t> data;
    };
    Snapshot take(uint64_t clock_us) {
        Snapshot s;
        for (const Slot& slot : slots) s.states.push_back(world->state(slot.track, slot.machine));
        s.clock_us = clock_us;
        for (uint32_t a = section102::at(section102::data_start); a < section102::at(section102::image_end); a += 4)
            s.data.push_back(mem.u32(a));
        return s;
    }
    void restore(const Snapshot& s) {
        for (size_t i = 0; i < std::size(slots); ++i) world->set_state(slots[i].track, slots[i].machine, s.states[i]);
        world->set_clock_us(s.clock_us);
        uint32_t a = section102::at(section102::data_start);
        for (uint32_t word : s.data) mem.write_u32(a, word), a += 4;
        world->clear_log();
    }
};

void BM_section102_busiest_frame(benchmark::State& state) {
    World w;
    w.prepare_event();
    testbench::MachineStepper stepper(*w.world, w.memory(), &w.ctx, section102::frame_us);
    w.add_machines(stepper);
    // Play the event once, keeping the start of the frame with the most calls.
    World::Snapshot busiest;
    size_t most = 0;
    uint64_t clock = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        World::Snapshot start = w.take(clock);
        if (!stepper.frame()) break;
        clock += section102::frame_us;
        if (w.world->calls().size() > most) {
            most = w.world->calls().size();
            busiest = std::move(start);
        }
        w.world->clear_log();
        if (w.world->state(section102::message_track, 0) == 99 && w.world->state(section102::camera_track, 0) == 77)
            break;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w.restore(busiest);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stepper.frame());
    }
    state.counters["service_calls"] = static_cast<double>(most);
    // Seconds per handler call, printed with its SI prefix (n for nanoseconds).
    state.counters["per_handler"] = benchmark::Counter(static_cast<double>(state.iterations() * std::size(slots)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_section102_busiest_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
