// The F3DEX2 command numbering, the one the game's display lists use, and
// the two families that change a single entry of it.
#include "command_decoders.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

std::uint8_t u8(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
std::uint16_t u16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

void clipRatiosHook(State& s) { s.rsp->setClipRatios(2); }

void vertex(State& s, DisplayListCommand& c) {
    const std::uint32_t n = w0bits(c, 12, 8);
    const std::uint32_t end = w0bits(c, 1, 7);
    // The command names the slot after the last vertex, so the first is found by subtraction: n =
    // 4 and end = 10 fill slots 6 to 9.
    s.rsp->setVertex(c[1], n, end - n);
}
void cullDisplayList(State&, DisplayListCommand&) {}
void triangle1(State& s, DisplayListCommand& c) {
    s.rsp->drawTriangle(w0bits(c, 17, 7), w0bits(c, 9, 7), w0bits(c, 1, 7));
}
void triangle2(State& s, DisplayListCommand& c) {
    s.rsp->drawTriangle(w0bits(c, 17, 7), w0bits(c, 9, 7), w0bits(c, 1, 7));
    s.rsp->drawTriangle(w1bits(c, 17, 7), w1bits(c, 9, 7), w1bits(c, 1, 7));
}
void special1(State& s, DisplayListCommand& c) {
    // Acts only for builds whose description sets flagH; gbi is tested first because flagH() is
    // read through it.
    if (w0bits(c, 0, 8) == 1 && s.rsp->gbi != nullptr && s.rsp->gbi->flagH() != 0) {
        s.rsp->updateModelViewProjection();
    }
}
void texture(State& s, DisplayListCommand& c) {
    s.rsp->setTexture(u8(w0bits(c, 8, 3)), u8(w0bits(c, 11, 3)), u8(w0bits(c, 1, 7)), u16(c[1] >> 16), u16(c[1]));
}
// w1 is a byte count and a matrix takes 64 bytes, so 128 pops two and anything below 64 pops none.
void popMatrix(State& s, DisplayListCommand& c) { s.rsp->popMatrix(c[1] / 64); }
// One command carries both the mask from w0 and the bits from w1, where F3D has separate clear and
// set commands.
void geometryMode(State& s, DisplayListCommand& c) { s.rsp->modifyGeometryMode(w0bits(c, 0, 24), c[1]); }
void matrix(State& s, DisplayListCommand& c) {
    const std::uint32_t push = s.rsp->matrixPushFlag;  // the family's G_MTX_PUSH
    // The push bit is stored inverted in this encoding, and the XOR turns it back. With a push
    // flag of 1, a stored 0x02 becomes 0x03 and a stored 0x03 becomes 0x02.
    s.rsp->matrix(c[1], w0bits(c, 0, 8) ^ push);
}
void moveMemory(State& s, DisplayListCommand& c) {
    switch (w0bits(c, 0, 8)) {
        case 8:
            s.rsp->setViewport(c[1]);
            return;
        case 10: {
            // The offset counts units of 8 bytes and an entry takes three of them. Offsets 0 and 3
            // are the two look-at entries, offset 6 gives n = 2 and so light 0, and offset 27
            // gives light 7.
            const std::uint32_t o = w0bits(c, 8, 8);
            const std::uint32_t n = (o & 31) / 3;
            if (((o >> 1) & 15) < 3) {
                s.rsp->setLookAt(n != 0, c[1]);
            } else {
                // Light n − 2 past the eight the RSP keeps is dropped there.
                s.rsp->setLight(n - 2, c[1]);
            }
            return;
        }
        case 14:
            // The whole matrix comes from this one command, so no following commands are skipped
            // as in F3D.
            s.rsp->forceMatrix(c[1]);
            return;
        default:
            return;
    }
}
// The F3DEX2 encoding keeps length − 1 and 32 − shift − length.
void otherModeFields(DisplayListCommand c, std::uint32_t& length, std::uint32_t& shift) {
    const std::uint32_t a = w0bits(c, 0, 8);
    const std::uint32_t b = w0bits(c, 8, 8);
    length = a + 1;
    // For a stored length byte of 28 and a shift byte of 0 the field is 29 bits long at shift 31 -
    // 28 - 0 = 3. The sum is signed because the two bytes together can exceed 31, and such a
    // result becomes shift 0.
    const std::int32_t s = 31 - static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b);
    shift = s < 1 ? 0 : static_cast<std::uint32_t>(s);
}
void setOtherModeL(State& s, DisplayListCommand& c) {
    std::uint32_t length, shift;
    otherModeFields(c, length, shift);
    s.rsp->setOtherModeL(length, shift, c[1]);
}
void setOtherModeH(State& s, DisplayListCommand& c) {
    std::uint32_t length, shift;
    otherModeFields(c, length, shift);
    s.rsp->setOtherModeH(length, shift, c[1]);
}
void rdpSetOtherMode(State& s, DisplayListCommand& c) { s.rsp->setOtherMode(w0bits(c, 0, 24), c[1]); }
// The branch target comes from s.rdpHalf1, so an rdpHalf1 command has to run before this one;
// branchZ depends on it in the same way.
void branchW(State& s, DisplayListCommand& c) { s.rsp->branchW(s.rdpHalf1, w0bits(c, 1, 7), c[1], c); }

}  // namespace

