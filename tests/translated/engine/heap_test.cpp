// The game heap on guest memory: set-up, first fit from either end, the
// aligned and zeroed variants, freeing, the list repairs, the byte routines,
// and a random run against an independent model of the block list.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Drives the heap routines in guest memory and checks both their answers and the bytes they leave
// behind. The block list is doubly linked in address order between two sentinels, with a 16-byte
// header at the end of each block, and a descriptor names both ends. The fixture class wraps
// set-up, allocation and freeing; derived fixtures damage the list on purpose or feed in cases.
// The last test replays one random sequence on the guest heap and on a host-side model and
// compares the whole list after each operation.
constexpr uint32_t zero_memory = 0x8001F160;
constexpr uint32_t copy_bytes = 0x8001F1D4;
constexpr uint32_t heap_init = 0x8001F204;
constexpr uint32_t heap_alloc = 0x8001F290;
constexpr uint32_t heap_alloc_aligned = 0x8001F334;
constexpr uint32_t heap_alloc_high = 0x8001F364;
constexpr uint32_t heap_alloc_high_aligned = 0x8001F400;
constexpr uint32_t heap_alloc_zeroed = 0x8001F430;
constexpr uint32_t heap_alloc_high_zeroed = 0x8001F464;
constexpr uint32_t heap_relink = 0x8001F498;
constexpr uint32_t heap_free = 0x8001F540;
constexpr uint32_t heap_check = 0x8001F630;

// Four words: the tail's address sits at +12, which is the word the damage tests overwrite to make
// the tail unusable.
constexpr uint32_t descriptor = 0x80091BC0;  // base, size, head, tail
// The alignment mask: 7 rounds to 8 bytes. Tests check that it reads 7 after the page-aligned
// allocators too, since a mask left larger would shift later plain allocations.
constexpr uint32_t mask_word = 0x80047940;
constexpr uint32_t base = 0x80200000;
constexpr uint32_t area = 0x10000;

// Header fields: start, size, prev, next.
struct Header {
    // prev and next hold the addresses of other headers, not of block starts, and are 0 at the two
    // ends. A header's own address is start + size - 16.
    uint32_t start, size, prev, next;
    bool operator==(const Header&) const = default;
};

// The request rounded up to 8 bytes plus the 16 of the header: 8 gives 31 & ~7 = 24, 9 gives 32
// and 100 gives 120. It expects a positive n small enough for the sum to keep clear of overflow.
constexpr uint32_t block_for(int32_t n) { return (static_cast<uint32_t>(n) + 23) & ~7u; }

class Heap : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Has to be written here, because heap_init is not expected to touch this word: it is
        // outside the ranges the first test allows it.
        mem.write_u32(mask_word, 7);  // the game data's value at rest
    }
    void init(uint32_t b = base, uint32_t size = area) { call(heap_init, {b, size}); }
    uint32_t alloc(uint32_t routine, int32_t n) { return call(routine, {n}).v0_u32(); }
    // 0 means freed; a pointer that was not freed comes back unchanged.
    uint32_t free_block(uint32_t p) { return call(heap_free, {p}).v0_u32(); }
    Header header(uint32_t at) const { return {mem.u32(at), mem.u32(at + 4), mem.u32(at + 8), mem.u32(at + 12)}; }
    uint32_t head() const { return mem.u32(descriptor + 8); }
    uint32_t tail() const { return mem.u32(descriptor + 12); }
    // The headers from the head sentinel along the forward links, checking the back links on the way.
    std::vector<uint32_t> forward_list() const {
        std::vector<uint32_t> list;
        uint32_t prev = 0;
        for (uint32_t h = head(); h != 0 && list.size() < 100; h = mem.u32(h + 12)) {
            EXPECT_EQ(mem.u32(h + 8), prev) << std::hex << "back link of 0x" << h;
            list.push_back(h);
            prev = h;
        }
        return list;
    }
    bool zero(uint32_t at, uint32_t n) const { return mem.bytes(at, n) == std::vector<uint8_t>(n, 0); }
    void fill(uint32_t at, uint32_t n, uint8_t value) {
        for (uint32_t i = 0; i < n; ++i) mem.write_u8(at + i, value);
    }
};

