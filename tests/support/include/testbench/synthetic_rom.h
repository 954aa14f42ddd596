// Synthetic 16 MiB cartridge images of the game's layout (header with the
// game code, file ROM table, files from 0x100000 on) together with the
// expanded image that the decompression hook must make of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testbench/compressed_file_encoder.h"

namespace testbench {

struct SyntheticRom {
    std::vector<uint8_t> image;     // the stored 16 MiB image
    std::vector<uint8_t> expected;  // its expansion, header checksum words as in the image
    std::vector<uint32_t> stored_offsets;    // per file id (0 unused); the last entry is the end
    std::vector<uint32_t> expanded_offsets;  // the same in the expanded table
    std::vector<bool> compressed;            // per file id
    CodeUse codes;
};

class RomImageBuilder {
public:
    static constexpr uint32_t first_file_offset = 0x100000;
    static constexpr uint32_t table_offset = 0x39BEC;

    explicit RomImageBuilder(uint64_t seed = 1);

    RomImageBuilder& plain_file(std::vector<uint8_t> bytes);
    // A compressed file whose blocks `encode` adds (the encoder knows the
    // file's ROM offset).
    RomImageBuilder& compressed_file(const std::function<void(CompressedFileEncoder&)>& encode);
    // A file marked compressed with the given stored bytes and expansion.
    RomImageBuilder& raw_compressed_file(std::vector<uint8_t> stored, std::vector<uint8_t> expanded);
    RomImageBuilder& game_code(const std::string& code);

    uint32_t next_offset() const { return next_offset_; }
    SyntheticRom build() const;

private:
    struct File {
        uint32_t offset;
        bool compressed;
        std::vector<uint8_t> stored;
        std::vector<uint8_t> expanded;
    };
    void add(bool compressed, std::vector<uint8_t> stored, std::vector<uint8_t> expanded);

    uint64_t seed_;
    std::string game_code_ = "NXKE";
    std::vector<File> files_;
    uint32_t next_offset_ = first_file_offset;
    CodeUse codes_;
};

// Deterministic content for files: a mix of literal noise, zero runs, byte
// runs, periodic patterns and repeats of earlier bytes.
std::vector<uint8_t> mixed_content(std::size_t size, uint64_t seed);
// Mostly long zero runs and byte runs; compresses to very little.
std::vector<uint8_t> sparse_content(std::size_t size, uint64_t seed);
std::vector<uint8_t> noise(std::size_t size, uint64_t seed);

// The standard image: every code and block kind, several blocks per file,
// strided blocks of strides 2 to 16, empty files, and an expansion larger
// than 16 MiB.
SyntheticRom standard_synthetic_rom();

}  // namespace testbench
