/*
 * Builds ROM images for tests together with the expanded image that belongs to each. The file
 * calls of RomImageBuilder append to a list and move next_offset_ on; build then lays the files
 * over a noise background, writes the file table, and lays the same files out a second time in
 * expanded form. Contents come from a seeded generator, so the same calls with the same seeds give
 * the same bytes on every run.
 */
#include "testbench/synthetic_rom.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace testbench {
namespace {

constexpr std::size_t stored_size = 0x1000000;
constexpr std::size_t expanded_capacity = 0x4000000;

// A splitmix64 generator: the state moves by a fixed step and the output is a mix of it. It is
// plain 64-bit arithmetic, so a seed gives the same sequence on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must not be 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    uint8_t byte() { return static_cast<uint8_t>(next()); }

private:
    uint64_t state_;
};

// Writes the most significant byte first: 0x00001000 becomes 00 00 10 00.
void put_be32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

std::vector<uint8_t> noise(std::size_t size, uint64_t seed) {
    Random random(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = random.byte();
    return bytes;
}

// Strings together runs of five kinds until size is reached, then cuts off what went past it. The
// order of the random calls is part of the result: one call more or less changes all the bytes
// that follow for that seed.
std::vector<uint8_t> mixed_content(std::size_t size, uint64_t seed) {
    Random random(seed);
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const std::size_t length = std::min(size - bytes.size(), 1 + random.below(60));
        switch (random.below(5)) {
        case 0:
            // The bit set here and in the other two patterned cases keeps those bytes from being
            // zero, so zeros come only from the zero runs and from copies of them.
            for (std::size_t i = 0; i < length; ++i) bytes.push_back(random.byte() | 1);
            break;
        case 1:
            bytes.insert(bytes.end(), random.below(300) + 1, 0);
            break;
        case 2:
            bytes.insert(bytes.end(), length, random.byte() | 0x40);
            break;
        case 3: {
            const std::size_t period = 2 + random.below(5);
            std::vector<uint8_t> unit(period);
            for (auto& b : unit) b = random.byte() | 0x10;
            for (std::size_t i = 0; i < length; ++i) bytes.push_back(unit[i % period]);
            break;
        }
        default:
            // With four bytes or fewer there is nothing worth copying from; the pass adds nothing
            // and the loop draws again.
            if (bytes.size() > 4) {
                const std::size_t distance = 1 + random.below(std::min<std::size_t>(bytes.size(), 1100));
                // The source is counted back from the growing end, so a distance shorter than the
                // run repeats itself: distance 1 copies the last byte length times.
                for (std::size_t i = 0; i < length; ++i) bytes.push_back(bytes[bytes.size() - distance]);
            }
            break;
        }
    }
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> sparse_content(std::size_t size, uint64_t seed) {
    Random random(seed);
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        // Each pass adds 200 to 60199 zeros, then 3 to 33 copies of one nonzero byte and a single
        // further nonzero byte.
        bytes.insert(bytes.end(), 200 + random.below(60000), 0);
        bytes.insert(bytes.end(), 3 + random.below(31), random.byte() | 1);
        bytes.push_back(random.byte() | 1);
    }
    bytes.resize(size);
    return bytes;
}

RomImageBuilder::RomImageBuilder(uint64_t seed) : seed_(seed) {}

void RomImageBuilder::add(bool compressed, std::vector<uint8_t> stored, std::vector<uint8_t> expanded) {
    File file{next_offset_, compressed, std::move(stored), std::move(expanded)};
    // Rounds the next offset up to 16: from an aligned offset, a file of 0x1234 bytes moves it by
    // 0x1240. The size is read from file because stored has been moved from by now.
    next_offset_ = static_cast<uint32_t>((next_offset_ + file.stored.size() + 15) & ~std::size_t{15});
    files_.push_back(std::move(file));
}

RomImageBuilder& RomImageBuilder::plain_file(std::vector<uint8_t> bytes) {
    std::vector<uint8_t> copy = bytes;
    add(false, std::move(bytes), std::move(copy));
    return *this;
}

RomImageBuilder& RomImageBuilder::compressed_file(const std::function<void(CompressedFileEncoder&)>& encode) {
    // The encoder is told the offset the file will get, so encode must not add files to this same
    // builder, or that offset would no longer hold.
    CompressedFileEncoder encoder(next_offset_);
    encode(encoder);
    codes_ += encoder.codes();
    add(true, encoder.file(), encoder.expected());
    return *this;
}

RomImageBuilder& RomImageBuilder::raw_compressed_file(std::vector<uint8_t> stored, std::vector<uint8_t> expanded) {
    add(true, std::move(stored), std::move(expanded));
    return *this;
}

RomImageBuilder& RomImageBuilder::game_code(const std::string& code) {
    game_code_ = code;
    return *this;
}

