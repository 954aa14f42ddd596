// The event-script interpreter on the section-17 rig: a chain of 10,000
// commands that continue, run in one call, and a repeat block of count 1000
// run from its first arrival to the command behind it (1002 calls).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "section17_rig.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_017.h"

namespace {

namespace s6 = velquora::section_6;
namespace s17 = velquora::section_17;

// Times the event-script interpreter on scripts written straight into guest memory and run by one
// root task. Each benchmark lays its cells down once, then calls start() in every timed iteration
// to begin again at the first cell. The chain is run with a single run(), while the repeat block
// calls run() again for as long as it answers 0.
constexpr uint32_t script = 0x80600000;
constexpr uint32_t chain_length = 10000;

class Rig : public section17_rig::Section17Test {
public:
    Rig() {
        SetUp();
        mem.write_u32(character.task + velquora::kernel::game_task::state_handler, 0);
        mem.write_words(0x80547200, {0x0E0C, 6, 0, 0, 0});
        task = call_u32(s6::create_root_task_address, {uint32_t{0x80547200}});
    }
    ~Rig() override { TearDown(); }
    void TestBody() override {}

    // Puts the value in the first of five words, clears the other four and moves at on by 20
    // bytes, so successive calls lay a script end to end. Operands take a cell of their own, as
    // the 1000 and 1 behind repeat_block do.
    void cell(uint32_t& at, uint32_t value) {
        mem.write_u32(at, value);
        for (uint32_t i = 1; i < 5; ++i) mem.write_u32(at + 4 * i, 0);
        at += 20;
    }
    void start() { call(s17::init_event_script_address, {task, script}); }
    uint32_t run() { return call_u32(s17::run_event_script_address, {task, velquora::kernel::task_globals::task_object_array}); }

    uint32_t task = 0;
};

void BM_continue_chain(benchmark::State& state) {
    Rig rig;
    uint32_t at = script;
    for (uint32_t i = 0; i < chain_length; ++i) rig.cell(at, 0x12340002);  // set_state_word_356: continues
    rig.cell(at, 0x12340015);
    for (auto _ : state) {
        rig.start();
        benchmark::DoNotOptimize(rig.run());
    }
    // The closing 0x12340015 cell is left out of the count.
    state.SetItemsProcessed(state.iterations() * chain_length);
    state.counters["commands_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * chain_length), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_continue_chain)->Unit(benchmark::kMicrosecond);

void BM_repeat_block_1000(benchmark::State& state) {
    Rig rig;
    uint32_t at = script;
    rig.cell(at, 0x12340002);
    rig.cell(at, 0x1234001F);  // repeat_block 1000, one cell back
    rig.cell(at, 1000);
    rig.cell(at, 1);
    rig.cell(at, 0x12340015);
    int64_t calls = 0;
    for (auto _ : state) {
        rig.start();
        while (rig.run() == 0) ++calls;
        // The loop leaves out the call whose nonzero answer ends it, so that call is added here.
        ++calls;
    }
    state.counters["calls_per_run"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_repeat_block_1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
