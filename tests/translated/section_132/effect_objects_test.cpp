// Section 132's effect-object set-up against its sixteen-row table: the
// creations under section 285's effect-parent task in order, the collection,
// the bank entries, and exactly the kind fields each row names, with every
// other byte of the records left as it was.
#include <gtest/gtest.h>

#include "section132_fixture.h"

namespace section132 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Planted in the object task word before each run. The first argument of every creation,
// collection and bank-entry call is compared with it, which ties those calls to that word.
constexpr uint32_t parent_task = 0x80612000;

// What one object should receive: descriptor is the second argument of its creation, bank and
// entry are the last two arguments of its bank-entry call, and the rest are values in its record.
// A display of 0 means that display, draw and colour are not set for this object.
struct Row {
    uint32_t descriptor, bank, entry, display, draw;
    int colour[4], second[4];
    bool hidden;
};
// These fill the int arrays of a Row. No byte read from memory can equal -1, so NONE marks a
// colour as absent, and the tests look only at element 0 to tell.
#define WHITE {255, 255, 255, 255}
#define NONE {-1, -1, -1, -1}
// A row's position matters: it is the creation order and also the index passed to the bank-entry
// call. Row 5 alone uses bank 1241, row 6 alone has a second colour, and rows 12 to 15 are the
// hidden ones.
const Row table[16] = {
    {0x8038D88C, 1130, 0, 0, 0, NONE, NONE, false},
    {0x8038D88C, 1130, 1, 0xC01D9768, 256, WHITE, NONE, false},
    {0x801E70CC, 1130, 2, 0xC01D97C0, 256, WHITE, NONE, false},
    {0x801E70CC, 1130, 3, 0xC01D97C0, 256, WHITE, NONE, false},
    {0x801E70CC, 1130, 4, 0xC01D9628, 256, WHITE, NONE, false},
    {0x801E70CC, 1241, 0, 0xC01D96C8, 256, WHITE, NONE, false},
    {0x8038D89C, 1130, 9, 0xC01D9FE8, 768, {255, 255, 255, 127}, {255, 255, 255, 127}, false},
    {0x801E70CC, 1130, 14, 0xC01D9628, 256, WHITE, NONE, false},
    {0x801E70CC, 1130, 15, 0xC01D9628, 256, WHITE, NONE, false},
    {0x801E70CC, 1130, 16, 0xC01D9628, 256, WHITE, NONE, false},
    {0x801E70CC, 1130, 17, 0xC01D9628, 256, WHITE, NONE, false},
    {0x801E70CC, 1130, 18, 0xC01D9628, 256, WHITE, NONE, false},
    {0x8038D89C, 1130, 10, 0xC01D9628, 256, WHITE, NONE, true},
    {0x8038D89C, 1130, 11, 0xC01D9628, 256, WHITE, NONE, true},
    {0x8038D89C, 1130, 12, 0xC01D9628, 256, WHITE, NONE, true},
    {0x8038D89C, 1130, 13, 0xC01D9628, 256, WHITE, NONE, true},
};
#undef WHITE
#undef NONE

class EffectObjects : public Section132Test {};