SyntheticRom RomImageBuilder::build() const {
    SyntheticRom rom;
    rom.codes = codes_;
    // Everything the table does not cover is noise, so a stray copy shows.
    rom.image = noise(stored_size, seed_);
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::memcpy(rom.image.data(), magic, 4);
    std::memcpy(rom.image.data() + 0x20, "VELQUORAVALE        ", 20);
    std::memcpy(rom.image.data() + 0x3B, game_code_.data(), std::min<std::size_t>(game_code_.size(), 4));

    // Entry 0 counts as an id too. With three files ids is 4: the files are 1 to 3, and index 4 of
    // the offset lists holds the end of the last file.
    const std::size_t ids = files_.size() + 1;
    rom.stored_offsets.assign(ids + 1, 0);
    rom.expanded_offsets.assign(ids + 1, 0);
    rom.compressed.assign(ids, false);
    put_be32(rom.image, table_offset, 0x00001000);  // file 0: never walked
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const File& file = files_[i];
        const std::size_t id = i + 1;
        std::copy(file.stored.begin(), file.stored.end(), rom.image.begin() + file.offset);
        rom.stored_offsets[id] = file.offset;
        rom.compressed[id] = file.compressed;
        // The top bit of a table entry marks a compressed file; the other bits hold its offset.
        put_be32(rom.image, table_offset + 4 * id, file.offset | (file.compressed ? 0x80000000u : 0));
    }
    rom.stored_offsets[ids] = next_offset_;
    put_be32(rom.image, table_offset + 4 * ids, next_offset_);
    put_be32(rom.image, table_offset + 4 * (ids + 1), 0);

    rom.expected.assign(expanded_capacity, 0);
    // The expanded image starts as a copy of the stored one, which brings along the header, table
    // entry 0 and the closing zero entry; the other entries are rewritten below.
    std::copy(rom.image.begin(), rom.image.end(), rom.expected.begin());
    std::size_t out = first_file_offset;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const File& file = files_[i];
        // A plain file is its whole stored range, the filler up to the next file included.
        const uint32_t next = i + 1 < files_.size() ? files_[i + 1].offset : next_offset_;
        const std::vector<uint8_t> expanded =
            file.compressed ? file.expanded
                            : std::vector<uint8_t>(rom.image.begin() + file.offset, rom.image.begin() + next);
        std::copy(expanded.begin(), expanded.end(), rom.expected.begin() + static_cast<std::ptrdiff_t>(out));
        rom.expanded_offsets[i + 1] = static_cast<uint32_t>(out);
        // Here the entry has no compressed bit, as the file now lies expanded.
        put_be32(rom.expected, table_offset + 4 * (i + 1), static_cast<uint32_t>(out));
        const std::size_t padded = (out + expanded.size() + 15) & ~std::size_t{15};
        // The filler must be cleared, since the lower 16 MiB still hold the noise and files copied
        // from the stored image.
        std::fill(rom.expected.begin() + static_cast<std::ptrdiff_t>(out + expanded.size()),
                  rom.expected.begin() + static_cast<std::ptrdiff_t>(padded), uint8_t{0});
        out = padded;
    }
    rom.expanded_offsets[ids] = static_cast<uint32_t>(out);
    put_be32(rom.expected, table_offset + 4 * ids, static_cast<uint32_t>(out));
    // The size becomes the next power of two: an end at 0x1400000 gives 0x2000000, and an end that
    // is a power of two already stays.
    rom.expected.resize(std::bit_ceil(out));
    return rom;
}

SyntheticRom standard_synthetic_rom() {
    RomImageBuilder builder(7);
    builder.plain_file(noise(0x1234, 1));
    builder.compressed_file([](CompressedFileEncoder& e) { e.plain_block(mixed_content(300000, 2)); });
    builder.compressed_file([](CompressedFileEncoder& e) {
        e.plain_block(mixed_content(5000, 3)).plain_block({}).plain_block(mixed_content(20000, 4));
    });
    builder.compressed_file([](CompressedFileEncoder& e) {
        e.strided_block(mixed_content(1000, 5), 2).plain_block(mixed_content(100, 6));
    });
    builder.compressed_file([](CompressedFileEncoder& e) { e.strided_block(mixed_content(65541, 7), 16); });
    builder.compressed_file([](CompressedFileEncoder& e) {
        e.strided_block(mixed_content(4000, 8), 4).strided_block(mixed_content(3001, 9), 3);
        e.plain_block(mixed_content(777, 10));
    });
    // An empty file does not move the offset, so this id and the next share one stored offset.
    builder.plain_file({});
    builder.raw_compressed_file({0, 0, 0, 4, 0xEE, 0xEE, 0xEE, 0xEE}, {});
    builder.compressed_file([](CompressedFileEncoder& e) {
        // Ten blocks of 2 MiB expand to 20 MiB, more than the whole 16 MiB stored image.
        for (uint64_t part = 0; part < 10; ++part) e.plain_block(sparse_content(2 << 20, 20 + part));
    });
    for (uint64_t n = 0; n < 40; ++n) {
        if (n % 2 == 0) {
            builder.plain_file(noise(1 + (n * 7919) % 200000, 100 + n));
        } else {
            builder.compressed_file([n](CompressedFileEncoder& e) {
                e.plain_block(mixed_content(1000 + (n * 104729) % 100000, 200 + n));
                // For n = 3 the file has a plain block of 15187 bytes and then a strided block of
                // 5003 bytes with 5 as its second argument.
                if (n % 3 == 0) e.strided_block(mixed_content(5000 + n, 300 + n), static_cast<unsigned>(2 + n % 15));
            });
        }
    }
    return builder.build();
}

}  // namespace testbench
