/*
 * Compresses bytes into a file of blocks and builds beside it the output expected from decoding
 * them. Each block call pads to the block's start, runs encode_pass over the data, once or once
 * per interleaved lane, puts a length header before each pass's codes and then extends the
 * expected output. encode_pass is greedy: it tries zero runs, byte runs and back copies in that
 * order and gathers what is left as literals, while CodeUse counts the codes that were written.
 */
#include "testbench/compressed_file_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace testbench {
namespace {

// The limits follow from the code bytes. A back copy has ten bits for the distance and five for
// length - 2, so 1023 and 31 + 2 = 33.
constexpr std::size_t max_distance = 1023;
constexpr std::size_t max_copy = 33;
constexpr std::size_t max_literals = 31;
constexpr std::size_t max_byte_run = 33;
// One less than the five bits could hold: 32 zeros give 0xE0 | 30 = 0xFE, which keeps 0xFF free to
// introduce the long form, whose second byte reaches 255 + 2 = 257.
constexpr std::size_t max_zero_run = 32;
constexpr std::size_t max_long_zero_run = 257;
constexpr std::size_t chain_depth = 48;
constexpr uint8_t filler = 0xEE;  // between blocks; the decoder must skip it

std::size_t run_length(std::span<const uint8_t> data, std::size_t at, uint8_t value, std::size_t limit) {
    std::size_t n = 0;
    while (at + n < data.size() && n < limit && data[at + n] == value) ++n;
    return n;
}

// Finds back copies through hash chains: head_ holds the newest position for each hash of three
// bytes, previous_ the one before it. Positions are only ever added, so longest() must be called
// with rising positions.
class MatchFinder {
public:
    explicit MatchFinder(std::span<const uint8_t> data) : data_(data), head_(1 << 16, npos), previous_(window, npos) {}

    // Inserts every position before `until`.
    void insert_until(std::size_t until) {
        // Stops three bytes short of the end because hash() reads three bytes.
        for (; inserted_ < until && inserted_ + 3 <= data_.size(); ++inserted_) {
            const std::size_t key = hash(inserted_);
            previous_[inserted_ % window] = head_[key];
            head_[key] = inserted_;
        }
    }

    // The longest earlier match at `at` (length, distance); length 0 when none of 3 or more.
    std::pair<std::size_t, std::size_t> longest(std::size_t at) {
        insert_until(at);
        std::pair<std::size_t, std::size_t> best{0, 0};
        if (at + 3 > data_.size()) return best;
        std::size_t candidate = head_[hash(at)];
        for (std::size_t depth = 0; candidate != npos && depth < chain_depth; ++depth) {
            const std::size_t distance = at - candidate;
            if (distance > max_distance) break;
            // The comparison may run on past `at` into the match itself: in "ababab", position 2
            // matches position 0 for 4 bytes at distance 2. A byte-by-byte copy has produced those
            // bytes by the time it reads them.
            std::size_t length = 0;
            while (length < max_copy && at + length < data_.size() && data_[candidate + length] == data_[at + length])
                ++length;
            // Candidates come nearest first, so of equal lengths the shortest distance is kept.
            if (length > best.first) best = {length, distance};
            candidate = previous_[candidate % window];
        }
        // Different triples can share a hash, so a candidate may match in fewer than three bytes.
        if (best.first < 3) best = {0, 0};
        return best;
    }

private:
    static constexpr std::size_t npos = ~std::size_t{0};
    // Links older than the window are never followed, so a ring suffices.
    static constexpr std::size_t window = 1024;
    std::size_t hash(std::size_t at) const {
        const uint32_t v = uint32_t{data_[at]} << 16 | uint32_t{data_[at + 1]} << 8 | data_[at + 2];
        return (v * 2654435761u) >> 16;
    }

    std::span<const uint8_t> data_;
    std::vector<std::size_t> head_;
    std::vector<std::size_t> previous_;
    std::size_t inserted_ = 0;
};

}  // namespace

bool CodeUse::every_code_used() const {
    return back_copy > 0 && overlapping_back_copy > 0 && literals > 0 && empty_literals > 0 && byte_run > 0 &&
           byte_run_high > 0 && zero_run > 0 && long_zero_run > 0 && plain_blocks > 0 && strided_blocks > 0;
}

CodeUse& CodeUse::operator+=(const CodeUse& o) {
    back_copy += o.back_copy;
    overlapping_back_copy += o.overlapping_back_copy;
    literals += o.literals;
    empty_literals += o.empty_literals;
    byte_run += o.byte_run;
    byte_run_high += o.byte_run_high;
    zero_run += o.zero_run;
    long_zero_run += o.long_zero_run;
    plain_blocks += o.plain_blocks;
    strided_blocks += o.strided_blocks;
    return *this;
}

