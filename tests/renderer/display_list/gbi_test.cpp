// Microcode recognition over synthetic segments whose rows carry the XXH3 of
// their prefixes, and the shipped tables.
#include <xxhash.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lumbrix/gbi.h"
#include "lumbrix/rsp.h"
#include "testbench/guest_memory.h"

namespace {

using namespace Lumbrix;

// Fills a text and a data segment in guest memory with patterned words, hashes prefixes of them
// into small tables and runs detection over those, so that matches and error messages can be
// produced without a real microcode. A result needs a text row and a data row that both match and
// share a description; it points into the manager's array, which is indexed by family. A row
// stores the hash of the bytes as they are when it is built, so memory must be written first. The
// later tests check the shipped tables and the flags that go with known names.
constexpr std::uint32_t textAddress = 0x00200000;
constexpr std::uint32_t dataAddress = 0x00300000;

// An unknown name records a failure but does not stop the test: the null pointer is still returned
// to the caller.
const GBIDescription* named(const char* name) {
    const GBIDescription* d = findGBIDescription(name);
    EXPECT_NE(d, nullptr) << name;
    return d;
}

// The test framework builds a new fixture for each test, so no family record carries constants or
// flags over from another test. Within one test the manager is kept between detections, which some
// tests rely on.
class Detection : public testing::Test {
protected:
    void SetUp() override {
        // Distinct, non-zero bytes in both segments.
        for (std::uint32_t i = 0; i < 0x2000; i += 4) {
            // Since i is a multiple of 4, i + 1 and i + 3 are odd. An odd number times an odd
            // constant stays odd when it wraps at 32 bits, so no word is zero, and different
            // offsets give different words within a segment.
            mem.write_u32(0x80000000u + textAddress + i, 0x9E3779B9u * (i + 1));
            mem.write_u32(0x80000000u + dataAddress + i, 0x85EBCA6Bu * (i + 3));
        }
    }
    std::uint64_t prefixHash(std::uint32_t address, std::uint32_t size) const {
        // Hashes the bytes as they lie in host memory, through the same base pointer that
        // detection receives, so no byte order conversion comes between the two.
        return XXH3_64bits(mem.rdram() + address, size);
    }
    // The size is both the length that is hashed and the key the tables are sorted by. A write to
    // the prefix after this call makes the row stop matching.
    GBISegment row(std::uint32_t address, std::uint32_t size, std::vector<const GBIDescription*> names) const {
        return GBISegment{size, prefixHash(address, size), std::move(names)};
    }
    // The tables are taken by value, so sorting leaves the caller's rows alone. Detection is given
    // rows in ascending size; a test may list them in any order because of the two sorts here.
    GBI* detect(std::vector<GBISegment> text, std::vector<GBISegment> data) {
        sortGBITable(text);
        sortGBITable(data);
        return manager.detect(mem.rdram(), textAddress, dataAddress, text, data);
    }

    testbench::GuestMemory mem;
    GBIManager manager;
};

// Both text rows match the same segment, one over 0x100 bytes and one over 0x200, and the data row
// names both descriptions. Only the preference for the longer prefix can therefore decide between
// them.
TEST_F(Detection, TheLargerMatchingSizeWins) {
    const GBIDescription* smaller = named("F3DEX 1.21");
    const GBIDescription* larger = named("F3DEX2.fifo 2.05");
    // Built larger first: the sort puts the larger row last.
    GBI* gbi = detect({row(textAddress, 0x200, {larger}), row(textAddress, 0x100, {smaller})},
                      {row(dataAddress, 0x80, {smaller, larger})});
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi, &manager.gbis[7]);
    EXPECT_EQ(gbi->family, 7u);
}

// In the first case b is the last entry of the text row but is absent from the data row, so the
// choice falls back to a. In the second the data row lists b before a and b still wins, which
// shows that the order inside the data row has no say.
TEST_F(Detection, TheTextRowsLastDescriptionThatTheDataRowHoldsIsChosen) {
    const GBIDescription* a = named("F3DEX2.fifo 2.04H");
    const GBIDescription* b = named("S2DEX 1.03");
    const GBIDescription* c = named("L3DEX2.fifo 2.05");
    GBI* gbi = detect({row(textAddress, 0x100, {a, b})}, {row(dataAddress, 0x100, {a, c})});
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi, &manager.gbis[7]);
    EXPECT_EQ(gbi->flagH(), 1);
    // Both shared: the later one of the text row.
    gbi = detect({row(textAddress, 0x100, {a, b})}, {row(dataAddress, 0x100, {b, a})});
    EXPECT_EQ(gbi, &manager.gbis[9]);
}

