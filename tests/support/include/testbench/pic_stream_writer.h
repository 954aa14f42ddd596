// A writer of PIC picture streams for tests: one MSB-first bit stream with a
// method per field and code the game's decoder reads (header, palette
// entries, run lengths, colours, cache hits, chain codes). It writes what it
// is told; picking runs, colours and chains is the test's job. Header-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testbench {

class PicStreamWriter {
public:
    // value's low n bits, most significant first (n up to 32).
    PicStreamWriter& bits(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) put_bit((value >> i) & 1);
        return *this;
    }
    PicStreamWriter& bit(uint32_t b) { return bits(b, 1); }
    PicStreamWriter& byte(uint8_t b) { return bits(b, 8); }

    // "PIC", the comment bytes as given (they must hold the 0x1A that ends
    // the comment, or be empty for a bare 0x1A), filler ending in 0, then the
    // reserved byte, type, mode, depth, width and height.
    PicStreamWriter& header(const std::string& comment, uint32_t type, uint32_t depth, uint32_t width, uint32_t height,
                            const std::string& filler = "") {
        for (char c : std::string("PIC")) byte(static_cast<uint8_t>(c));
        if (comment.empty()) byte(0x1A);
        for (char c : comment) byte(static_cast<uint8_t>(c));
        for (char c : filler) byte(static_cast<uint8_t>(c));
        byte(0);
        byte(0xEE);  // reserved
        bits(type, 4);
        bits(0xA, 4);  // mode, ignored
        bits(depth, 16);
        bits(width, 16);
        bits(height, 16);
        return *this;
    }
    // A palette entry: green, red, blue (5 bits each), intensity.
    PicStreamWriter& palette_entry(uint32_t g, uint32_t r, uint32_t b, uint32_t i) {
        return bits(g, 5).bits(r, 5).bits(b, 5).bits(i, 1);
    }
    // A run length L >= 1: n - 1 one bits, a zero, then v in n bits, where
    // L = 2^n + v - 1.
    PicStreamWriter& run(uint32_t length) {
        int n = 1;
        while ((uint64_t{1} << (n + 1)) - 1 <= length) ++n;
        for (int i = 1; i < n; ++i) bit(1);
        bit(0);
        return bits(length + 1 - (1u << n), n);
    }
    // A palette index of a 4- or 8-bit picture.
    PicStreamWriter& index(uint32_t value, int depth) { return bits(value, depth); }
    // A literal colour of a 15- or 16-bit picture (goes into the cache).
    PicStreamWriter& literal(uint32_t value, int depth) { return bit(0).bits(value, depth); }
    // A colour from cache entry i.
    PicStreamWriter& cached(uint32_t i) { return bit(1).bits(i, 7); }
    PicStreamWriter& no_chain() { return bit(0); }
    PicStreamWriter& chain() { return bit(1); }
    // A chain step of dx in -2..2, one row down.
    PicStreamWriter& step(int dx) {
        switch (dx) {
        case -1: return bits(1, 2);
        case 0: return bits(2, 2);
        case 1: return bits(3, 2);
        case 2: return bits(0, 2).bit(1).bit(1);
        default: return bits(0, 2).bit(1).bit(0);
        }
    }
    PicStreamWriter& end_chain() { return bits(0, 2).bit(0); }

    // The stream, its last byte padded with zero bits, then `slack` zero
    // bytes (a decoder that stops at the last texel may read ahead).
    std::vector<uint8_t> bytes(std::size_t slack = 8) const {
        std::vector<uint8_t> out = bytes_;
        if (used_ != 0) out.push_back(static_cast<uint8_t>(partial_ << (8 - used_)));
        out.insert(out.end(), slack, 0);
        return out;
    }

private:
    void put_bit(uint32_t b) {
        partial_ = (partial_ << 1) | b;
        if (++used_ == 8) {
            bytes_.push_back(static_cast<uint8_t>(partial_));
            partial_ = 0;
            used_ = 0;
        }
    }
    std::vector<uint8_t> bytes_;
    uint32_t partial_ = 0;
    int used_ = 0;
};

}  // namespace testbench
