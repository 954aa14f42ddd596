// The F3D command numbering of the older microcodes, its three variants
// named after single microcodes, and F3DEX.
#include "command_decoders.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

std::uint8_t u8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
std::uint16_t u16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

// Installed as the frame start hook of the F3D style, and as the microcode load hook of F3DEX too.
// It puts the look-at vectors and fog back to fixed values; the y vector goes first in the call.
void defaultHook(State& s) {
    const float y[3] = {0.0f, 1.0f, 0.0f};
    const float x[3] = {1.0f, 0.0f, 0.0f};
    s.rsp->setLookAtVectors(y, x);
    s.rsp->setFog(256, 0);
}

void matrix(State& s, DisplayListCommand& c) { s.rsp->matrix(c[1], w0bits(c, 16, 8)); }
void moveMemory(State& s, DisplayListCommand& c) {
    const std::uint32_t index = w0bits(c, 16, 8);
    if (index == 0x80) {
        s.rsp->setViewport(c[1]);
    } else if (index == 0x82) {
        s.rsp->setLookAt(true, c[1]);
    } else if (index == 0x84) {
        s.rsp->setLookAt(false, c[1]);
    } else if (index >= 0x86 && index <= 0x94 && (index & 1) == 0) {
        // The even indices 0x86 to 0x94 map to lights 0 to 7, so 0x8A gives (0x8A - 0x86) / 2 = 2.
        // Odd indices in that range match no branch and are ignored.
        s.rsp->setLight((index - 0x86) / 2, c[1]);
    } else if (index == 0x9E) {
        s.rsp->forceMatrix(c[1]);
        // The three commands that carry the rest of the matrix are skipped.
        if (!decoders::followingCommandsUsable(s, c, 3)) {
            // A null cursor tells the caller that the list cannot go on. The matrix has already
            // been forced by then.
            c = nullptr;
            return;
        }
        // A command is two words, so six words move c onto the last of the three skipped commands,
        // not past it.
        c += 6;
    }
}
// The count is stored less one, so the nibble 0 to 15 loads 1 to 16 vertices; the nibble below it
// is the first slot to fill.
void vertex(State& s, DisplayListCommand& c) { s.rsp->setVertex(c[1], w0bits(c, 20, 4) + 1, w0bits(c, 16, 4)); }
void nothing(State&, DisplayListCommand&) {}
// Vertex indices stored times `scale`.
template <std::uint32_t scale>
void quadrangle(State& s, DisplayListCommand& c) {
    // With scale 10 a stored byte of 30 is vertex 3.
    const std::uint32_t a = w1bits(c, 24, 8) / scale, b = w1bits(c, 16, 8) / scale;
    const std::uint32_t cc = w1bits(c, 8, 8) / scale, d = w1bits(c, 0, 8) / scale;
    // The quadrangle is split along the diagonal from a to cc, and both halves keep the winding of
    // the corners.
    s.rsp->drawTriangle(a, b, cc);
    s.rsp->drawTriangle(a, cc, d);
}
template <std::uint32_t scale>
void triangle1(State& s, DisplayListCommand& c) {
    s.rsp->drawTriangle(w1bits(c, 16, 8) / scale, w1bits(c, 8, 8) / scale, w1bits(c, 0, 8) / scale);
}
void clearGeometryMode(State& s, DisplayListCommand& c) { s.rsp->clearGeometryMode(c[1]); }
void setGeometryMode(State& s, DisplayListCommand& c) { s.rsp->setGeometryMode(c[1]); }
void texture(State& s, DisplayListCommand& c) {
    s.rsp->setTexture(u8(w0bits(c, 8, 3)), u8(w0bits(c, 11, 3)), u8(w0bits(c, 0, 8)), u16(c[1] >> 16), u16(c[1]));
}
void popMatrix(State& s, DisplayListCommand& c) {
    // Only a zero w1 pops; with another value the command does nothing.
    if (c[1] == 0) s.rsp->popMatrix(1);
}
// Up to four triangles: three index nibbles from w1 a byte at a time, the
// third from w0 a nibble at a time.
void fourTriangles(State& s, DisplayListCommand& c) {
    std::uint32_t a = c[1];
    std::uint32_t b = c[0];
    if (a == 0) return;
    for (;;) {
        s.rsp->drawTriangle(a & 0xF, (a >> 4) & 0xF, b & 0xF);
        // Stops once no higher byte of w1 is set, so trailing zero bytes draw nothing. For w1 =
        // 0x2010 the first pass draws (0, 1, low nibble of w0), the second draws (0, 2, next
        // nibble), and then a is 0x20 and the loop ends.
        if (a < 256) return;
        a >>= 8;
        b >>= 4;
    }
}
void packedVertex(State& s, DisplayListCommand& c) {
    s.rsp->setVertexPacked(c[1], w0bits(c, 20, 4) + 1, w0bits(c, 16, 4));
}
void vertexColorBase(State& s, DisplayListCommand& c) { s.rsp->setVertexColorBase(c[1]); }
// Unlike vertex, the count is stored as it is, and the first slot is stored times 5.
void waveRaceVertex(State& s, DisplayListCommand& c) { s.rsp->setVertex(c[1], w0bits(c, 9, 7), w0bits(c, 16, 8) / 5); }
void waveRaceTriangles(State& s, DisplayListCommand& c) {
    s.rsp->drawTriangle(w0bits(c, 16, 8) / 5, w0bits(c, 8, 8) / 5, w0bits(c, 0, 8) / 5);
    s.rsp->drawTriangle(w1bits(c, 16, 8) / 5, w1bits(c, 8, 8) / 5, w1bits(c, 0, 8) / 5);
}
// The count has six bits. The slot field starts at bit 17 rather than 16, which halves the doubled
// index in that byte.
void f3dexVertex(State& s, DisplayListCommand& c) { s.rsp->setVertex(c[1], w0bits(c, 10, 6), w0bits(c, 17, 7)); }
void f3dexTriangle2(State& s, DisplayListCommand& c) {
    s.rsp->drawTriangle(w0bits(c, 17, 7), w0bits(c, 9, 7), w0bits(c, 1, 7));
    s.rsp->drawTriangle(w1bits(c, 17, 7), w1bits(c, 9, 7), w1bits(c, 1, 7));
}
void f3dexQuadrangle(State& s, DisplayListCommand& c) {
    // F3DEX stores indices doubled, and starting each field one bit up undoes that: a byte of 6
    // reads as vertex 3.
    const std::uint32_t a = w1bits(c, 25, 7), b = w1bits(c, 17, 7), cc = w1bits(c, 9, 7), d = w1bits(c, 1, 7);
    s.rsp->drawTriangle(a, b, cc);
    s.rsp->drawTriangle(a, cc, d);
}
void f3dexTriangle1(State& s, DisplayListCommand& c) {
    s.rsp->drawTriangle(w1bits(c, 17, 7), w1bits(c, 9, 7), w1bits(c, 1, 7));
}

}  // namespace

