// get_function sits on every indirect call of the game: it must neither
// allocate nor copy. This executable counts every allocation the process makes.
#include <gtest/gtest.h>

#include "testbench/allocation_counter.h"
#include "zephr/sections.h"

namespace {

void target(uint8_t*, zephr_context*) {}

TEST(FunctionLookup, HitsAllocateNothing) {
    zephr::reset_section_registry_for_tests();
    for (int32_t i = 0; i < 10000; ++i) zephr::map_function(static_cast<int32_t>(0x80000000u + 4u * i), target);
    const uint64_t before = testbench::process_allocations();
    long found = 0;
    for (int32_t i = 0; i < 10000; ++i)
        found += zephr::get_function(static_cast<int32_t>(0x80000000u + 4u * i)) == &target;
    EXPECT_EQ(found, 10000);
    EXPECT_EQ(testbench::process_allocations() - before, 0u);
    zephr::reset_section_registry_for_tests();
}

}  // namespace
