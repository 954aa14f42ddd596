// One frame of RDP commands as guest memory holds them: colour image
// 320 x 240 16-bit at 0x100000, scissor (0, 0)-(320, 240), fill cycle, red
// fill colour 0xF801, fill rectangle (80, 60)-(239, 179), full sync. As a
// display list of a microcode the same commands end with G_ENDDL. And the
// console's NTSC VI registers that show that framebuffer.
#pragma once

#include <cstdint>

namespace testbench::fill_rectangle_list {

constexpr std::uint32_t colorImage = 0x00100000;
constexpr std::uint16_t fillPixel = 0xF801;
constexpr std::uint32_t left = 80, top = 60, right = 239, bottom = 179;  // inclusive

constexpr std::uint32_t rdpCommands[] = {0xFF10013F, 0x00100000, 0xED000000, 0x005003C0, 0xEF300000, 0x00000000,
                                         0xF7000000, 0xF801F801, 0xF63BC2CC, 0x001400F0, 0xE9000000, 0x00000000};
constexpr std::uint32_t displayListEnd[] = {0xDF000000, 0x00000000};

// The 14 VI registers in hardware order: 320 x 240 16-bit NTSC with its
// origin on the first line of the framebuffer.
constexpr std::uint32_t viRegisters[14] = {
    0x3002, colorImage + 640, 320, 0, 0, 0, 0, 0, 0, (108u << 16) | 748u, (37u << 16) | 511u, 0, 0x200, 0x400};

// The 16-bit pixel at (x, y) of the colour image; guest memory keeps its
// 32-bit words in host order.
inline std::uint16_t pixelAt(const std::uint8_t* rdram, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t address = colorImage + (y * 320 + x) * 2;
    std::uint16_t value;
    const std::uint8_t* p = rdram + (address ^ 2);
    value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return value;
}

}  // namespace testbench::fill_rectangle_list
