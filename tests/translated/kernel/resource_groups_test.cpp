// File groups: the items of a file's group placed inside its RAM image by
// their segmented addresses, in one call or spread over calls under the
// loading budget.
#include "file_loading_fixture.h"

namespace kernel_file_test {
namespace {

constexpr uint32_t base = 0x80600000;
constexpr uint32_t group_list = 0x80120000;
constexpr uint16_t grouped_file = 0x20;  // in segment 3
constexpr uint32_t pack_file = 9;

// Sets up one packed file with three items and a group that spreads them over an image of 0x5000
// bytes. The tests run the plain or the budgeted loader, then compare the DMA calls, the image
// bytes and the counters left in guest memory.
class ResourceGroups : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        // A pair holds a file id limit and a segment. File 0x20 lies below 0x0100 and gets segment
        // 3, 0x150 gets segment 5, and 0x250 lies past the last limit and gets none.
        set_segment_ranges({{0x0100, 3}, {0x0200, 5}});
        add_file(pack_file, pattern(0x40, 0x10), 0x40);
        set_pack_ranges({{0x8000, pack_file}});
        // Four offsets for three items: an item ends where the next one starts, so 0x8002 needs
        // the offset of 0x8003 to come out as 0x30 - 0x20 = 0x10 bytes.
        for (uint32_t i = 0; i < 4; ++i) set_item_offset(0x8000 + i, 0x10 * i);
        // Three items of 0x10 bytes, at 0x0000, 0x2000 and 0x4000 of the image.
        set_group(grouped_file, group_list,
                  {{0x8000, 0x03000000}, {0x8001, 0x03002000}, {0x8002, 0x03004000}}, 0x03005000);
        mem.write_u32(load_budget::frame_amount, 0x40);
    }

    std::vector<uint8_t> pack_bytes(uint32_t offset, uint32_t size) const {
        return {cart.begin() + rom_of(pack_file) + offset, cart.begin() + rom_of(pack_file) + offset + size};
    }
    uint32_t budgeted(uint16_t file = grouped_file) {
        return call_u32(s6::load_file_group_budgeted_address, {uint32_t{file}, base});
    }
};

TEST_F(ResourceGroups, EveryItemGoesToTheImageAtItsSegmentedOffset) {
    // The upper half of the id word is set here, and the loader has to work from the low 16 bits,
    // 0x0020.
    EXPECT_EQ(call_u32(s6::load_file_group_address, {0xFFFF0000u | grouped_file, base}), 1u);
    ASSERT_EQ(dma_calls.size(), 3u);
    for (uint32_t item = 0; item < 3; ++item) {
        EXPECT_EQ(dma_calls[item].rom, rom_of(pack_file) + 0x10 * item);
        EXPECT_EQ(mem.bytes(base + 0x2000 * item, 0x10), pack_bytes(0x10 * item, 0x10)) << item;
    }
}

TEST_F(ResourceGroups, TheSegmentOfTheFilesRangeIsTakenOffTheSegmentedAddresses) {
    // File 0x150 belongs to segment 5, so 0x05000300 less 0x05000000 gives offset 0x300 in the
    // image.
    set_group(0x150, group_list + 0x100, {{0x8001, 0x05000300}}, 0x05000400);
    EXPECT_EQ(call_u32(s6::load_file_group_address, {0x150u, base}), 1u);
    ASSERT_EQ(dma_calls.size(), 1u);
    EXPECT_EQ(dma_calls[0].rom, rom_of(pack_file) + 0x10);
    EXPECT_EQ(mem.bytes(base + 0x300, 0x10), pack_bytes(0x10, 0x10));
}

TEST_F(ResourceGroups, AFileOutsideEverySegmentRangePlacesNothing) {
    set_group(0x250, group_list + 0x100, {{0x8001, 0x05000300}}, 0x05000400);
    // Marks left in the resume state show that a file without a segment returns before it changes
    // either value.
    mem.write_u8(file_groups::in_progress, 1);
    mem.write_u32(file_groups::next_pair, 0x80555550);
    EXPECT_EQ(call(s6::load_file_group_address, {0x250u, base}).v0, 0u);
    EXPECT_EQ(call(s6::load_file_group_budgeted_address, {0x250u, base}).v0, 0u);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_EQ(mem.u8(file_groups::in_progress), 1u);
    EXPECT_EQ(mem.u32(file_groups::next_pair), 0x80555550u);
}

struct EmptyGroup {
    const char* name;
    bool no_list;
};

