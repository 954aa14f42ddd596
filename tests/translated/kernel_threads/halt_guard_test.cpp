// The halting guard of the screen furniture on real guest threads: a zero
// parks the calling thread for ever, in the OS layer's delivery loop, while
// a higher thread that a message wakes runs on.
#include "kernel_threads_fixture.h"
#include "velquora/section_011.h"

namespace kernel_threads_test {
namespace {

constexpr uint32_t halting_thread = 0x80790600, halting_stack_top = 0x807D0000, halting_entry = 0x80170800;
constexpr uint32_t other_thread = 0x80790A00, other_stack_top = 0x807F0000, other_entry = 0x80170900;
constexpr uint32_t other_queue = 0x80791300;

class HaltGuard : public KernelThreadsTest {
protected:
    void SetUp() override {
        KernelThreadsTest::SetUp();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
        scenario_threads = {halting_thread, other_thread};
        vantrel::osCreateMesgQueue(rdram(), other_queue, ring_of(other_queue), 1);
        zephr::map_function(static_cast<int32_t>(halting_entry), [](uint8_t* rdram_base, zephr_context* c) {
            current().start_terminator(rdram_base);
            // The higher thread runs at once and waits for its message.
            vantrel::osCreateThread(rdram_base, other_thread, 31, other_entry, 0, other_stack_top, 20);
            vantrel::osStartThread(rdram_base, other_thread);
            testbench::call_guest(rdram_base, c, velquora::section_11::halt_if_zero_address, {1u});
            console().note("returned for one");
            testbench::call_guest(rdram_base, c, velquora::section_11::halt_if_zero_address, {0u});
            console().note("returned for zero");
        });
        zephr::map_function(static_cast<int32_t>(other_entry), [](uint8_t* rdram_base, zephr_context*) {
            for (;;) {
                vantrel::osRecvMesg(rdram_base, other_queue, 0, vantrel::os_mesg_block);
                console().note("other ran");
            }
        });
    }
};

TEST_F(HaltGuard, AZeroParksTheCallerWhileAnotherThreadRunsOn) {
    vantrel::osCreateThread(rdram(), halting_thread, 30, halting_entry, 0, halting_stack_top, 10);
    vantrel::osStartThread(rdram(), halting_thread);
    ASSERT_TRUE(console().await("returned for one", 1));
    for (uint32_t k = 1; k <= 2; ++k) {
        vantrel::post_external_message(other_queue, k, false, true);
        ASSERT_TRUE(console().await("other ran", k)) << "the parked thread did not hand the message on";
    }
    finish();
    EXPECT_EQ(console().count("returned for one"), 1u);
    EXPECT_EQ(console().count("returned for zero"), 0u);
}

}  // namespace
}  // namespace kernel_threads_test
