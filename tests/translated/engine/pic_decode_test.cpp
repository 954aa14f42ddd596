// The PIC picture decoder on guest memory: streams written by the test-side
// bit writer, decoded through pic_read_header and pic_decode, and compared
// with texels worked out by hand from the format.
#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/pic_stream_writer.h"

namespace engine_test {
namespace {

using testbench::PicStreamWriter;

// Feeds hand-written bit streams to the picture decoder in guest memory and compares texels,
// palette, record fields and the colour cache with worked results. The usual path is decode(): the
// stream is placed at `data`, pic_read_header fills the record at `info`, and pic_decode follows
// that record to write at `destination`, so the header call has to come first. Other tests call
// the key parser, run-length reader, bit reader and scratch allocator alone. The heap is set up
// anew for each test and can be shrunk to force the paths that lack a heap block.
constexpr uint32_t pic_read_header = 0x80015420;
constexpr uint32_t pic_decode = 0x80015488;
constexpr uint32_t pic_parse_hex4 = 0x80016A24;
constexpr uint32_t pic_read_run_length = 0x800162EC;
constexpr uint32_t pic_write_texel8 = 0x80016828;
constexpr uint32_t alloc_scratch = 0x80016BA0;
constexpr uint32_t bitreader_init = 0x80016CB4;
constexpr uint32_t read_bits = 0x80016D50;
constexpr uint32_t read_bit = 0x80016CE4;

constexpr uint32_t digit_table = 0x8004C964;
// The cache is 0x300 bytes, 128 entries of 6, and the head index follows straight after it.
constexpr uint32_t cache = 0x8008DCA8;
constexpr uint32_t cache_head = 0x8008DFA8;
constexpr uint32_t frame_buffer_index = 0x80089350;
constexpr uint32_t draw_control = 0x80089354;
constexpr uint32_t expansion_flag = 0x80037758;

constexpr uint32_t heap_base = 0x80200000;
constexpr uint32_t data = 0x80300000;
constexpr uint32_t destination = 0x80310000;
constexpr uint32_t info = 0x80320000;

// A permuted digit table: a character's value is its position.
const std::string digits = "QWERTYUIOPASDFGH";

// Inverse of the key parser, highest digit first: 0x12B4 picks positions 1, 2, 11 and 4, which
// spells "WEST".
std::string key_characters(uint32_t value) {
    std::string s;
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(value >> shift) & 0xF];
    return s;
}

// Fields of a colour, and the forms the format gives them.
struct Rgb {
    uint32_t r, g, b, i;
    // The same colour packs differently in each form. For r 17, g 3, b 9, i 1 this gives 0x1C53,
    // working() gives 0x48E3 and rgba16() gives 0x88D3, so a swapped channel cannot pass
    // unnoticed.
    uint32_t literal16() const { return (g << 11) | (r << 6) | (b << 1) | i; }  // green, red, blue, intensity
    uint32_t literal15() const { return (g << 10) | (r << 5) | b; }
    // The order in which the cache keeps a colour, and the one a 15-bit picture's key is compared
    // in; blue is on top and red at the bottom.
    uint32_t working() const { return (b << 11) | (g << 6) | (r << 1) | i; }
    uint16_t rgba16() const { return static_cast<uint16_t>((r << 11) | (g << 6) | (b << 1) | i); }
};

class PicDecode : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Written for each test, since one test changes the table in guest memory.
        for (uint32_t i = 0; i < 16; ++i) mem.write_u8(digit_table + i, static_cast<uint8_t>(digits[i]));
        mem.write_u32(0x80047940, 7);  // the heap's alignment mask at rest
        testbench::init_game_heap(rdram(), &ctx, heap_base, 0x10000);
    }
    // A heap of 32 bytes is too small for the decoder's scratch requests, so alloc_scratch has to
    // fall back or fail.
    void exhaust_heap() { testbench::init_game_heap(rdram(), &ctx, heap_base, 32); }

    void decode(const PicStreamWriter& stream) {
        mem.write_bytes(data, stream.bytes());
        EXPECT_EQ(call(pic_read_header, {data, info}).v0_u32(), info);
        EXPECT_EQ(call(pic_decode, {data, destination, info}).v0_u32(), info);
    }
    int32_t field(uint32_t offset) const { return mem.s32(info + offset); }
    std::vector<uint16_t> halves(uint32_t at, uint32_t n) const {
        std::vector<uint16_t> v;
        for (uint32_t i = 0; i < n; ++i) v.push_back(mem.u16(at + 2 * i));
        return v;
    }
    void fill(uint32_t at, uint32_t n, uint8_t value) {
        for (uint32_t i = 0; i < n; ++i) mem.write_u8(at + i, value);
    }
    // One link of the ring: the colour in working form, then the indices of the next older and
    // next newer entries.
    struct Entry {
        uint16_t color;
        int16_t older, newer;
        bool operator==(const Entry&) const = default;
    };
    Entry cache_entry(uint32_t i) const {
        return {mem.u16(cache + 6 * i), static_cast<int16_t>(mem.u16(cache + 6 * i + 2)),
                static_cast<int16_t>(mem.u16(cache + 6 * i + 4))};
    }
};

