// The RDP's own commands. Every family passes them to the RDP unchanged,
// and the raw RDP buffers a task sends directly use the same decoders at
// the opcode less 0xC0.
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdint>

#include "command_decoders.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

// Both casts cut off higher bits without complaint. Callers pass fields that already fit, or rely
// on the cut to take the low half of a word.
std::uint8_t u8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
std::uint16_t u16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

void setColorImage(State& s, DisplayListCommand& c) {
    // The width field holds the width less one, so 319 in the command means 320 pixels.
    s.rdp->setColorImage(u8(w0bits(c, 21, 3)), u8(w0bits(c, 19, 2)), u16(w0bits(c, 0, 12) + 1), c[1]);
}
void setDepthImage(State& s, DisplayListCommand& c) { s.rdp->setDepthImage(c[1]); }
void setTextureImage(State& s, DisplayListCommand& c) {
    s.rdp->setTextureImage(u8(w0bits(c, 21, 3)), u8(w0bits(c, 19, 2)), u16(w0bits(c, 0, 12) + 1), c[1]);
}
// The second word becomes the upper half. The first goes in whole, command byte included, so that
// byte takes part when RDP::setCombine() compares the value with the current one.
void setCombine(State& s, DisplayListCommand& c) { s.rdp->setCombine(std::uint64_t{c[1]} << 32 | c[0]); }
void setEnvColor(State& s, DisplayListCommand& c) { s.rdp->setEnvColor(c[1]); }
void setPrimColor(State& s, DisplayListCommand& c) {
    s.rdp->setPrimColor(u8(w0bits(c, 0, 8)), u8(w0bits(c, 8, 5)), c[1]);
}
void setBlendColor(State& s, DisplayListCommand& c) { s.rdp->setBlendColor(c[1]); }
void setFogColor(State& s, DisplayListCommand& c) { s.rdp->setFogColor(c[1]); }
void setFillColor(State& s, DisplayListCommand& c) { s.rdp->setFillColor(c[1]); }
void fillRect(State& s, DisplayListCommand& c) {
    // The upper-left corner is in the second word and the lower-right in the first, the reverse of
    // the scissor command.
    s.rdp->fillRect(static_cast<std::int32_t>(w1bits(c, 12, 12)), static_cast<std::int32_t>(w1bits(c, 0, 12)),
                    static_cast<std::int32_t>(w0bits(c, 12, 12)), static_cast<std::int32_t>(w0bits(c, 0, 12)));
}
// In the second word bits 10 to 19 hold the clamp, mask and shift fields for t, and bits 0 to 9
// hold the same three for s. The RDP method takes each t value ahead of its s value, and as the
// arguments are all small integers, a swapped pair would compile unnoticed.
void setTile(State& s, DisplayListCommand& c) {
    s.rdp->setTile(u8(w1bits(c, 24, 3)), u8(w0bits(c, 21, 3)), u8(w0bits(c, 19, 2)), u16(w0bits(c, 9, 9)),
                   u16(w0bits(c, 0, 9)), u8(w1bits(c, 20, 4)), u8(w1bits(c, 18, 2)), u8(w1bits(c, 8, 2)),
                   u8(w1bits(c, 14, 4)), u8(w1bits(c, 4, 4)), u8(w1bits(c, 10, 4)), u8(w1bits(c, 0, 4)));
}

