// A PI DMA read of 1 MiB from the ROM image into guest memory: the copy the
// runtime makes, for a word-aligned and an unaligned destination, against the
// plain byte-by-byte copy it replaces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "zephr/memory.h"
#include "zephr/pi_dma.h"
#include "zephr/rom_image.h"

namespace {

constexpr uint32_t copy_size = 0x100000;
constexpr uint32_t destination = 0x80100000;

// Guest memory from 0x80000000 on: host offset 0 is guest address 0x80000000.
struct Bench {
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x300000, 0);
    Bench() {
        std::vector<uint8_t> rom(copy_size + 0x1000);
        for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
        zephr::set_rom_contents(std::move(rom));
    }
    uint8_t* rdram() { return memory.data(); }
};

void BM_RomCopy(benchmark::State& state) {
    Bench bench;
    const auto lane = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        zephr::rom_copy_to_guest(bench.rdram(), zephr::guest_address(destination + lane), zephr::pi_rom_base + 0x100,
                                 copy_size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * copy_size);
}
BENCHMARK(BM_RomCopy)->Arg(0)->Arg(1);

void BM_RomCopyByteByByte(benchmark::State& state) {
    Bench bench;
    const auto rom = zephr::get_rom();
    for (auto _ : state) {
        for (uint32_t i = 0; i < copy_size; ++i) zephr::store_u8(bench.rdram(), destination + i, rom[0x100 + i]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * copy_size);
}
BENCHMARK(BM_RomCopyByteByByte);

}  // namespace

BENCHMARK_MAIN();
