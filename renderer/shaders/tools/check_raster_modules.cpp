// Build step: every raster module must be one the specializer takes (no
// loops, no specialization-constant operations, an integer constant beside
// any switch), and must specialize. A refused module fails the build.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "lumbrix/spirv_specializer.h"

namespace {

// Takes each module path through check, which loads the file whole, scans its words for a loop,
// parses it and specializes it, stopping at the first step that fails with one line on stderr.
constexpr std::uint32_t opLoopMerge = 246;

bool hasLoop(const std::vector<std::uint32_t>& words) {
    // The SPIR-V header takes five words; after it, each instruction's first word holds its length
    // in words above its opcode.
    for (std::size_t i = 5; i < words.size();) {
        const std::uint32_t count = words[i] >> 16;
        if ((words[i] & 0xFFFFu) == opLoopMerge)
            return true;
        // A zero length would leave i in place and loop forever.
        if (count == 0)
            return false;
        i += count;
    }
    return false;
}

bool check(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Rounds up, so 5 bytes get 2 words, zero-padded; parse still receives the true byte count.
    std::vector<std::uint32_t> words((bytes.size() + 3) / 4);
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(words.data()));
    if (hasLoop(words)) {
        std::fprintf(stderr, "%s: has a loop\n", path);
        return false;
    }
    Lumbrix::SpirvSpecializer module;
    if (!module.parse(words.data(), bytes.size())) {
        std::fprintf(stderr, "%s: refused by the specializer\n", path);
        return false;
    }
    std::vector<Lumbrix::SpirvSpecializer::SpecConstant> constants;
    for (std::uint32_t id = 0; id < 5; id++)
        constants.push_back({id, {0u}});
    std::vector<std::uint32_t> output;
    if (!module.specialize(constants.data(), static_cast<std::uint32_t>(constants.size()), output, true)) {
        std::fprintf(stderr, "%s: does not specialize\n", path);
        return false;
    }
    return true;
}

}  // namespace

// usage: check_raster_modules <stamp> <module.spv> ...
int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    bool good = true;
    // check stands left of && so that later modules are still checked and reported after a
    // failure.
    for (int i = 2; i < argc; i++)
        good = check(argv[i]) && good;
    if (!good)
        return 1;
    // Reached only when no module failed, so a failed run leaves the stamp untouched.
    std::ofstream(argv[1]) << "checked\n";
    return 0;
}
