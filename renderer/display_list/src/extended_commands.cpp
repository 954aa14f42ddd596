/*
 * Decodes the renderer's own commands, which extend the game's display lists, and turns them into
 * calls on the RSP, the RDP and the State. extendedControl comes first in use: it recognises a
 * magic number and switches on the opcode under which the interpreter calls
 * dispatchExtendedCommand. That function looks the operation up in extendedOperations, which
 * fillExtendedOperations must have filled beforehand. Operations with more operands than one
 * command holds read the commands after it by stepping the cursor, so those are consumed as data
 * and not run as commands.
 */
#include "lumbrix/extended_commands.h"

#include <cstring>

#include "command_decoders.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

// Null until fillExtendedOperations runs; dispatchExtendedCommand skips null entries, so commands
// met earlier do nothing.
CommandHandler extendedOperations[extendedOperationCount] = {};

namespace {

constexpr std::uint32_t extendedMagic = 0x4C5864;  // "LXd"

// Keeps the low half and extends its sign: 0xFFFC becomes -4, which is -1 pixel in 10.2.
std::int32_t signed16(std::uint32_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
std::uint16_t u16(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

// The rectangle of a following command: ul from its first word, lr from its
// second, each as two signed 16-bit 10.2 values.
struct SignedRect {
    std::int32_t ulx, uly, lrx, lry;
};
SignedRect rectOf(DisplayListCommand c) {
    return {signed16(c[0] >> 16), signed16(c[0]), signed16(c[1] >> 16), signed16(c[1])};
}
// Zeroes the offsets so that only the origins shift the rectangle. The bounds keep the record's
// default; setScissorAlign is the one operation here that fills them.
AlignRecord originsOnly(std::uint32_t left, std::uint32_t right) {
    AlignRecord align;
    align.leftOrigin = u16(left);
    align.rightOrigin = u16(right);
    align.offsetUlx = align.offsetUly = align.offsetLrx = align.offsetLry = 0;
    return align;
}
// The second word packs two 12-bit origins, left in the low bits: 0x00400200 gives left 0x200 and
// right 0x400. The four offsets come from the following command.
AlignRecord alignWithOffsets(DisplayListCommand c, DisplayListCommand next) {
    AlignRecord align = originsOnly(w1bits(c, 0, 12), w1bits(c, 12, 12));
    const SignedRect offsets = rectOf(next);
    align.offsetUlx = offsets.ulx;
    align.offsetUly = offsets.uly;
    align.offsetLrx = offsets.lrx;
    align.offsetLry = offsets.lry;
    return align;
}

// Fills operation numbers 0 and 1, which are accepted without effect.
void nothing(State&, DisplayListCommand&) {}

// Spans three commands: tile and origins, then the rectangle, then four signed 16-bit texture
// values. `first` keeps the opening command, as each step moves `c`. A failed step has already set
// the cursor to null, so returning draws nothing and ends the list.
void texRectAligned(State& s, DisplayListCommand& c) {
    const DisplayListCommand first = c;
    if (!decoders::stepToNextCommand(s, c)) return;
    const SignedRect r = rectOf(c);
    if (!decoders::stepToNextCommand(s, c)) return;
    // The flip bit is bit 7, inside the left origin's field; no producer of
    // this command sets it apart, so it is kept where it is.
    const bool flip = w1bits(first, 7, 1) != 0;
    s.rdp->texRect(r.ulx, r.uly, r.lrx, r.lry, static_cast<std::uint8_t>(w1bits(first, 0, 3)),
                   static_cast<std::int16_t>(c[0] >> 16), static_cast<std::int16_t>(c[0]),
                   static_cast<std::int16_t>(c[1] >> 16), static_cast<std::int16_t>(c[1]), flip,
                   originsOnly(w1bits(first, 3, 12), w1bits(first, 15, 12)));
}
void fillRectAligned(State& s, DisplayListCommand& c) {
    const AlignRecord align = originsOnly(w1bits(c, 0, 12), w1bits(c, 12, 12));
    if (!decoders::stepToNextCommand(s, c)) return;
    const SignedRect r = rectOf(c);
    s.rdp->fillRect(r.ulx, r.uly, r.lrx, r.lry, align);
}
// Only the second word of the operand command is used, as the viewport's address; the offsets are
// passed as zero.
void viewportAligned(State& s, DisplayListCommand& c) {
    const std::uint32_t origin = w1bits(c, 0, 12);
    if (!decoders::stepToNextCommand(s, c)) return;
    s.rsp->setViewportAdjusted(c[1], u16(origin), 0, 0);
}
void scissorAligned(State& s, DisplayListCommand& c) {
    // Origins and mode must be read before the step, which moves `c` to the rectangle. The mode
    // takes bits 0-1, so the origins start at bits 2 and 14 here and not at 0 and 12.
    const AlignRecord align = originsOnly(w1bits(c, 2, 12), w1bits(c, 14, 12));
    const auto mode = static_cast<std::uint8_t>(w1bits(c, 0, 2));
    if (!decoders::stepToNextCommand(s, c)) return;
    const SignedRect r = rectOf(c);
    s.rdp->setScissor(mode, r.ulx, r.uly, r.lrx, r.lry, align);
}
void setRectAlign(State& s, DisplayListCommand& c) {
    const DisplayListCommand first = c;
    if (!decoders::stepToNextCommand(s, c)) return;
    s.rdp->setRectAlign(alignWithOffsets(first, c));
}
void setViewportOrigin(State& s, DisplayListCommand& c) {
    const std::uint32_t origin = w1bits(c, 0, 12);
    if (!decoders::stepToNextCommand(s, c)) return;
    // The offsets travel as raw 16-bit patterns, so -4 is passed as 0xFFFC; the RSP's offset
    // fields are signed.
    s.rsp->setViewportOrigin(u16(origin), u16(c[0] >> 16), u16(c[0]));
}
// Spans three commands: origins, offsets, then the bounds as a rectangle in the same signed
// layout.
void setScissorAlign(State& s, DisplayListCommand& c) {
    const DisplayListCommand first = c;
    if (!decoders::stepToNextCommand(s, c)) return;
    AlignRecord align = alignWithOffsets(first, c);
    if (!decoders::stepToNextCommand(s, c)) return;
    align.bounds = FixedRect(signed16(c[0] >> 16), signed16(c[0]), signed16(c[1] >> 16), signed16(c[1]));
    s.rdp->setScissorAlign(align);
}
void setFrameRate(State& s, DisplayListCommand& c) { s.setRefreshRateOverride(u16(c[1])); }
// Eight bits address exactly the 256 slots of the vertex buffer.
void vertexTestBegin(State& s, DisplayListCommand& c) { s.rsp->vertexTestBegin(w1bits(c, 0, 8)); }
void vertexTestEnd(State& s, DisplayListCommand&) { s.rsp->vertexTestEnd(); }

// The group id comes from this command, the settings from the next one.
// The edit field (bit 19) and the two trailing flags both say "edit": the
// RSP takes bit 19 as the group's own edit setting and the trailing flag as
// the form of the command.
void matrixGroupOf(State& s, DisplayListCommand& c, bool editForm) {
    const std::uint32_t id = c[1];
    if (!decoders::stepToNextCommand(s, c)) return;
    const auto f = [&](unsigned pos, unsigned width) { return static_cast<std::uint8_t>(w0bits(c, pos, width)); };
    // The arguments follow the order of RSP::matrixGroup's parameters and not that of the bits:
    // texture coordinates come from bits 22-23, between the vertex field at 13 and the tile field
    // at 15. A settings word ending in 0x05 means push set, projection clear and mode 1. Fields
    // reach into the top byte, which is free for data because this word is never decoded as an
    // opcode.
    s.rsp->matrixGroup(id, f(0, 1) != 0, f(1, 1) != 0, f(2, 1), f(3, 2), f(5, 2), f(7, 2), f(9, 2), f(11, 2),
                       f(13, 2), f(22, 2), f(15, 2), f(24, 2), f(17, 2), f(20, 2), f(19, 1), editForm);
}
void matrixGroup(State& s, DisplayListCommand& c) { matrixGroupOf(s, c, false); }
void editMatrixGroup(State& s, DisplayListCommand& c) { matrixGroupOf(s, c, true); }
void popMatrixGroup(State& s, DisplayListCommand& c) {
    s.rsp->popMatrixGroup(static_cast<std::uint8_t>(w1bits(c, 0, 8)), w0bits(c, 8, 1) != 0);
}
void extendedFlag0(State& s, DisplayListCommand& c) { s.rdp->setExtendedFlagBit0(w1bits(c, 0, 1) != 0); }
void extendedFlags12(State& s, DisplayListCommand& c) { s.rdp->setExtendedFlagBits1to2(w1bits(c, 0, 2)); }
void extendedFlag3(State& s, DisplayListCommand& c) { s.rdp->setExtendedFlagBit3(w1bits(c, 0, 1) != 0); }
void forceBranch(State& s, DisplayListCommand& c) { s.rsp->setBranchCullingDisabled(w1bits(c, 0, 1) != 0); }
void framebufferStore(State& s, DisplayListCommand& c) {
    s.setRenderToRAMOverride(static_cast<std::uint8_t>(w1bits(c, 0, 1)));
}
// A second word of 0x0410 loads 4 vertices from slot 16 on; the address is the second word of the
// next command.
void vertexVelocity(State& s, DisplayListCommand& c) {
    const std::uint32_t count = w1bits(c, 8, 8);
    const std::uint32_t index = w1bits(c, 0, 8);
    if (!decoders::stepToNextCommand(s, c)) return;
    s.rsp->setVertexWithVelocity(c[1], count, index);
}
// The pushes and pops from here to popGeometryMode take no operands and leave the cursor alone.
// Results such as the one pushViewport returns are dropped.
void pushViewport(State& s, DisplayListCommand&) { s.rsp->pushViewport(); }
void popViewport(State& s, DisplayListCommand&) { s.rsp->popViewport(); }
void pushScissor(State& s, DisplayListCommand&) { s.rdp->pushScissor(); }
void popScissor(State& s, DisplayListCommand&) { s.rdp->popScissor(); }
void pushOtherMode(State& s, DisplayListCommand&) { s.rsp->pushOtherMode(); }
void popOtherMode(State& s, DisplayListCommand&) { s.rsp->popOtherMode(); }
void pushCombine(State& s, DisplayListCommand&) { s.rdp->pushCombine(); }
void popCombine(State& s, DisplayListCommand&) { s.rdp->popCombine(); }
void pushProjection(State& s, DisplayListCommand&) { s.rsp->pushProjectionMatrix(); }
void popProjection(State& s, DisplayListCommand&) { s.rsp->popProjectionMatrix(); }
void pushEnvColor(State& s, DisplayListCommand&) { s.rdp->pushEnvColor(); }
void popEnvColor(State& s, DisplayListCommand&) { s.rdp->popEnvColor(); }
void pushBlendColor(State& s, DisplayListCommand&) { s.rdp->pushBlendColor(); }
void popBlendColor(State& s, DisplayListCommand&) { s.rdp->popBlendColor(); }
void pushFogColor(State& s, DisplayListCommand&) { s.rdp->pushFogColor(); }
void popFogColor(State& s, DisplayListCommand&) { s.rdp->popFogColor(); }
void pushFillColor(State& s, DisplayListCommand&) { s.rdp->pushFillColor(); }
void popFillColor(State& s, DisplayListCommand&) { s.rdp->popFillColor(); }
void pushPrimColor(State& s, DisplayListCommand&) { s.rdp->pushPrimColor(); }
void popPrimColor(State& s, DisplayListCommand&) { s.rdp->popPrimColor(); }
void pushGeometryMode(State& s, DisplayListCommand&) { s.rsp->pushGeometryMode(); }
void popGeometryMode(State& s, DisplayListCommand&) { s.rsp->popGeometryMode(); }
void frameParameter(State& s, DisplayListCommand& c) { s.setRenderScale(u16(c[1])); }
void extendedAddressing(State& s, DisplayListCommand& c) { s.setPhysicalAddressing(w1bits(c, 0, 1) != 0); }
void projectionMatrix(State& s, DisplayListCommand& c) { s.rsp->setProjectionMatrix(c[1]); }
void viewMatrix(State& s, DisplayListCommand& c) { s.rsp->setViewMatrix(c[1]); }
// The bit is inverted on the way: 1 passes false to setNoN and 0 passes true.
void nearClip(State& s, DisplayListCommand& c) { s.rsp->setNoN(w1bits(c, 0, 1) == 0); }
void matrixFloat(State& s, DisplayListCommand& c) {
    const std::uint32_t push = s.rsp->matrixPushFlag;  // the family's G_MTX_PUSH
    // The XOR flips the family's push bit and leaves the others as they are: with a push flag of
    // 0x04, 0x06 arrives as 0x02. The flag is read from the RSP because it differs between
    // microcode families.
    const std::uint32_t params = w1bits(c, 0, 8) ^ push;
    if (!decoders::stepToNextCommand(s, c)) return;
    s.rsp->matrixFloat(c[1], params);
}
void vertexOverride(State& s, DisplayListCommand& c) {
    const bool enabled = w1bits(c, 0, 1) != 0;
    const std::uint32_t slot = w1bits(c, 1, 4);
    if (!decoders::stepToNextCommand(s, c)) return;
    // Both words of the operand command are full 32-bit addresses, first the override's and then
    // the base it stands for.
    s.rsp->setVertexOverride(enabled, slot, c[0], c[1]);
}
void framePair(State& s, DisplayListCommand& c) {
    // Two signed halves: 0xFFFF0002 passes -1 and 2.
    s.setFrameOffset(static_cast<std::int16_t>(c[1] >> 16), static_cast<std::int16_t>(c[1]));
}

}  // namespace

void fillExtendedOperations() {
    // The position in this table is the operation number in the command: texRectAligned is 2,
    // matrixGroup 12, framePair 50. Inserting an entry anywhere but at the end renumbers those
    // after it and breaks lists that use them.
    static constexpr CommandHandler operations[extendedOperationCount] = {
        nothing,          nothing,          texRectAligned,   fillRectAligned, viewportAligned,
        scissorAligned,   setRectAlign,     setViewportOrigin, setScissorAlign, setFrameRate,
        vertexTestBegin,  vertexTestEnd,    matrixGroup,      popMatrixGroup,  extendedFlag0,
        extendedFlags12,  extendedFlag3,    forceBranch,      framebufferStore, editMatrixGroup,
        vertexVelocity,   pushViewport,     popViewport,      pushScissor,     popScissor,
        pushOtherMode,    popOtherMode,     pushCombine,      popCombine,      pushProjection,
        popProjection,    pushEnvColor,     popEnvColor,      pushBlendColor,  popBlendColor,
        pushFogColor,     popFogColor,      pushFillColor,    popFillColor,    pushPrimColor,
        popPrimColor,     pushGeometryMode, popGeometryMode,  frameParameter,  extendedAddressing,
        projectionMatrix, viewMatrix,       nearClip,         matrixFloat,     vertexOverride,
        framePair,
    };
    for (std::uint32_t i = 0; i < extendedOperationCount; ++i) extendedOperations[i] = operations[i];
}

void dispatchExtendedCommand(State& state, DisplayListCommand& cursor) {
    const std::uint32_t operation = cursor[0] & 0xFFFFFF;
    // The number has 24 bits and can lie far beyond the table. An unknown operation leaves the
    // cursor in place, so whatever follows it is decoded as ordinary commands.
    if (operation >= extendedOperationCount) return;
    if (extendedOperations[operation] != nullptr) extendedOperations[operation](state, cursor);
}

namespace decoders {

// Acts only when the low 24 bits of the first word hold the magic number; otherwise the command
// has no effect. The top four bits of the second word select the action and the other 28 carry its
// value: 0x10000064 is action 1 with 0x64 as the extended opcode. 28 bits still hold a segmented
// address such as 0x06001000.
void extendedControl(State& s, DisplayListCommand& c) {
    if ((c[0] & 0xFFFFFF) != extendedMagic) return;
    const std::uint32_t value = c[1] & 0x0FFFFFFF;
    switch (c[1] >> 28) {
        case 0: {
            const std::uint32_t address = s.rsp->fromSegmentedMasked(value);
            // Checked before the write, so an address outside usable guest memory is ignored and
            // the list carries on.
            if (!guestRangeUsable(address, 4)) return;
            const std::uint32_t one = 1;
            std::memcpy(s.rdram + address, &one, sizeof one);
            return;
        }
        case 1:
            s.setExtendedOpcode(static_cast<std::uint8_t>(value));
            return;
        case 2:
            s.clearExtendedOpcode();
            return;
        case 3:
            // The call saves its own position before the shared branch below overwrites the
            // cursor; action 4 is the same jump without a return address.
            s.pushReturnAddress(c);
            [[fallthrough]];
        case 4:
            // The interpreter steps one command after each handler, so for a target of 0x1000 the
            // cursor is set to 0x0FF8. An unusable target gives null and ends the list.
            c = cursorBefore(s, s.rsp->fromSegmentedMasked(value));
            return;
        default:
            return;
    }
}

}  // namespace decoders

}  // namespace Lumbrix
