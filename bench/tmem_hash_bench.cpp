// The TMEM hash: all 4096 bytes (an overflowing tile), one 4 KiB tile of
// 32 x 64 RGBA16 read through its rows, and a frame of 200 tiles of mixed
// formats. Bytes per second count the TMEM bytes hashed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lumbrix/tmem_hash.h"

namespace {

std::vector<std::uint8_t> tmemImage() {
    std::vector<std::uint8_t> tmem(4096);
    for (std::size_t i = 0; i < tmem.size(); i++) tmem[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return tmem;
}

void BM_HashAllOfTMEM(benchmark::State& state) {
    const auto tmem = tmemImage();
    const Lumbrix::TMEMTile tile{0, 2, 0, 64, 32, 64, 0, 0};
    for (auto _ : state) benchmark::DoNotOptimize(Lumbrix::hashTMEMTile(tmem.data(), tile, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}

void BM_HashA4KiBTile(benchmark::State& state) {
    const auto tmem = tmemImage();
    const Lumbrix::TMEMTile tile{0, 2, 0, 64, 32, 64, 0, 0};
    for (auto _ : state) benchmark::DoNotOptimize(Lumbrix::hashTMEMTile(tmem.data(), tile, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}

void BM_HashAFrameOf200Tiles(benchmark::State& state) {
    const auto tmem = tmemImage();
    // 32 x 32 RGBA16 (2 KiB), 64 x 32 I8 (2 KiB), 32 x 32 CI4 (512 B + palette), 32 x 16 RGBA32 (2 KiB).
    const Lumbrix::TMEMTile kinds[4] = {{0, 2, 0, 64, 32, 32, 0, 0},
                                        {4, 1, 0x800, 64, 64, 32, 0, 0},
                                        {2, 0, 0, 16, 32, 32, 0x8000, 2},
                                        {0, 3, 0, 64, 32, 16, 0, 0}};
    const std::int64_t bytes[4] = {2048, 2048, 512 + 256, 2048};
    std::int64_t perFrame = 0;
    for (int i = 0; i < 200; i++) perFrame += bytes[i % 4];
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (int i = 0; i < 200; i++) sum += Lumbrix::hashTMEMTile(tmem.data(), kinds[i % 4], false);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * perFrame);
}

BENCHMARK(BM_HashAllOfTMEM);
BENCHMARK(BM_HashA4KiBTile);
BENCHMARK(BM_HashAFrameOf200Tiles);

}  // namespace

BENCHMARK_MAIN();