TEST_F(Heap, InitClearsTheAreaAndBuildsTheSentinelsAndTheDescriptor) {
    // Old contents of 0xA5 make the clearing visible; on memory that was zero before, a heap_init
    // that cleared nothing would pass.
    fill(base, area, 0xA5);
    call_changing(heap_init, {base, area}, {{base, area}, {descriptor, 16}});
    EXPECT_EQ(mem.u32(descriptor), base);
    EXPECT_EQ(mem.u32(descriptor + 4), area);
    EXPECT_EQ(head(), base);
    EXPECT_EQ(tail(), base + area - 16);
    // A sentinel is a block of 16 bytes, nothing but its header, so its start is the header's own
    // address.
    EXPECT_EQ(header(base), (Header{base, 16, 0, base + area - 16}));
    EXPECT_EQ(header(base + area - 16), (Header{base + area - 16, 16, base, 0}));
    EXPECT_TRUE(zero(base + 16, area - 32));
}

struct SizeCase {
    const char* name;
    int32_t n;
    uint32_t block;
};

class BlockSize : public Heap, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BlockSize, FromTheBottomTheFirstBlockStartsAboveTheHeadSentinel) {
    const SizeCase& c = GetParam();
    init();
    // The header fills the last 16 bytes of the block. For a request of 1 the block is 24 bytes
    // from base + 16, and its header lies at base + 24.
    const uint32_t h = base + 16 + c.block - 16;
    // Linking in the block changes exactly three places: its new header, the head's next at base +
    // 12 and the tail's prev at base + area - 8.
    const uint32_t p = call_changing(heap_alloc, {c.n}, {{h, 16}, {base + 12, 4}, {base + area - 8, 4}}).v0_u32();
    EXPECT_EQ(p, base + 16);
    EXPECT_EQ(header(h), (Header{base + 16, c.block, base, base + area - 16}));
    EXPECT_EQ(mem.u32(base + 12), h);
    EXPECT_EQ(mem.u32(base + area - 16 + 8), h);
}

TEST_P(BlockSize, FromTheTopTheFirstBlockEndsAtTheTailSentinel) {
    const SizeCase& c = GetParam();
    constexpr uint32_t odd_area = area + 4;  // the tail's start is 4 bytes off an 8-byte boundary
    init(base, odd_area);
    const uint32_t tail_header = base + odd_area - 16;
    // Rounding goes downwards, away from the tail. For a 24-byte block the tail starts at base +
    // 0xFFF4, and 0xFFF4 - 24 = 0xFFDC becomes 0xFFD8, which leaves 4 unused bytes between the
    // block's end and the tail.
    const uint32_t expected = (base + odd_area - 16 - c.block) & ~7u;
    const uint32_t p = alloc(heap_alloc_high, c.n);
    EXPECT_EQ(p, expected);
    EXPECT_EQ(header(p + c.block - 16), (Header{expected, c.block, base, tail_header}));
    EXPECT_EQ(mem.u32(base + 12), p + c.block - 16);
    EXPECT_EQ(mem.u32(tail_header + 8), p + c.block - 16);
}

INSTANTIATE_TEST_SUITE_P(Requests, BlockSize,
                         ::testing::Values(SizeCase{"one", 1, 24}, SizeCase{"eight", 8, 24}, SizeCase{"nine", 9, 32},
                                           SizeCase{"hundred", 100, 120}, SizeCase{"page", 4096, 4112}),
                         case_name<SizeCase>);

class NoRequest : public Heap, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(NoRequest, OfZeroOrANegativeSizeGivesZeroAndChangesNothing) {
    init();
    // The mask word is let through because an aligned variant may write it and put it back; the
    // next line holds it to its resting value.
    for (int32_t n : {0, -1, INT32_MIN}) EXPECT_EQ(call_changing(GetParam(), {n}, {{mask_word, 4}}).v0, 0u) << n;
    EXPECT_EQ(mem.u32(mask_word), 7u);
}

