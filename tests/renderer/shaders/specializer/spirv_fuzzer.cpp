// libFuzzer entry: any bytes as a module, parsed, then specialized when the
// parser accepts them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "lumbrix/spirv_specializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    Lumbrix::SpirvSpecializer module;
    if (!module.parse(words.data(), words.size() * 4)) return 0;
    const std::vector<Lumbrix::SpirvSpecializer::SpecConstant> constants{{0, {1}}, {1, {2}}, {2, {0}}, {3, {1}}, {4, {3}}};
    std::vector<uint32_t> output;
    module.specialize(constants.data(), 5, output, true);
    return 0;
}
