// Two texture rectangles in one 640 x 480 frame, each after its own TLUT and
// texel loads into the same TMEM words: CI8 texels of 64 x 32 loaded as
// 16-bit words at TMEM 0, an RGBA16 palette of 256 entries at TMEM word
// 0x100, point sampled at half a texel a pixel (each rectangle 128 x 64
// pixels), after a fill rectangle that clears the image. The first
// texture's rows are index 1 to 4 in four bands of 8 rows, the second's are
// all index 1; each has its own palette. The command words are the ones the
// game issues for such a pair.
#pragma once

#include <cstdint>

#include "testbench/display_list_builder.h"
#include "testbench/guest_memory.h"

namespace testbench {

struct PalettedRectanglesFrame {
    static constexpr std::uint32_t mainList = 0x00100000;
    static constexpr std::uint32_t setupList = 0x00110000;
    static constexpr std::uint32_t palettes[2] = {0x00120000, 0x00120800};
    static constexpr std::uint32_t texels[2] = {0x00121000, 0x00122000};
    static constexpr std::uint32_t image = 0x00400000;
    static constexpr std::uint32_t imageWidth = 640;
    // Entries 1 to 4 of the first palette: blue, yellow, white, magenta.
    static constexpr std::uint16_t firstPalette[5] = {0x0000, 0x003F, 0xFFC1, 0xFFFF, 0xF83F};
    // Entry 1 of the second palette.
    static constexpr std::uint16_t secondRed = 0xF801;
    // Upper-left corners of the two rectangles in pixels.
    static constexpr std::uint32_t corners[2][2] = {{32, 32}, {240, 112}};

    // Writes the palettes, the texels and the lists; returns the main list's
    // builder.
    static DisplayListBuilder write(GuestMemory& mem) {
        using namespace gbi;
        for (std::uint32_t i = 0; i < 256; i++) {
            mem.write_u16(0x80000000u + palettes[0] + 2 * i, i < 5 ? firstPalette[i] : 0);
            mem.write_u16(0x80000000u + palettes[1] + 2 * i, i == 1 ? secondRed : 0);
        }
        for (std::uint32_t y = 0; y < 32; y++) {
            for (std::uint32_t x = 0; x < 64; x++) {
                mem.write_u8(0x80000000u + texels[0] + 64 * y + x, static_cast<std::uint8_t>(1 + y / 8));
                mem.write_u8(0x80000000u + texels[1] + 64 * y + x, 1);
            }
        }
        // Pipe sync; one cycle, RGBA16 TLUT, point filter; the texel colour
        // as it is.
        DisplayListBuilder setup(mem, setupList);
        setup.command(0xE7000000, 0).command(0xEF008000, 0x00000000).command(0xFCFFFFFF, 0xFFFCF279).command(0xDF000000, 0);

        DisplayListBuilder list(mem, mainList);
        list.command(segment(0, 0))
            .command(setColorImage(0, 2, imageWidth, image))
            .command(setScissor(0, 0, 0, 640 * 4, 480 * 4))
            .command(setOtherModeH(20, 2, 3u << 20))  // fill: the colour image cleared to black
            .command(setFillColor(0x00010001))
            .command(fillRectangle(0, 0, 639 * 4, 479 * 4))
            .command(pipeSync());
        for (std::uint32_t i = 0; i < 2; i++) {
            const std::uint32_t ulx = corners[i][0] * 4, uly = corners[i][1] * 4;
            const std::uint32_t lrx = ulx + 128 * 4, lry = uly + 64 * 4;
            list.command(0xDE000000, setupList)
                .command(0xFA000000, 0xFFFFFFFF)  // primitive colour white
                // The palette: 256 entries from tile 7 at TMEM word 0x100.
                .command(0xFD100000, palettes[i])
                .command(0xE8000000, 0)
                .command(0xF5000100, 0x07000000)
                .command(0xE6000000, 0)
                .command(0xF0000000, 0x073FC000)
                .command(0xE7000000, 0)
                // The texels as 1024 16-bit words, 8 bytes a row (dxt 0x100).
                .command(0xFD500000, texels[i])
                .command(0xF5500000, 0x07064190)
                .command(0xE6000000, 0)
                .command(0xF3000000, 0x073FF100)
                .command(0xE7000000, 0)
                // Tile 0: CI8, 8 words a row, 64 x 32.
                .command(0xF5481000, 0x00064190)
                .command(0xF2000000, 0x000FC07C)
                .command(0xE4000000 | (lrx << 12) | lry, (ulx << 12) | uly)
                .command(0xE1000000, 0x00000000)
                .command(0xF1000000, 0x02000200);
        }
        list.command(fullSync()).command(endDisplayList());
        return list;
    }
};

}  // namespace testbench
