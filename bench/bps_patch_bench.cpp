// Applying a BPS patch to a 64 MiB image: throughput in MB/s of output, and
// the allocations per application (the output is reserved once).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "testbench/allocation_counter.h"
#include "testbench/bps_builder.h"
#include "zephr/bps_patch.h"

namespace {

constexpr std::size_t image_size = 64u << 20;

std::vector<uint8_t> source_image() {
    std::vector<uint8_t> image(image_size);
    uint32_t x = 12345;
    for (auto& b : image) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return image;
}

// Mostly the source as it stands, a changed byte every 4 KiB, and a moved
// block: the three kinds of action a ROM hack's patch is made of.
struct Case {
    std::vector<uint8_t> source = source_image();
    std::vector<uint8_t> target;
    std::vector<uint8_t> patch;
    Case() {
        target = source;
        testbench::BpsBuilder builder(source, target.size());
        std::size_t at = 0;
        for (std::size_t block = 0; block + 4096 <= image_size; block += 4096) {
            target[block + 4095] ^= 0x5A;
            builder.source_read(block + 4095 - at);
            builder.target_read({target[block + 4095]});
            at = block + 4096;
        }
        patch = builder.build(target);
    }
};

void BM_ApplyBpsPatch64MiB(benchmark::State& state) {
    static const Case c;
    std::vector<uint8_t> out;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = testbench::thread_allocations();
        const int result = zephr::mods::apply_bps_patch(c.source, c.patch, out);
        allocations += testbench::thread_allocations() - before;
        if (result != 0 || out.size() != c.target.size()) state.SkipWithError("patch failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image_size));
    state.counters["allocs_per_apply"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ApplyBpsPatch64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
