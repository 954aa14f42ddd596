// TMEM replay: the bytes a recorded load writes per second, for a 16-bit
// 32 x 32 tile, a 32-bit RGBA tile split between the halves, and a TLUT of
// 16 entries for a 4-bit texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/rdp.h"
#include "lumbrix/state.h"

namespace {

using namespace Lumbrix;

struct Fixture {
    Fixture() : rdram(1 << 20) {
        for (std::size_t i = 0; i < rdram.size(); i++) rdram[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
        state = std::make_unique<State>(rdram.data(), &mi, nullptr);
    }
    std::vector<std::uint8_t> rdram;
    std::uint32_t mi = 0;
    std::unique_ptr<State> state;
};

TileDescriptor descriptor(std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t lrs,
                          std::uint16_t lrt) {
    TileDescriptor t;
    t.fmt = fmt;
    t.siz = siz;
    t.line = line;
    t.lrs = lrs;
    t.lrt = lrt;
    return t;
}

void BM_ReplayTile16(benchmark::State& bench) {
    Fixture f;
    const TileDescriptor tile = descriptor(0, 2, 8, 31 << 2, 31 << 2);  // 32 x 32, 64 bytes a row
    const ImageRecord image{0x10000, 0, 2, 32};
    for (auto _ : bench) {
        f.state->rdp->performLoadTile(tile, image, false);
        benchmark::DoNotOptimize(f.state->rdp->tmem);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * 32 * 32 * 2);
}
BENCHMARK(BM_ReplayTile16);

void BM_ReplayTileRGBA32(benchmark::State& bench) {
    Fixture f;
    const TileDescriptor tile = descriptor(0, 3, 8, 31 << 2, 15 << 2);  // 32 x 16, 128 bytes a row
    const ImageRecord image{0x10000, 0, 3, 32};
    for (auto _ : bench) {
        f.state->rdp->performLoadTile(tile, image, false);
        benchmark::DoNotOptimize(f.state->rdp->tmem);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * 32 * 16 * 4);
}
BENCHMARK(BM_ReplayTileRGBA32);

void BM_ReplayTLUT4Bit(benchmark::State& bench) {
    Fixture f;
    TileDescriptor tile = descriptor(0, 0, 1, 15 << 2, 0);  // 16 entries into the upper half
    tile.tmem = 256;
    const ImageRecord image{0x10000, 0, 2, 16};
    for (auto _ : bench) {
        f.state->rdp->performLoadTLUT(tile, image, false);
        benchmark::DoNotOptimize(f.state->rdp->tmem);
    }
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations()) * 16 * 8);  // TMEM bytes written
}
BENCHMARK(BM_ReplayTLUT4Bit);

}  // namespace

BENCHMARK_MAIN();
