// Writes the seed corpus of the symbol-file fuzzer into the folder given.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mod_symbols_fuzz.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const auto& seed : mod_symbols_seed_inputs()) {
        std::ofstream out(folder / ("seed_" + std::to_string(n++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        if (!out) return 1;
    }
    return 0;
}
