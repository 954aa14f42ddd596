// game_main on a PAL console: it parks before it creates any thread.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "kernel_frame_fixture.h"

namespace kernel_frame_test {
namespace {

using KernelBootTest = KernelFrameTest;

// The parked routine never returns, so the scenario runs in a child process:
// a message posted from outside reaches its queue only through the park
// loop's delivery, which shows the routine waits there.
TEST_F(KernelBootTest, OnAPalConsoleGameMainParksBeforeAnyThreadExists) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mem.write_u32(vk::boot::tv_type, 0);
    mem.write_u16(vk::boot::memory_not_4mb, 0);
    EXPECT_EXIT(
        {
            constexpr uint32_t probe = 0x80300000;
            vantrel::osCreateMesgQueue(rdram(), probe, probe + 0x20, 1);
            vantrel::post_external_message(probe, 0x1234, false, false);
            std::thread parked([this] {
                vantrel::mark_game_thread();
                testbench::call_guest(rdram(), &ctx, s6::game_main_address);
                std::_Exit(3);
            });
            parked.detach();
            for (int i = 0; i < 10000 && mem.s32(probe + vantrel::os_mesg_queue::valid_count) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const bool delivered = mem.s32(probe + vantrel::os_mesg_queue::valid_count) == 1;
            const bool nothing_started = mem.u16(vk::boot::memory_not_4mb) == 0 &&
                                         mem.s32(vk::boot::idle_thread + vantrel::os_thread::id) == 0;
            std::_Exit(delivered && nothing_started ? 7 : 8);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace kernel_frame_test