std::vector<uint8_t> encode_pass(std::span<const uint8_t> data, CodeUse& use) {
    // Every pass opens with a literal code of length 0, so even empty data yields one code.
    std::vector<uint8_t> codes{0x80};
    ++use.empty_literals;
    std::vector<uint8_t> pending;
    // Must run before any other code is written, or the waiting literals would come out after
    // bytes that follow them in the data.
    auto flush = [&] {
        if (pending.empty()) return;
        codes.push_back(static_cast<uint8_t>(0x80 | pending.size()));
        codes.insert(codes.end(), pending.begin(), pending.end());
        pending.clear();
        ++use.literals;
    };
    MatchFinder matches(data);
    bool high_form = false;
    std::size_t i = 0;
    while (i < data.size()) {
        // Five zeros become E3; 40 zeros become FF 26, as 40 - 2 = 0x26. A single zero falls
        // through to the later cases.
        if (const std::size_t zeros = run_length(data, i, 0, max_long_zero_run); zeros >= 2) {
            flush();
            if (zeros > max_zero_run) {
                codes.insert(codes.end(), {0xFF, static_cast<uint8_t>(zeros - 2)});
                ++use.long_zero_run;
            } else {
                codes.push_back(static_cast<uint8_t>(0xE0 | (zeros - 2)));
                ++use.zero_run;
            }
            i += zeros;
            continue;
        }
        if (const std::size_t run = run_length(data, i, data[i], max_byte_run); run >= 3) {
            flush();
            // The two forms take turns so that both appear in the file: a first run of five 07
            // bytes is A3 07, the next such run C3 07.
            codes.insert(codes.end(), {static_cast<uint8_t>((high_form ? 0xC0 : 0xA0) | (run - 2)), data[i]});
            ++(high_form ? use.byte_run_high : use.byte_run);
            high_form = !high_form;
            i += run;
            continue;
        }
        if (const auto [length, distance] = matches.longest(i); length != 0) {
            flush();
            // Length 5 at distance 300 (0x12C) gives 3 << 2 | 1 = 0D, then 2C. The first byte
            // stays below 0x80, which sets it apart from the other codes.
            codes.insert(codes.end(), {static_cast<uint8_t>((length - 2) << 2 | distance >> 8),
                                       static_cast<uint8_t>(distance)});
            ++use.back_copy;
            if (distance < length) ++use.overlapping_back_copy;
            i += length;
            continue;
        }
        pending.push_back(data[i++]);
        if (pending.size() == max_literals) flush();
    }
    flush();
    return codes;
}

// Aligns to 16 bytes by ROM address rather than by offset in the file; the first block gets no
// padding.
void CompressedFileEncoder::start_block() {
    while (!file_.empty() && (rom_offset_ + file_.size()) % 16 != 0) file_.push_back(filler);
}

void CompressedFileEncoder::put_header(uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) file_.push_back(static_cast<uint8_t>(word >> shift));
}

CompressedFileEncoder& CompressedFileEncoder::plain_block(std::span<const uint8_t> data) {
    start_block();
    const std::vector<uint8_t> codes = encode_pass(data, use_);
    // The length counts the header's own four bytes.
    put_header(static_cast<uint32_t>(4 + codes.size()));
    file_.insert(file_.end(), codes.begin(), codes.end());
    ++use_.plain_blocks;

    expected_.resize(std::max(expected_.size(), output_position_ + data.size()));
    std::copy(data.begin(), data.end(), expected_.begin() + static_cast<std::ptrdiff_t>(output_position_));
    output_position_ += data.size();
    return *this;
}

CompressedFileEncoder& CompressedFileEncoder::strided_block(std::span<const uint8_t> data, unsigned stride) {
    // stride - 1 must fit the header's top four bits and not be 0, which is what a plain block has
    // there.
    if (stride < 2 || stride > 16) throw std::invalid_argument("stride must be 2 to 16");
    start_block();
    for (unsigned pass = 0; pass < stride; ++pass) {
        std::vector<uint8_t> lane;
        // Ten bytes at stride 4 give lane 0 the bytes 0, 4 and 8, and lane 3 the bytes 3 and 7.
        // Lanes are encoded separately, so back copies stay within one, and they follow each other
        // without padding.
        for (std::size_t at = pass; at < data.size(); at += stride) lane.push_back(data[at]);
        const std::vector<uint8_t> codes = encode_pass(lane, use_);
        // Only the first pass's header carries the stride; the others' top
        // bits are set to show that they are not read.
        const uint32_t top = pass == 0 ? (stride - 1) << 28 : 0xA0000000u;
        put_header(top | static_cast<uint32_t>(4 + codes.size()));
        file_.insert(file_.end(), codes.begin(), codes.end());
    }
    ++use_.strided_blocks;

    expected_.resize(std::max(expected_.size(), output_position_ + data.size()));
    std::copy(data.begin(), data.end(), expected_.begin() + static_cast<std::ptrdiff_t>(output_position_));
    // Can move beyond the data: ten bytes at stride 4 advance 3 + 4 * 2 = 11, so a following block
    // leaves one zero byte between them in the expected output.
    output_position_ += (stride - 1) + stride * (data.size() / stride);
    return *this;
}

}  // namespace testbench
