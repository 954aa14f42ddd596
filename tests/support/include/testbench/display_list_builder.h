// Writes display-list commands into guest memory at a physical address:
// each command is two 32-bit guest words (host order in the stored layout).
#pragma once

#include <cstdint>

#include "testbench/guest_memory.h"

namespace testbench {

// One 64-bit display-list command.
struct GbiCommand {
    // The top byte holds the opcode and the low 24 bits the first operands. The encoders below
    // fill both words with plain integer arithmetic, before any byte order comes into play.
    std::uint32_t w0 = 0;
    std::uint32_t w1 = 0;
};

// Encoders of the F3DEX2 numbering and of the RDP commands, written from the
// commands' bit layouts (fields as w0[p..q]).
namespace gbi {

// The value is cut to `width` bits before the shift, so an oversized operand loses its high bits
// instead of spilling into its neighbour: field(0x1FF, 12, 8) gives 0xFF000. `width` must stay
// below 32, since shifting 1u by 32 is undefined.
constexpr std::uint32_t field(std::uint32_t value, unsigned pos, unsigned width) {
    return (value & ((1u << width) - 1u)) << pos;
}
constexpr std::uint32_t op(std::uint32_t opcode) { return opcode << 24; }

// G_VTX: n vertices ending before slot `end`.
constexpr GbiCommand vertex(std::uint32_t address, std::uint32_t n, std::uint32_t end) {
    // `end` is the first slot plus n, so loading 4 vertices from slot 0 takes end = 4 and gives w0
    // = 0x01004008.
    return {op(0x01) | field(n, 12, 8) | field(end, 1, 7), address};
}
// Vertex indices are stored doubled.
constexpr GbiCommand triangle1(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Doubling inside an 8-bit field limits an index to 127; 128 would wrap to 0. Vertices 0, 1, 2
    // give 0x05000204.
    return {op(0x05) | field(a * 2, 16, 8) | field(b * 2, 8, 8) | field(c * 2, 0, 8), 0};
}
constexpr GbiCommand triangle2(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
                               std::uint32_t f) {
    // The second triangle repeats the layout in w1, where the top byte stays zero.
    return {op(0x06) | field(a * 2, 16, 8) | field(b * 2, 8, 8) | field(c * 2, 0, 8),
            field(d * 2, 16, 8) | field(e * 2, 8, 8) | field(f * 2, 0, 8)};
}
constexpr GbiCommand texture(std::uint32_t sc, std::uint32_t tc, std::uint32_t levels, std::uint32_t tile,
                             std::uint32_t on) {
    // `on` is a 0 or 1 flag that lands in bit 1 of w0.
    return {op(0xD7) | field(levels, 11, 3) | field(tile, 8, 3) | field(on * 2, 0, 8), field(sc, 16, 16) | field(tc, 0, 16)};
}
// The count is stored in bytes, at 64 per matrix, so popping two matrices stores 128.
constexpr GbiCommand popMatrix(std::uint32_t count) { return {op(0xD8) | 0x380002, count * 64}; }
constexpr GbiCommand geometryMode(std::uint32_t clear, std::uint32_t set) {
    // The low 24 bits of w0 are the mask of mode bits to keep, hence the inversion: clear = 0
    // gives 0xD9FFFFFF, which keeps them all and only adds `set`.
    return {op(0xD9) | field(~clear, 0, 24), set};
}
// G_MTX parameters in the console's sense (push 1, load 2, projection 4);
// the command stores push inverted.
constexpr GbiCommand matrix(std::uint32_t address, std::uint32_t params) {
    // Only the push bit flips: load + projection without push (6) is stored as 7, and load with
    // push (3) as 2.
    return {op(0xDA) | 0x380000 | field(params ^ 1, 0, 8), address};
}
constexpr GbiCommand moveWord(std::uint32_t index, std::uint32_t offset, std::uint32_t value) {
    return {op(0xDB) | field(index, 16, 8) | field(offset, 0, 16), value};
}
constexpr GbiCommand segment(std::uint32_t number, std::uint32_t address) {
    // Each segment entry is one 4-byte word in move-word table 6, so segment 2 gives w0 =
    // 0xDB060008.
    return moveWord(6, number * 4, address);
}
constexpr GbiCommand moveMemory(std::uint32_t index, std::uint32_t offset, std::uint32_t length,
                                std::uint32_t address) {
    // Length and offset are stored in units of 8 bytes. The length is rounded up and kept less one
    // (16 bytes give 1, 9 bytes also give 1), while an offset that is no multiple of 8 is rounded
    // down.
    return {op(0xDC) | field((length - 1) / 8, 19, 5) | field(offset / 8, 8, 8) | field(index, 0, 8), address};
}
constexpr GbiCommand displayList(std::uint32_t address) { return {op(0xDE), address}; }
// Bit 16 tells the interpreter not to save a return address, so the list that branches is not
// resumed.
constexpr GbiCommand branchList(std::uint32_t address) { return {op(0xDE) | field(1, 16, 8), address}; }
constexpr GbiCommand endDisplayList() { return {op(0xDF), 0}; }
// `w0low` is not masked, so it must fit in 24 bits or it changes the opcode.
constexpr GbiCommand noOperation(std::uint32_t w0low = 0, std::uint32_t w1 = 0) { return {op(0xE0) | w0low, w1}; }
constexpr GbiCommand rdpHalf1(std::uint32_t value) { return {op(0xE1), value}; }
// G_SETOTHERMODE_L/H keep length − 1 and 32 − shift − length.
constexpr GbiCommand setOtherModeL(std::uint32_t shift, std::uint32_t length, std::uint32_t data) {
    // `data` is stored unshifted, so the caller passes it already at its bit position. The length
    // must be at least 1 and shift + length at most 32. Shift 3 with length 29 gives w0 =
    // 0xE200001C.
    return {op(0xE2) | field(32 - shift - length, 8, 8) | field(length - 1, 0, 8), data};
}
constexpr GbiCommand setOtherModeH(std::uint32_t shift, std::uint32_t length, std::uint32_t data) {
    return {op(0xE3) | field(32 - shift - length, 8, 8) | field(length - 1, 0, 8), data};
}
constexpr GbiCommand rdpHalf2(std::uint32_t value) { return {op(0xF1), value}; }

// RDP commands.
constexpr GbiCommand textureRectangle(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry,
                                      std::uint32_t tile) {
    // The lower right corner goes in w0 and the upper left in w1. Coordinates are in quarter
    // pixels and are not scaled here, so pixel 16 is passed as 64.
    return {op(0xE4) | field(lrx, 12, 12) | field(lry, 0, 12), field(tile, 24, 3) | field(ulx, 12, 12) | field(uly, 0, 12)};
}
// The two commands that follow a texture rectangle.
constexpr GbiCommand textureRectangleST(std::uint32_t s, std::uint32_t t) {
    return {op(0xE1), field(s, 16, 16) | field(t, 0, 16)};
}
constexpr GbiCommand textureRectangleSteps(std::uint32_t dsdx, std::uint32_t dtdy) {
    return {op(0xF1), field(dsdx, 16, 16) | field(dtdy, 0, 16)};
}
constexpr GbiCommand pipeSync() { return {op(0xE7), 0}; }
constexpr GbiCommand fullSync() { return {op(0xE9), 0}; }
constexpr GbiCommand setScissor(std::uint32_t mode, std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx,
                                std::uint32_t lry) {
    // Unlike the rectangles, the upper left corner comes first. Mode 0 with corners (64, 32) and
    // (1216, 928) gives 0xED040020 0x004C03A0, which is (16, 8)-(304, 232) in pixels.
    return {op(0xED) | field(ulx, 12, 12) | field(uly, 0, 12), field(mode, 24, 2) | field(lrx, 12, 12) | field(lry, 0, 12)};
}
constexpr GbiCommand tileFields(std::uint32_t opcode, std::uint32_t tile, std::uint32_t uls, std::uint32_t ult,
                                std::uint32_t lrs, std::uint32_t lrt) {
    // The three tile commands share this layout and differ in opcode and in what the last field
    // means.
    return {op(opcode) | field(uls, 12, 12) | field(ult, 0, 12), field(tile, 24, 3) | field(lrs, 12, 12) | field(lrt, 0, 12)};
}
constexpr GbiCommand loadBlock(std::uint32_t tile, std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs,
                               std::uint32_t dxt) {
    // `dxt` takes the 12-bit place that holds the lower t coordinate in the other tile commands.
    return tileFields(0xF3, tile, uls, ult, lrs, dxt);
}
constexpr GbiCommand loadTile(std::uint32_t tile, std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs,
                              std::uint32_t lrt) {
    return tileFields(0xF4, tile, uls, ult, lrs, lrt);
}
constexpr GbiCommand setTileSize(std::uint32_t tile, std::uint32_t uls, std::uint32_t ult, std::uint32_t lrs,
                                 std::uint32_t lrt) {
    return tileFields(0xF2, tile, uls, ult, lrs, lrt);
}
// Named members keep the twelve small numbers from being swapped in a call; those left unset
// encode as zero.
struct TileSettings {
    std::uint32_t fmt = 0, siz = 0, line = 0, tmem = 0, tile = 0, palette = 0;
    std::uint32_t cmt = 0, maskt = 0, shiftt = 0, cms = 0, masks = 0, shifts = 0;
};
constexpr GbiCommand setTile(const TileSettings& t) {
    // w0 describes the texels and their place in texture memory; w1 holds the tile number, the
    // palette and the wrapping, with the t axis in bits 10-19 and the s axis in bits 0-9.
    return {op(0xF5) | field(t.fmt, 21, 3) | field(t.siz, 19, 2) | field(t.line, 9, 9) | field(t.tmem, 0, 9),
            field(t.tile, 24, 3) | field(t.palette, 20, 4) | field(t.cmt, 18, 2) | field(t.maskt, 14, 4) |
                field(t.shiftt, 10, 4) | field(t.cms, 8, 2) | field(t.masks, 4, 4) | field(t.shifts, 0, 4)};
}
constexpr GbiCommand fillRectangle(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry) {
    return {op(0xF6) | field(lrx, 12, 12) | field(lry, 0, 12), field(ulx, 12, 12) | field(uly, 0, 12)};
}
constexpr GbiCommand setFillColor(std::uint32_t color) { return {op(0xF7), color}; }
constexpr GbiCommand setEnvColor(std::uint32_t color) { return {op(0xFB), color}; }
constexpr GbiCommand setPrimColor(std::uint32_t minLevel, std::uint32_t lodFraction, std::uint32_t color) {
    return {op(0xFA) | field(minLevel, 8, 5) | field(lodFraction, 0, 8), color};
}
constexpr GbiCommand setCombine(std::uint32_t high24, std::uint32_t low) { return {op(0xFC) | field(high24, 0, 24), low}; }
constexpr GbiCommand image(std::uint32_t opcode, std::uint32_t fmt, std::uint32_t siz, std::uint32_t width,
                           std::uint32_t address) {
    // The width is stored less one: a 320-wide image of format 0 and size 2 under opcode 0xFF
    // gives 0xFF10013F. A width of 0 would wrap to 0xFFF.
    return {op(opcode) | field(fmt, 21, 3) | field(siz, 19, 2) | field(width - 1, 0, 12), address};
}
constexpr GbiCommand setTextureImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address) {
    return image(0xFD, fmt, siz, width, address);
}
constexpr GbiCommand setDepthImage(std::uint32_t address) { return {op(0xFE), address}; }
constexpr GbiCommand setColorImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t width, std::uint32_t address) {
    return image(0xFF, fmt, siz, width, address);
}

}  // namespace gbi

