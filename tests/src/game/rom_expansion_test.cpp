/*
 * Checks the expansion of a whole 16 MiB cartridge image into one whose files are plain, and the
 * rewriting of the file table that locates them. Images come from the testbench builder, which
 * also supplies the expected result and offsets; some tests then damage the image or its table and
 * look for the reason in the error text. Most go through the decompress_rom hook, while others
 * call expand_rom directly to choose the header checksums. Failure is an empty result with error
 * filled in.
 */
#include "velquora/rom_expansion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbench/boot_cartridge.h"
#include "testbench/synthetic_rom.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32(const Bytes& bytes, std::size_t at) {
    // The casts matter: an uint8_t is promoted to int, and shifting a byte of 0x80 or more by 24
    // would reach its sign bit.
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

void put_be32(Bytes& bytes, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

class StandardImage : public testing::Test {
protected:
    // Built once for the suite because the image is large. The tests share it, so they must not
    // modify it.
    static void SetUpTestSuite() { rom_ = new testbench::SyntheticRom(testbench::standard_synthetic_rom()); }
    static void TearDownTestSuite() {
        delete rom_;
        rom_ = nullptr;
    }
    static testbench::SyntheticRom* rom_;
};
testbench::SyntheticRom* StandardImage::rom_ = nullptr;

TEST_F(StandardImage, ExpandsEveryFileAndRewritesTheTable) {
    ASSERT_EQ(rom_->image.size(), 0x1000000u);
    // Guards the test's worth: an image lacking some code would leave that part of the decoder
    // unexercised here.
    ASSERT_TRUE(rom_->codes.every_code_used());

    std::string error;
    const Bytes expanded = velquora::expand_rom(rom_->image, std::nullopt, error);
    ASSERT_FALSE(expanded.empty()) << error;
    EXPECT_EQ(expanded.size(), 0x2000000u);
    ASSERT_EQ(expanded.size(), rom_->expected.size());
    // The whole comparison comes first and the loop after it finds where a mismatch starts;
    // printing both 32 MiB vectors would be useless.
    EXPECT_TRUE(expanded == rom_->expected);
    for (std::size_t i = 0; i < expanded.size(); ++i)
        ASSERT_EQ(expanded[i], rom_->expected[i]) << "first difference at 0x" << std::hex << i;

    // Every file is plain and 16-byte aligned; the entry after the last gives its end.
    const std::size_t ids = rom_->expanded_offsets.size() - 1;
    // Ids count from 1, and the last one is no file but the end of the last file. Entry id lies at
    // the table offset plus 4 * id. The top bit marks a compressed file, so it must be clear
    // everywhere after expansion.
    for (std::size_t id = 1; id <= ids; ++id) {
        const uint32_t entry = be32(expanded, velquora::file_rom_table_offset + 4 * id);
        EXPECT_EQ(entry & 0x80000000u, 0u) << id;
        EXPECT_EQ(entry % 16, 0u) << id;
        EXPECT_EQ(entry, rom_->expanded_offsets[id]) << id;
    }
    // A zero word ends the table, directly after the end entry.
    EXPECT_EQ(be32(expanded, velquora::file_rom_table_offset + 4 * (ids + 1)), 0u);
}

TEST_F(StandardImage, AnEmptyExpansionGivesTwoEqualEntries) {
    // The standard image's eighth file is a header-only block.
    ASSERT_TRUE(rom_->compressed[8]);
    // A file's size is the next entry minus its own, so a file that expands to nothing shares its
    // start with its successor.
    EXPECT_EQ(rom_->expanded_offsets[8], rom_->expanded_offsets[9]);
    std::string error;
    const Bytes expanded = velquora::decompress_rom(rom_->image, error);
    ASSERT_FALSE(expanded.empty()) << error;
    EXPECT_EQ(be32(expanded, velquora::file_rom_table_offset + 4 * 8),
              be32(expanded, velquora::file_rom_table_offset + 4 * 9));
}

TEST_F(StandardImage, HeaderChecksumsAreWrittenWhenGiven) {
    std::string error;
    // The two words go to header offsets 0x10 and 0x14. The comparison from 0x18 on shows that
    // nothing behind them changes with them.
    const Bytes expanded = velquora::expand_rom(rom_->image, velquora::HeaderChecksums{0x12345678, 0x9ABCDEF0}, error);
    ASSERT_FALSE(expanded.empty()) << error;
    EXPECT_EQ(be32(expanded, 0x10), 0x12345678u);
    EXPECT_EQ(be32(expanded, 0x14), 0x9ABCDEF0u);
    EXPECT_TRUE(std::equal(expanded.begin() + 0x18, expanded.end(), rom_->expected.begin() + 0x18));
}

TEST_F(StandardImage, TheHookKeepsTheCartridgeChecksumsWithoutBuildSettings) {
    std::string error;
    const Bytes expanded = velquora::decompress_rom(rom_->image, error);
    ASSERT_FALSE(expanded.empty()) << error;
    EXPECT_EQ(be32(expanded, 0x10), be32(rom_->image, 0x10));
    EXPECT_EQ(be32(expanded, 0x14), be32(rom_->image, 0x14));
}

struct RejectCase {
    std::string name;
    std::size_t size;
    std::string game_code;
    std::string error_part;
};
void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class RejectedInputs : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectedInputs, GiveAnEmptyImageAndAReason) {
    Bytes input(GetParam().size, 0);
    // The four characters fill 0x3B to 0x3E, so a case's size must be at least 0x3F.
    std::copy(GetParam().game_code.begin(), GetParam().game_code.end(), input.begin() + 0x3B);
    std::string error;
    EXPECT_TRUE(velquora::decompress_rom(input, error).empty());
    EXPECT_NE(error.find(GetParam().error_part), std::string::npos) << error;
}

