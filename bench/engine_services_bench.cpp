// The engine services on their hot paths: 13-bit sine, cosine and arctangent
// called directly as translated code calls them (each reads its table through
// the byte-lane-aware accessors), and heap alloc/free pairs among 500 live
// blocks. Targets: 50 M sine calls/s, 200 k alloc/free pairs/s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "testbench/guest_memory.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using namespace velquora::guest;

constexpr double units_per_radian = 8192.0 / (2.0 * std::numbers::pi);

void write_tables(uint8_t* rdram) {
    for (uint32_t i = 0; i <= 2048; ++i) {
        store_f32(rdram, g::sine_table + 4 * i, static_cast<float>(std::sin(i / units_per_radian)));
        store_u16(rdram, g::atan_table + 2 * i,
                  static_cast<uint16_t>(std::lround(std::atan(i / 2048.0) * units_per_radian)));
    }
}

struct Guest {
    Guest() {
        ctx.r29 = guest_word(0x80700000);
        write_tables(mem.rdram());
    }
    testbench::GuestMemory mem;
    zephr_context ctx{};
};

// One table routine over angles that visit every quarter.
template <zephr_func_t* Routine>
void BM_AngleRoutine(benchmark::State& state) {
    Guest guest;
    uint8_t* rdram = guest.mem.rdram();
    int32_t angle = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        sum += call_guest_f32(rdram, &guest.ctx, Routine, angle);
        angle += 2731;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AngleRoutine<s6::sin_13bit>)->Name("BM_Sine");
BENCHMARK(BM_AngleRoutine<s6::cos_13bit>)->Name("BM_Cosine");

void BM_Arctangent(benchmark::State& state) {
    Guest guest;
    uint8_t* rdram = guest.mem.rdram();
    std::vector<std::pair<float, float>> vectors;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> component(-100.0f, 100.0f);
    for (int i = 0; i < 1024; ++i) vectors.emplace_back(component(random), component(random));
    size_t i = 0;
    int32_t sum = 0;
    for (auto _ : state) {
        sum += call_guest(rdram, &guest.ctx, s6::atan2_13bit, vectors[i].first, vectors[i].second);
        i = (i + 1) & 1023;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Arctangent);

// One pair: free a random live block, then allocate a block of a random size
// (first fit from the bottom walks the list up to a gap that holds it).
void BM_HeapAllocFreePairs(benchmark::State& state) {
    Guest guest;
    uint8_t* rdram = guest.mem.rdram();
    zephr_context* ctx = &guest.ctx;
    call_guest(rdram, ctx, s6::heap_init, 0x80200000u, 0x00200000u);
    store_u32(rdram, g::heap_align_mask, 7);
    std::mt19937 random(26);
    std::vector<uint32_t> live;
    for (int k = 0; k < 500; ++k) live.push_back(static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, 16 + random() % 256)));
    for (auto _ : state) {
        const size_t k = random() % live.size();
        call_guest(rdram, ctx, s6::heap_free, live[k]);
        live[k] = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, 16 + random() % 256));
        if (live[k] == 0) state.SkipWithError("the heap ran out");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeapAllocFreePairs);

}  // namespace

BENCHMARK_MAIN();
