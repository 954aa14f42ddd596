// The part slot values: the range (two half-words) clamped to the model's
// last part, an empty range, a part the slot map does not hold (slot 255, no write), and the
// clean-up state that clears the linked objects' light words.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace section156_rig;

constexpr uint32_t set_values = 0x80375688, clean_up = 0x803762CC;
constexpr uint32_t value_table = 0x8038CCC0, slot_map = 0x8038CCE0;
constexpr uint32_t clean_up_descriptor = 0x80387F40;

class PartSlots : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        for (uint32_t i = 0; i < 64; i += 4) mem.write_u32(value_table + i, 0);
        // Five parts; slot i holds body part map[i].
        mem.write_u16(model_a + 0x0C, 5);
        const uint8_t map[5] = {0, 3, 4, 1, 2};
        for (uint32_t i = 0; i < 5; ++i) mem.write_u8(slot_map + i, map[i]);
    }
    std::vector<uint32_t> values() const {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < 5; ++i) v.push_back(mem.u8(value_table + i));
        return v;
    }
    void set(uint32_t value, uint32_t first, uint32_t last) {
        testbench::call_guest(rdram(), &ctx, set_values, {task_a, value, first, last});
    }
};

TEST_F(PartSlots, TheRangeWritesTheSlotsOfItsParts) {
    // {first, last, values of slots 0..4}
    const std::tuple<uint32_t, uint32_t, std::vector<uint32_t>> rows[] = {
        {1, 3, {0, 7, 0, 7, 7}},    // parts 1, 2, 3 sit in slots 3, 4, 1
        {0, 4, {7, 7, 7, 7, 7}},
        {9, 200, {0, 0, 7, 0, 0}},  // both above the count fall to part 4: one slot
        {3, 1, {0, 0, 0, 0, 0}},    // last below first: nothing
        {2, 2, {0, 0, 0, 0, 7}},
        {0x102, 0x104, {0, 0, 7, 0, 0}},          // half-words: 258 and 260 both fall to part 4
        {0x10001, 0xFFFF0003, {0, 7, 0, 7, 7}},  // only the low half-words count: parts 1..3
    };
    for (const auto& [first, last, want] : rows) {
        for (uint32_t i = 0; i < 5; ++i) mem.write_u8(value_table + i, 0);
        testbench::MemorySnapshot before(rdram());
        set(7, first, last);
        EXPECT_EQ(values(), want) << first << ".." << last;
        EXPECT_EQ(unexpected_changes(before, {{value_table, 5}}), "");
    }
}

TEST_F(PartSlots, APartOutsideTheSlotMapIsSkipped) {
    mem.write_u8(slot_map + 4, 9);  // part 2 is in no slot: its slot is 255
    mem.write_u8(value_table + 255, 0);
    testbench::MemorySnapshot before(rdram());
    set(5, 0, 4);
    EXPECT_EQ(values(), (std::vector<uint32_t>{5, 5, 5, 5, 0}));
    EXPECT_EQ(mem.u8(value_table + 255), 0) << "nothing written past the table";
    EXPECT_EQ(unexpected_changes(before, {{value_table, 5}}), "");
}

TEST_F(PartSlots, TheCleanUpClearsTheLinkedObjectsAndDestroysTheTask) {
    mem.write_words(clean_up_descriptor, {0x00156701, 0x40, 0, clean_up, 0});
    const uint32_t t = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_b, clean_up_descriptor}).v0_u32();
    ASSERT_NE(t, 0u);
    mem.write_u32(t + 0x2C, task_a);
    mem.write_u32(kind_a + 0x34, 0xC017B768);
    mem.write_u32(kind_b + 0x34, 0x12345678);
    frame();
    EXPECT_EQ(mem.u32(kind_a + 0x34), 0u);
    EXPECT_EQ(mem.u32(kind_b + 0x34), 0x12345678u) << "only the linked task's objects";
    EXPECT_TRUE(children_of(task_b).empty());
}

}  // namespace
