// A synthetic 16 MiB cartridge that boots the game's real code from power-on
// to its opening image screen: the header, the boot segment's data as the
// console copies it (file tables, the video mode, the heap alignment, the
// clock constants, a stand-in microcode), the game's 626-entry file table
// over compressed and plain files, the second segment's task and object
// descriptors with the boot resource list, and the opening screen's module
// with three small colour-indexed images. Only data is made: the code of
// every section is the translated one, so code bytes are left zero.
//
// The image is stored in the cartridge's compressed layout; the game entry's
// decompression hook expands it so that file 8 (the second segment) lies at
// 0x4E6F40 and file 55 (the opening screen's module) at 0x7DD760, where the
// section table expects them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace testbench::boot_cartridge {

// Where the descriptor 0x80164E30 hands over once the opening screen has
// ended: an address no section lists, for the test program to map.
inline constexpr uint32_t stop_handler = 0x807F0000;

// The stand-in microcode: its text and data as the boot copy puts them, and
// how many bytes of each the renderer's detection hashes.
inline constexpr uint32_t microcode_text = 0x800351A0;
inline constexpr uint32_t microcode_data = 0x8004D4F0;
inline constexpr uint32_t microcode_text_hashed = 0x800;
inline constexpr uint32_t microcode_data_hashed = 0x600;

// One image of the opening screen as the 640 x 480 picture shows it (its
// rectangle list's place and size doubled): a probe point in each band of
// rows and the colour the band shows there.
struct ImageProbe {
    const char* name;
    uint32_t left, top, width, height;  // in picture pixels
    struct Point {
        uint32_t x, y;
        std::array<uint8_t, 3> colour;
    };
    std::vector<Point> points;
};

struct BootCartridge {
    std::vector<uint8_t> image;  // the stored image, big-endian (.z64)
    std::vector<ImageProbe> images;  // background, A, B
};

BootCartridge build();

// The stand-in microcode's bytes as guest memory holds them (32-bit words in
// host order), for the digests the renderer's detection is given.
std::vector<uint8_t> host_order(const std::vector<uint8_t>& image, uint32_t guest_address, uint32_t size);

}  // namespace testbench::boot_cartridge