// The text row carries hash 1 and does not match, while the data row does, so one matching side is
// not enough. The expected text size 0x1389 is 0x1000 + 0x388 + 1, from the two values planted at
// 0x410 and 0x414; the data size 0x420 is the halfword planted at 0x380.
TEST_F(Detection, NoMatchReportsAndSearchesTheDataSegmentForTheName) {
    // The name in console byte order, then a control byte ends it.
    const std::string name = "RSP SW Version: F3DEX 2.08";
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0x0A);
    mem.write_bytes(0x80000000u + dataAddress + 0x20, bytes);
    mem.write_u32(0x80000000u + dataAddress + 0x410, 0x00001000);
    mem.write_u16(0x80000000u + dataAddress + 0x414, 0x0388);
    mem.write_u16(0x80000000u + dataAddress + 0x380, 0x0420);
    testing::internal::CaptureStderr();
    // The data row is hashed here, after the name was written at offset 0x20, because that write
    // lies inside the 0x100 bytes being hashed.
    GBI* gbi = detect({GBISegment{0x100, 1, {named("F3DEX2.fifo 2.05")}}},
                      {row(dataAddress, 0x100, {named("F3DEX2.fifo 2.05")})});
    EXPECT_EQ(gbi, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n"
              "Detected name in data: RSP SW Version: F3DEX 2.08\n"
              "Detected text size is 0x1389\n"
              "Estimated data size is 0x420\n");
}

// This time the text row matches and the data table is empty. The patterned data segment holds no
// version string, so the lines about the name and the sizes are left out.
TEST_F(Detection, NoMatchWithoutANameGivesTheFirstMessageOnly) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect({row(textAddress, 0x100, {named("F3DEX 1.21")})}, {}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");
}

// Both segments match a row, but the rows have no description in common. That is reported as a
// fault of the tables and not as an unknown microcode, hence the different message.
TEST_F(Detection, NothingSharedReportsAndGivesNull) {
    testing::internal::CaptureStderr();
    GBI* gbi = detect({row(textAddress, 0x100, {named("F3DEX 1.21")})},
                      {row(dataAddress, 0x100, {named("F3DEX 1.21 (Variant)")})});
    EXPECT_EQ(gbi, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to find a GBI that is shared between the text and data segment. Is the GBI database configured "
              "incorrectly?\n");
}

// Both descriptions belong to family 7 and so share one record. A later detection rewrites the
// flags in place, which means an older pointer to the record sees the new flags too, while the
// constants are filled in once.
TEST_F(Detection, OneFamilyRecordTakesTheFlagsOfTheLatestDetection) {
    const GBIDescription* h = named("F3DEX2.fifo 2.04H");
    const GBIDescription* plain = named("F3DEX2.fifo 2.05");
    GBI* first = detect({row(textAddress, 0x100, {h})}, {row(dataAddress, 0x100, {h})});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->flagH(), 1);
    EXPECT_EQ(first->constants.at(10), 0x600u);  // G_CULL_BOTH of the F3DEX2 numbering
    first->constants[99] = 7;                      // set up once: a second set-up would not keep it
    GBI* second = detect({row(textAddress, 0x100, {plain})}, {row(dataAddress, 0x100, {plain})});
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->flagH(), 0);
    EXPECT_EQ(second->constants.at(99), 7u);
}

// The RSP keeps its own copies of values that differ between microcode families. Setting a second
// microcode has to replace them all: the mask for culling both sides goes from 0x600 to 0x3000,
// and the NoN flag must drop back to false.
TEST_F(Detection, TheRSPTakesTheFamilysConstants) {
    const GBIDescription* d = named("F3DEX2.NoN.fifo 2.08");
    GBI* gbi = detect({row(textAddress, 0x100, {d})}, {row(dataAddress, 0x100, {d})});
    ASSERT_NE(gbi, nullptr);
    RSP rsp(nullptr);
    rsp.setGBI(gbi);
    EXPECT_EQ(rsp.gbi, gbi);
    EXPECT_TRUE(rsp.noN);
    EXPECT_EQ(rsp.cullBothMask, 0x600u);
    EXPECT_EQ(rsp.cullFrontValue, 0x200u);
    EXPECT_EQ(rsp.matrixProjectionFlag, 0x4u);
    EXPECT_EQ(rsp.matrixLoadFlag, 0x2u);
    EXPECT_EQ(rsp.matrixPushFlag, 0x1u);
    EXPECT_EQ(rsp.shadingSmoothFlag, 0x200000u);
    const GBIDescription* f3dex = named("F3DEX 1.23");
    gbi = detect({row(textAddress, 0x100, {f3dex})}, {row(dataAddress, 0x100, {f3dex})});
    rsp.setGBI(gbi);
    EXPECT_FALSE(rsp.noN);
    EXPECT_EQ(rsp.cullBothMask, 0x3000u);
    EXPECT_EQ(rsp.matrixPushFlag, 0x4u);
    EXPECT_EQ(rsp.shadingSmoothFlag, 0x200u);
}

