// Formatted printing into the text slots over the whole glyph path: glyph
// codes through the ASCII map, placement with its clip, the drawing by ROM
// transfer of each glyph's pair, the conversions and the centring; beside it
// the number formatters. The row tables are seeded so that the pair a glyph
// fetches from font 0's file names its code: space 0, '-' 60, digit d 100 + d,
// capital letter k (A = 0) 117 + k.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/display_list_probe.h"
#include "testbench/frame_stepper.h"
#include "text_fixture.h"

namespace text_test {
namespace {

// One 16-bit glyph code per ASCII byte from 0x20 to 0x7F, so 'A' (0x41) sits at 0x80044548 + 2 *
// 0x21 = 0x8004458A. The 96 codes end exactly where the default style begins.
constexpr uint32_t ascii_map = 0x80044548;
constexpr uint32_t default_style = 0x80044608;
constexpr uint32_t default_entry = 0x80044614;
// Guest memory the tests write themselves. A format with its zero byte must stay within 0x100
// bytes, the length that call_inputs excuses from the memory comparisons.
constexpr uint32_t format_at = 0x80500000;
constexpr uint32_t string_at = 0x80500400;
constexpr uint32_t buffer_at = 0x80500800;

// Valid for space, '-', digits and 'A' to 'K' only. Other characters fall through to the letter
// formula: 'L' would give 128 here, while the seeded row sends it to pair 0.
uint32_t pair_of(char c) {
    if (c == ' ') return 0;
    if (c == '-') return 60;
    if (c >= '0' && c <= '9') return 100 + static_cast<uint32_t>(c - '0');
    return 117 + static_cast<uint32_t>(c - 'A');
}
std::vector<uint32_t> pairs_of(const std::string& text) {
    std::vector<uint32_t> pairs;
    for (char c : text) pairs.push_back(pair_of(c));
    return pairs;
}
// The eight bytes of a glyph entry in memory order. The attribute block has the same layout, so
// the tests use this for both; byte 1 is taken as 0.
std::vector<uint8_t> entry_bytes(uint8_t font, uint8_t alpha, uint8_t colour, uint8_t advance, uint8_t delay,
                                 uint8_t blink = 0, uint8_t pulse = 0) {
    return {font, 0, alpha, colour, advance, delay, blink, pulse};
}

class PrintText : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        for (uint32_t b = 0x20; b < 0x80; ++b) {
            // A running code for each byte, which the lines below override, so they must come
            // after it. Without its override '-' would get 0xA1AE, index 13 of the row, and not
            // the index 60 that pair_of expects.
            uint16_t code = static_cast<uint16_t>(0xA1A1 + (b - 0x20));
            if (b == ' ') code = 0xA1A1;
            if (b == '-') code = 0xA1DD;
            if (b >= '0' && b <= '9') code = static_cast<uint16_t>(0xA3B0 + (b - '0'));
            if (b >= 'A' && b <= 'Z') code = static_cast<uint16_t>(0xA3C1 + (b - 'A'));
            if (b >= 'a' && b <= 'z') code = static_cast<uint16_t>(0xA3E1 + (b - 'a'));
            mem.write_u16(ascii_map + 2 * (b - 0x20), code);
        }
        // A pair is two consecutive glyph numbers, so storing 2 * p makes index p fetch pair p,
        // always by its even glyph. The '-' is index 60, glyph 120, pair 60.
        for (uint32_t p = 0; p < 92; ++p) mem.write_u8(row_tables[0] + p, static_cast<uint8_t>(2 * p));
        // Index 27 is the last whose glyph number fits a byte: 200 + 2 * 27 = 254, the letter 'K'.
        // 'A' is index 17, glyph 234, pair 117. Later letters and the lower case get glyph 0.
        for (uint32_t p = 0; p < 75; ++p) mem.write_u8(row_tables[2] + p, static_cast<uint8_t>(p < 28 ? 200 + 2 * p : 0));
        // Placing a glyph tests the advance byte already in its entry before overwriting it. Slots
        // must therefore start at zero, or leftovers could clip glyphs at random.
        for (uint32_t slot = 0; slot < 28; ++slot) mem.write_bytes(slot_at(slot), std::vector<uint8_t>(slot_size, 0));
        // Noise in the templates lets a test tell a copied template from bytes that were merely
        // cleared.
        mem.write_bytes(default_style, testbench::noise(10, 5));
        mem.write_bytes(default_entry, testbench::noise(8, 6));
    }