TEST_F(PicDecode, SixteenBitPictureWithACacheHitAnLruInsertAndAChainPastTheLeftEdge) {
    const Rgb c1{17, 3, 9, 1}, c2{2, 30, 21, 0}, c3{25, 12, 6, 1};
    PicStreamWriter s;
    s.header("", 0, 16, 4, 3);
    // A run moves on through the picture in row order, the first one landing on (0,0). Each chain
    // step goes down a row and sideways by the given amount. (-1,1) lies off the left edge and
    // draws nothing, but the chain carries on to (0,2).
    s.run(1).literal(c1.literal16(), 16).chain().step(-1).step(1).end_chain();  // (0,0); chain (-1,1) then (0,2)
    s.run(2).literal(c2.literal16(), 16).no_chain();                            // (2,0) into entry 2
    s.run(3).cached(1).no_chain();                                              // (1,1): entry 1 to the head
    s.run(2).literal(c3.literal16(), 16).no_chain();                            // (3,1): the LRU entry 3
    s.run(2).cached(3).no_chain();                                              // (1,2): a hit on the head
    s.run(5);                                                                   // past the end
    decode(s);

    EXPECT_EQ(field(0x1C), static_cast<int32_t>(destination));
    EXPECT_EQ(field(0x10), 0);
    EXPECT_EQ(field(0x0C), 24);
    EXPECT_EQ(mem.u32(info + 0x24), 0x80016730u);
    EXPECT_EQ(mem.u32(info + 0x28), 0x800165CCu);
    const uint16_t a = c1.rgba16(), b = c2.rgba16(), c = c3.rgba16();
    // Each texel repeats the last colour until a marked one changes it. Index 3, where (-1,1)
    // would land if it were taken as an offset, still holds b.
    EXPECT_EQ(halves(destination, 12), (std::vector<uint16_t>{a, a, b, b, b, a, a, c, a, c, c, c}));
    // The ring after: 0 -> 2 -> 1 -> 3 -> 4 along the newer links, head 3.
    EXPECT_EQ(mem.s32(cache_head), 3);
    // Entry 0 has 127 as its older neighbour because the ring is closed. The hit on entry 1 moved
    // it behind entry 2, which leaves entry 3 as the next to be reused for c3.
    EXPECT_EQ(cache_entry(0), (Entry{0, 127, 2}));
    EXPECT_EQ(cache_entry(1), (Entry{static_cast<uint16_t>(c1.working()), 2, 3}));
    EXPECT_EQ(cache_entry(2), (Entry{static_cast<uint16_t>(c2.working()), 0, 1}));
    EXPECT_EQ(cache_entry(3), (Entry{static_cast<uint16_t>(c3.working()), 1, 4}));
    EXPECT_EQ(cache_entry(4), (Entry{0, 3, 5}));
    EXPECT_TRUE(testbench::game_heap_blocks(mem).empty()) << "the bitmap is given back";
}

TEST_F(PicDecode, FifteenBitPictureReadsChainTexelsBackEndsChainsAtTheRightEdgeAndAppliesTheKey) {
    const Rgb ca{3, 7, 11, 0}, cb{5, 10, 20, 0}, cc{30, 1, 2, 0};
    const uint32_t key = cb.working();
    PicStreamWriter s;
    s.header(key_characters(key) + " key\x1A", 0, 15, 4, 3);
    s.run(1).literal(ca.literal15(), 15).chain().step(0).step(1).end_chain();  // (0,0); chain (0,1), (1,2)
    // No end code is written here: stepping to x = 4 in a picture four wide ends the chain, and
    // the next bits are read as a run. An extra end code would shift the rest of the stream.
    s.run(3).literal(cb.literal15(), 15).chain().step(1);                      // (3,0); the step to x = 4 ends it
    // Passing (0,1), the decoder takes its colour from the texel the chain drew there, so the fill
    // turns back from B to A. The literal at (1,2) then replaces the A the chain had left.
    s.run(6).literal(cc.literal15(), 15).no_chain();  // (0,1) reads A back: A up to (0,2); C at (1,2)
    s.run(2).cached(2).no_chain();                     // (3,2): entry 2 holds B
    s.run(1);                                          // past the last row
    decode(s);

    EXPECT_EQ(field(0x14), static_cast<int32_t>(key));
    EXPECT_EQ(mem.u32(info + 0x24), 0x80016634u);
    // A 15-bit colour has no intensity bit, so the lowest bit of the output is set for each
    // visible texel and a keyed one becomes 0.
    const auto rgba15 = [](const Rgb& c) { return static_cast<uint16_t>((c.r << 11) | (c.g << 6) | (c.b << 1) | 1); };
    const uint16_t a = rgba15(ca), c = rgba15(cc);
    EXPECT_EQ(halves(destination, 12), (std::vector<uint16_t>{a, a, a, 0, a, a, a, a, a, c, c, 0}))
        << "B, the key colour, cleared where it stood";
}

