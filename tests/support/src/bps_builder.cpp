/*
 * Assembles a BPS patch: the action calls append encoded commands to one list in call order, and
 * build() wraps that list in the magic, sizes, metadata and three checksums. Commands are not
 * checked against the source or target, so a patch can be made to contradict itself.
 */
#include "testbench/bps_builder.h"

#include <zlib.h>

namespace testbench {

BpsBuilder::BpsBuilder(std::span<const uint8_t> source, uint64_t target_size)
    : source_(source.begin(), source.end()), source_size_(source.size()), target_size_(target_size) {}

// Seven bits per byte, lowest first; the top bit marks the last byte. The decrement after each
// continued byte leaves no value with two encodings: 127 is FF and 128 is 00 80.
void BpsBuilder::put_number(std::vector<uint8_t>& out, uint64_t value) {
    for (;;) {
        const uint8_t low = value & 0x7F;
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

uint32_t BpsBuilder::crc32_of(std::span<const uint8_t> bytes) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// The length is stored less one, so it must be at least 1: a target copy of 5 bytes gives 4 << 2 |
// 3 = 19.
void BpsBuilder::action(uint64_t command, uint64_t length) { put_number(actions_, ((length - 1) << 2) | command); }
void BpsBuilder::put_signed(int64_t value) {
    // The sign sits in the lowest bit: 3 becomes 6 and -3 becomes 7.
    put_number(actions_, (static_cast<uint64_t>(value < 0 ? -value : value) << 1) | (value < 0 ? 1 : 0));
}

BpsBuilder& BpsBuilder::metadata(const std::string& text) {
    metadata_ = text;
    return *this;
}
BpsBuilder& BpsBuilder::source_read(uint64_t length) {
    action(0, length);
    return *this;
}
BpsBuilder& BpsBuilder::target_read(const std::vector<uint8_t>& bytes) {
    action(1, bytes.size());
    actions_.insert(actions_.end(), bytes.begin(), bytes.end());
    return *this;
}
BpsBuilder& BpsBuilder::source_copy(int64_t delta, uint64_t length) {
    action(2, length);
    put_signed(delta);
    return *this;
}
BpsBuilder& BpsBuilder::target_copy(int64_t delta, uint64_t length) {
    action(3, length);
    put_signed(delta);
    return *this;
}
BpsBuilder& BpsBuilder::raw(const std::vector<uint8_t>& bytes) {
    actions_.insert(actions_.end(), bytes.begin(), bytes.end());
    return *this;
}
BpsBuilder& BpsBuilder::source_size(uint64_t size) {
    source_size_ = size;
    return *this;
}
BpsBuilder& BpsBuilder::target_crc(uint32_t crc) {
    target_crc_ = crc;
    return *this;
}

std::vector<uint8_t> BpsBuilder::build(std::span<const uint8_t> target) const {
    std::vector<uint8_t> out = {'B', 'P', 'S', '1'};
    put_number(out, source_size_);
    put_number(out, target_size_);
    put_number(out, metadata_.size());
    out.insert(out.end(), metadata_.begin(), metadata_.end());
    out.insert(out.end(), actions_.begin(), actions_.end());
    auto put_word = [&](uint32_t w) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    };
    put_word(crc32_of(source_));
    put_word(target_crc_.value_or(crc32_of(target)));
    // Covers all bytes before it, the other two checksums included, so it must be written last.
    put_word(crc32_of(out));
    return out;
}

}  // namespace testbench