    // print_text(slot, x, y, format, arguments...) with the format in guest memory.
    uint32_t print(uint32_t slot, uint32_t x, uint32_t y, const std::string& format, std::vector<uint32_t> arguments = {}) {
        mem.write_bytes(format_at, std::vector<uint8_t>(format.begin(), format.end()));
        mem.write_u8(format_at + static_cast<uint32_t>(format.size()), 0);
        // The first four arguments travel in registers. The conversions' words follow on the stack
        // from sp + 0x10, the range call_inputs covers, which has room for 16 of them.
        std::vector<GuestArg> args = {slot, x, y, format_at};
        for (uint32_t a : arguments) args.emplace_back(a);
        return call_u32(s6::print_text_address, args);
    }
    // What print() itself writes: the format and the caller's argument words.
    const std::vector<testbench::GuestRange> call_inputs = {{format_at, 0x100}, {initial_sp + 0x10, 0x40}};

    // Read as signed, since centring on a point near the left edge gives a negative x.
    int16_t slot_x(uint32_t slot) const { return mem.s16(slot_at(slot) + 2); }
    // The memory a print may change. Slots share a texture two by two, hence slot >> 1: slots 0
    // and 1 draw into texture 0, slots 4 and 5 into texture 2.
    std::vector<testbench::GuestRange> print_outputs(uint32_t slot) const {
        auto ranges = transfer_outputs();
        ranges.push_back({slot_at(slot), slot_size});
        ranges.push_back({attributes, 8});
        ranges.push_back({textures + texture_size * (slot >> 1), texture_size});
        ranges.insert(ranges.end(), call_inputs.begin(), call_inputs.end());
        return ranges;
    }
};

// ---- the slot and its line -----------------------------------------------------------

TEST_F(PrintText, ALineFillsItsEntriesDrawsItsGlyphsAndSetsTheHeader) {
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(print(1, 30, 40, "AB1"), 0u);
    EXPECT_EQ(before.describe_unexpected(print_outputs(1), static_cast<uint32_t>(ctx.r29)), "");
    const uint32_t s = slot_at(1);
    // Byte 0 marks the slot as changed for the task that copies slots to their objects; byte 1
    // stays 0 when no glyph was placed.
    EXPECT_EQ(mem.u8(s + 0), 1);
    EXPECT_EQ(mem.u8(s + 1), 1);
    EXPECT_EQ(mem.s16(s + 2), 30);
    EXPECT_EQ(mem.s16(s + 4), 40);
    EXPECT_EQ(mem.u16(s + 6), 0);
    EXPECT_EQ(mem.u8(s + 8), 0);
    for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(mem.bytes(entry_at(1, e), 8), entry_bytes(0, 255, 0, 10, 0)) << e;
    // A 0xFF in the font byte of the entry after the last glyph ends the list.
    EXPECT_EQ(mem.u8(entry_at(1, 3)), 0xFF);
    EXPECT_EQ(fetched_pairs(0), pairs_of("AB1"));
    // Glyph 2 (the '1': glyph 202, the even one of pair 101) went into
    // slot 1's plane from byte 10 of texture 0.
    const auto pair = glyph_pair(0, 101);
    // Two glyphs of advance 10 put the pen at 20, and at two texels a byte that is byte 10. An odd
    // slot owns the low two bits of each texel (0x33), while an even glyph lies in the upper two
    // (0xCC), so the pixels move down by 2.
    EXPECT_EQ(mem.u8(textures + 10) & 0x33, (pair[0] & 0xCC) >> 2);
}

TEST_F(PrintText, OnlyTheLowByteOfTheSlotCounts) {
    print(0x101, 0, 0, "A");
    EXPECT_EQ(mem.u8(slot_at(1) + 1), 1);
    EXPECT_EQ(mem.u8(entry_at(1, 0) + 4), 10);
}

