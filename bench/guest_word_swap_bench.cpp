// Framebuffer bytes put into the console's word order on their way to the
// GPU: the vectorised swap against the one-word-at-a-time reference, on a
// 320 x 240 16-bit framebuffer (153,600 bytes), in bytes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lumbrix/framebuffer_storage.h"

namespace {

constexpr std::size_t framebufferBytes = 320 * 240 * 2;

template <void (*Swap)(std::uint8_t*, const std::uint8_t*, std::size_t)>
void BM_SwapGuestWords(benchmark::State& state) {
    std::vector<std::uint8_t> source(framebufferBytes), destination(framebufferBytes);
    for (std::size_t i = 0; i < source.size(); i++) source[i] = std::uint8_t(i * 7);
    for (auto _ : state) {
        Swap(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(framebufferBytes));
}

BENCHMARK(BM_SwapGuestWords<Lumbrix::swapGuestWords>)->Name("SwapGuestWords/vector");
BENCHMARK(BM_SwapGuestWords<Lumbrix::swapGuestWordsScalar>)->Name("SwapGuestWords/scalar");

}  // namespace

BENCHMARK_MAIN();
