// One microcode detection over the shipped text and data tables, each with
// one more row that names the planted segments (so the detection succeeds
// after hashing every prefix size of both tables).
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstdint>
#include <vector>

#include "lumbrix/gbi.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t textAddress = 0x00200000;
constexpr std::uint32_t dataAddress = 0x00300000;

void BM_Detect(benchmark::State& bench) {
    std::vector<std::uint8_t> rdram(4 << 20);
    for (std::size_t i = 0; i < rdram.size(); ++i) rdram[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    GBIManager manager;
    std::vector<GBISegment> text = gbiTextDatabase;
    std::vector<GBISegment> data = gbiDataDatabase;
    const GBIDescription* planted = findGBIDescription("F3DEX2.fifo 2.08");
    // At the largest sizes, so that both segments are hashed in full.
    text.push_back({text.back().size, XXH3_64bits(rdram.data() + textAddress, text.back().size), {planted}});
    data.push_back({data.back().size, XXH3_64bits(rdram.data() + dataAddress, data.back().size), {planted}});
    sortGBITable(text);
    sortGBITable(data);
    for (auto _ : bench) {
        GBI* gbi = manager.detect(rdram.data(), textAddress, dataAddress, text, data);
        if (gbi == nullptr) bench.SkipWithError("no match");
        benchmark::DoNotOptimize(gbi);
    }
    bench.counters["text_rows"] = static_cast<double>(text.size());
    bench.counters["data_rows"] = static_cast<double>(data.size());
    bench.counters["bytes_hashed"] = static_cast<double>(text.back().size + data.back().size);
}
BENCHMARK(BM_Detect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
