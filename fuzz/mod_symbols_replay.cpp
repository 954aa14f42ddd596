// Without libFuzzer: every seed, each of its truncations and each single-byte
// change of it, through the fuzz entry. Run under AddressSanitizer in the
// sanitizer build; a fault or an abort fails the test.
#include <cstdio>

#include "mod_symbols_fuzz.h"

int main() {
    // The reader's and the analysis' lines for the broken inputs are not of
    // interest here; a sanitizer's report goes to standard error before it
    // is closed, or fails the run by its status.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    std::fprintf(stderr, "replaying the seeds of the symbol-file fuzzer\n");
    if (!std::freopen("/dev/null", "w", stderr)) return 1;
    size_t runs = 0;
    for (const auto& seed : mod_symbols_seed_inputs()) {
        for (size_t length = 0; length <= seed.size(); ++length, ++runs) run_mod_symbols_input(seed.data(), length);
        for (size_t at = 0; at < seed.size(); ++at)
            for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(seed[at] + 1), uint8_t(seed[at] ^ 0x80)}) {
                std::vector<uint8_t> changed = seed;
                changed[at] = value;
                run_mod_symbols_input(changed.data(), changed.size());
                ++runs;
            }
    }
    return runs > 0 ? 0 : 1;
}
