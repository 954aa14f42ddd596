// The SPIR-V specializer on the largest module the build has: parsing it,
// and specializing it on one thread and on every thread (Google Benchmark's
// per-thread rates show the scaling). Heap allocations per specialization
// are counted; after a thread's first run the target is none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "lumbrix/spirv_specializer.h"
#include "testbench/allocation_counter.h"

namespace {

std::vector<uint32_t> loadModule() {
    std::ifstream in(VQ_SPIRV_BENCH_MODULE, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

const std::vector<uint32_t>& moduleWords() {
    static const std::vector<uint32_t> words = loadModule();
    return words;
}

const Lumbrix::SpirvSpecializer& parsedModule() {
    static const Lumbrix::SpirvSpecializer module(moduleWords().data(), moduleWords().size() * 4);
    return module;
}

void Parse(benchmark::State& state) {
    const std::vector<uint32_t>& words = moduleWords();
    Lumbrix::SpirvSpecializer module;
    for (auto _ : state) benchmark::DoNotOptimize(module.parse(words.data(), words.size() * 4));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * words.size() * 4));
}
BENCHMARK(Parse);

void Specialize(benchmark::State& state) {
    const Lumbrix::SpirvSpecializer& module = parsedModule();
    std::vector<Lumbrix::SpirvSpecializer::SpecConstant> constants{{0, {1}}, {1, {2}}, {2, {1}}, {3, {1}}, {4, {3}}};
    std::vector<uint32_t> output;
    module.specialize(constants.data(), 5, output, true);  // the thread's first run grows its vectors
    const uint64_t before = testbench::thread_allocations();
    uint32_t round = 0;
    for (auto _ : state) {
        constants[0].values[0] = round++ % 4;
        benchmark::DoNotOptimize(module.specialize(constants.data(), 5, output, true));
    }
    state.counters["allocations_per_run"] =
        benchmark::Counter(static_cast<double>(testbench::thread_allocations() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(Specialize)->Threads(1)->ThreadPerCpu()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