// A non-null result does not mean that the record has constants: for family 0 the match succeeds
// and the record is returned with an empty set.
TEST_F(Detection, AFamilyZeroMicrocodeGetsARecordThatStaysUnsetUp) {
    const GBIDescription* z = named("ZSortp 0.33");
    GBI* gbi = detect({row(textAddress, 0x100, {z})}, {row(dataAddress, 0x100, {z})});
    ASSERT_EQ(gbi, &manager.gbis[0]);
    EXPECT_EQ(gbi->family, 0u);
    EXPECT_TRUE(gbi->constants.empty());
}

// The text row would need bytes up to 0x20000100, past the end at 0x20000000. The data row's 0x100
// bytes end exactly there, and its hash of 1 is what keeps it from matching.
TEST_F(Detection, SegmentsThatLeaveGuestMemoryMatchNothing) {
    const GBIDescription* d = named("F3DEX2.fifo 2.05");
    std::vector<GBISegment> text = {GBISegment{0x200, 1, {d}}};
    std::vector<GBISegment> data = {GBISegment{0x100, 1, {d}}};
    testing::internal::CaptureStderr();
    // 0x100 bytes before the end of the usable part: neither the prefix of
    // 0x200 bytes nor the name window of 2048 bytes is read.
    EXPECT_EQ(manager.detect(mem.rdram(), 0x1FFFFF00, 0x1FFFFF00, text, data), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n");
}

// The special hash value makes detection print the real hash of the prefix on standard output, in
// the form of a table entry. The no-match message goes to standard error, so it does not disturb
// the text compared here.
TEST_F(Detection, AProbeRowPrintsTheHashOfItsPrefix) {
    testing::internal::CaptureStdout();
    detect({GBISegment{0x40, GBISegment::probeHash, {named("F3DEX 1.21")}}}, {});
    char expected[64];
    std::snprintf(expected, sizeof(expected), "HASH: 0x%016llXULL SIZE: 0x40\n",
                  static_cast<unsigned long long>(prefixHash(textAddress, 0x40)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

// The tables are globals, so constructing a manager is enough to sort them, and the order check
// below depends on that having happened.
TEST(GBIDatabase, ShipsTheKnownRowsAndDescriptions) {
    GBIManager manager;  // sorts the tables
    EXPECT_EQ(gbiTextDatabase.size(), 37u);
    EXPECT_EQ(gbiDataDatabase.size(), 39u);
    EXPECT_EQ(gbiDescriptions.size(), 110u);
    for (const auto* table : {&gbiTextDatabase, &gbiDataDatabase}) {
        // Equal sizes may stand next to each other, so the check is for less or equal.
        for (std::size_t i = 1; i < table->size(); ++i) EXPECT_LE((*table)[i - 1].size, (*table)[i].size);
    }
    // Rows are looked up by hash, which keeps the checks independent of where the sort puts them.
    const auto find = [](const std::vector<GBISegment>& table, std::uint64_t hash) -> const GBISegment* {
        for (const GBISegment& s : table) {
            if (s.hash == hash) return &s;
        }
        return nullptr;
    };
    const GBISegment* shared = find(gbiTextDatabase, 0x462D273E7C98CAC7ull);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->size, 0x1188u);
    ASSERT_EQ(shared->descriptions.size(), 2u);
    EXPECT_STREQ(shared->descriptions[0]->name, "F3DEX2.fifo 2.05.Rej");
    EXPECT_STREQ(shared->descriptions[1]->name, "F3DEX2.fifo 2.06.Rej");
    // The data rows tell the two apart.
    const GBISegment* rej205 = find(gbiDataDatabase, 0x9AB5B5144A3BD300ull);
    const GBISegment* rej206 = find(gbiDataDatabase, 0xD3135F48A08C1982ull);
    ASSERT_NE(rej205, nullptr);
    ASSERT_NE(rej206, nullptr);
    // Compares pointers and not names: the data rows must refer to the very same description
    // objects as the text row, since two equal names in separate objects would not pass here.
    EXPECT_EQ(rej205->descriptions, std::vector<const GBIDescription*>{shared->descriptions[0]});
    EXPECT_EQ(rej206->descriptions, std::vector<const GBIDescription*>{shared->descriptions[1]});
    const GBISegment* poslight = find(gbiTextDatabase, 0x4588323F6F7E7720ull);
    ASSERT_NE(poslight, nullptr);
    EXPECT_EQ(poslight->size, 0x1630u);
    const GBISegment* l3dex2 = find(gbiDataDatabase, 0xE261C98A63863DB4ull);
    ASSERT_NE(l3dex2, nullptr);
    EXPECT_EQ(l3dex2->size, 0x3F0u);
    EXPECT_STREQ(l3dex2->descriptions[0]->name, "L3DEX2.fifo 2.08");

    // The expected counts add up to the 110 descriptions checked above. A new description
    // therefore changes both that total and the entry of its family.
    std::uint32_t perFamily[12] = {};
    for (const GBIDescription& d : gbiDescriptions) perFamily[d.family]++;
    const std::uint32_t expected[12] = {17, 0, 14, 1, 1, 1, 30, 29, 3, 4, 8, 2};
    for (int f = 0; f < 12; ++f) EXPECT_EQ(perFamily[f], expected[f]) << "family " << f;
}

// The cases below are filled in by position, so a field added in the middle would shift the values
// after it.
struct FlagCase {
    const char* name;
    std::uint32_t family;
    std::uint8_t lx, noN, rej, h, pointLighting;
};

class GBIFlags : public testing::TestWithParam<FlagCase> {};

// The flag word packs one flag into each byte: LX lowest, then NoN, Rej and H. For
// "F3DEX2.NoN.fifo 2.08H" that gives 0x01000100. Point lighting is not part of the word and is
// checked on its own.
TEST_P(GBIFlags, FollowTheName) {
    const FlagCase& c = GetParam();
    const GBIDescription* d = findGBIDescription(c.name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->family, c.family);
    EXPECT_EQ(d->flagLX, c.lx);
    EXPECT_EQ(d->flagNoN, c.noN);
    EXPECT_EQ(d->flagRej, c.rej);
    EXPECT_EQ(d->flagH, c.h);
    EXPECT_EQ(d->pointLighting, c.pointLighting);
    EXPECT_EQ(d->flagWord(), std::uint32_t{c.lx} | c.noN << 8 | c.rej << 16 | std::uint32_t{c.h} << 24);
}

// Some cases show that a suffix alone does not decide a flag: the name ending in 2.06H has the H
// flag clear. Others show that flags are filled in for family 0 as well.
INSTANTIATE_TEST_SUITE_P(Names, GBIFlags,
                         testing::Values(FlagCase{"F3DEX2.fifo 2.05", 7, 0, 0, 0, 0, 0},
                                         FlagCase{"F3DLX2.fifo 2.03.Rej", 7, 1, 0, 1, 0, 0},
                                         FlagCase{"F3DFLX2.fifo 2.03F.ReJ", 0, 1, 0, 1, 0, 0},
                                         FlagCase{"F3DLP 0.96.Rej", 6, 1, 0, 1, 0, 0},
                                         FlagCase{"F3DEX.NoN 1.23", 6, 0, 1, 0, 0, 0},
                                         FlagCase{"F3DEX2.fifo 2.04H", 7, 0, 0, 0, 1, 0},
                                         FlagCase{"F3DEX2.NoN.fifo 2.08H", 7, 0, 1, 0, 1, 0},
                                         FlagCase{"F3DZEX2.NoN.fifo 2.06H", 8, 0, 1, 0, 0, 0},
                                         FlagCase{"F3DEX2.fifo 2.08 (POSLIGHT)", 7, 0, 0, 0, 0, 1},
                                         FlagCase{"F3DZEX2.NoN.fifo 2.08I", 8, 0, 1, 0, 0, 1},
                                         FlagCase{"F3DZEX2.NoN.fifo 2.08J", 8, 0, 1, 0, 0, 1},
                                         FlagCase{"2.0D, 04-01-96 (F3D.NoN SDK Unknown)", 0, 0, 1, 0, 0, 0},
                                         FlagCase{"SW Version: Unknown (PD)", 4, 0, 0, 0, 0, 0},
                                         FlagCase{"S2DEX2.fifo 2.05 [Safe]", 10, 0, 0, 0, 0, 0}));

}  // namespace