namespace decoders {

void moveWordF3D(State& s, DisplayListCommand& c) {
    // The low byte of w0 selects the table and the 16 bits above it are the byte offset into it.
    const std::uint32_t o = w0bits(c, 8, 16);
    switch (w0bits(c, 0, 8)) {
        case 2:
            // The word holds 32 bytes for each light plus one extra entry, with high bits that the
            // mask drops: 0x80000040 gives 2 - 1 = 1 light.
            s.rsp->setLightCount(((c[1] >> 5) - 1) & 0xFF);
            return;
        case 4:
            s.rsp->setClipRatio((o - 4) >> 3, u16(c[1]));
            return;
        case 6:
            // Bits 10 to 13 of w0 are the offset divided by 4, so offset 0x18 sets segment 6.
            s.rsp->setSegment(w0bits(c, 10, 4), c[1]);
            return;
        case 8:
            s.rsp->setFog(u16(c[1] >> 16), u16(c[1]));
            return;
        case 10:
            s.rsp->setLightColor(o >> 5, c[1]);
            return;
        case 12:
            // A vertex takes 40 bytes here: offset 96 is vertex 2, byte 16.
            s.rsp->modifyVertex(o / 40, o % 40, c[1]);
            return;
        default:
            return;
    }
}
// Length and shift are stored plainly here, whereas F3DEX2 needs otherModeFields to recover them.
void setOtherModeLF3D(State& s, DisplayListCommand& c) { s.rsp->setOtherModeL(w0bits(c, 0, 8), w0bits(c, 8, 8), c[1]); }
void setOtherModeHF3D(State& s, DisplayListCommand& c) { s.rsp->setOtherModeH(w0bits(c, 0, 8), w0bits(c, 8, 8), c[1]); }

}  // namespace decoders