class EmptyGroups : public ResourceGroups, public ::testing::WithParamInterface<EmptyGroup> {};

TEST_P(EmptyGroups, PlaceNothingAndAddOnlyTheUsedBudgetToTheFrame) {
    if (GetParam().no_list)
        mem.write_u32(file_groups::group_lists + 4 * 0x30, 0);
    else
        set_group(0x30, group_list + 0x100, {}, 0x03001000);
    EXPECT_EQ(call_u32(s6::load_file_group_address, {0x30u, base}), 1u);
    // Written after the unbudgeted call, so the sum checked below comes from the budgeted one. The
    // end address 0x03001000 of the empty list adds nothing to it.
    mem.write_u32(load_budget::used, 0x123);
    set_budget(0x1000);
    EXPECT_EQ(budgeted(0x30), 1u);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(mem.u32(load_budget::frame_amount), 0x40u + 0x123u);
    EXPECT_EQ(mem.u8(file_groups::in_progress), 0u);
}

INSTANTIATE_TEST_SUITE_P(Lists, EmptyGroups,
                         ::testing::Values(EmptyGroup{"ended_at_once", false}, EmptyGroup{"group_word_zero", true}),
                         [](const ::testing::TestParamInfo<EmptyGroup>& param_info) {
                             return std::string(param_info.param.name);
                         });

struct BudgetCase {
    const char* name;
    uint32_t budget;
    uint32_t used;                     // before the first call; the calls that stop leave 0
    std::vector<uint32_t> placed;      // items placed after each call; the last call completes
    uint32_t frame_amount_added;
};

class BudgetedGroup : public ResourceGroups, public ::testing::WithParamInterface<BudgetCase> {};

// After an item, a call goes on while the span covered so far is below what the budget leaves.
// With 0x3000, item 0 brings the span to 0x2000 and item 1 to 0x4000, so the call stops there, and
// the second call adds the rest, 0x5000 - 0x4000 = 0x1000.
TEST_P(BudgetedGroup, PlacesTheSpanTheBudgetAllowsAndResumesAtTheNextPair) {
    const BudgetCase c = GetParam();
    set_budget(c.budget);
    mem.write_u32(load_budget::used, c.used);
    for (std::size_t i = 0; i < c.placed.size(); ++i) {
        const bool last = i + 1 == c.placed.size();
        EXPECT_EQ(budgeted(), last ? 1u : 0u) << "call " << i;
        EXPECT_EQ(dma_calls.size(), c.placed[i]) << "call " << i;
        EXPECT_EQ(mem.u8(file_groups::in_progress), last ? 0u : 1u) << "call " << i;
        if (!last) {
            // A stop clears the used amount, which gives the next call the full budget: with
            // 0x2800 of 0x3000 used, call 0 places one item and call 1 the other two.
            EXPECT_EQ(mem.u32(load_budget::used), 0u);
            EXPECT_EQ(mem.u32(file_groups::next_pair), group_list + 8 * c.placed[i]);
            EXPECT_EQ(mem.u32(load_budget::frame_amount), 0x40u);
        }
    }
    // The completing call adds its own span plus the used amount still standing: 0x5000 + 0x100 =
    // 0x5100 when one call does it all.
    EXPECT_EQ(mem.u32(load_budget::frame_amount), 0x40u + c.frame_amount_added);
    for (uint32_t item = 0; item < 3; ++item)
        EXPECT_EQ(mem.bytes(base + 0x2000 * item, 0x10), pack_bytes(0x10 * item, 0x10)) << item;
}

// Used 0x1001 against budget 0x1000 places nothing on the first call, while used 0 against budget
// 0 still places one item, so a budget of zero cannot stall the group.
INSTANTIATE_TEST_SUITE_P(
    Budgets, BudgetedGroup,
    ::testing::Values(BudgetCase{"two_items_then_the_third", 0x3000, 0, {2, 3}, 0x1000},
                      BudgetCase{"the_file_load_used_part_of_the_step", 0x3000, 0x2800, {1, 3}, 0x3000},
                      BudgetCase{"the_file_load_used_more_than_the_step", 0x1000, 0x1001, {0, 1, 2, 3}, 0x1000},
                      BudgetCase{"budget_zero_places_one_item_a_call", 0, 0, {1, 2, 3}, 0x1000},
                      BudgetCase{"all_in_one_call", 0x10000, 0x100, {3}, 0x5100}),
    [](const ::testing::TestParamInfo<BudgetCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kernel_file_test