INSTANTIATE_TEST_SUITE_P(Allocators, NoRequest,
                         ::testing::Values(heap_alloc, heap_alloc_aligned, heap_alloc_high, heap_alloc_high_aligned,
                                           heap_alloc_zeroed, heap_alloc_high_zeroed));

struct FitCase {
    const char* name;
    uint32_t routine;
    uint32_t gap_minus_block;  // the free gap of an empty heap less the block
    bool fits;
};

class Fit : public Heap, public ::testing::WithParamInterface<FitCase> {};

TEST_P(Fit, AnExactGapFitsAndOneOfEightBytesLessDoesNot) {
    const FitCase& c = GetParam();
    constexpr int32_t n = 100;
    // The two sentinels take 32 bytes and the request of 100 needs 120, so an area of 152 fits
    // exactly. The short cases add -8 as an unsigned number, which wraps round to an area of 144
    // and a gap of 112.
    init(base, 32 + block_for(n) + c.gap_minus_block);  // the gap between the two sentinels
    testbench::MemorySnapshot before(rdram());
    const uint32_t p = alloc(c.routine, n);
    if (c.fits) {
        // With no byte to spare, the low and the high allocator must land on the same address.
        EXPECT_EQ(p, base + 16);
    } else {
        EXPECT_EQ(p, 0u);
        // A refused request must leave every byte above the stack as it was, links included.
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, Fit,
                         ::testing::Values(FitCase{"low_exact", heap_alloc, 0, true},
                                           FitCase{"low_short", heap_alloc, static_cast<uint32_t>(-8), false},
                                           FitCase{"high_exact", heap_alloc_high, 0, true},
                                           FitCase{"high_short", heap_alloc_high, static_cast<uint32_t>(-8), false}),
                         case_name<FitCase>);

TEST_F(Heap, AHugeRequestFitsNowhere) {
    init();
    for (uint32_t routine : {heap_alloc, heap_alloc_high})
        EXPECT_EQ(call_changing(routine, {int32_t{0x7FFFFFF0}}, {}).v0, 0u);
}

TEST_F(Heap, FirstFitTakesTheLowestGapThatHoldsTheBlock) {
    init();
    const uint32_t a = alloc(heap_alloc, 8);    // 24 bytes
    const uint32_t b = alloc(heap_alloc, 100);  // 120
    const uint32_t c = alloc(heap_alloc, 8);
    EXPECT_EQ(b, a + 24);
    EXPECT_EQ(c, b + 120);
    // Freeing b opens a gap of 120 bytes between a and c. The requests below need 216, 72 and 40:
    // the first goes past c, the other two share the gap.
    ASSERT_EQ(free_block(b), 0u);
    EXPECT_EQ(alloc(heap_alloc, 200), c + 24);  // too big for b's gap
    EXPECT_EQ(alloc(heap_alloc, 50), b);         // the first gap that holds it
    EXPECT_EQ(alloc(heap_alloc, 24), b + 72);    // the rest of that gap: 48 bytes hold 40
}

TEST_F(Heap, FromTheTopTheHighestGapThatHoldsTheBlockIsTaken) {
    init();
    const uint32_t a = alloc(heap_alloc_high, 8);
    const uint32_t b = alloc(heap_alloc_high, 100);
    EXPECT_EQ(a, base + area - 16 - 24);
    EXPECT_EQ(b, a - 120);
    // The freed 24 bytes right under the tail are the highest gap again, so an equal request must
    // return there rather than go below b.
    ASSERT_EQ(free_block(a), 0u);
    EXPECT_EQ(alloc(heap_alloc_high, 8), a);
}

class Aligned : public Heap, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(Aligned, StartsOnAPageAndLeavesTheMaskAtSeven) {
    init();
    alloc(heap_alloc, 8);  // the bottom is no longer on a page
    const uint32_t p = alloc(GetParam(), 300);
    ASSERT_NE(p, 0u);
    EXPECT_EQ(p % 4096, 0u);
    EXPECT_EQ(mem.u32(mask_word), 7u);
    // The failing path counts as well: an allocator that raised the mask and returned early on
    // failure would leave it raised.
    EXPECT_EQ(alloc(GetParam(), 0x20000), 0u);  // larger than the heap
    EXPECT_EQ(mem.u32(mask_word), 7u);
}

INSTANTIATE_TEST_SUITE_P(Variants, Aligned, ::testing::Values(heap_alloc_aligned, heap_alloc_high_aligned));

TEST_F(Heap, AlignedFromTheBottomTakesTheFirstPageAboveTheHeadSentinel) {
    init();
    // The lowest free address, base + 16, rounds up to base + 0x1000. From the top, 0xFFF0 - 24 =
    // 0xFFD8 rounds down to 0xF000, that is area - 4096.
    EXPECT_EQ(alloc(heap_alloc_aligned, 8), base + 4096);
    EXPECT_EQ(alloc(heap_alloc_high_aligned, 8), base + area - 4096);
}

class Zeroed : public Heap, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(Zeroed, ClearsExactlyTheRequestedBytes) {
    init();
    // heap_init has just cleared this space, so it is dirtied by hand between the sentinels, whose
    // headers must survive.
    fill(base + 16, area - 32, 0xA5);  // free space that is not zero shows the clearing
    const uint32_t p = alloc(GetParam(), 13);
    ASSERT_NE(p, 0u);
    EXPECT_TRUE(zero(p, 13));
    // 13 bytes make a 32-byte block with 16 bytes of data before the header; the last three of
    // those keep their 0xA5.
    EXPECT_EQ(mem.bytes(p + 13, 3), (std::vector<uint8_t>(3, 0xA5)));  // the rest of the data area
}

INSTANTIATE_TEST_SUITE_P(Variants, Zeroed, ::testing::Values(heap_alloc_zeroed, heap_alloc_high_zeroed));

TEST_F(Heap, AFreedBlockIsClearedAndTheSameSizeComesBackThereReadingZero) {
    init();
    const uint32_t p = alloc(heap_alloc, 40);
    const uint32_t h = p + block_for(40) - 16;
    fill(p, 40, 0x77);
    // For 40 bytes the block is 56 long. Apart from the block itself only the neighbours' links
    // may change, here those of the two sentinels.
    EXPECT_EQ(call_changing(heap_free, {p}, {{p, block_for(40)}, {base + 12, 4}, {base + area - 8, 4}}).v0, 0u);
    // Checked before the next allocation, which shows that the clearing belongs to the free and is
    // not done when the space is handed out again.
    EXPECT_TRUE(zero(p, block_for(40)));  // the header too
    EXPECT_EQ(mem.u32(base + 12), base + area - 16);
    EXPECT_EQ(mem.u32(base + area - 8), base);
    EXPECT_EQ(alloc(heap_alloc, 40), p);
    EXPECT_TRUE(zero(p, 40));
    EXPECT_EQ(header(h).start, p);
}

TEST_F(Heap, FreeingAMiddleBlockLinksItsNeighbours) {
    init();
    const uint32_t a = alloc(heap_alloc, 8), b = alloc(heap_alloc, 8), c = alloc(heap_alloc, 8);
    ASSERT_EQ(free_block(b), 0u);
    // A 24-byte block has its header 8 bytes after its start, so a + 8 and c + 8 are the headers
    // on either side of b.
    EXPECT_EQ(header(a + 8).next, c + 8);
    EXPECT_EQ(header(c + 8).prev, a + 8);
}

TEST_F(Heap, FreeingWhatIsNoBlockStartHandsThePointerBack) {
    init();
    const uint32_t p = alloc(heap_alloc, 40);
    // The four pointers are one inside a live block, the two sentinels, whose headers do name
    // those very addresses as their start, and one beyond the heap.
    for (uint32_t q : {p + 4, base, base + area - 16, 0x80300000u})
        EXPECT_EQ(call_changing(heap_free, {q}, {}).v0_u32(), q) << std::hex << q;
    // Null is handed back too, which reads the same as success; the empty list of ranges shows
    // that nothing was freed.
    EXPECT_EQ(call_changing(heap_free, {0u}, {}).v0, 0u);
}

// A list whose back link at b is broken: a <- c although a -> b -> c.
class Damaged : public Heap {
protected:
    // Leaves a whole list of head, a, b, c, tail with the three blocks touching each other. The
    // damage is done in each test afterwards, so every test starts from the same state.
    void SetUp() override {
        Heap::SetUp();
        init();
        a = alloc(heap_alloc, 8);
        b = alloc(heap_alloc, 8);
        c = alloc(heap_alloc, 8);
    }
    uint32_t h(uint32_t start) const { return start + 8; }  // 24-byte blocks
    uint32_t a = 0, b = 0, c = 0;
};

TEST_F(Damaged, FreeMeetingABrokenBackLinkRepairsInsteadOfFreeing) {
    mem.write_u32(h(b) + 8, 0x80123450);  // b.prev no longer names a
    // The answer is c itself although c is a valid block: the call that finds the break spends
    // itself on the repair, and the caller has to free again.
    EXPECT_EQ(call(heap_free, {c}).v0_u32(), c);
    // The walk from the tail finds b, whose predecessor does not link forward to it:
    // b becomes the successor of a (the block at which the break was met).
    EXPECT_EQ(header(h(b)).prev, h(a));
    EXPECT_EQ(header(h(a)).next, h(b));
    EXPECT_EQ(header(h(c)).start, c);  // not freed
    EXPECT_EQ(free_block(c), 0u);      // the list is whole again
}

TEST_F(Damaged, RelinkJoinsTheGivenHeaderToTheFirstBrokenBlockFromTheTop) {
    mem.write_u32(h(a) + 12, h(c));  // a skips b, c still links back to b
    // The broken link to mend is a's next. b's prev already names a, so it is not among the ranges
    // that may change.
    call_changing(heap_relink, {h(a)}, {{h(c) + 8, 4}, {h(a) + 12, 4}});
    // walking down: c.prev = b, b.next = c: whole; b.prev = a, a.next = c: broken at b
    EXPECT_EQ(header(h(b)).prev, h(a));
    EXPECT_EQ(header(h(a)).next, h(b));
}

// The walk down from the tail meets no break, so not a byte may differ.
TEST_F(Damaged, RelinkOfAWholeListChangesNothing) { call_changing(heap_relink, {h(a)}, {}); }

TEST_F(Damaged, ATailBackLinkOutsideTheCachedSegmentRebuildsTheTail) {
    const uint32_t t = base + area - 16;
    mem.write_u32(t, 0x12345678);
    mem.write_u32(t + 4, 99);
    // 0x00400000 is below 0x80000000, where the cached segment begins, so the link cannot be
    // followed. The tail is then written anew as a 16-byte block whose predecessor is the header
    // passed in; b's own next is outside the allowed range and keeps naming c.
    mem.write_u32(t + 8, 0x00400000);
    mem.write_u32(t + 12, 0x55555555);
    call_changing(heap_relink, {h(b)}, {{t, 16}});
    EXPECT_EQ(header(t), (Header{t, 16, h(b), 0}));
}

TEST_F(Damaged, ADescriptorTailOutsideTheCachedSegmentMakesRelinkDoNothing) {
    // Without a usable tail there is no place to start the walk down, so the break planted at b
    // must stay as it is.
    mem.write_u32(descriptor + 12, 0x00400000);
    mem.write_u32(h(b) + 8, 0);
    call_changing(heap_relink, {h(a)}, {});
}

TEST_F(Damaged, CheckRepairsABrokenBackLinkAndKeepsEveryBlock) {
    mem.write_u32(h(b) + 8, 0x80123450);
    // The one wrong word is put right and nothing else moves; forward_list then checks each back
    // link again.
    call_changing(heap_check, {}, {{h(b) + 8, 4}});
    EXPECT_EQ(forward_list(), (std::vector<uint32_t>{base, h(a), h(b), h(c), base + area - 16}));
}

TEST_F(Damaged, CheckLeavesOneWholeListWhenTwoLinksBreak) {
    const uint32_t d = alloc(heap_alloc, 8);
    mem.write_u32(h(b) + 8, 0x80123450);
    mem.write_u32(h(d) + 8, 0x80123460);
    // Two words change: d's prev becomes a and a's next becomes d. The headers of b and c stay in
    // memory untouched, but the list no longer reaches them, so freeing b hands the pointer back.
    call_changing(heap_check, {}, {{h(d) + 8, 4}, {h(a) + 12, 4}});
    // The repair from the top meets d's break first: d follows a, and b and c drop out.
    EXPECT_EQ(forward_list(), (std::vector<uint32_t>{base, h(a), h(d), base + area - 16}));
    EXPECT_EQ(free_block(b), b);
    EXPECT_EQ(free_block(d), 0u);
    EXPECT_EQ(free_block(a), 0u);
}

TEST_F(Damaged, ALinkOutsideGuestMemoryIsRepairedFromTheTail) {
    mem.write_u32(h(b) + 12, 0xC0000000);  // b.next leads outside guest memory
    // As with a broken back link, the first call only repairs, and the same request succeeds once
    // the list is whole.
    EXPECT_EQ(call(heap_free, {c}).v0_u32(), c);
    EXPECT_EQ(forward_list(), (std::vector<uint32_t>{base, h(a), h(b), h(c), base + area - 16}));
    EXPECT_EQ(free_block(c), 0u);
}

TEST_F(Damaged, ALinkOutsideGuestMemoryThatCannotBeRepairedStopsEveryWalkWithoutAHostFault) {
    mem.write_u32(h(b) + 12, 0xC0000000);
    // The repair starts from the tail, so spoiling this word as well leaves the list broken for
    // good.
    mem.write_u32(descriptor + 12, 0x00400000);  // and a tail relink cannot use
    EXPECT_EQ(call(heap_free, {c}).v0_u32(), c);
    call_changing(heap_check, {}, {});
    // The blocks touch from base + 16 up to the end of b, so the low allocator has no gap to find
    // before it reaches the bad link and must give up with 0.
    EXPECT_EQ(alloc(heap_alloc, 8), 0u);
    EXPECT_EQ(alloc(heap_alloc_high, 8), 0u);
}

// ---- the byte routines -------------------------------------------------------------------------

struct ZeroCase {
    const char* name;
    uint32_t offset;
    int32_t length;
};

class ZeroMemory : public Heap, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroMemory, ClearsExactlyTheBytesAsked) {
    const ZeroCase& c = GetParam();
    fill(base, 64, 0xEE);
    // The extra 8 bytes keep p - 1 inside the filled area even at offset 0, and the longest case
    // ends at base + 40 of 64, so both guard bytes hold 0xEE beforehand.
    const uint32_t p = base + 8 + c.offset;
    // A zero or negative length clears nothing, and the allowed range becomes empty. Offset 3 with
    // 29 bytes runs from base + 11 to a word boundary, while offset 5 with 2 bytes stays inside a
    // single word.
    const uint32_t cleared = c.length > 0 ? static_cast<uint32_t>(c.length) : 0;
    call_changing(zero_memory, {p, c.length}, {{p, cleared}});
    EXPECT_TRUE(zero(p, cleared));
    EXPECT_EQ(mem.u8(p - 1), 0xEE);
    EXPECT_EQ(mem.u8(p + cleared), 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ZeroMemory,
                         ::testing::Values(ZeroCase{"unaligned_long", 3, 29}, ZeroCase{"unaligned_short", 5, 2},
                                           ZeroCase{"aligned", 0, 16}, ZeroCase{"single", 7, 1},
                                           ZeroCase{"none", 1, 0}, ZeroCase{"negative", 1, -5}),
                         case_name<ZeroCase>);

TEST_F(Heap, CopyBytesRunsForwardSoAnOverlapRepeatsTheFirstBytes) {
    mem.write_bytes(base, {1, 2, 3, 4, 5, 6, 7, 8});
    ctx.r2 = 0x5EB0;  // v0 holds something before the call
    // The destination comes first. Two bytes of distance make the copy read what it has just
    // written: byte 4 takes byte 2, already a 1, and so on, giving 1, 2 four times over. v0 must
    // be 0 whatever it held before.
    EXPECT_EQ(call_changing(copy_bytes, {base + 2, base, 6u}, {{base + 2, 6}}).v0, 0u);
    EXPECT_EQ(mem.bytes(base, 8), (std::vector<uint8_t>{1, 2, 1, 2, 1, 2, 1, 2}));
    mem.write_bytes(base + 0x100, {9, 8, 7});
    call_changing(copy_bytes, {base + 0x200, base + 0x100, 0u}, {});
    call(copy_bytes, {base + 0x201, base + 0x100, 3u});
    EXPECT_EQ(mem.bytes(base + 0x200, 5), (std::vector<uint8_t>{0, 9, 8, 7, 0}));
}

// ---- a random run against a model ------------------------------------------------------------------

// The block list as the allocation rules place it, kept apart from guest memory.
class HeapModel {
public:
    struct Block {
        uint32_t start, size;
    };
    // Starts with the two sentinels alone. They stay the first and last entries, and the vector is
    // kept in address order because each insertion goes into the gap it was found in.
    HeapModel(uint32_t b, uint32_t s) : blocks_{{b, 16}, {b + s - 16, 16}} {}

