// The synthetic cartridge the process tests store and their program accepts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace velquora_test {

inline std::vector<uint8_t> process_test_rom() {
    std::vector<uint8_t> image(0x4000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 29 + 3);
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, image.begin());
    const std::string name = "VELQUORAVALE";
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    return image;
}

inline constexpr const char* process_test_sha1 = "0123456789abcdef0123456789abcdef01234567";

}  // namespace velquora_test