// The five fields the load and tile-size commands share.
struct TileFields {
    std::uint8_t tile;
    std::uint16_t uls, ult, lrs, lrt;
};
// The braces fill TileFields in declaration order, so reordering its members would silently change
// what each caller passes on.
TileFields tileFields(DisplayListCommand c) {
    return {u8(w1bits(c, 24, 3)), u16(w0bits(c, 12, 12)), u16(w0bits(c, 0, 12)), u16(w1bits(c, 12, 12)),
            u16(w1bits(c, 0, 12))};
}
void loadTile(State& s, DisplayListCommand& c) {
    const TileFields f = tileFields(c);
    s.rdp->loadTile(f.tile, f.uls, f.ult, f.lrs, f.lrt);
}
void loadBlock(State& s, DisplayListCommand& c) {
    const TileFields f = tileFields(c);
    s.rdp->loadBlock(f.tile, f.uls, f.ult, f.lrs, f.lrt);
}
void setTileSize(State& s, DisplayListCommand& c) {
    const TileFields f = tileFields(c);
    s.rdp->setTileSize(f.tile, f.uls, f.ult, f.lrs, f.lrt);
}
void loadTLUT(State& s, DisplayListCommand& c) {
    const TileFields f = tileFields(c);
    s.rdp->loadTLUT(f.tile, f.uls, f.ult, f.lrs, f.lrt);
}
// Taking 24 bits leaves the command byte out of the mode word, so the bit positions tested
// elsewhere, such as 19 to 21, count from the bottom of the command's first word.
void setOtherMode(State& s, DisplayListCommand& c) { s.rdp->setOtherMode(w0bits(c, 0, 24), c[1]); }
void setPrimDepth(State& s, DisplayListCommand& c) { s.rdp->setPrimDepth(u16(c[1] >> 16), u16(c[1])); }
void setScissor(State& s, DisplayListCommand& c) {
    s.rdp->setScissor(u8(w1bits(c, 24, 2)), static_cast<std::int32_t>(w0bits(c, 12, 12)),
                      static_cast<std::int32_t>(w0bits(c, 0, 12)), static_cast<std::int32_t>(w1bits(c, 12, 12)),
                      static_cast<std::int32_t>(w1bits(c, 0, 12)));
}
// Unpacks six 9-bit fields. The third straddles the two words: its upper four bits end the first
// and its lower five begin the second, so 0xA and 0x3 combine to 0xA << 5 | 3 = 323.
void setConvert(State& s, DisplayListCommand& c) {
    const std::int32_t k[6] = {
        static_cast<std::int32_t>(w0bits(c, 13, 9)),
        static_cast<std::int32_t>(w0bits(c, 4, 9)),
        static_cast<std::int32_t>(w0bits(c, 0, 4) << 5 | w1bits(c, 27, 5)),
        static_cast<std::int32_t>(w1bits(c, 18, 9)),
        static_cast<std::int32_t>(w1bits(c, 9, 9)),
        static_cast<std::int32_t>(w1bits(c, 0, 9)),
    };
    s.rdp->setConvert(k);
}
void setKeyR(State& s, DisplayListCommand& c) { s.rdp->setKeyR(w1bits(c, 8, 8), w1bits(c, 0, 8), w1bits(c, 16, 12)); }
void setKeyGB(State& s, DisplayListCommand& c) {
    s.rdp->setKeyGB(w1bits(c, 24, 8), w1bits(c, 16, 8), w0bits(c, 12, 12), w1bits(c, 8, 8), w1bits(c, 0, 8), 0);
}
void fullSync(State& s, DisplayListCommand&) {
    // The order matters: the synchronisation has run by the time the interrupt tells the waiting
    // side that the RDP is done.
    s.fullSync();
    s.raiseDPInterrupt();
}

// Shared by both numberings, which differ in where st and steps come from. Each packs two signed
// 16-bit values, the one for s on top. The casts keep the sign, so a step half of 0xFC00 is -1024,
// or -1.0 in 5.10 fixed point, and draws a mirrored texture.
void rectangleWith(State& s, DisplayListCommand first, std::uint32_t st, std::uint32_t steps, bool flip) {
    s.rdp->texRect(static_cast<std::int32_t>(w1bits(first, 12, 12)), static_cast<std::int32_t>(w1bits(first, 0, 12)),
                   static_cast<std::int32_t>(w0bits(first, 12, 12)), static_cast<std::int32_t>(w0bits(first, 0, 12)),
                   u8(w1bits(first, 24, 3)), static_cast<std::int16_t>(st >> 16), static_cast<std::int16_t>(st),
                   static_cast<std::int16_t>(steps >> 16), static_cast<std::int16_t>(steps), flip);
}

