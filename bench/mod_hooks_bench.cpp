// Calls of a hooked function and event triggers. A call of a function whose
// entry is patched to its hooked copy, with 0, 1 and 4 hooks in each of the
// entry and return slots, against the unpatched call; triggers with 0, 1 and
// 8 callbacks. allocs_per_call counts this thread's heap allocations in the
// timed calls (0: the steady state allocates nothing).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "mod_hooks_bench_code.h"
#include "testbench/allocation_counter.h"
#include "zephr/context.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/mod_events.h"
#include "zephr/mod_hooks.h"

namespace {

// Held where the compiler cannot see it, as a pointer the game kept.
zephr_func_t* volatile g_target = bench_hook_target;

void count_allocations(benchmark::State& bench, uint64_t allocations) {
    bench.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(bench.iterations()));
}

void BM_UnpatchedCall(benchmark::State& bench) {
    zephr_context ctx{};
    for (auto _ : bench) {
        g_target(nullptr, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
    }
}
BENCHMARK(BM_UnpatchedCall);

void BM_HookedCall(benchmark::State& bench) {
    const auto hooks = static_cast<int>(bench.range(0));
    zephr::mods::resize_hook_table(2);
    zephr::mods::set_hook_slot_at_return(1, true);
    for (int i = 0; i < hooks; ++i) {
        zephr::mods::add_hook(0, static_cast<uint64_t>(i), bench_hook);
        zephr::mods::add_hook(1, static_cast<uint64_t>(i), bench_hook);
    }
    const zephr::mods::EntryWindow saved = zephr::mods::read_entry_window(reinterpret_cast<void*>(bench_hook_target));
    if (!zephr::mods::patch_function_entry(reinterpret_cast<void*>(bench_hook_target), bench_hooked_copy)) {
        bench.SkipWithError("the entry could not be patched");
        return;
    }
    zephr_context ctx{};
    g_target(nullptr, &ctx);  // the thread's first slot run sizes its context stack
    const uint64_t before = testbench::thread_allocations();
    for (auto _ : bench) {
        g_target(nullptr, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
    }
    count_allocations(bench, testbench::thread_allocations() - before);
    zephr::mods::restore_function_entry(reinterpret_cast<void*>(bench_hook_target), saved);
    zephr::mods::clear_hook_table();
}
BENCHMARK(BM_HookedCall)->Arg(0)->Arg(1)->Arg(4);

void BM_Trigger(benchmark::State& bench) {
    const auto callbacks = static_cast<int>(bench.range(0));
    zephr::mods::resize_event_table(1);
    for (int i = 0; i < callbacks; ++i) zephr::mods::add_event_callback(0, static_cast<uint64_t>(i), bench_hook);
    zephr_context ctx{};
    const uint64_t before = testbench::thread_allocations();
    for (auto _ : bench) {
        zephr::zephr_trigger_event(nullptr, &ctx, 0);
        benchmark::DoNotOptimize(ctx.r8);
    }
    count_allocations(bench, testbench::thread_allocations() - before);
    zephr::mods::clear_event_table();
}
BENCHMARK(BM_Trigger)->Arg(0)->Arg(1)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
