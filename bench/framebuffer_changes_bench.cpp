// Change detection over three 320 x 240 16-bit framebuffers, beside XXH3's
// own rate over the same bytes: the target is within 1.5 times of it.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstdint>
#include <vector>

#include "lumbrix/framebuffer_manager.h"

namespace {

using namespace Lumbrix;

// Times change detection and plain XXH3 hashing over one pseudo-random memory image at the same
// three addresses, so the two rates compare directly. Both report 3 * 153,600 = 460,800 bytes per
// iteration. The image is filled before timing starts and stays constant during the loop.
constexpr std::uint32_t bytesPerRecord = 320 * 240 * 2;
// The last framebuffer ends at 0x300000 + 0x25800 = 0x325800, inside the 4 MiB that guestMemory()
// allocates.
constexpr std::uint32_t addresses[3] = {0x100000, 0x200000, 0x300000};

std::vector<std::uint8_t> guestMemory() {
    std::vector<std::uint8_t> rdram(4 << 20);
    // The product is taken before the shift, so each byte holds bits 13 to 20 of i * 2654435761.
    for (std::size_t i = 0; i < rdram.size(); i++) rdram[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return rdram;
}

void BM_CollectChanged(benchmark::State& bench) {
    const std::vector<std::uint8_t> rdram = guestMemory();
    FramebufferManager manager;
    for (const std::uint32_t address : addresses) manager.get(address, 2, 320, 240).gpuBytes = bytesPerRecord;
    std::vector<Framebuffer*> changed;
    // Room for all three framebuffers up front keeps vector growth out of the timed loop.
    changed.reserve(3);
    for (auto _ : bench) {
        manager.collectChanged(rdram.data(), changed, false);
        benchmark::DoNotOptimize(changed.data());
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * 3 * bytesPerRecord);
}
BENCHMARK(BM_CollectChanged);

void BM_XXH3SameBytes(benchmark::State& bench) {
    const std::vector<std::uint8_t> rdram = guestMemory();
    for (auto _ : bench) {
        std::uint64_t sum = 0;
        for (const std::uint32_t address : addresses) sum += XXH3_64bits(rdram.data() + address, bytesPerRecord);
        benchmark::DoNotOptimize(sum);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * 3 * bytesPerRecord);
}
BENCHMARK(BM_XXH3SameBytes);

}  // namespace

BENCHMARK_MAIN();