// Display-list numbering: the next two commands carry s, t and the steps,
// whatever their command bytes.
void textureRectangleOf(State& s, DisplayListCommand& c, bool flip) {
    // Stepping moves c, so the command holding the corners and the tile is copied first.
    const DisplayListCommand first = c;
    // If the list cannot supply a following command, the rectangle is dropped without drawing.
    if (!decoders::stepToNextCommand(s, c)) return;
    // This has to be read before the second step, which moves c on to the command that carries the
    // steps. After a full decode c rests on the last of the three commands.
    const std::uint32_t st = c[1];
    if (!decoders::stepToNextCommand(s, c)) return;
    rectangleWith(s, first, st, c[1], flip);
}
void textureRectangleFlipped(State& s, DisplayListCommand& c) { textureRectangleOf(s, c, true); }

// Raw numbering: one 128-bit command; the raw loop steps over it.
void rawTextureRectangle(State& s, DisplayListCommand& c) { rectangleWith(s, c, c[2], c[3], false); }
// Words 2 and 3 are the second half of the command, in line with the length of two 64-bit words
// that the RDP constructor gives opcodes 0x24 and 0x25.
void rawTextureRectangleFlipped(State& s, DisplayListCommand& c) { rectangleWith(s, c, c[2], c[3], true); }

// A 16.16 value from its integer and fraction halves.
double fixed16(std::uint32_t integer, std::uint32_t fraction) {
    // The halves are joined before the cast to signed, so the sign covers the fraction as well.
    // 0xFFFF and 0x8000 make 0xFFFF8000, which is -0.5.
    return static_cast<double>(static_cast<std::int32_t>((integer & 0xFFFF) << 16 | (fraction & 0xFFFF))) / 65536.0;
}
// Field f (0 to 3, from the top) of 64-bit word `word` of a block.
std::uint32_t field(DisplayListCommand block, int word, int f) {
    // Each 64-bit word is two 32-bit ones with two fields apiece. Word 1, field 2 is the upper
    // half of block[3].
    const std::uint32_t half = block[2 * word + (f >> 1)];
    return (f & 1) != 0 ? half & 0xFFFF : half >> 16;
}

