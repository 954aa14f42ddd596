/*
 * Expands a compressed file block by block into a caller's buffer. The run loop reads each block
 * header and hands the codes to a single pass, or to several interleaved passes for a strided
 * block, then skips the input padding before the next block. All steps share the input position,
 * the output position and the extent, which is one past the highest byte written. A write is first
 * checked for room and afterwards moves the output position and extent together. The first error
 * is stored, the input position goes back to the failing header or code, and decoding stops.
 */
#include "velquora/compressed_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velquora {
namespace {

class Decoder {
public:
    Decoder(std::span<const uint8_t> file, uint32_t rom_offset, std::span<uint8_t> destination)
        : in_(file), rom_offset_(rom_offset), out_(destination) {}

    DecodeResult run() {
        // The game goes on while at least two input bytes are left.
        while (p_ + 2 <= in_.size()) {
            // Has to run before the block writes: its back copies may read the skipped bytes, and
            // its first write moves extent_ past them, after which they would no longer be found.
            zero_gap();
            const std::size_t header_at = p_;
            uint32_t header = 0;
            if (!read_header(header)) return failed(DecodeError::header_past_end, header_at);
            // The length includes the 4 header bytes, so a header at 0x20 with length 0x15 ends
            // its pass at 0x35.
            std::size_t end = header_at + (header & 0x0FFFFFFF);
            const uint32_t n = header >> 28;
            if (n == 0) {
                if (!decode_pass(1, end)) return result();
            } else if (!decode_strided(n + 1, end)) {
                return result();
            }
            // Counted from the pass's end, not from where its last code stopped.
            const uint32_t end_in_rom = rom_offset_ + static_cast<uint32_t>(end);
            // With rom_offset_ 0x1000 and end 0x35, the low digit is 5 and 11 bytes are skipped,
            // to 0x40. The outer mask turns 16 into 0 when the end is already aligned.
            p_ += (16 - (end_in_rom & 15)) & 15;
        }
        return result();
    }

private:
    bool read_header(uint32_t& header) {
        // On failure p_ and header are left untouched.
        if (p_ + 4 > in_.size()) return false;
        header = static_cast<uint32_t>(in_[p_]) << 24 | static_cast<uint32_t>(in_[p_ + 1]) << 16 |
                 static_cast<uint32_t>(in_[p_ + 2]) << 8 | in_[p_ + 3];
        p_ += 4;
        return true;
    }

    // `end` goes both ways: it brings in the first pass's end and leaves with the last pass's end,
    // from which run() aligns the next block. The largest stride is 15 + 1 = 16, the size of
    // `written`.
    bool decode_strided(std::size_t stride, std::size_t& end) {
        const std::size_t base = pos_;
        std::array<std::size_t, 16> written{};
        for (std::size_t pass = 0; pass < stride; ++pass) {
            // run() has already read the first pass's header, so only later passes read one here;
            // the top 4 bits of theirs are ignored.
            if (pass > 0) {
                const std::size_t header_at = p_;
                uint32_t header = 0;
                if (!read_header(header)) {
                    failed(DecodeError::header_past_end, header_at);
                    return false;
                }
                end = header_at + (header & 0x0FFFFFFF);
            }
            // Each pass restarts beside the block's first byte. With base 100 and stride 2, pass 0
            // writes 100, 102, ... and pass 1 writes 101, 103, ...
            pos_ = base + pass;
            if (!decode_pass(stride, end)) return false;
            written[pass] = (pos_ - base - pass) / stride;
        }
        // Passes that wrote fewer bytes than a later one leave holes.
        for (std::size_t pass = 0; pass < stride; ++pass)
            for (std::size_t at = base + pass + written[pass] * stride; at < extent_; at += stride) out_[at] = 0;
        return true;
    }

    bool decode_pass(std::size_t step, std::size_t end) {
        // The end is tested only between codes, so a code that starts before it is carried out
        // whole even if its operands reach past it.
        while (p_ < end) {
            const std::size_t code_at = p_;
            if (p_ >= in_.size()) return fail(DecodeError::code_past_end, code_at);
            const uint8_t c = in_[p_];
            if (c < 0x80) {
                if (p_ + 2 > in_.size()) return fail(DecodeError::code_past_end, code_at);
                // The distance has 10 bits: the pair 05 10 gives 0x110 = 272 steps back and (5 >>
                // 2) + 2 = 3 bytes.
                const std::size_t distance = static_cast<std::size_t>(c & 3) << 8 | in_[p_ + 1];
                const std::size_t count = (c >> 2) + 2;
                if (distance == 0) return fail(DecodeError::back_reference_distance_zero, code_at);
                // Scaling by the step keeps a strided pass's copies within the bytes of its own
                // lane, or the matching positions of earlier blocks.
                const std::size_t back = distance * step;
                if (back > pos_) return fail(DecodeError::back_reference_before_start, code_at);
                if (!room_for(count, step)) return fail(DecodeError::output_full, code_at);
                copy_back(back, count, step);
                p_ += 2;
            } else if (c < 0xA0) {
                // Code 0x80 has count 0: it uses one input byte and writes nothing.
                const std::size_t count = c & 0x1F;
                if (p_ + 1 + count > in_.size()) return fail(DecodeError::code_past_end, code_at);
                if (!room_for(count, step)) return fail(DecodeError::output_full, code_at);
                write_bytes(in_.data() + p_ + 1, count, step);
                p_ += 1 + count;
            } else if (c < 0xE0) {
                if (p_ + 2 > in_.size()) return fail(DecodeError::code_past_end, code_at);
                const std::size_t count = (c & 0x1F) + 2;
                if (!room_for(count, step)) return fail(DecodeError::output_full, code_at);
                fill(in_[p_ + 1], count, step);
                p_ += 2;
            } else if (c < 0xFF) {
                const std::size_t count = (c & 0x1F) + 2;
                if (!room_for(count, step)) return fail(DecodeError::output_full, code_at);
                fill(0, count, step);
                p_ += 1;
            } else {
                if (p_ + 2 > in_.size()) return fail(DecodeError::code_past_end, code_at);
                const std::size_t count = std::size_t{in_[p_ + 1]} + 2;
                if (!room_for(count, step)) return fail(DecodeError::output_full, code_at);
                fill(0, count, step);
                p_ += 2;
            }
        }
        return true;
    }

