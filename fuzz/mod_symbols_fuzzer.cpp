// libFuzzer's entry (clang's -fsanitize=fuzzer supplies main).
#include <cstddef>
#include <cstdint>

#include "mod_symbols_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_mod_symbols_input(data, size);
    return 0;
}