    uint32_t alloc_low(int32_t n, uint32_t mask) {
        const uint32_t l = block_for(n);
        for (std::size_t k = 0; k + 1 < blocks_.size(); ++k) {
            const uint32_t s = (end(blocks_[k]) + mask) & ~mask;
            // Rounding up can carry s past the next block, and the unsigned difference then wraps.
            // Read as signed it is negative and the gap is refused: a block ending at base + 40
            // with mask 0xFFF gives s = base + 0x1000, and against a neighbour at base + 40 the
            // room is -4056.
            if (static_cast<int32_t>(blocks_[k + 1].start - s) >= static_cast<int32_t>(l)) {
                blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k + 1), Block{s, l});
                return s;
            }
        }
        return 0;
    }
    uint32_t alloc_high(int32_t n, uint32_t mask) {
        const uint32_t l = block_for(n);
        for (std::size_t k = blocks_.size() - 1; k >= 1; --k) {
            const uint32_t s = (blocks_[k].start - l) & ~mask;
            // Here the start is rounded down, which may push it into the block below, so it is
            // compared with that block's end. The subtraction cannot wrap for the requests of this
            // run, as the heap lies far above 0.
            if (s >= end(blocks_[k - 1])) {
                blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(k), Block{s, l});
                return s;
            }
        }
        return 0;
    }
    bool free(uint32_t p) {
        // The bounds leave out the first and last entries, so the sentinels can never be removed.
        for (std::size_t k = 1; k + 1 < blocks_.size(); ++k)
            if (blocks_[k].start == p) {
                blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(k));
                return true;
            }
        return false;
    }
    const std::vector<Block>& blocks() const { return blocks_; }
    static uint32_t end(const Block& b) { return b.start + b.size; }

