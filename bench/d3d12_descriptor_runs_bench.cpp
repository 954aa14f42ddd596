// The Direct3D 12 descriptor heaps' run allocator on a view heap of 65,536
// slots cut into many free runs: one allocate/free pair per iteration, of
// the run sizes descriptor sets take. Target: at least 10 million pairs per
// second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "d3d12_descriptor_runs.h"

namespace {

void BM_DescriptorRunsFragmented(benchmark::State& state) {
    constexpr std::uint32_t heapSize = 65536;
    torvid::D3D12DescriptorRuns runs(heapSize);
    // Fill the heap with runs of 1 to 16 slots, then free every other one:
    // thousands of free runs of mixed sizes, none touching another.
    std::vector<std::pair<std::int32_t, std::uint32_t>> held;
    for (std::uint32_t i = 0;; i++) {
        const std::uint32_t count = 1 + (i * 7) % 16;
        const std::int32_t offset = runs.allocate(count);
        if (offset < 0)
            break;
        held.emplace_back(offset, count);
    }
    for (std::size_t i = 0; i < held.size(); i += 2)
        runs.free(static_cast<std::uint32_t>(held[i].first), held[i].second);
    const std::uint32_t sizes[] = {1, 3, 2, 8, 5, 4, 1, 6};
    std::size_t next = 0;
    for (auto _ : state) {
        const std::uint32_t count = sizes[next++ & 7];
        const std::int32_t offset = runs.allocate(count);
        benchmark::DoNotOptimize(offset);
        if (offset >= 0)
            runs.free(static_cast<std::uint32_t>(offset), count);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["free runs"] = static_cast<double>(runs.freeRuns().size());
}
BENCHMARK(BM_DescriptorRunsFragmented);

}  // namespace

BENCHMARK_MAIN();