// Appends commands one after another from a start address and returns itself for chaining. The
// caller must leave 8 free bytes of guest memory for each command and keep the memory object alive
// as long as the builder.
class DisplayListBuilder {
public:
    DisplayListBuilder(GuestMemory& memory, std::uint32_t address) : mem_(memory), start_(address), next_(address) {}

    DisplayListBuilder& command(std::uint32_t w0, std::uint32_t w1 = 0) {
        // The builder counts in physical addresses while guest writes take KSEG0 ones, so the base
        // is added here. Passing the constructor an address that already has it would wrap the
        // sum.
        mem_.write_u32(0x80000000u + next_, w0);
        mem_.write_u32(0x80000000u + next_ + 4, w1);
        next_ += 8;
        return *this;
    }
    DisplayListBuilder& command(const GbiCommand& c);
    // `count` commands with this command byte and zero operands.
    DisplayListBuilder& repeat(std::uint8_t opcode, std::uint32_t count) {
        // The opcode is widened to unsigned before the shift; a plain uint8_t would be promoted to
        // signed int, and 0xE0 would then reach the sign bit.
        for (std::uint32_t i = 0; i < count; ++i) command(std::uint32_t{opcode} << 24);
        return *this;
    }

    std::uint32_t start() const { return start_; }
    // One past the last command, and equal to start() while the list is empty.
    std::uint32_t end() const { return next_; }
    // The host pointer the interpreter takes for the command at `address`.
    const std::uint32_t* host(std::uint32_t address) const {
        // No KSEG0 base is added, because a physical address is the byte offset into the host's
        // copy of RAM.
        return reinterpret_cast<const std::uint32_t*>(mem_.rdram() + address);
    }
    const std::uint32_t* first() const { return host(start_); }

private:
    GuestMemory& mem_;
    std::uint32_t start_;
    // Stays at start_ plus 8 bytes for each command written.
    std::uint32_t next_;
};

inline DisplayListBuilder& DisplayListBuilder::command(const GbiCommand& c) { return command(c.w0, c.w1); }

}  // namespace testbench