// The base table for the older numberings: the variants and F3DEX call this first and then replace
// entries, so a change here reaches them unless they override it. setupFamily has installed the
// RDP decoders before, and the entries written here win over those.
void GBI::setupF3D(GBI& record) {
    using namespace decoders;
    record.frameStartHook = defaultHook;
    CommandHandler* h = record.handlers;
    h[0x00] = extendedControl;
    h[0x01] = matrix;
    h[0x03] = moveMemory;
    h[0x04] = vertex;
    h[0x06] = displayList;
    h[0x09] = nothing;
    h[0xB3] = rdpHalf2;
    h[0xB4] = rdpHalf1;
    h[0xB5] = quadrangle<10>;
    h[0xB6] = clearGeometryMode;
    h[0xB7] = setGeometryMode;
    h[0xB8] = endDisplayList;
    h[0xB9] = setOtherModeLF3D;
    h[0xBA] = setOtherModeHF3D;
    h[0xBB] = texture;
    h[0xBC] = moveWordF3D;
    h[0xBD] = popMatrix;
    h[0xBE] = nothing;
    h[0xBF] = triangle1<10>;
    h[0xC0] = nothing;
    h[0xFD] = setTextureImageSegmented;
    h[0xFE] = setDepthImageSegmented;
    h[0xFF] = setColorImageSegmented;
}

void GBI::setupF3DGE007(GBI& record) {
    setupF3D(record);
    record.handlers[0xB1] = fourTriangles;
    record.handlers[0xBD] = decoders::moveWordF3D;
}

void GBI::setupF3DPD(GBI& record) {
    setupF3D(record);
    record.handlers[0x04] = packedVertex;
    record.handlers[0x07] = vertexColorBase;
    record.handlers[0xB1] = fourTriangles;
}

void GBI::setupF3DWaveRace(GBI& record) {
    setupF3D(record);
    CommandHandler* h = record.handlers;
    // The two RDP half commands sit one number lower in this variant, so the entry left at 0xB4 by
    // setupF3D has to be cleared.
    h[0xB4] = nullptr;
    h[0xB3] = decoders::rdpHalf1;
    h[0xB2] = decoders::rdpHalf2;
    h[0x04] = waveRaceVertex;
    h[0xBF] = triangle1<5>;
    h[0xB1] = waveRaceTriangles;
    h[0xB5] = quadrangle<5>;
}

void GBI::setupF3DEX(GBI& record) {
    setupF3D(record);
    // A switch of microcode inside a frame gets the same reset as the frame start.
    record.loadUcodeHook = defaultHook;
    CommandHandler* h = record.handlers;
    h[0x04] = f3dexVertex;
    h[0xAF] = decoders::loadMicrocode;
    h[0xB0] = decoders::branchZ;
    h[0xB1] = f3dexTriangle2;
    h[0xB2] = decoders::modifyVertex;
    h[0xB5] = f3dexQuadrangle;
    h[0xBE] = nothing;
    h[0xBF] = f3dexTriangle1;
}

}  // namespace Lumbrix