TEST_F(PicDecode, FourBitPictureOfOddWidthFillsThePaddingTexelAndKeysItsPalette) {
    std::vector<Rgb> palette;
    for (uint32_t k = 0; k < 16; ++k) palette.push_back({31 - k, k, (3 * k) & 31, k & 1});
    // The key has its lowest bit clear. Entry 5 is 0xD15F as packed, and the decoder is expected
    // to store it as 0xD15E.
    const uint32_t key = palette[5].rgba16() & ~1u;
    PicStreamWriter s;
    s.header(key_characters(key) + "\x1A", 0, 4, 3, 2, "filler");
    for (const Rgb& p : palette) s.palette_entry(p.g, p.r, p.b, p.i);
    s.run(1).index(7, 4).no_chain();                           // (0,0)
    // Positions count three texels to a row although rows are stored four wide: 2 is (2,0) and the
    // run of 3 reaches 5, which is (2,1).
    s.run(2).index(3, 4).chain().step(-1).end_chain();         // (2,0); chain (1,1)
    s.run(3).index(9, 4).no_chain();                           // (2,1)
    s.run(1);                                                  // past the end
    decode(s);

    EXPECT_EQ(field(0x10), 1);
    // Six texels in padded rows take 4 bytes, the palette is aligned up to offset 8, and its 32
    // bytes end at 40.
    EXPECT_EQ(field(0x0C), 40);
    EXPECT_EQ(mem.u32(info + 0x20), destination + 8) << "first multiple of 8 at or above D + 4 * 2 / 2";
    // Rows of four texels: 7 7 3 [3] / 3 3 9 [9], the padding texel taking the fill value.
    EXPECT_EQ(mem.bytes(destination, 4), (std::vector<uint8_t>{0x77, 0x33, 0x33, 0x99}));
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(mem.u16(destination + 8 + 2 * k), k == 5 ? key : palette[k].rgba16()) << "entry " << k;
}

