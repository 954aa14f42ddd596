// get_function on a map of about 10,000 entries, and a call through
// LOOKUP_FUNC against a direct call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "zephr/func.h"
#include "zephr/sections.h"

namespace {

// Compares a bare lookup, a lookup followed by a call, and a direct call of the same function. The
// two lookup benchmarks walk the same shuffled address list. The call benchmarks add their counter
// to this variable at the end, so the result is used.
int g_sink = 0;

// noipa prevents inlining and interprocedural optimisation, so the direct-call benchmark still
// makes a real call.
__attribute__((noipa)) void callee(uint8_t*, zephr_context* ctx) {
    ctx->r2 += 1;
}

constexpr int map_size = 10000;

std::vector<int32_t> fill_map() {
    // Clears entries left by an earlier run, since each lookup benchmark fills the map again.
    zephr::reset_section_registry_for_tests();
    std::vector<int32_t> addresses;
    for (int i = 0; i < map_size; ++i) {
        // Addresses lie 0x40 apart, from 0x80000400 to 0x8009C7C0 for i = 9999.
        const auto address = static_cast<int32_t>(0x80000400u + 0x40u * static_cast<uint32_t>(i));
        zephr::map_function(address, callee);
        addresses.push_back(address);
    }
    // The fixed seed gives the same scattered order to both benchmarks, so lookups do not follow
    // ascending addresses.
    std::shuffle(addresses.begin(), addresses.end(), std::mt19937(42));
    return addresses;
}

void BM_GetFunctionHit(benchmark::State& state) {
    const auto addresses = fill_map();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zephr::get_function(addresses[i]));
        if (++i == addresses.size()) i = 0;  // no division in the timed loop
    }
}
BENCHMARK(BM_GetFunctionHit);

void BM_LookupFuncCall(benchmark::State& state) {
    const auto addresses = fill_map();
    zephr_context ctx{};
    size_t i = 0;
    for (auto _ : state) {
        LOOKUP_FUNC(addresses[i])(nullptr, &ctx);
        if (++i == addresses.size()) i = 0;  // no division in the timed loop
    }
    g_sink += static_cast<int>(ctx.r2);
}
BENCHMARK(BM_LookupFuncCall);

void BM_DirectCall(benchmark::State& state) {
    zephr_context ctx{};
    for (auto _ : state) callee(nullptr, &ctx);
    g_sink += static_cast<int>(ctx.r2);
}
BENCHMARK(BM_DirectCall);

}  // namespace

BENCHMARK_MAIN();
