// Image files built in memory for the texture tests: PNG through
// stb_image_write, and DDS files with the classic header (a four-character
// code or 32-bit masks) or the DX10 header, levels of given bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace image_bytes {

// A width x height RGBA8 PNG whose texel (x, y) is {x, y, 7, 255}.
inline std::vector<std::uint8_t> png(int width, int height) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            std::uint8_t* at = &texels[(static_cast<std::size_t>(y) * width + x) * 4];
            at[0] = static_cast<std::uint8_t>(x);
            at[1] = static_cast<std::uint8_t>(y);
            at[2] = 7;
            at[3] = 255;
        }
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 4, texels.data(), width * 4);
    return out;
}

inline std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

inline void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; i++) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct DdsHeader {
    std::uint32_t width = 0, height = 0, mipCount = 1;
    const char* fourCC = nullptr;  // "DXT1", "DX10", ... or none: 32-bit masks
    std::uint32_t masks[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    std::uint32_t dxgiFormat = 0;  // with "DX10"
};

// The header (128 bytes, 148 with DX10) followed by `data`.
inline std::vector<std::uint8_t> dds(const DdsHeader& header, const std::vector<std::uint8_t>& data) {
    const bool dx10 = header.fourCC != nullptr && std::strcmp(header.fourCC, "DX10") == 0;
    std::vector<std::uint8_t> out(dx10 ? 148 : 128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    put32(out, 4, 124);
    put32(out, 8, 0x1007 | (header.mipCount > 1 ? 0x20000 : 0));  // caps, height, width, pixel format
    put32(out, 12, header.height);
    put32(out, 16, header.width);
    put32(out, 28, header.mipCount);
    put32(out, 76, 32);
    if (header.fourCC != nullptr) {
        put32(out, 80, 0x4);
        std::memcpy(out.data() + 84, header.fourCC, 4);
    } else {
        put32(out, 80, 0x41);  // RGB with alpha
        put32(out, 88, 32);
        for (int i = 0; i < 4; i++) put32(out, 92 + 4 * i, header.masks[i]);
    }
    put32(out, 108, 0x1000);
    if (dx10) {
        put32(out, 128, header.dxgiFormat);
        put32(out, 132, 3);  // two-dimensional
        put32(out, 140, 1);  // one image
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// `count` bytes counting up from `first`.
inline std::vector<std::uint8_t> counting(std::size_t count, std::uint8_t first = 0) {
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; i++) out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

}  // namespace image_bytes
