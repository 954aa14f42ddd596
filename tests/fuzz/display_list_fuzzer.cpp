// Display-list commands from the input through one microcode family's
// decoder table (the first byte picks the family, 1 is the raw RDP buffer),
// over a guest-memory window of random commands and records that the
// input's addresses can reach. A decoder must not crash, must not touch
// guest memory outside its usable part, and every list must end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "testbench/display_list_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto* bench = new testbench::DisplayListFuzzBench;
    static std::uint32_t filledFor = Lumbrix::FamilyCount;
    if (size < 1) return 0;
    const std::uint32_t family = data[0] % Lumbrix::FamilyCount;
    // The window holds commands of the family being run.
    if (family != filledFor) {
        bench->fillWindow(family, family);
        filledFor = family;
    }
    std::vector<std::uint32_t> words((size - 1) / 8 * 2);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 4);
    bench->run(family, words.data(), words.size() / 2);
    return 0;
}