    bool room_for(std::size_t count, std::size_t step) const {
        if (count == 0) return true;
        // The last write lands at pos_ + (count - 1) * step. Dividing the remaining space avoids
        // overflow, and testing pos_ first keeps the subtraction from wrapping. With size 10, pos_
        // 4 and step 2, 5 / 2 = 2, so up to 3 bytes fit: 4, 6 and 8.
        return pos_ < out_.size() && (out_.size() - 1 - pos_) / step >= count - 1;
    }

    void wrote(std::size_t count, std::size_t step) {
        pos_ += count * step;
        // pos_ is already one step beyond the last byte written, hence the step back. The maximum
        // keeps a short later pass from shrinking the extent.
        extent_ = std::max(extent_, pos_ - step + 1);
    }

    void copy_back(std::size_t back, std::size_t count, std::size_t step) {
        uint8_t* out = out_.data();
        // memcpy needs ranges that do not overlap. When back is less than count, the forward loop
        // must read bytes it has just written: back 1 after a 7 gives 7, 7, 7.
        if (step == 1 && back >= count) {
            std::memcpy(out + pos_, out + pos_ - back, count);
        } else {
            for (std::size_t i = 0, at = pos_; i < count; ++i, at += step) out[at] = out[at - back];
        }
        wrote(count, step);
    }

    void write_bytes(const uint8_t* source, std::size_t count, std::size_t step) {
        // wrote() needs a nonzero count: with pos_ 0 and step 2, its pos_ - step + 1 would wrap to
        // a huge extent.
        if (count == 0) return;
        uint8_t* at = out_.data() + pos_;
        if (step == 1) {
            std::memcpy(at, source, count);
        } else {
            for (std::size_t i = 0; i < count; ++i) at[i * step] = source[i];
        }
        wrote(count, step);
    }

    void fill(uint8_t value, std::size_t count, std::size_t step) {
        uint8_t* at = out_.data() + pos_;
        if (step == 1) {
            std::memset(at, value, count);
        } else {
            for (std::size_t i = 0; i < count; ++i) at[i * step] = value;
        }
        wrote(count, step);
    }

    // The bytes a strided block skipped before the next block writes.
    void zero_gap() {
        // A stride of 2 with 4 bytes per pass from 0 leaves extent_ at 8 and pos_ at 9, so byte 8
        // is cleared. pos_ may also lie past the buffer, hence the minimum.
        const std::size_t until = std::min(pos_, out_.size());
        if (until > extent_) std::memset(out_.data() + extent_, 0, until - extent_);
    }

    bool fail(DecodeError error, std::size_t at) {
        failed(error, at);
        return false;
    }

    DecodeResult failed(DecodeError error, std::size_t at) {
        error_ = error;
        p_ = at;
        return result();
    }

    DecodeResult result() const { return {error_, extent_, p_}; }

    std::span<const uint8_t> in_;
    uint32_t rom_offset_;
    std::span<uint8_t> out_;
    std::size_t p_ = 0;
    std::size_t pos_ = 0;
    std::size_t extent_ = 0;
    DecodeError error_ = DecodeError::none;
};

}  // namespace

DecodeResult expand_file(std::span<const uint8_t> file, uint32_t rom_offset,
                                    std::span<uint8_t> destination) {
    return Decoder(file, rom_offset, destination).run();
}

std::string describe_decode_error(DecodeError error) {
    switch (error) {
    case DecodeError::none: return "no error";
    case DecodeError::header_past_end: return "a block header runs past the end of the file";
    case DecodeError::code_past_end: return "a code runs past the end of the file";
    case DecodeError::back_reference_distance_zero: return "a back copy has distance 0";
    case DecodeError::back_reference_before_start: return "a back copy reaches before the start of the output";
    case DecodeError::output_full: return "the expanded file does not fit in the image";
    }
    return "unknown error";
}

}  // namespace velquora
