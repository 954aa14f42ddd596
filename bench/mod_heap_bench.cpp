// The mod heap's allocator: a pair of alloc and free of one size, and a mixed
// working set of live blocks where frees coalesce and allocations split.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/memory.h"
#include "zephr/memory.h"
#include "zephr/mod_heap.h"

namespace {

constexpr uint32_t heap_start = 0x81000000;

class GuestBlock {
public:
    GuestBlock() {
        base_ = static_cast<uint8_t*>(platform::reserve_address_space(zephr::guest_memory_reserve));
        if (base_ == nullptr || !platform::protect_pages(base_, zephr::guest_memory_usable, platform::PageAccess::read_write)) {
            std::fprintf(stderr, "could not reserve guest memory\n");
            std::abort();
        }
        zephr::init_zephr_heap(base_, heap_start);
    }
    void* heap() const { return base_ + (heap_start - zephr::guest_segment_base); }

private:
    uint8_t* base_ = nullptr;
};

// One heap for every run: each run frees all it allocated, which coalesces
// the heap back into its single free block.
GuestBlock& guest_block() {
    static GuestBlock block;
    return block;
}

void BM_AllocFreePair(benchmark::State& state) {
    GuestBlock& guest = guest_block();
    const auto size = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        void* p = zephr::zephr_heap_alloc(guest.heap(), size);
        benchmark::DoNotOptimize(p);
        zephr::zephr_heap_free(guest.heap(), p);
    }
}
BENCHMARK(BM_AllocFreePair)->Arg(16)->Arg(1000)->Arg(100000);

void BM_MixedWorkingSet(benchmark::State& state) {
    GuestBlock& guest = guest_block();
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> size(1, 4096);
    std::vector<void*> live(static_cast<std::size_t>(state.range(0)));
    for (auto& p : live) p = zephr::zephr_heap_alloc(guest.heap(), size(rng));
    std::uniform_int_distribution<std::size_t> pick(0, live.size() - 1);
    for (auto _ : state) {
        void*& p = live[pick(rng)];
        zephr::zephr_heap_free(guest.heap(), p);
        p = zephr::zephr_heap_alloc(guest.heap(), size(rng));
        benchmark::DoNotOptimize(p);
    }
    for (void* p : live) zephr::zephr_heap_free(guest.heap(), p);
}
BENCHMARK(BM_MixedWorkingSet)->Arg(64)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
