// The game's decompression hook over the synthetic 16 MiB cartridge image
// (every code and block kind; about 24 MiB of expanded files).
#include <benchmark/benchmark.h>

#include <string>

#include "testbench/synthetic_rom.h"
#include "velquora/rom_expansion.h"

namespace {

void DecompressRom(benchmark::State& state) {
    const testbench::SyntheticRom rom = testbench::standard_synthetic_rom();
    for (auto _ : state) {
        std::string error;
        std::vector<uint8_t> expanded = velquora::decompress_rom(rom.image, error);
        if (expanded.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(expanded.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rom.image.size()));
}
BENCHMARK(DecompressRom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