TEST_F(PicDecode, EightBitPictureWhoseFirstRunPassesTheEndIsAllIndexZero) {
    fill(destination, 16, 0xCC);
    PicStreamWriter s;
    s.header("", 4, 8, 3, 2);
    // The picture has six texels and a first run of 7 leads past them, so no index is ever read.
    // Rows are written three bytes wide, so the byte at +6 keeps its fill although the size field
    // says 8.
    s.run(7);
    decode(s);
    EXPECT_EQ(field(0x10), 2);
    EXPECT_EQ(field(0x0C), 8) << "type 4: even width 4 x 2 rows x 8 bits";
    EXPECT_EQ(mem.u32(info + 0x20), 0u);
    EXPECT_EQ(mem.bytes(destination, 6), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(mem.u8(destination + 6), 0xCC);
}

TEST_F(PicDecode, TexelRoutinesAreReachedThroughTheRecordsFunctionWords) {
    testbench::RecordingFake writer(pic_write_texel8);
    PicStreamWriter s;
    s.header("", 4, 8, 3, 2);
    // The last step names (0,2), a row below the two-row picture, and the writer is still called
    // for it. The list below also begins with a 0 at (0,0), before the first run's texel, and has
    // no entry for the texels filled in between.
    s.run(2).index(0x41, 8).chain().step(1).step(-2).end_chain();  // (1,0); chain (2,1), (0,2)
    s.run(4).index(0x42, 8).no_chain();                            // (2,1)
    s.run(1);
    decode(s);
    struct Write {
        uint32_t x, y, v;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;
    for (const auto& call : writer.calls()) {
        EXPECT_EQ(call.a0, info);
        writes.push_back({call.a1, call.a2, call.a3});
    }
    EXPECT_EQ(writes, (std::vector<Write>{{0, 0, 0}, {1, 0, 0x41}, {2, 1, 0x41}, {0, 2, 0x41}, {2, 1, 0x42}}));
}

TEST_F(PicDecode, WithoutAnyScratchTheNamedTexelsStandUnmarkedAndNothingIsFilled) {
    // With the heap full and draw_control 0, alloc_scratch gives no buffer, so the decoder has
    // nowhere to mark the change points.
    exhaust_heap();
    mem.write_u16(draw_control, 0);
    fill(destination, 8, 0xCC);
    PicStreamWriter s;
    s.header("", 4, 8, 3, 2);
    s.run(2).index(0x41, 8).no_chain().run(3).index(0x42, 8).no_chain().run(4);
    decode(s);
    // Only (0,0) and the two named texels, at 1 and 4, are written; the gaps between them keep
    // 0xCC.
    EXPECT_EQ(mem.bytes(destination, 6), (std::vector<uint8_t>{0x00, 0x41, 0xCC, 0xCC, 0x42, 0xCC}));
    EXPECT_EQ(mem.u32(0x8008DFB4), 0u);
}

TEST_F(PicDecode, TheOutputSizeOfAnOddWidthFourBitPictureIsKeptAsTheHeaderGivesIt) {
    // 1 x 16 at depth 4: 16 / 2 + 32 = 40 bytes, though the layout's palette,
    // after 16 bytes of two-texel rows, ends at 48.
    PicStreamWriter s;
    s.header("", 0, 4, 1, 16);
    mem.write_bytes(data, s.bytes());
    call(pic_read_header, {data, info});
    EXPECT_EQ(field(0x0C), 40);
    EXPECT_EQ(field(0x00), 1);
    EXPECT_EQ(field(0x04), 16);
    EXPECT_EQ(field(0x08), 4);
    EXPECT_EQ(field(0x18), static_cast<int32_t>(data));
}

struct KeyCase {
    const char* name;
    std::string comment;
    uint32_t key;
};

class PicColorKey : public PicDecode, public ::testing::WithParamInterface<KeyCase> {};

// A character that is not in the digit table makes the key 0x80000000, which no 16-bit colour can
// equal. The width is read after the comment, so getting 1 shows that the reader stopped at the
// right bit.
TEST_P(PicColorKey, ComesFromTheCommentsFirstFourCharactersThroughTheDigitTable) {
    PicStreamWriter s;
    s.header(GetParam().comment, 0, 16, 1, 1);
    mem.write_bytes(data, s.bytes());
    call(pic_read_header, {data, info});
    EXPECT_EQ(static_cast<uint32_t>(field(0x14)), GetParam().key);
    EXPECT_EQ(field(0x00), 1) << "the comment and filler were skipped to their ends";
}

// The third character of "WE5T" is not in the table, and neither is the \x1A among the first four
// characters of the case after it, so both give the no-key value.
INSTANTIATE_TEST_SUITE_P(Comments, PicColorKey,
                         ::testing::Values(KeyCase{"permuted_digits", "WEST and more\x1A", 0x12B4},
                                           KeyCase{"all_high", "HHHH\x1A", 0xFFFF},
                                           KeyCase{"one_character_missing", "WE5T\x1A", 0x80000000},
                                           KeyCase{"key_end_inside_the_four", "QQ\x1A" "Q rest\x1A", 0x80000000},
                                           KeyCase{"empty_comment", "", 0x80000000}),
                         case_name<KeyCase>);

TEST_F(PicDecode, HexDigitsAreTheFirstMatchInTheTable) {
    // The duplicate makes the search order visible: a scan from the end would give 9 for 'W',
    // while the first match gives 1 and the whole key 0x100F.
    mem.write_u8(digit_table + 9, 'W');  // 'W' now stands at 1 and 9
    mem.write_bytes(0x80330000, {'W', 'Q', 'Q', 'H'});
    EXPECT_EQ(call(pic_parse_hex4, {0x80330000u}).v0_u32(), 0x100Fu);
}

TEST_F(PicDecode, RunLengthCodes) {
    // 0v -> 1 + v; 110vvv -> 7 + v; 10vv -> 3 + vv.
    PicStreamWriter s;
    // The leading ones choose the form, so codes can follow each other without separators. 110101
    // is 7 + 5 = 12, and 1011 is 3 + 3 = 6.
    s.bits(0b00, 2).bits(0b01, 2).bits(0b110101, 6).bits(0b110000, 6).bits(0b1011, 4);
    mem.write_bytes(data, s.bytes());
    call(bitreader_init, {data});
    std::vector<int32_t> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(call(pic_read_run_length).v0_s32());
    EXPECT_EQ(runs, (std::vector<int32_t>{1, 2, 12, 7, 6}));
}

TEST_F(PicDecode, TheBitReaderMixesSingleBitsAndFieldsMsbFirst) {
    // The reads take 1, 3, 0, 13 and 7 bits, 24 in all, so the last one is the top bit of the
    // fourth byte. The 13-bit field spans three bytes, and the read of 0 bits must not move the
    // position.
    mem.write_bytes(data, {0xB5, 0x3C, 0x81, 0x80});
    call(bitreader_init, {data});
    EXPECT_EQ(call(read_bit).v0, 1u);
    EXPECT_EQ(call(read_bits, {3}).v0, 0b011u);
    EXPECT_EQ(call(read_bits, {0}).v0, 0u);
    EXPECT_EQ(call(read_bits, {13}).v0, 0b0101001111001u);
    EXPECT_EQ(call(read_bits, {7}).v0, 0b0000001u);
    EXPECT_EQ(call(read_bit).v0, 1u);
}

// The framebuffer index in use, the expansion flag and the buffer that should be lent.
struct ScratchCase {
    const char* name;
    uint16_t current;
    uint16_t expansion;
    uint32_t buffer;
};

class AllocScratch : public PicDecode, public ::testing::WithParamInterface<ScratchCase> {};

TEST_P(AllocScratch, WithAFullHeapTakesTheNextFramebufferAndClearsIt) {
    const ScratchCase c = GetParam();
    exhaust_heap();
    // Non-zero draw_control is what permits borrowing a framebuffer once the heap has failed.
    mem.write_u16(draw_control, 1);
    mem.write_u16(frame_buffer_index, c.current);
    mem.write_u16(expansion_flag, c.expansion);
    fill(c.buffer, 0x30, 0xCC);
    const uint32_t flag = 0x80330000;
    // 7 is neither the 1 set for a heap block nor 0, so an untouched flag can be told from a
    // written one; the flag marks memory that came from the heap.
    mem.write_u32(flag, 7);
    EXPECT_EQ(call(alloc_scratch, {0x21u, flag}).v0_u32(), c.buffer);
    EXPECT_EQ(mem.bytes(c.buffer, 0x28), std::vector<uint8_t>(0x28, 0)) << "0x21 rounded up to 0x28";
    EXPECT_EQ(mem.u8(c.buffer + 0x28), 0xCC);
    EXPECT_EQ(mem.u32(flag), 7u) << "the flag stays for a borrowed buffer";
}

// The next of three buffers is taken, index + 1 wrapping from 2 to 0. Without expansion they lie
// 0x25800 apart from 0x8038F800; with it, index 0 leads to 0x80500000 and index 2 wraps to
// 0x80400000.
INSTANTIATE_TEST_SUITE_P(Framebuffers, AllocScratch,
                         ::testing::Values(ScratchCase{"after_0", 0, 0, 0x8038F800 + 0x25800},
                                           ScratchCase{"after_1", 1, 0, 0x8038F800 + 2 * 0x25800},
                                           ScratchCase{"after_2_wraps", 2, 0, 0x8038F800},
                                           ScratchCase{"expanded_after_0", 0, 1, 0x80500000},
                                           ScratchCase{"expanded_after_2", 2, 1, 0x80400000}),
                         case_name<ScratchCase>);

// When neither source is available the result is 0 and the flag stays as it was, so a caller must
// test the address before using it.
TEST_F(PicDecode, AllocScratchWithAFullHeapAndTheDisplayNotHeldGivesZero) {
    exhaust_heap();
    mem.write_u16(draw_control, 0);
    const uint32_t flag = 0x80330000;
    mem.write_u32(flag, 0);
    EXPECT_EQ(call(alloc_scratch, {0x20u, flag}).v0, 0u);
    EXPECT_EQ(mem.u32(flag), 0u);
}

TEST_F(PicDecode, AllocScratchTakesAHeapBlockAndSetsTheFlag) {
    const uint32_t flag = 0x80330000;
    mem.write_u32(flag, 0);
    const uint32_t block = call(alloc_scratch, {0x11u, flag}).v0_u32();
    // The block's address comes 16 bytes after the heap's start, and the 0x11 bytes asked for are
    // rounded up to 0x18, a multiple of 8.
    EXPECT_EQ(block, heap_base + 16);
    EXPECT_EQ(mem.u32(flag), 1u);
    EXPECT_EQ(testbench::game_heap_block_sizes(mem), testbench::heap_block_sizes_for({0x18}));
}

}  // namespace
}  // namespace engine_test