TEST_F(EffectObjects, SixteenObjectsCreatedCollectedAndSetUpFromTheirTable) {
    mem.write_u32(testbench::event_cast::object_task_word, parent_task);
    std::vector<GuestRange> fields;
    // Builds the list of byte ranges that the handler may change, per object. Position, the
    // halfword at +0x12 and the scale are listed for every object; the others depend on the row,
    // so row 0 gets just those three ranges.
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t r = EventCast::record(k);
        const Row& row = table[k];
        fields.push_back({r + 4, 12});
        fields.push_back({r + 0x12, 2});
        fields.push_back({r + 0x18, 12});
        if (row.display != 0) {
            fields.push_back({r + 0x24, 4});
            fields.push_back({r + 0x30, 4});
            fields.push_back({r + 0x48, 4});
        }
        if (row.second[0] >= 0) fields.push_back({r + 0x4C, 4});
        if (row.hidden) fields.push_back({EventCast::array_object(k) + 0x22, 1});
    }
    const HandlerOutcome out = run_handler(0x801E2968, 24, fields);
    EXPECT_EQ(out.v0, 2);

    // The expected log has 33 calls: creations at 0 to 15, the collection at 16, and bank entries
    // at 17 to 32.
    std::vector<uint32_t> expected(16, create_object_address);
    expected.push_back(collect_task_objects_address);
    expected.insert(expected.end(), 16, set_indexed_object_bank_entry_address);
    // This has to be an ASSERT, because the loops below index the log up to 32 and would read past
    // its end if calls were lacking.
    ASSERT_EQ(call_addresses(out.calls), expected);
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(out.calls[k].a0, parent_task);
        EXPECT_EQ(out.calls[k].a1, table[k].descriptor) << "create " << k;
        // The offset 17 skips the sixteen creations and the collection. For k = 5 this is call 22,
        // which must carry parent_task, 5, 1241 and 0.
        const testbench::ServiceCall& entry = out.calls[17 + k];
        EXPECT_EQ((std::vector<uint32_t>{entry.a0, entry.a1, entry.a2, entry.a3}),
                  (std::vector<uint32_t>{parent_task, k, table[k].bank, table[k].entry}))
            << "bank entry of " << k;
    }
    EXPECT_EQ(out.calls[16].a0, parent_task);

    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t r = EventCast::record(k);
        const Row& row = table[k];
        // Positions are not in the table. Object 3 sits at (-19, 0, 65), object 5 at (0, -20, 0),
        // and the rest at the origin.
        const float x = k == 3 ? -19.0f : 0.0f, y = k == 5 ? -20.0f : 0.0f, z = k == 3 ? 65.0f : 0.0f;
        EXPECT_EQ(mem.f32(r + 4), x) << k;
        EXPECT_EQ(mem.f32(r + 8), y) << k;
        EXPECT_EQ(mem.f32(r + 0xC), z) << k;
        EXPECT_EQ(mem.u16(r + 0x12), k == 5 ? 2048u : 0u) << k;
        // Object 5 takes its scale from the float stored at this address instead of a literal, and
        // the same value is expected on all three axes.
        const float scale = k == 5 ? float_at(0x801E76DC) : 1.0f;
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 0x18 + 4 * i), scale) << k;
        if (row.display != 0) {
            EXPECT_EQ(mem.u32(r + 0x30), row.display) << std::hex << k;
            EXPECT_EQ(mem.u32(r + 0x24), row.draw) << k;
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x48 + i), row.colour[i]) << k << " byte " << i;
        }
        if (row.second[0] >= 0) {
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x4C + i), row.second[i]) << k << " byte " << i;
        }
        if (row.hidden) {
            EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), 0u) << k;
        }
    }
}

TEST_F(EffectObjects, AnEmptySlotOfTheArrayIsSkippedAndTheOthersAreStillSetUp) {
    mem.write_u32(testbench::event_cast::object_task_word, parent_task);
    // Slots are four bytes wide, so slot 7 lies 28 bytes into the array.
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 7, 0);  // object 7 was not created
    const uint32_t r7 = EventCast::record(7), r8 = EventCast::record(8);
    std::vector<GuestRange> fields;
    for (uint32_t k = 0; k < 16; ++k) {
        // Object 7 gets no range at all, so its record and its object are outside what the handler
        // may change.
        if (k == 7) continue;
        const uint32_t r = EventCast::record(k);
        // One wide range, from +4 up to and including +0x4F, covers every record field that the
        // first test lists one by one.
        fields.push_back({r + 4, 0x4C});
        fields.push_back({EventCast::array_object(k) + 0x22, 1});
    }
    const uint32_t before7 = mem.u32(r7 + 0x30);
    const HandlerOutcome out = run_handler(0x801E2968, 24, fields);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(r7 + 0x30), before7);
    // Record 8 comes right after the gap, so finding row 8's display word there shows that the
    // handler carried on instead of stopping at the empty slot.
    EXPECT_EQ(mem.u32(r8 + 0x30), 0xC01D9628u);
}

}  // namespace
}  // namespace section132