namespace decoders {

void displayList(State& s, DisplayListCommand& c) {
    // Bit 16 clear means a call, set means a jump without return. The push has to come before c is
    // overwritten, since it saves the position of the calling command for endDisplayList.
    if (w0bits(c, 16, 1) == 0) s.pushReturnAddress(c);
    c = cursorBefore(s, s.rsp->fromSegmentedMasked(c[1]));
}
void endDisplayList(State& s, DisplayListCommand& c) { c = static_cast<DisplayListCommand>(s.popReturnAddress()); }
void rdpHalf1(State& s, DisplayListCommand& c) { s.rdpHalf1 = c[1]; }
void rdpHalf2(State& s, DisplayListCommand& c) { s.rdpHalf2 = c[1]; }
void loadMicrocode(State& s, DisplayListCommand& c) {
    // w1 holds the address of the code and the preceding rdpHalf1 command that of the data.
    // Without an interpreter the command is ignored.
    if (s.external.interpreter != nullptr) s.external.interpreter->selectMicrocode(c[1], s.rdpHalf1, false);
}
void branchZ(State& s, DisplayListCommand& c) { s.rsp->branchZ(s.rdpHalf1, w0bits(c, 1, 11), c[1], c); }
// The vertex index is stored doubled, hence the field from bit 1; the byte from bit 16 selects
// what to change in the vertex.
void modifyVertex(State& s, DisplayListCommand& c) { s.rsp->modifyVertex(w0bits(c, 1, 15), w0bits(c, 16, 8), c[1]); }
void setTextureImageSegmented(State& s, DisplayListCommand& c) {
    // The width is stored less one, so 319 means 320 and the 12 bits cover 1 to 4096.
    // setColorImageSegmented reads its fields alike.
    s.rsp->setTextureImage(u8(w0bits(c, 21, 3)), u8(w0bits(c, 19, 2)), u16(w0bits(c, 0, 12) + 1), c[1]);
}
void setDepthImageSegmented(State& s, DisplayListCommand& c) { s.rsp->setDepthImage(c[1]); }
void setColorImageSegmented(State& s, DisplayListCommand& c) {
    s.rsp->setColorImage(u8(w0bits(c, 21, 3)), u8(w0bits(c, 19, 2)), u16(w0bits(c, 0, 12) + 1), c[1]);
}
void moveWordF3DEX2(State& s, DisplayListCommand& c) {
    const std::uint32_t offset = w0bits(c, 0, 16);
    switch (w0bits(c, 16, 8)) {
        case 0:
            s.rsp->insertMatrix(offset, c[1]);
            return;
        case 2:
            // Lights take 24 bytes in this encoding and there is no extra entry to subtract: 72
            // means three lights.
            s.rsp->setLightCount(c[1] / 24);
            return;
        case 4:
            s.rsp->setClipRatio((offset - 4) >> 3, u16(c[1]));
            return;
        case 6:
            // Bits 2 to 5 of the offset are the offset divided by 4, so 0x18 sets segment 6.
            s.rsp->setSegment(w0bits(c, 2, 4), c[1]);
            return;
        case 8:
            s.rsp->setFog(u16(c[1] >> 16), u16(c[1]));
            return;
        case 10:
            // Both color words of a light fall within its 24 bytes, so the division gives the same
            // light for either.
            s.rsp->setLightColor(offset / 24, c[1]);
            return;
        case 12:
            // A zero word marks the combined matrix for recomputing; a nonzero one keeps the
            // matrix in place, as after forceMatrix.
            s.rsp->setModelViewProjectionDirty(c[1] == 0);
            return;
        default:
            return;
    }
}

}  // namespace decoders

// Fills the table that F3DZEX2 and L3DEX2 start from. It uses the shared decoders directly, and
// the F3D setup uses several of the same ones under other numbers. The same hook serves the frame
// start and a microcode load, so the clip ratios are 2 after either.
void GBI::setupF3DEX2(GBI& record) {
    using namespace decoders;
    record.frameStartHook = clipRatiosHook;
    record.loadUcodeHook = clipRatiosHook;
    CommandHandler* h = record.handlers;
    h[0x01] = vertex;
    h[0x02] = modifyVertex;
    h[0x03] = cullDisplayList;
    h[0x04] = branchZ;
    h[0x05] = triangle1;
    h[0x06] = triangle2;
    h[0x07] = triangle2;
    h[0x08] = noOperation;
    h[0xD5] = special1;
    h[0xD6] = noOperation;
    h[0xD7] = texture;
    h[0xD8] = popMatrix;
    h[0xD9] = geometryMode;
    h[0xDA] = matrix;
    h[0xDB] = moveWordF3DEX2;
    h[0xDC] = moveMemory;
    h[0xDD] = loadMicrocode;
    h[0xDE] = displayList;
    h[0xDF] = endDisplayList;
    h[0xE0] = extendedControl;
    h[0xE1] = rdpHalf1;
    h[0xE2] = setOtherModeL;
    h[0xE3] = setOtherModeH;
    h[0xEF] = rdpSetOtherMode;
    h[0xF1] = rdpHalf2;
    h[0xFD] = setTextureImageSegmented;
    h[0xFE] = setDepthImageSegmented;
    h[0xFF] = setColorImageSegmented;
}

void GBI::setupF3DZEX2(GBI& record) {
    setupF3DEX2(record);
    // The number 0x04 keeps its place but the branch test goes through branchW instead of branchZ.
    record.handlers[0x04] = branchW;
}

void GBI::setupL3DEX2(GBI& record) {
    setupF3DEX2(record);
    record.handlers[0x08] = decoders::noOperation;
}

}  // namespace Lumbrix
