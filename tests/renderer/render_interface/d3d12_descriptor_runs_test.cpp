// The descriptor heaps' run allocator: the smallest run that fits, the
// earliest-freed run among equal sizes, merging on free, and both maps
// agreeing after every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "d3d12_descriptor_runs.h"
#include "testbench/vulkan_test_output.h"

namespace torvid {
namespace {

using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Replays allocation and free calls on a descriptor run allocator over small heaps and compares
// the free runs left behind with lists written out by hand. A RunStep holds one call, its result
// and the state it must leave. The parameterized test runs all steps of a RunCase on a single
// allocator, so every expected list builds on the steps before it. The tests after the table cover
// frees that must be refused and a free that returns only part of an allocated run.
struct RunStep {
    enum Kind { ALLOCATE, FREE } kind;
    std::uint32_t offset;  // FREE only
    std::uint32_t count;
    std::int32_t expected;  // ALLOCATE only
    Runs freeAfter;
};

// The braces fill RunStep by position, so the order here must follow the struct. An expected value
// of -1 means that no single free run is large enough.
RunStep allocate(std::uint32_t count, std::int32_t expected, Runs after) {
    return {RunStep::ALLOCATE, 0, count, expected, std::move(after)};
}
RunStep release(std::uint32_t offset, std::uint32_t count, Runs after) {
    return {RunStep::FREE, offset, count, 0, std::move(after)};
}

struct RunCase {
    const char* name;
    std::uint32_t heapSize;
    std::vector<RunStep> steps;
};

class D3D12DescriptorRunsTest : public testing::TestWithParam<RunCase> {};

// The invariants are also checked before the first step, which covers a fresh heap, including the
// one with size 0.
TEST_P(D3D12DescriptorRunsTest, FollowsTheSequence) {
    const RunCase& c = GetParam();
    D3D12DescriptorRuns runs(c.heapSize);
    EXPECT_EQ(runs.checkInvariants(), "");
    for (std::size_t i = 0; i < c.steps.size(); i++) {
        const RunStep& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (step.kind == RunStep::ALLOCATE)
            EXPECT_EQ(runs.allocate(step.count), step.expected);
        else
            runs.free(step.offset, step.count);
        // The comparison depends on order: the tables list free runs by ascending offset, whatever
        // order they were freed in.
        EXPECT_EQ(runs.freeRuns(), step.freeAfter);
        EXPECT_EQ(runs.checkInvariants(), "");
    }
}

// In the first case slots 5 to 7 are free before slots 0 to 2 are released, so two runs of 3
// exist. A request for 4 then fails although 6 slots are free, because the runs do not touch, and
// a request for 3 goes to offset 5, the run that became free earlier.
INSTANTIATE_TEST_SUITE_P(
    Sequences, D3D12DescriptorRunsTest,
    testing::Values(
        RunCase{"EqualSizesGoInTheOrderTheyWereFreed",
                8,
                {allocate(3, 0, {{3, 5}}), allocate(2, 3, {{5, 3}}), release(0, 3, {{0, 3}, {5, 3}}),
                 allocate(4, -1, {{0, 3}, {5, 3}}), allocate(3, 5, {{0, 3}})}},
        RunCase{"TheSmallestRunThatFitsIsTaken",
                16,
                {allocate(2, 0, {{2, 14}}), allocate(4, 2, {{6, 10}}), allocate(1, 6, {{7, 9}}),
                 release(2, 4, {{2, 4}, {7, 9}}), allocate(3, 2, {{5, 1}, {7, 9}}),
                 allocate(1, 5, {{7, 9}})}},
        RunCase{"AFreeBetweenTwoFreeRunsMergesAllThree",
                9,
                {allocate(3, 0, {{3, 6}}), allocate(3, 3, {{6, 3}}), allocate(3, 6, {}), release(0, 3, {{0, 3}}),
                 release(6, 3, {{0, 3}, {6, 3}}), release(3, 3, {{0, 9}}), allocate(9, 0, {})}},
        RunCase{"AFreeMergesWithTheRunBefore",
                6,
                {allocate(2, 0, {{2, 4}}), allocate(2, 2, {{4, 2}}), release(2, 2, {{2, 4}})}},
        RunCase{"AFreeMergesWithTheRunAfter",
                6,
                {allocate(2, 0, {{2, 4}}), release(0, 2, {{0, 6}})}},
        RunCase{"MoreThanIsFreeGivesMinusOne", 4, {allocate(5, -1, {{0, 4}}), allocate(4, 0, {})}},
        RunCase{"AHeapThatCouldNotBeMadeGivesNothing", 0, {allocate(1, -1, {})}}),
    [](const testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// After the allocation slots 4 to 7 are free. Freeing 2+4 would cover slots 2 to 5, so half of it
// is still allocated, yet the request is refused as a whole and the free count stays at 4.
TEST(D3D12DescriptorRunsRefusal, AFreeOverlappingAFreeRunIsRefusedWithOneLine) {
    D3D12DescriptorRuns runs(8);
    ASSERT_EQ(runs.allocate(4), 0);
    const auto printed = testing_support::printedBy([&] { runs.free(2, 4); });
    EXPECT_EQ(printed.err, "[torvid] Descriptor run 2+4 overlaps a free run and is not freed again.\n");
    EXPECT_EQ(runs.freeRuns(), (Runs{{4, 4}}));
    EXPECT_EQ(runs.getFreeCount(), 4u);
    EXPECT_EQ(runs.checkInvariants(), "");
    // Freeing the same run twice is refused the second time.
    runs.free(0, 4);
    testing_support::printedBy([&] { runs.free(0, 4); });
    EXPECT_EQ(runs.freeRuns(), (Runs{{0, 8}}));
    EXPECT_EQ(runs.getFreeCount(), 8u);
}

// Slots 6 to 9 only partly lie in a heap of 8. Nothing is cut to fit: slots 6 and 7 stay allocated
// too.
TEST(D3D12DescriptorRunsRefusal, AFreeOutsideTheHeapIsRefusedWithOneLine) {
    D3D12DescriptorRuns runs(8);
    ASSERT_EQ(runs.allocate(8), 0);
    const auto printed = testing_support::printedBy([&] { runs.free(6, 4); });
    EXPECT_EQ(printed.err, "[torvid] Descriptor run 6+4 lies outside the heap and is not freed.\n");
    EXPECT_EQ(runs.getFreeCount(), 0u);
    EXPECT_EQ(runs.checkInvariants(), "");
}

// A free need not match an earlier allocation. Returning 2+2 out of 0+8 leaves slots 0, 1 and 4 to
// 7 in use, so the count passed decides how much comes back.
TEST(D3D12DescriptorRunsRefusal, APartOfARunMayBeFreed) {
    D3D12DescriptorRuns runs(8);
    ASSERT_EQ(runs.allocate(8), 0);
    runs.free(2, 2);
    EXPECT_EQ(runs.freeRuns(), (Runs{{2, 2}}));
    EXPECT_EQ(runs.getFreeCount(), 2u);
    EXPECT_EQ(runs.checkInvariants(), "");
}

}  // namespace
}  // namespace torvid
