// The ROM check over a 16 MiB dump: the byte-order conversion with the
// digest alone, and the whole check (read, convert, prove, store through the
// safe-write routine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zephr/game_entry.h"
#include "zephr/stored_rom.h"
#include "zephr/user_data_folder.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t dump_size = 0x1000000;

std::vector<uint8_t> little_endian_dump() {
    std::vector<uint8_t> image(dump_size);
    uint32_t x = 12345;
    // A generator with a fixed seed, so every call returns the same bytes and the same digest. The
    // arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such a
    // generator repeat after very few steps.
    for (auto& b : image) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    const uint8_t magic[4] = {0x40, 0x12, 0x37, 0x80};
    // Must follow the fill, which would otherwise overwrite these four bytes.
    std::copy(magic, magic + 4, image.begin());
    return image;
}

void ConvertAndDigest(benchmark::State& state) {
    const std::vector<uint8_t> dump = little_endian_dump();
    for (auto _ : state) {
        state.PauseTiming();
        // The conversion changes the image in place, so each iteration needs a fresh copy; the
        // pause keeps the copying out of the time.
        std::vector<uint8_t> image = dump;
        state.ResumeTiming();
        benchmark::DoNotOptimize(zephr::convert_to_big_endian(image));
        benchmark::DoNotOptimize(zephr::rom_digest(image));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump_size));
}
BENCHMARK(ConvertAndDigest)->Unit(benchmark::kMillisecond);

void CheckAndStore(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "vq-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer, and
    // pattern then holds the folder's path.
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    zephr::set_user_data_folder(folder);

    std::vector<uint8_t> dump = little_endian_dump();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. It has to be written before dump is converted below: the file keeps the
    // little-endian bytes, while the registered digest is that of the converted ones.
    std::ofstream(folder / "dump.n64", std::ios::binary)
        .write(reinterpret_cast<const char*>(dump.data()), static_cast<std::streamsize>(dump.size()));
    zephr::GameEntry entry;
    entry.game_id = "bench.game";
    zephr::convert_to_big_endian(dump);
    entry.digest = zephr::rom_digest(dump);
    zephr::register_game(entry);

    for (auto _ : state) {
        if (zephr::check_and_store_rom(folder / "dump.n64", "bench.game") != zephr::RomCheckResult::ok) {
            state.SkipWithError("the check failed");
            // Leaves the loop instead of returning, so the temporary folder is still removed.
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dump_size));
    fs::remove_all(folder);
}
BENCHMARK(CheckAndStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