private:
    std::vector<Block> blocks_;
};

TEST_F(Heap, RandomAllocationsAndFreesKeepEveryInvariantAndFreeMemoryZero) {
    constexpr uint32_t run_area = 0x8000;
    init(base, run_area);
    HeapModel model(base, run_area);
    // A fixed seed with plain remainders gives the same run everywhere: the generator's output is
    // set by the C++ standard, whereas that of the library distributions is not.
    std::mt19937 random(26);
    std::vector<uint32_t> live;
    const uint32_t routines[] = {heap_alloc, heap_alloc_high, heap_alloc_aligned, heap_alloc_high_aligned};

    for (int step = 0; step < 600; ++step) {
        const uint32_t choice = random() % 10;
        if (choice < 6 || live.empty()) {
            // Choices 0 to 5 pick the routines 0, 1, 2, 3, 0, 1. A larger choice gets here only
            // when nothing is live and then uses plain heap_alloc.
            const uint32_t routine = routines[choice < 6 ? choice % 4 : 0];
            const bool aligned = routine == heap_alloc_aligned || routine == heap_alloc_high_aligned;
            if (aligned && random() % 4 != 0) continue;  // keep pages rarer
            const int32_t n = static_cast<int32_t>(1 + random() % 700);
            const uint32_t mask = aligned ? 0xFFF : 7;
            const uint32_t low = routine == heap_alloc || routine == heap_alloc_aligned;
            // The model answers first, with 0 when no gap is large enough, so refusals are
            // compared like addresses.
            const uint32_t expected = low ? model.alloc_low(n, mask) : model.alloc_high(n, mask);
            const uint32_t p = alloc(routine, n);
            ASSERT_EQ(p, expected) << "step " << step;
            if (p != 0) {
                ASSERT_TRUE(zero(p, static_cast<uint32_t>(n))) << "a new block reads zero, step " << step;
                // The value is odd and therefore not zero, so a byte that a later free fails to
                // clear is caught by the gap check or by the next allocation there.
                fill(p, static_cast<uint32_t>(n), static_cast<uint8_t>(step | 1));
                live.push_back(p);
            }
        } else if (choice < 9) {
            const std::size_t k = random() % live.size();
            ASSERT_TRUE(model.free(live[k]));
            ASSERT_EQ(free_block(live[k]), 0u) << "step " << step;
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            // A block is at least 24 bytes long, so an address 8 bytes after a live start cannot
            // be the start of another block.
            const uint32_t bogus = live.empty() ? base + 8 : live[random() % live.size()] + 8;
            ASSERT_EQ(free_block(bogus), bogus);
        }
        ASSERT_EQ(mem.u32(mask_word), 7u);

        // The list in guest memory is the model's, linked both ways, in address order.
        const auto& blocks = model.blocks();
        uint32_t prev_header = 0;
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            // The model keeps only starts and sizes; header addresses and both links are derived
            // from them, with 0 before the first block and after the last.
            const uint32_t hdr = HeapModel::end(blocks[k]) - 16;
            const uint32_t next = k + 1 < blocks.size() ? HeapModel::end(blocks[k + 1]) - 16 : 0;
            ASSERT_EQ(header(hdr), (Header{blocks[k].start, blocks[k].size, prev_header, next})) << "step " << step;
            ASSERT_EQ(blocks[k].size % 8, 0u);
            if (k + 1 < blocks.size()) {
                ASSERT_LE(HeapModel::end(blocks[k]), blocks[k + 1].start);
                // Free space must read zero throughout, including where earlier headers stood,
                // because heap_alloc itself is expected to hand out zeroed bytes.
                ASSERT_TRUE(zero(HeapModel::end(blocks[k]), blocks[k + 1].start - HeapModel::end(blocks[k])))
                    << "free gap after block " << k << ", step " << step;
            }
            prev_header = hdr;
        }
        ASSERT_EQ(mem.u32(mask_word), 7u);
    }
    // Makes sure the run ended with a list of some length. Allocation is tried in about 45 of 100
    // steps and freeing in about 30, so the heap tends to fill.
    EXPECT_GT(live.size(), 5u);
}

}  // namespace
}  // namespace engine_test
