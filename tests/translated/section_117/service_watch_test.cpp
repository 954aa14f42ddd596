// The event world's in-place watch of the runtime's services: installed once,
// each call logged once and run as written, the entries patched throughout.
#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "velquora/section_060.h"
#include "zephr/mod_entry_patch.h"

namespace section117 {
namespace {

namespace s60 = velquora::section_60;

// The constructor picks the in-place watch for this fixture. GoogleTest builds a new fixture per
// test and runs the constructor ahead of SetUp and the body, so the choice stands before either
// runs.
class ServiceWatchInPlace : public Section117Test {
protected:
    ServiceWatchInPlace() { service_watch = testbench::EventWorld::ServiceWatch::in_place; }
    // Reads the host machine code at the function's entry, so the two-byte comparison only has
    // meaning on x86-64.
    static bool patched(zephr_func_t* written) {
        const zephr::mods::EntryWindow w = zephr::mods::read_entry_window(reinterpret_cast<const void*>(written));
        return w[0] == 0x48 && w[1] == 0xB8;  // mov rax, imm64: the patch's jump
    }
};

TEST_F(ServiceWatchInPlace, EachCallIsLoggedOnceAndRunsAsWrittenUnderThePatchedEntry) {
    ASSERT_TRUE(patched(s60::get_event_track));
    ASSERT_TRUE(patched(s60::start_event_timer));
    // The repeated 3 shows that equal calls are logged separately. Each result must be word n of
    // the track table, so n = 8 reads the word at offset 32.
    for (uint32_t n : {3u, 3u, 8u})
        EXPECT_EQ(call(s60::get_event_track_address, {n}).v0_u32(), mem.u32(testbench::event_world::track_table + 4 * n));
    world->set_clock_us(1'000'000);
    call(s60::start_event_timer_address, {uint32_t{1}, uint32_t{2}});
    world->set_clock_us(3'500'000);
    // 3,500,000 - 1,000,000 leaves 2,500,000 microseconds, read from v1.
    EXPECT_EQ(static_cast<uint32_t>(call(s60::event_timer_elapsed_us_address, {uint32_t{1}, uint32_t{2}}).v1), 2'500'000u);
    EXPECT_EQ(call_addresses(world->calls()),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::get_event_track_address,
                                     s60::get_event_track_address, s60::start_event_timer_address,
                                     s60::event_timer_elapsed_us_address}));
    EXPECT_EQ(world->calls()[2].a0, 8u);
    // Asked again after the calls, since running the written body must not take the jump out of
    // the entry.
    EXPECT_TRUE(patched(s60::get_event_track));
    EXPECT_TRUE(patched(s60::start_event_timer));
    EXPECT_TRUE(patched(s60::event_timer_elapsed_us));
}

}  // namespace
}  // namespace section117
