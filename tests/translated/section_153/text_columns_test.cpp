// The module's text width and column fill: widths of one-byte characters and
// two-byte codes, the fill to column 24.5 (the half filler, the spaces), the
// cases past the column, and a name too long to copy whole, which stops at
// the copy bound and leaves the bytes after the destination alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "section153_rig.h"

namespace {

using namespace section153_rig;

constexpr uint32_t measure_text_width = 0x8037D3A0, pad_text_to_column = 0x8037D418;
constexpr uint32_t source = 0x80560000, destination = 0x80561000;

class TextColumns : public Section153Test {};

std::vector<uint8_t> text(const std::string& s) {
    std::vector<uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
}

TEST_F(TextColumns, WidthCountsOneByteCharactersAsOneAndTwoByteCodesAsHalf) {
    struct Case {
        std::vector<uint8_t> bytes;
        float width;
    };
    const Case cases[] = {{{0}, 0.0f},
                          {text("abc"), 3.0f},
                          {{0x20, 0x80, 0}, 2.0f},
                          {{0x1F, 0x41, 0}, 0.5f},           // below 0x20: a two-byte code
                          {{0x81, 0x42, 0x61, 0}, 1.5f},  // above 0x80: a two-byte code
                          {{0x61, 0x62, 0xA1, 0xB8, 0}, 2.5f}};
    for (const Case& c : cases) {
        mem.write_bytes(source, c.bytes);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(measure_text_width, {source}).f0, c.width);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

TEST_F(TextColumns, TheCopyIsFilledUpToTheColumn) {
    struct Case {
        const char* what;
        std::vector<uint8_t> source;
        bool half_filler;
        uint32_t spaces;
    };
    std::vector<uint8_t> ab_code = {'a', 'b', 0xA1, 0xB8, 0};
    const Case cases[] = {{"empty", {0}, true, 24},
                          {"24 characters", text(std::string(24, 'x')), true, 0},
                          {"25 characters", text(std::string(25, 'x')), false, 0},
                          {"two characters and a code", ab_code, false, 22},
                          {"one control code", {0x0A, 0x41, 0}, false, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mem.write_bytes(source, c.source);
        for (uint32_t i = 0; i < 0x80; ++i) mem.write_u8(destination + i, 0xEE);
        std::vector<uint8_t> expected(c.source.begin(), c.source.end() - 1);
        if (c.half_filler) expected.insert(expected.end(), {0xA1, 0xB8});
        expected.insert(expected.end(), c.spaces, ' ');
        expected.push_back(0);
        const testbench::MemorySnapshot before(rdram());
        call(pad_text_to_column, {destination, source});
        EXPECT_EQ(mem.bytes(destination, static_cast<uint32_t>(expected.size())), expected);
        EXPECT_EQ(mem.u8(destination + static_cast<uint32_t>(expected.size())), 0xEE);
        EXPECT_EQ(unexpected_changes(before, {{destination, static_cast<uint32_t>(expected.size())}}), "");
    }
}

TEST_F(TextColumns, ANameTooLongForTheCopyIsCutAtACharacterBoundary) {
    // 62 one-byte characters and a two-byte code would pass the 63-byte bound: the code stays out.
    std::vector<uint8_t> long_name(62, 'n');
    long_name.insert(long_name.end(), {0xA1, 0xB8});
    long_name.insert(long_name.end(), 40, 'm');
    long_name.push_back(0);
    mem.write_bytes(source, long_name);
    for (uint32_t i = 0; i < 0x100; ++i) mem.write_u8(destination + i, 0xEE);
    const testbench::MemorySnapshot before(rdram());
    call(pad_text_to_column, {destination, source});
    std::vector<uint8_t> expected(62, 'n');
    expected.push_back(0);
    EXPECT_EQ(mem.bytes(destination, 63), expected);
    EXPECT_EQ(unexpected_changes(before, {{destination, 63}}), "");

    std::vector<uint8_t> plain(100, 'p');
    plain.push_back(0);
    mem.write_bytes(source, plain);
    call(pad_text_to_column, {destination, source});
    EXPECT_EQ(mem.bytes(destination, 63), std::vector<uint8_t>(63, 'p'));
    EXPECT_EQ(mem.u8(destination + 63), 0u);
    EXPECT_EQ(mem.u8(destination + 64), 0xEEu);
}

}  // namespace
