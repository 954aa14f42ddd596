// get_function sits on every indirect call of the game: it must neither
// allocate nor copy. This executable counts every allocation the process makes.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "zephr/sections.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The replacement operators are a matched malloc/free pair; the compiler's
// new/delete pairing check cannot see that once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void target(uint8_t*, zephr_context*) {}

TEST(FunctionLookup, HitsAllocateNothing) {
    zephr::reset_section_registry_for_tests();
    for (int32_t i = 0; i < 10000; ++i) zephr::map_function(static_cast<int32_t>(0x80000000u + 4u * i), target);
    const long before = g_allocations.load();
    long found = 0;
    for (int32_t i = 0; i < 10000; ++i)
        found += zephr::get_function(static_cast<int32_t>(0x80000000u + 4u * i)) == &target;
    EXPECT_EQ(found, 10000);
    EXPECT_EQ(g_allocations.load() - before, 0);
    zephr::reset_section_registry_for_tests();
}

}  // namespace
