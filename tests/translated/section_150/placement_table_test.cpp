// Section 150's placement table: loading the section (which evicts section
// 153 and the AI module slot it overlaps), the whole table and one area group
// copied through a recording add_saved_placement (its o32 arguments: x and y
// in f12/f14, z's bits in a2, the yaw in a3, six stack words), an empty table,
// and a record the written add_saved_placement refuses that the group routine
// still counts.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
#include "velquora/section_011.h"

namespace {

namespace s11 = velquora::section_11;

// The two routines under test: register_table walks the whole table, while register_group takes a
// group number and returns how many records it chose.
constexpr uint32_t register_table = 0x803837E0, register_group = 0x80383888;
constexpr uint32_t table = 0x80384360;
// The range is 0x200 bytes long, which is 32 records of 16 bytes.
constexpr uint32_t saved_records = 0x801BED38, saved_end = 0x801BEF38;

// Members stand in table order, at offsets 0x0, 0x1, 0x2, 0x4, 0x6, 0x8, 0xA, 0xC, 0xD and 0xE;
// write_table stores them one by one at those offsets, so the struct's own layout in host memory
// does not matter.
struct Record {
    uint8_t flags, byte_1;
    int16_t x, y, z, yaw;
    uint16_t id;
    uint8_t byte_c, byte_d;
    uint16_t area;
};

class PlacementTable : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        // Section 153 has to be in place before 150 arrives. Without this load, the eviction
        // test's -1 would also hold for a slot that had been empty all along.
        load_section(153);
        load_section(159);
        load_section(150);
    }
    void write_table(const std::vector<Record>& records) {
        uint32_t at = table;
        for (const Record& r : records) {
            mem.write_bytes(at, {r.flags, r.byte_1});
            mem.write_u16(at + 0x2, static_cast<uint16_t>(r.x));
            mem.write_u16(at + 0x4, static_cast<uint16_t>(r.y));
            mem.write_u16(at + 0x6, static_cast<uint16_t>(r.z));
            mem.write_u16(at + 0x8, static_cast<uint16_t>(r.yaw));
            mem.write_u16(at + 0xA, r.id);
            mem.write_bytes(at + 0xC, {r.byte_c, r.byte_d});
            mem.write_u16(at + 0xE, r.area);
            at += 16;
        }
        // The closing record has a zero id and 0x5A in its other fourteen bytes, so a routine that
        // looked for the end in another field would run past it.
        for (uint32_t i = 0; i < 16; ++i) mem.write_u8(at + i, i == 0xA || i == 0xB ? 0 : 0x5A);
    }
    static void expect_call(const testbench::RecordedCall& c, const Record& r) {
        EXPECT_EQ(c.f12, static_cast<float>(r.x));
        EXPECT_EQ(c.f14, static_cast<float>(r.y));
        EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(static_cast<float>(r.z)));
        // The yaw is sign-extended to a full word: -1024 arrives as 0xFFFFFC00.
        EXPECT_EQ(c.a3, static_cast<uint32_t>(static_cast<int32_t>(r.yaw)));
        const std::vector<uint32_t> stack(c.stack, c.stack + 6);
        // The flags and byte_1 open the record but come last on the stack, after the id, the two
        // bytes at 0xC and the area.
        EXPECT_EQ(stack, (std::vector<uint32_t>{r.id, r.byte_c, r.byte_d, r.area, r.flags, r.byte_1}));
    }
    std::unique_ptr<testbench::PatchedEntryFake> recording() {
        return std::make_unique<testbench::PatchedEntryFake>(s11::add_saved_placement_address, s11::add_saved_placement);
    }
};

// The areas are chosen by their tens: 57 and 52 answer to group 5, 61 to group 6. The coordinates
// include both 16-bit extremes, to catch a lost sign.
const std::vector<Record> three_areas = {
    {0x10, 0x21, 120, -40, 3005, -1024, 0x0101, 0xC1, 0xD1, 57},
    {0x00, 0x22, -7, 0, 1, 4095, 0x8102, 0xC2, 0xD2, 52},
    {0x04, 0x23, 32767, -32768, 5, 0, 0x0103, 0xC3, 0xD3, 61},
};

TEST_F(PlacementTable, LoadingTheSectionEvictsTheUpperSlotAndTheAiSlot) {
    EXPECT_EQ(section_at(0x803837E0), 150);
    EXPECT_EQ(section_at(0x803757E0), -1) << "section 153 is gone";
    EXPECT_EQ(section_at(0x8038CFC0), 150) << "the AI module slot is covered";
}

TEST_F(PlacementTable, EveryRecordIsRegisteredInOrder) {
    write_table(three_areas);
    auto add = recording();
    const testbench::MemorySnapshot before(rdram());
    call(register_table);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    ASSERT_EQ(add->calls().size(), 3u);
    for (size_t i = 0; i < 3; ++i) expect_call(add->calls()[i], three_areas[i]);
}

TEST_F(PlacementTable, OneAreaGroupIsRegisteredAndCounted) {
    write_table(three_areas);
    auto add = recording();
    add->script_returns({0, 0, 0, 0}, 0);  // refused or not, every chosen record counts
    EXPECT_EQ(call_u32(register_group, {5u}), 2u);
    ASSERT_EQ(add->calls().size(), 2u);
    expect_call(add->calls()[0], three_areas[0]);
    expect_call(add->calls()[1], three_areas[1]);
    add->clear_calls();
    // 0x10006 has 6 in its low 16 bits, so the area 61 record matches; comparing the whole word
    // would find nothing.
    EXPECT_EQ(call_u32(register_group, {0x10006u}), 1u) << "the group's low half counts";
    ASSERT_EQ(add->calls().size(), 1u);
    expect_call(add->calls()[0], three_areas[2]);
    add->clear_calls();
    EXPECT_EQ(call_u32(register_group, {4u}), 0u);
    EXPECT_TRUE(add->calls().empty());
}

TEST_F(PlacementTable, AnEmptyTableRegistersNothing) {
    write_table({});
    auto add = recording();
    call(register_table);
    EXPECT_EQ(call_u32(register_group, {0u}), 0u);
    EXPECT_TRUE(add->calls().empty());
}

TEST_F(PlacementTable, ARecordAlreadySavedIsRefusedAndStillCounted) {
    for (uint32_t a = saved_records; a < saved_end; ++a) mem.write_u8(a, 0);
    std::vector<Record> saved = three_areas;
    // Now both group 5 records have bit 0x8000 set in their ids, as 0x8102 had from the start.
    saved[0].id = 0x8101;
    write_table(saved);
    EXPECT_EQ(call_u32(register_group, {5u}), 2u);
    EXPECT_EQ(mem.u16(saved_records + 0xA), 0x8101u);
    // Saved records keep the table's 16-byte layout and order, so the second one starts at
    // 0x801BED48.
    EXPECT_EQ(mem.u16(saved_records + 16 + 0xA), 0x8102u);
    EXPECT_EQ(mem.s16(saved_records + 16 + 0x2), -7);
    EXPECT_EQ(mem.u16(saved_records + 16 + 0xE), 52u);
    // The count is 2 on both calls, so unchanged memory is what proves the refusal.
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(register_group, {5u}), 2u) << "both ids are saved already: refused, and counted";
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

}  // namespace