// One RDP triangle: its three corners from the major edge, with the
// colours, texture coordinates and depth each block gives.
void rawTriangle(State& s, DisplayListCommand& c) {
    const std::uint32_t h = c[0];
    // Accepts opcodes whose low six bits are 0x08 to 0x0F. The top two bits of the command byte
    // are not looked at.
    if (((h >> 27) & 7) != 1) return;
    const bool shade = (h & (1u << 26)) != 0;
    const bool texture = (h & (1u << 25)) != 0;
    const bool depth = (h & (1u << 24)) != 0;
    // The three heights are in quarter pixels, so a field of 482 is 120.5. yh is the top, yl the
    // bottom and ym the height of the middle corner.
    const double yl = static_cast<std::int16_t>(h & 0xFFFF) / 4.0;
    const double ym = static_cast<std::int16_t>(c[1] >> 16) / 4.0;
    const double yh = static_cast<std::int16_t>(c[1] & 0xFFFF) / 4.0;
    const double xl = static_cast<std::int32_t>(c[2]) / 65536.0;
    const double xh = static_cast<std::int32_t>(c[4]) / 65536.0;
    const double dxhdy = static_cast<std::int32_t>(c[5]) / 65536.0;
    // The major edge's x is given at the top of the scanline that holds yh, not at yh itself. With
    // yh 10.75, xh 100 and a slope of 2, the top corner lies at 100 + 2 * 0.75 = 101.5.
    const double y0 = std::floor(yh);
    const auto major = [&](double y) { return xh + dxhdy * (y - y0); };
    // The corners go top, bottom, middle. The first two lie on the major edge; the third is where
    // the lower minor edge starts, at height ym. The arrays below keep this order.
    const double px[3] = {major(yh), major(yl), xl};
    const double py[3] = {yh, yl, ym};
    const double dy[3] = {yh - y0, yl - y0, ym - y0};
    // Distance across from the major edge, negative when the middle corner is to its left. It is
    // zero for the two corners on the edge, so those need no horizontal step.
    const double dx[3] = {0.0, 0.0, xl - major(ym)};

    std::vector<float>& scratch = s.rdp->triangleScratch;
    // One triangle needs 12 position, 6 texture and 12 colour floats, 30 in all. The pointers
    // below are taken after the resize because it may move the storage. drawTriangles() copies the
    // values out, so the buffer can be reused for the next triangle.
    if (scratch.size() < 30) scratch.resize(std::max<std::size_t>(30, scratch.size() * 3 / 2));
    float* positions = scratch.data();
    float* texcoords = positions + 12;
    float* colors = texcoords + 6;
    for (int v = 0; v < 3; ++v) {
        positions[4 * v + 0] = static_cast<float>(px[v]);
        positions[4 * v + 1] = static_cast<float>(py[v]);
        // Depth 0, w 1 and zero colours and texture coordinates stand for any block that the
        // command leaves out.
        positions[4 * v + 2] = 0.0f;
        positions[4 * v + 3] = 1.0f;
        texcoords[2 * v] = texcoords[2 * v + 1] = 0.0f;
        for (int k = 0; k < 4; ++k) colors[4 * v + k] = 0.0f;
    }
    // The coefficients start after the eight 32-bit edge words. Blocks that are present follow in
    // the order shade, texture, depth, so each of the first two must move this on by its 16 words
    // or the next would read the wrong data.
    DisplayListCommand block = c + 8;
    // An attribute at a corner: the top value, down the major edge, and
    // across for the middle corner.
    const auto at = [&](double top, double dcdx, double dcde, int v) { return top + dcde * dy[v] + dcdx * dx[v]; };
    if (shade) {
        for (int k = 0; k < 4; ++k) {
            // Integer and fraction halves sit in separate 64-bit words: 0 and 2 for the value at
            // the top, 1 and 3 for the change per pixel across, 4 and 6 for the change per line
            // along the major edge. The texture block has the same layout.
            const double top = fixed16(field(block, 0, k), field(block, 2, k));
            const double dcdx = fixed16(field(block, 1, k), field(block, 3, k));
            const double dcde = fixed16(field(block, 4, k), field(block, 6, k));
            // The factor is 1/255, which takes a channel value of 255 to 1.0.
            for (int v = 0; v < 3; ++v) colors[4 * v + k] = static_cast<float>(at(top, dcdx, dcde, v) * 0.003921569);
        }
        block += 16;
    }
    if (texture) {
        double value[3][3];
        for (int k = 0; k < 3; ++k) {
            const double top = fixed16(field(block, 0, k), field(block, 2, k));
            const double dcdx = fixed16(field(block, 1, k), field(block, 3, k));
            const double dcde = fixed16(field(block, 4, k), field(block, 6, k));
            for (int v = 0; v < 3; ++v) value[k][v] = at(top, dcdx, dcde, v);
        }
        // Bit 19 of the high mode word selects perspective correction. It is read now, so the mode
        // must have been set ahead of the triangle.
        const bool perspective = (s.rdp->otherModeH & (1u << 19)) != 0;
        for (int v = 0; v < 3; ++v) {
            if (perspective) {
                // The third coefficient is a reciprocal depth, so the position's w is found by
                // dividing by it, and s and t are divided by it too. A value of 16384 gives a w of
                // 4000, and an s of 8192 then becomes 8192 / 16384 * 1024 = 512.
                const double w = value[2][v];
                positions[4 * v + 3] = static_cast<float>(65536000.0 / w);
                texcoords[2 * v] = static_cast<float>(value[0][v] / w * 1024.0);
                texcoords[2 * v + 1] = static_cast<float>(value[1][v] / w * 1024.0);
            } else {
                // Without perspective, w keeps the 1.0 written above and the coordinates are just
                // scaled.
                texcoords[2 * v] = static_cast<float>(value[0][v] / 16.0);
                texcoords[2 * v + 1] = static_cast<float>(value[1][v] / 16.0);
            }
        }
        block += 16;
    }
    if (depth) {
        // Depth is one signed 32-bit number per value, not split halves. The scale is 1/2^31, so
        // 0x40000000 becomes 0.5.
        constexpr double scale = 1.0 / 2147483648.0;
        const double z = static_cast<std::int32_t>(block[0]) * scale;
        const double dzdx = static_cast<std::int32_t>(block[1]) * scale;
        const double dzde = static_cast<std::int32_t>(block[2]) * scale;
        for (int v = 0; v < 3; ++v) positions[4 * v + 2] = static_cast<float>(at(z, dzdx, dzde, v));
    }
    // The level field is passed as it stands, and drawTriangles() adds the one that turns it into
    // a count.
    s.rdp->drawTriangles(1, positions, texcoords, colors, u8((h >> 16) & 7), u8((h >> 19) & 7));
}

}  // namespace

