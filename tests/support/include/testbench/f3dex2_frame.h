// A synthetic F3DEX2 frame in guest memory, the one the decoder tests
// check CPU-side and the framebuffer renderer's tests draw: segments,
// nested display lists, matrices, vertices and triangles, other modes,
// combine, a texture block load, fill and texture rectangles, a second
// colour image that samples the first, and the full sync.
#pragma once

#include <cstdint>
#include <vector>

#include "lumbrix/matrix_math.h"
#include "testbench/display_list_builder.h"
#include "testbench/guest_memory.h"
#include "testbench/rsp_guest_records.h"

namespace testbench {

// Four vertex records of a quad from guest address `at` on: x and y of
// each corner, z 0, then the colour (s and t are left as they are).
inline void writeQuadVertices(GuestMemory& mem, std::uint32_t at, const std::int16_t (&corners)[4][2],
                              std::uint32_t rgba) {
    for (std::uint32_t v = 0; v < 4; ++v) {
        mem.write_u16(at + 16 * v + 0, static_cast<std::uint16_t>(corners[v][0]));
        mem.write_u16(at + 16 * v + 2, static_cast<std::uint16_t>(corners[v][1]));
        mem.write_u16(at + 16 * v + 4, 0);
        mem.write_u32(at + 16 * v + 12, rgba);
    }
}

// The viewport record over a 320 x 240 image at guest address `at`, in
// quarter pixels: scale, then translation.
inline void writeFullViewport(GuestMemory& mem, std::uint32_t at) {
    const std::int16_t vp[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (std::uint32_t i = 0; i < 8; ++i) mem.write_u16(at + 2 * i, static_cast<std::uint16_t>(vp[i]));
}

struct F3DEX2Frame {
    static constexpr std::uint32_t mainList = 0x00100000;
    static constexpr std::uint32_t segmentBase = 0x00200000;  // segment 6
    static constexpr std::uint32_t projection = 0x000;        // segment offsets
    static constexpr std::uint32_t modelView = 0x040;
    static constexpr std::uint32_t vertices = 0x100;
    static constexpr std::uint32_t viewport = 0x200;
    static constexpr std::uint32_t subList = 0x800;
    static constexpr std::uint32_t innerList = 0x900;
    static constexpr std::uint32_t textureData = 0x1000;
    static constexpr std::uint32_t colorA = 0x00300000;
    static constexpr std::uint32_t depth = 0x00340000;
    static constexpr std::uint32_t colorB = 0x00400000;
    static constexpr std::uint32_t combineHigh = 0x127E24;
    static constexpr std::uint32_t combineLow = 0xFFFFF3F9;
    static constexpr std::uint32_t renderMode = 0x00442478;
    static constexpr std::uint32_t fillColor = 0x00010001;
    static constexpr std::uint32_t textureBytes = 128;  // 8 × 8 16-bit texels

    static constexpr std::uint32_t seg(std::uint32_t offset) { return 0x06000000u | offset; }
    static std::uint8_t textureByte(std::uint32_t i) { return static_cast<std::uint8_t>(i * 3 + 1); }
    static std::uint8_t colorAByte(std::uint32_t i) { return static_cast<std::uint8_t>(i * 7 + 5); }

    // Writes the records and the lists; returns the main list's builder.
    static DisplayListBuilder write(GuestMemory& mem) {
        using namespace gbi;
        std::uint8_t* rdram = mem.rdram();
        writeFixedMatrix(rdram, segmentBase + projection, Lumbrix::identity());
        writeFixedMatrix(rdram, segmentBase + modelView, Lumbrix::identity());
        // A full-screen quad: x, y, z, flag, s, t, then the colour.
        const std::int16_t corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        writeQuadVertices(mem, 0x80000000u + segmentBase + vertices, corners, 0xFF8040FFu);
        for (std::uint32_t v = 0; v < 4; ++v) {
            const std::uint32_t at = 0x80000000u + segmentBase + vertices + 16 * v;
            mem.write_u16(at + 8, static_cast<std::uint16_t>(v * 32));
            mem.write_u16(at + 10, static_cast<std::uint16_t>(v * 16));
        }
        writeFullViewport(mem, 0x80000000u + segmentBase + viewport);
        std::vector<std::uint8_t> tex(textureBytes);
        for (std::uint32_t i = 0; i < textureBytes; ++i) tex[i] = textureByte(i);
        mem.write_bytes(0x80000000u + segmentBase + textureData, tex);
        // What the first colour image holds in guest memory where the
        // second pass reads it: 16 rows of 32 bytes.
        std::vector<std::uint8_t> row(32);
        for (std::uint32_t r = 0; r < 16; ++r) {
            for (std::uint32_t i = 0; i < 32; ++i) row[i] = colorAByte(r * 32 + i);
            mem.write_bytes(0x80000000u + colorA + r * 640, row);
        }

        DisplayListBuilder inner(mem, segmentBase + innerList);
        inner.command(triangle2(0, 1, 2, 0, 2, 3)).command(endDisplayList());
        DisplayListBuilder sub(mem, segmentBase + subList);
        sub.command(vertex(seg(vertices), 4, 4)).command(displayList(seg(innerList))).command(endDisplayList());

        DisplayListBuilder list(mem, mainList);
        list.command(segment(6, segmentBase))
            .command(setColorImage(0, 2, 320, colorA))
            .command(setDepthImage(depth))
            .command(setScissor(0, 0, 0, 320 * 4, 240 * 4))
            .command(moveMemory(8, 0, 16, seg(viewport)))
            .command(matrix(seg(projection), 4 | 2))  // projection, load
            .command(matrix(seg(modelView), 2))       // modelview, load
            .command(geometryMode(0xFFFFFFFF, 0))
            .command(setOtherModeH(20, 2, 0))  // one cycle
            .command(setOtherModeL(3, 29, renderMode))
            .command(setCombine(combineHigh, combineLow))
            .command(texture(0x8000, 0x8000, 0, 0, 1))
            .command(setTextureImage(0, 2, 1, seg(textureData)))
            .command(setTile({.siz = 2, .tile = 7}))
            .command(loadBlock(7, 0, 0, 63, 0))
            .command(setTile({.siz = 2, .line = 2, .tile = 0}))
            .command(setTileSize(0, 0, 0, 7 * 4, 7 * 4))
            .command(displayList(seg(subList)))
            .command(pipeSync())
            .command(setOtherModeH(20, 2, 3u << 20))  // fill
            .command(setFillColor(fillColor))
            .command(fillRectangle(0, 0, 16 * 4, 16 * 4))
            .command(setOtherModeH(20, 2, 2u << 20))  // copy
            .command(textureRectangle(32 * 4, 32 * 4, 39 * 4, 39 * 4, 0))
            .command(textureRectangleST(0, 0))
            .command(textureRectangleSteps(4096, 1024))
            // The second colour image samples the first.
            .command(setColorImage(0, 2, 320, colorB))
            .command(setTextureImage(0, 2, 320, colorA))
            .command(setTile({.siz = 2, .line = 4, .tmem = 256, .tile = 7}))
            .command(loadTile(7, 0, 0, 15 * 4, 15 * 4))
            .command(setTile({.siz = 2, .line = 4, .tmem = 256, .tile = 1}))
            .command(setTileSize(1, 0, 0, 15 * 4, 15 * 4))
            .command(setOtherModeH(20, 2, 0))
            .command(textureRectangle(0, 0, 16 * 4, 16 * 4, 1))
            .command(textureRectangleST(0, 0))
            .command(textureRectangleSteps(1024, 1024))
            .command(fullSync())
            .command(endDisplayList());
        return list;
    }
};

}  // namespace testbench