// One thing is wrong per case: the sizes miss 0x1000000 by one byte with the right game code, and
// the last has the right size with another code. Its message names the code that was wanted, not
// the one found.
INSTANTIATE_TEST_SUITE_P(
    Hook, RejectedInputs,
    testing::Values(RejectCase{"OneByteShort", 0xFFFFFF, "NXKE", "0xFFFFFF bytes long"},
                    RejectCase{"OneByteLong", 0x1000001, "NXKE", "0x1000001 bytes long"},
                    RejectCase{"AnotherGameCode", 0x1000000, "NXKP", "game code NXKE"}),
    [](const auto& test) { return test.param.name; });

struct SizeCase {
    std::string name;
    // Offset at which the last file ends in the expanded image, not the amount of file data.
    uint32_t total;
    std::size_t output_size;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputSizes : public testing::TestWithParam<SizeCase> {};

// A total that is already a power of two is kept: 0x4000000 stays, while 0x2F00000 grows to
// 0x4000000 and 0x900000 to 0x1000000.
TEST_P(OutputSizes, AreTheNextPowerOfTwo) {
    testbench::RomImageBuilder builder;
    // Takes off what precedes the first file so that file 1 ends exactly at the total. With the
    // file at 0x100000, a total of 0x900000 needs 0x800000 bytes.
    const std::size_t expanded = GetParam().total - testbench::RomImageBuilder::first_file_offset;
    // Zeros keep the stored form small enough for the 16 MiB input: two code bytes can stand for
    // 257 of them, so the largest case can fit in about half a megabyte.
    builder.compressed_file([&](testbench::CompressedFileEncoder& e) { e.plain_block(Bytes(expanded, 0)); });
    const testbench::SyntheticRom rom = builder.build();
    // Entry 2 is the end of file 1. If this fails, the builder laid out the image differently and
    // the sizes below prove nothing.
    ASSERT_EQ(rom.expanded_offsets[2], GetParam().total);

    std::string error;
    const Bytes output = velquora::decompress_rom(rom.image, error);
    EXPECT_EQ(output.size(), GetParam().output_size) << error;
    EXPECT_TRUE(output == rom.expected);
}

INSTANTIATE_TEST_SUITE_P(Hook, OutputSizes,
                         testing::Values(SizeCase{"Total0x2F00000", 0x2F00000, 0x4000000},
                                         SizeCase{"Total0x1800000", 0x1800000, 0x2000000},
                                         SizeCase{"TotalBelow16MiB", 0x900000, 0x1000000},
                                         SizeCase{"TotalFillsTheCapacity", 0x4000000, 0x4000000}),
                         [](const auto& test) { return test.param.name; });

TEST(Hook, TheBytesFromAFilesEndToTheNextMultipleOf16AreZero) {
    testbench::RomImageBuilder builder;
    // 0x83 is deliberately not a multiple of 16: the file takes 0x90 bytes in the expanded image,
    // which leaves 0xD bytes of padding to examine.
    const Bytes content = testbench::mixed_content(0x83, 5);
    builder.compressed_file([&](testbench::CompressedFileEncoder& e) { e.plain_block(content); });
    // A second file makes the padding lie between two files instead of at the end of the data.
    builder.plain_file(testbench::noise(0x40, 6));
    const testbench::SyntheticRom rom = builder.build();
    std::string error;
    const Bytes expanded = velquora::expand_rom(rom.image, std::nullopt, error);
    ASSERT_FALSE(expanded.empty()) << error;
    const uint32_t start = rom.expanded_offsets[1], next = rom.expanded_offsets[2];
    ASSERT_EQ(next - start, 0x90u);
    const auto at = [&](const Bytes& bytes, uint32_t from, uint32_t to) {
        return Bytes(bytes.begin() + from, bytes.begin() + to);
    };
    EXPECT_EQ(at(expanded, start, start + 0x83), content);
    EXPECT_EQ(at(expanded, start + 0x83, next), Bytes(0xD, 0));
    // The input held other bytes there, which a plain copy would have kept.
    EXPECT_NE(at(rom.image, start + 0x83, next), Bytes(0xD, 0));
    // A plain file's stored range is its data, whatever it holds.
    EXPECT_EQ(at(expanded, next, next + 0x40), at(rom.image, rom.stored_offsets[2], rom.stored_offsets[2] + 0x40));
}

TEST(Hook, AFileThatCannotBeDecodedStopsTheExpansionNamingIt) {
    testbench::RomImageBuilder builder;
    builder.plain_file(testbench::noise(100, 1));
    // A valid 8-byte block with an impossible copy: one literal gives one byte of output, then 00
    // 02 reaches back two.
    builder.raw_compressed_file({0x00, 0x00, 0x00, 0x08, 0x81, 'x', 0x00, 0x02}, {});
    const testbench::SyntheticRom rom = builder.build();
    std::string error;
    EXPECT_TRUE(velquora::decompress_rom(rom.image, error).empty());
    // File 1 holds 100 bytes, 0x64, which round up to 0x70, so file 2 is stored at 0x100070.
    EXPECT_NE(error.find("file 2 (ROM 0x100070)"), std::string::npos) << error;
    EXPECT_NE(error.find("before the start"), std::string::npos) << error;
}

TEST(Hook, AnExpansionPastTheCapacityIsRefused) {
    testbench::RomImageBuilder builder;
    builder.compressed_file([](testbench::CompressedFileEncoder& e) {
        // One byte more than the largest content that fits; the TotalFillsTheCapacity case above
        // covers the exact fit.
        e.plain_block(Bytes(velquora::expanded_rom_capacity - testbench::RomImageBuilder::first_file_offset + 1, 0));
    });
    std::string error;
    EXPECT_TRUE(velquora::decompress_rom(builder.build().image, error).empty());
    EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
}

struct TableFault {
    std::string name;
    uint32_t entry2;
    std::string error_part;
};
void PrintTo(const TableFault& c, std::ostream* os) {
    *os << c.name;
}

class BrokenTables : public testing::TestWithParam<TableFault> {};

TEST_P(BrokenTables, AreRefused) {
    testbench::RomImageBuilder builder;
    builder.plain_file(testbench::noise(100, 1)).plain_file(testbench::noise(100, 2));
    testbench::SyntheticRom rom = builder.build();
    // Entry 2 is at 4 * 2 = 8 bytes into the table. It is both the end of file 1 and the start of
    // file 2, which is why the errors name file 1.
    put_be32(rom.image, velquora::file_rom_table_offset + 8, GetParam().entry2);
    std::string error;
    EXPECT_TRUE(velquora::decompress_rom(rom.image, error).empty());
    EXPECT_NE(error.find(GetParam().error_part), std::string::npos) << error;
}

// The first value is 16 bytes past the 0x1000000-byte image, the second 16 bytes before the start
// of file 1 at 0x100000. Both are aligned and have the top bit clear, so just the range can be at
// fault.
INSTANTIATE_TEST_SUITE_P(
    Hook, BrokenTables,
    testing::Values(TableFault{"EndPastTheImage", 0x01000010, "file 1 (ROM 0x100000) ends at 0x1000010"},
                    TableFault{"EndBeforeStart", 0x000FFFF0, "ends at 0xFFFF0"}),
    [](const auto& test) { return test.param.name; });

}  // namespace