class SlotOutOfRange : public PrintText, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SlotOutOfRange, ChangesNothingAndGivesZero) {
    // Values that differ from the reset ones, so that a reset of the attributes done before the
    // slot check would show up in the comparison.
    mem.write_bytes(attributes, {3, 1, 2, 3, 4, 5, 6, 7});
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(print(GetParam(), 10, 10, "%wAB", {5}), 0u);
    EXPECT_EQ(before.describe_unexpected(call_inputs, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_TRUE(cartridge.transfers.empty());
}
// 28 is the first number past the table, and 0x11C has 28 in its low byte, so it is refused as
// well.
INSTANTIATE_TEST_SUITE_P(Slots, SlotOutOfRange, ::testing::Values(28u, 255u, 0x11Cu));

TEST_F(PrintText, AnEmptyFormatLeavesTheDefaultStyleAndFirstEntry) {
    // The noise shows where the template copy ends; everything from byte 26 on must survive.
    mem.write_bytes(slot_at(5), testbench::noise(slot_size, 7));
    const auto old_slot = mem.bytes(slot_at(5), slot_size);
    mem.write_bytes(attributes, {3, 1, 2, 3, 4, 5, 6, 7});
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(print(5, 100, 50, ""), 0u);
    auto ranges = call_inputs;
    // Eight header bytes, ten of style and eight of the first entry make the 26 that may change.
    ranges.insert(ranges.end(), {{slot_at(5), 26}, {attributes, 8}});
    EXPECT_EQ(before.describe_unexpected(ranges, static_cast<uint32_t>(ctx.r29)), "");
    const uint32_t s = slot_at(5);
    // Only the changed mark is set. The position 100, 50 is not stored when the format places
    // nothing.
    EXPECT_EQ(mem.bytes(s, 8), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mem.bytes(s + 8, 10), testbench::noise(10, 5));
    EXPECT_EQ(mem.bytes(s + 18, 8), testbench::noise(8, 6));
    EXPECT_EQ(mem.bytes(s + 26, slot_size - 26), std::vector<uint8_t>(old_slot.begin() + 26, old_slot.end()));
    // The attributes are reset even without a glyph. Their advance stays 0 because it is worked
    // out only when a glyph is placed.
    EXPECT_EQ(mem.bytes(attributes, 8), entry_bytes(0, 255, 0, 0, 0));
    EXPECT_TRUE(cartridge.transfers.empty());
}

// ---- centring ------------------------------------------------------------------------

struct CentreCase {
    const char* name;
    uint32_t x;
    std::string format;
    std::vector<uint32_t> arguments;
    // Expected by three rules: 2000 centres on the 320-wide screen, (320 - width) / 2; the other
    // values tested from 841 up centre on the point x - 1000; 840 and below are kept, read as a
    // signed halfword.
    int16_t expected_x;
};
std::ostream& operator<<(std::ostream& os, const CentreCase& c) { return os << c.name; }

class Centring : public PrintText, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(Centring, StoresTheLinesX) {
    const CentreCase& c = GetParam();
    print(2, c.x, 7, c.format, c.arguments);
    EXPECT_EQ(slot_x(2), c.expected_x);
    EXPECT_EQ(mem.s16(slot_at(2) + 4), 7);
}

// Ten glyphs of advance 10 are 100 wide: centred on screen that gives (320 - 100) / 2 = 110, and
// on point 1160 - 1000 = 160 it gives 160 - 50 = 110.
const std::string ten(10, 'A');
// Widths by font: 'A' advances 10 in font 0, 7 in font 1 and 16 in font 3. 841 means point -159,
// so x is -159 - 50 = -209. A pen that passes 256 loses its last advance: 250 + 7 = 257 is
// measured as 250 and gives 35, while 240 + 16 = 256 counts in full and gives 32.
INSTANTIATE_TEST_SUITE_P(
    Lines, Centring,
    ::testing::Values(CentreCase{"screen_100_wide", 2000, ten, {}, 110},
                      CentreCase{"screen_7_wide_truncates", 2000, "%mA", {1}, 156},
                      CentreCase{"screen_low_half_of_x", 0x107D0, ten, {}, 110},
                      CentreCase{"on_point_1160", 1160, ten, {}, 110},
                      CentreCase{"on_point_841", 841, ten, {}, -209},
                      CentreCase{"x_840_kept", 840, ten, {}, 840},
                      CentreCase{"negative_x_kept", 0xFFFB, ten, {}, -5},
                      // 26 glyphs: the pen passes 256 at 260 and the line is measured as 250.
                      CentreCase{"screen_257_rule", 2000, std::string(26, 'A'), {}, 35},
                      CentreCase{"point_257_rule", 1160, std::string(26, 'A'), {}, 35},
                      CentreCase{"screen_257_rule_last_advance", 2000, std::string(25, 'A') + "%mA", {1}, 35},
                      CentreCase{"screen_exactly_256", 2000, std::string(24, 'A') + "%mA", {3}, 32}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- delays and clipping -----------------------------------------------------------

TEST_F(PrintText, TheResultSumsTheDelaysOfThePlacedGlyphs) {
    // %w sets the delay of the glyphs after it, so five glyphs at 3 give 15. The call returns this
    // sum.
    EXPECT_EQ(print(0, 0, 0, "%wAAAAA", {3}), 15u);
    EXPECT_EQ(cartridge.transfers.size(), 5u);
}

TEST_F(PrintText, AnEntrysStaleAdvanceClipsItsGlyphWhichAddsNothing) {
    mem.write_u8(entry_at(0, 2) + 4, 247);  // pen 20 + 247 passes 256
    // The entry still holds an advance from earlier use, and the clip tests that one: 20 + 247 =
    // 267 is past 256. Four of five glyphs remain, so the delay is 4 * 3 = 12.
    EXPECT_EQ(print(0, 2000, 0, "%wAAAAA", {3}), 12u);
    // The clip marker has 0xFF in the font byte like the end mark, but also 0xFF in byte 2. The
    // line goes on behind it, as entry 3 shows.
    EXPECT_EQ(mem.bytes(entry_at(0, 2), 8), (std::vector<uint8_t>{0xFF, 0, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mem.bytes(entry_at(0, 3), 8), entry_bytes(0, 255, 0, 10, 3));
    EXPECT_EQ(cartridge.transfers.size(), 4u);
    // (320 - 50) / 2 = 135; leaving out the clipped glyph's advance would have given 140.
    EXPECT_EQ(slot_x(0), 135);  // the clipped glyph still moved the pen: 50 wide
}

TEST_F(PrintText, AStaleAdvanceThatReachesExactly256DoesNotClip) {
    // The limit is inclusive: the clip needs a sum above 256.
    mem.write_u8(entry_at(0, 1) + 4, 246);  // pen 10 + 246 = 256
    EXPECT_EQ(print(0, 0, 0, "%wAA", {1}), 2u);
    EXPECT_EQ(cartridge.transfers.size(), 2u);
}

TEST_F(PrintText, ALineOfMoreThan32GlyphsStaysInsideItsSlot) {
    // An advance of 4 keeps 40 glyphs at 160, well under the 256 limit, so that only the number of
    // entries can stop the line.
    set_font(5, {4, 26, 2, 0x20});  // font 5: 'A' is glyph 1, pair 0
    // Slot 4 follows slot 3 directly, so its noise would reveal an entry written past the end of
    // slot 3.
    mem.write_bytes(slot_at(4), testbench::noise(slot_size, 8));
    testbench::MemorySnapshot before(rdram());
    // Only the 32 placed glyphs add their delay of 1, though 40 are in the format.
    EXPECT_EQ(print(3, 2000, 0, "%m%w" + std::string(40, 'A'), {5, 1}), 32u);
    EXPECT_EQ(before.describe_unexpected(print_outputs(3), static_cast<uint32_t>(ctx.r29)), "");
    for (uint32_t e = 0; e < 32; ++e) EXPECT_EQ(mem.bytes(entry_at(3, e), 8), entry_bytes(5, 255, 0, 4, 1)) << e;
    // The slot has room for this mark: 18 bytes before the entries, then 33 entries of 8, make
    // 282.
    EXPECT_EQ(mem.u8(entry_at(3, 32)), 0xFF);
    EXPECT_EQ(cartridge.transfers.size(), 32u);
    // (320 - 160) / 2 = 80. Measuring only the 32 placed glyphs, 128 wide, would have given 96.
    EXPECT_EQ(slot_x(3), 80);  // all 40 advances measured: 160 wide
}

TEST_F(PrintText, AStringStopsOnceThePenPasses256) {
    // The pen stands at 250 when %d begins. The '1' is placed and moves it to 260, which ends the
    // converted text before '2' and '3'.
    print(0, 0, 0, std::string(25, 'A') + "%d", {123});
    const auto pairs = fetched_pairs(0);
    ASSERT_EQ(pairs.size(), 26u);
    EXPECT_EQ(pairs.back(), pair_of('1'));
}

// ---- conversions -------------------------------------------------------------------

struct ConversionCase {
    const char* name;
    std::string format;
    std::vector<uint32_t> arguments;
    std::string glyphs;
};
std::ostream& operator<<(std::ostream& os, const ConversionCase& c) { return os << c.name; }

class Conversions : public PrintText, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversions, PlaceTheGlyphsOfTheirText) {
    const ConversionCase& c = GetParam();
    // Both strings are written for every case; a row picks one by passing its address as the
    // argument of %s.
    mem.write_string(string_at, "A1");
    mem.write_bytes(string_at + 0x10, {0xA3, 0xB5, 0});  // a two-byte code: digit 5
    print(0, 0, 0, c.format, c.arguments);
    EXPECT_EQ(fetched_pairs(0), pairs_of(c.glyphs));
    // The slot was zeroed in the set-up, so a 0xFF here was written by this print, right after the
    // last expected glyph.
    EXPECT_EQ(mem.u8(entry_at(0, static_cast<uint32_t>(c.glyphs.size()))), 0xFF);
}

// %d and %x pad with spaces and %o is decimal padded with zeros. A width is one digit after '%0';
// the character there is consumed even when it is no digit, so "%0xd" prints as plain %d. "%%" and
// unknown letters print nothing and take no argument, so in "%z%d" the 7 goes to %d.
INSTANTIATE_TEST_SUITE_P(
    Formats, Conversions,
    ::testing::Values(
        ConversionCase{"decimal", "%d", {12}, "12"}, ConversionCase{"negative_decimal", "%d", {uint32_t(-7)}, "-7"},
        ConversionCase{"decimal_width", "%03d", {5}, "  5"}, ConversionCase{"hex_width", "%03x", {255}, " FF"},
        ConversionCase{"zero_padded", "%05o", {42}, "00042"}, ConversionCase{"space_padded", "%05d", {42}, "   42"},
        ConversionCase{"zero_padded_no_width", "%o", {7}, "7"},
        ConversionCase{"percent_percent", "1%%2", {}, "12"},
        ConversionCase{"zero_then_x_is_consumed", "%0xd", {10}, "10"},
        ConversionCase{"zero_then_zero", "%00d", {10}, "10"},
        ConversionCase{"unknown_takes_no_argument", "%z%d", {7}, "7"},
        ConversionCase{"string", "%sB", {string_at}, "A1B"},
        ConversionCase{"string_two_byte_code", "%s", {string_at + 0x10}, "5"},
        ConversionCase{"format_two_byte_code", "\xA3\xB2", {}, "2"},
        ConversionCase{"arguments_in_order", "%d%d%d%d%d", {1, 2, 3, 4, 5}, "12345"},
        ConversionCase{"percent_at_the_end", "A%", {}, "A"},
        ConversionCase{"width_prefix_at_the_end", "A%0", {}, "A"},
        ConversionCase{"lead_byte_at_the_end", std::string("A\xA3"), {}, "A "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PrintText, ALeadByteBeforeTheEndDoesNotWalkPastTheFormat) {
    // "A", then 0xA3 and the terminator, then bytes the walk must not reach.
    mem.write_bytes(format_at, {'A', 0xA3, 0, 'B', 'C', 0});
    // The lead byte takes the terminator as its second half, giving code 0xA300. A walk that then
    // stepped on would place 'B' and 'C' too and fetch four pairs instead of two.
    call(s6::print_text_address, {uint32_t{0}, uint32_t{0}, uint32_t{0}, format_at});
    EXPECT_EQ(fetched_pairs(0).size(), 2u);  // 0xA300 is no glyph of the rows: index 0
}

TEST_F(PrintText, AttributeConversionsGoIntoTheEntriesOfTheGlyphsAfterThem) {
    // Arguments wider than their field are cut to it: alpha 0x180 becomes 0x80. The first 'A'
    // comes before %w and has delay 0, so the sum is the second one's 6.
    const uint32_t delay =
        print(6, 10, 20, "A%m%a%p%w%f%h%c%qA", {4, 0x180, 5, 6, 7, 8, 0x12345, 0x1FF});
    EXPECT_EQ(delay, 6u);
    EXPECT_EQ(mem.bytes(entry_at(6, 0), 8), entry_bytes(0, 255, 0, 10, 0));
    EXPECT_EQ(mem.bytes(entry_at(6, 1), 8), entry_bytes(4, 0x80, 5, 9, 6, 7, 8));
    // %c and %q set header fields that belong to the whole line, not to one entry. 0x12345 is cut
    // to a halfword and 0x1FF to a byte.
    EXPECT_EQ(mem.u16(slot_at(6) + 6), 0x2345);
    EXPECT_EQ(mem.u8(slot_at(6) + 8), 0xFF);
    EXPECT_EQ(mem.bytes(attributes, 8), entry_bytes(4, 0x80, 5, 9, 6, 7, 8));

    // The next print starts from the reset values.
    print(6, 10, 20, "A");
    // The attributes were left at the values of the last print, so this holds only because each
    // print resets them before its first glyph.
    EXPECT_EQ(mem.bytes(entry_at(6, 0), 8), entry_bytes(0, 255, 0, 10, 0));
    EXPECT_EQ(mem.u16(slot_at(6) + 6), 0);
    EXPECT_EQ(mem.u8(slot_at(6) + 8), 0);
}

// ---- placing one glyph ------------------------------------------------------------------

TEST_F(PrintText, PlacingAGlyphCopiesTheAttributesAndMarksTheNextEntry) {
    // The advance byte is 0 here because placing works it out from the font; the other seven must
    // arrive in the entry unchanged, byte 1 included.
    mem.write_bytes(attributes, {0, 9, 200, 3, 0, 4, 5, 6});
    testbench::MemorySnapshot before(rdram());
    // The pen 0x10064 counts as 100, its low half. The result 1 reports a placed glyph.
    EXPECT_EQ(call_u32(s6::place_glyph_address, {uint32_t{2}, uint32_t{0x10064}, entry_at(2, 5), uint32_t{0xA3C2}}), 1u);
    auto ranges = transfer_outputs();
    // Nine bytes: the entry's eight and the end mark in the first byte of the next one.
    ranges.push_back({entry_at(2, 5), 9});
    ranges.push_back({attributes + 4, 1});
    ranges.push_back({textures + texture_size, texture_size});
    EXPECT_EQ(before.describe_unexpected(ranges, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(mem.bytes(entry_at(2, 5), 9), (std::vector<uint8_t>{0, 9, 200, 3, 10, 4, 5, 6, 0xFF}));
    EXPECT_EQ(fetched_pairs(0), pairs_of("B"));
    const auto pair = glyph_pair(0, pair_of('B'));  // glyph 236, even: bits 3-2 into slot 2's plane at byte 50
    // An even slot and an even glyph both use the upper two bits of a texel, so no shift is
    // needed. Pen 100 is byte 50, and slot 2 draws into texture 1.
    EXPECT_EQ(mem.u8(textures + texture_size + 50) & 0xCC, pair[0] & 0xCC);
}

TEST_F(PrintText, APlacedGlyphPastTheLineBecomesTheClipMarker) {
    // The stale advance 157 makes 100 + 157 = 257, one past the limit. The ninth byte is there to
    // show that a clipped glyph writes no end mark.
    mem.write_bytes(entry_at(2, 5), {1, 2, 3, 4, 157, 6, 7, 8, 9});
    testbench::MemorySnapshot before(rdram());
    // The result 0 is how a caller learns that the glyph was clipped and has no delay to add.
    EXPECT_EQ(call_u32(s6::place_glyph_address, {uint32_t{2}, uint32_t{100}, entry_at(2, 5), uint32_t{0xA3C2}}), 0u);
    EXPECT_EQ(before.describe_unexpected({{entry_at(2, 5), 8}, {attributes + 4, 1}}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(mem.bytes(entry_at(2, 5), 9), (std::vector<uint8_t>{0xFF, 0, 0xFF, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(mem.u8(attributes + 4), 10);  // the advance is still computed
    EXPECT_TRUE(cartridge.transfers.empty());
}

// ---- number formatters ---------------------------------------------------------------

struct NumberCase {
    const char* name;
    uint32_t address;
    int32_t value;
    // The least number of digit places, padded with spaces. The sign is not counted and stands
    // before the padding: -5 at width 3 is "-  5", four characters.
    uint32_t width;
    std::string text;
};
std::ostream& operator<<(std::ostream& os, const NumberCase& c) { return os << c.name; }

class NumberFormatters : public PrintText, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberFormatters, WriteTheTextAndAZeroByte) {
    const NumberCase& c = GetParam();
    // The filler is neither a digit nor zero, so a missing terminator shows. Sixteen bytes hold
    // the longest case, "-2147483648" with its zero byte.
    mem.write_bytes(buffer_at, std::vector<uint8_t>(16, 0xEE));
    testbench::MemorySnapshot before(rdram());
    call(c.address, {c.value, c.width, buffer_at});
    EXPECT_EQ(before.describe_unexpected({{buffer_at, static_cast<uint32_t>(c.text.size()) + 1}},
                                         static_cast<uint32_t>(ctx.r29)),
              "");
    std::vector<uint8_t> expected(c.text.begin(), c.text.end());
    expected.push_back(0);
    EXPECT_EQ(mem.bytes(buffer_at, static_cast<uint32_t>(expected.size())), expected);
}

constexpr uint32_t dec = 0x8001D69C;
constexpr uint32_t hex = 0x8001DBC8;
// Hex numbers are signed too: -1 gives "-1" and not eight F's. The most negative value has no
// positive counterpart in 32 bits, yet its digits must come out right. Only the low byte of the
// width counts, so 0x103 pads to 3.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberFormatters,
    ::testing::Values(NumberCase{"dec_negative_width_3", dec, -5, 3, "-  5"},
                      NumberCase{"dec_inner_zeros", dec, 1005, 0, "1005"},
                      NumberCase{"dec_width_2", dec, 7, 2, " 7"}, NumberCase{"dec_zero", dec, 0, 0, "0"},
                      NumberCase{"dec_zero_width_3", dec, 0, 3, "  0"},
                      NumberCase{"dec_width_9", dec, 100, 9, "      100"},
                      NumberCase{"dec_width_low_byte", dec, 5, 0x103, "  5"},
                      NumberCase{"dec_ten_digits", dec, 1000000000, 0, "1000000000"},
                      NumberCase{"dec_largest", dec, 2147483647, 0, "2147483647"},
                      NumberCase{"dec_most_negative", dec, INT32_MIN, 0, "-2147483648"},
                      NumberCase{"hex_width_4", hex, 255, 4, "  FF"}, NumberCase{"hex_zero", hex, 0, 0, "0"},
                      NumberCase{"hex_inner_zeros", hex, 0x100, 0, "100"},
                      NumberCase{"hex_width_8", hex, 0xABC, 8, "     ABC"},
                      NumberCase{"hex_letter", hex, 10, 0, "A"}, NumberCase{"hex_negative", hex, -1, 0, "-1"},
                      NumberCase{"hex_largest", hex, 0x7FFFFFFF, 0, "7FFFFFFF"},
                      NumberCase{"hex_most_negative", hex, INT32_MIN, 0, "-80000000"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PrintText, DigitCharsAreDigitsThenCapitals) {
    const std::string digits = "0123456789ABCDEF";
    for (uint32_t d = 0; d < 16; ++d)
        EXPECT_EQ(call_u32(s6::digit_char_address, {d}), static_cast<uint32_t>(digits[d])) << d;
    // Only the low byte of the argument counts: 0x10A is read as 10.
    EXPECT_EQ(call_u32(s6::digit_char_address, {uint32_t{0x10A}}), uint32_t{'A'});
}

// ---- on screen ---------------------------------------------------------------------

// The text-slot task made from its descriptor, its text-area object a screen
// view leading the pass, and a printed slot drawn by the real frame driver.
class TextOnScreen : public PrintText {
protected:
    void SetUp() override {
        PrintText::SetUp();
        frames.boot();
        mem.write_words(0x80043570, {0xCCCCCCCC, 0x33333333});  // the plane masks
        mem.write_bytes(0x800444E0, std::vector<uint8_t>(10, 0));  // style block template
        // The 0xFF in the first entry ends the list at once, so a freshly bound slot has no glyph
        // to draw.
        mem.write_bytes(0x800444EC, {0xFF, 0, 0, 0, 0, 0, 0, 0});  // glyph list template: empty
        mem.write_words(0x80330000, {0x0900, 0x20, 0x80000009, 0});
        // All eight box pointers share one object descriptor, since this test needs no separate
        // ids.
        for (uint32_t b = 0; b < 8; ++b) mem.write_u32(0x800444F4 + 4 * b, 0x80330000);
        mem.write_u32(0x80330100, 7);  // a screen view of render mode 7
        mem.write_words(0x8004444C, {0x0B00, 0xFFFFFFFF, 0x80000005, 0x80330100});
        // The fourth word is the state the task runs first; it binds the slots during the first
        // frame.
        mem.write_words(0x80330200, {0x0C00, 4, 0, 0x8001AA50, 0});
        ASSERT_NE(call_u32(s6::create_root_task_address, {0x80330200u}), 0u);
    }
    testbench::FrameStepper frames{mem, ctx};
};

TEST_F(TextOnScreen, APrintedSlotIsDrawnFromItsPlaneInTheFrameTexture) {
    // The first frame lets the task bind its slots. It must come before the print, because binding
    // clears the slot headers and would wipe the line.
    frames.step();
    EXPECT_TRUE(testbench::commands_with_opcode(frames.frame_list(), 0xE4).empty()) << "every slot starts hidden";
    print(5, 30, 40, "AB");
    frames.step();
    const auto list = frames.frame_list();
    const auto rects = testbench::commands_with_opcode(list, 0xE4);
    ASSERT_EQ(rects.size(), 2u);
    // Texture rectangle corners are in quarter pixels, lower right in the first word and upper
    // left in the second. The left edge is 30 * 4 = 120 and the top 40 * 4 = 160; the right edge
    // 160 is 10 pixels on, one advance, where the second glyph begins.
    EXPECT_EQ(rects[0], (testbench::DisplayCommand{0xE4000000 | 160u << 12 | 216u, 120u << 12 | 160u}));
    EXPECT_EQ(rects[1], (testbench::DisplayCommand{0xE4000000 | 200u << 12 | 216u, 160u << 12 | 160u}));
    const auto images = testbench::commands_with_opcode(list, 0xFD);
    uint32_t texture = 0;
    // The mask keeps the image format and the upper size bit, which picks out the colour-indexed
    // image from the others. The last match wins.
    for (const auto& c : images)
        if ((c.w0 & 0x00F00000) == 0x00500000) texture = c.w1;
    ASSERT_NE(texture, 0u);
    // Slot 5 owns bits 1-0 of every texel of its pair's texture 2.
    const uint32_t source = textures + texture_size * 2;
    uint32_t inked = 0;
    for (uint32_t n = 0; n < 13 * 128; n += 4) {
        // The display list may hold a physical address, so the top bit is set to read it through
        // the cached segment. Only slot 5's bits are compared, as the others belong to slot 4. The
        // loop covers 13 rows of 128 bytes.
        ASSERT_EQ(mem.u32((0x80000000 | texture) + n) & 0x33333333, mem.u32(source + n) & 0x33333333) << "byte " << n;
        inked |= mem.u32(source + n) & 0x33333333;
    }
    // Without this, two blank textures would pass the comparison above.
    EXPECT_NE(inked, 0u) << "the glyphs' pixels were drawn";
}

}  // namespace
}  // namespace text_test
