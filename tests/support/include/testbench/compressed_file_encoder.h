// A test-side encoder for the game's compressed file format: plain and
// strided blocks, several per file, with every code of the format in use.
// Next to each encoded file it keeps the bytes the game's decoder yields for
// it, so a decoder under test is checked against an independent model.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace testbench {

// How often each kind of code was emitted.
struct CodeUse {
    std::size_t back_copy = 0;
    std::size_t overlapping_back_copy = 0;  // distance shorter than the length
    std::size_t literals = 0;
    std::size_t empty_literals = 0;         // 0x80
    std::size_t byte_run = 0;               // 0xA0-0xBF
    std::size_t byte_run_high = 0;          // 0xC0-0xDF, the same runs
    std::size_t zero_run = 0;               // 0xE0-0xFE
    std::size_t long_zero_run = 0;          // 0xFF
    std::size_t plain_blocks = 0;
    std::size_t strided_blocks = 0;

    bool every_code_used() const;
    CodeUse& operator+=(const CodeUse& other);
};

// The code bytes of one pass: a greedy encoder (zero runs, byte runs, back
// copies within 1023 bytes, literals), led by one 0x80.
std::vector<uint8_t> encode_pass(std::span<const uint8_t> data, CodeUse& use);

class CompressedFileEncoder {
public:
    // `rom_offset`: where the file will lie; later blocks start at multiples
    // of 16 counted in ROM offsets.
    explicit CompressedFileEncoder(uint32_t rom_offset = 0) : rom_offset_(rom_offset) {}

    CompressedFileEncoder& plain_block(std::span<const uint8_t> data);
    // `data` is written with pass p holding bytes p, p + stride, ... (stride 2 to 16).
    CompressedFileEncoder& strided_block(std::span<const uint8_t> data, unsigned stride);

    const std::vector<uint8_t>& file() const { return file_; }
    // What the game's decoder writes for the file: each block's bytes at its
    // output position, a strided block moving the next one stride - 1 bytes
    // on; bytes no code wrote are zero.
    const std::vector<uint8_t>& expected() const { return expected_; }
    const CodeUse& codes() const { return use_; }

private:
    void start_block();
    void put_header(uint32_t word);

    uint32_t rom_offset_;
    std::vector<uint8_t> file_;
    std::vector<uint8_t> expected_;
    std::size_t output_position_ = 0;
    CodeUse use_;
};

}  // namespace testbench