namespace decoders {
// Takes up opcodes that need no work here, such as the pipe, tile and load syncs.
void noOperation(State&, DisplayListCommand&) {}
void textureRectangle(State& s, DisplayListCommand& c) { textureRectangleOf(s, c, false); }
}  // namespace decoders

// Fills one handler table for either numbering. Opcodes not named here keep the handler that the
// record already holds.
void GBI::setupRDPCommands(GBI& record, bool displayListNumbering) {
    const std::uint32_t base = displayListNumbering ? 0xC0 : 0x00;
    CommandHandler* h = record.handlers;
    // Opcodes are written in display-list form and moved down for raw buffers: 0xF6 stays 0xF6
    // with a base of 0xC0 and becomes 0x36 with a base of 0.
    const auto put = [&](std::uint32_t opcode, CommandHandler handler) { h[opcode - 0xC0 + base] = handler; };
    put(0xFF, setColorImage);
    put(0xFE, setDepthImage);
    put(0xFD, setTextureImage);
    put(0xFC, setCombine);
    put(0xFB, setEnvColor);
    put(0xFA, setPrimColor);
    put(0xF9, setBlendColor);
    put(0xF8, setFogColor);
    put(0xF7, setFillColor);
    put(0xF6, fillRect);
    put(0xF5, setTile);
    put(0xF4, loadTile);
    put(0xF3, loadBlock);
    put(0xF2, setTileSize);
    put(0xF0, loadTLUT);
    put(0xEF, setOtherMode);
    put(0xEE, setPrimDepth);
    put(0xED, setScissor);
    put(0xEC, setConvert);
    put(0xEB, setKeyR);
    put(0xEA, setKeyGB);
    put(0xE9, fullSync);
    put(0xE8, decoders::noOperation);
    put(0xE7, decoders::noOperation);
    put(0xE6, decoders::noOperation);
    if (displayListNumbering) {
        put(0xE5, textureRectangleFlipped);
        put(0xE4, decoders::textureRectangle);
    } else {
        put(0xE5, rawTextureRectangleFlipped);
        put(0xE4, rawTextureRectangle);
        // Triangles are installed for raw buffers alone, since in a display list these low opcodes
        // are not RDP commands.
        for (std::uint32_t id = 0x08; id <= 0x0F; ++id) h[id] = rawTriangle;
    }
    // Written under both numberings, so a different handler for opcode 0 has to be installed after
    // this call.
    h[0x00] = decoders::noOperation;
}

}  // namespace Lumbrix