// The boot cartridge of the program's process test: the hook lays its two
// code files where the section table expects them (the second segment at
// 0x4E6F40, 0x89CF0 bytes; the opening screen's module at 0x7DD760, 0xA5E0
// bytes), keeps the files the boot loads empty or small, and ends its
// 626-entry table with a zero word.
TEST(BootCartridge, ExpandsItsCodeFilesToTheirSectionsOffsets) {
    const testbench::boot_cartridge::BootCartridge cart = testbench::boot_cartridge::build();
    ASSERT_EQ(cart.image.size(), 0x1000000u);
    std::string error;
    const Bytes expanded = velquora::expand_rom(cart.image, std::nullopt, error);
    ASSERT_FALSE(expanded.empty()) << error;
    constexpr std::size_t table = 0x39BEC;
    // Reads the rewritten table in the expanded image; the stored form is read from cart.image
    // further down.
    auto entry = [&](uint32_t id) { return be32(expanded, table + 4 * id); };
    EXPECT_EQ(entry(8), 0x4E6F40u);
    // Neighbouring entries give a file's size rounded up to 16. 0x89CF0 is already a multiple of
    // 16, so this is the exact segment size.
    EXPECT_EQ(entry(9) - entry(8), 0x89CF0u);
    EXPECT_EQ(entry(55), 0x7DD760u);
    EXPECT_EQ(entry(56) - entry(55), 0xA5E0u);
    // These files expand to nothing, so each shares its offset with the next one.
    for (uint32_t id : {2u, 4u, 5u, 7u}) EXPECT_EQ(entry(id + 1), entry(id)) << "file " << id;
    // From file 56 to 624 everything is empty, so these entries all repeat the end of file 55.
    for (uint32_t id = 56; id < 625; ++id) ASSERT_EQ(entry(id + 1), entry(id)) << "file " << id;
    // Entry 625 is the end of file 624 and must be a real offset; the zero that ends the table
    // comes one word later.
    EXPECT_NE(entry(625), 0u);
    EXPECT_EQ(entry(626), 0u);
    // Files 8 and 55 are stored compressed; the expansion leaves none marked.
    EXPECT_NE(be32(cart.image, table + 4 * 8) & 0x80000000u, 0u);
    // Checked on the input so that the loop below means something: the marks were there and the
    // expansion removed them.
    EXPECT_NE(be32(cart.image, table + 4 * 55) & 0x80000000u, 0u);
    for (uint32_t id = 1; id <= 625; ++id) ASSERT_EQ(entry(id) & 0x80000000u, 0u) << "file " << id;
    // The opening screen's descriptors lie in file 55 at their guest
    // addresses' offsets from 0x803837E0: 0x8038DC70 names image_screen_start
    // (0x803839E8) as its state handler.
    EXPECT_EQ(be32(expanded, 0x7DD760 + (0x8038DC70 - 0x803837E0) + 0x0C), 0x803839E8u);
    // The boot's root task (0x80162DD0 in file 8) starts the entry chain at 0x80107830.
    EXPECT_EQ(be32(expanded, 0x4E6F40 + (0x80162DD0 - 0x80107830) + 0x0C), 0x80107830u);
}
