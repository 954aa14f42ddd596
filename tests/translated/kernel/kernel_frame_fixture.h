// A fixture for the kernel's frame and scheduler routines run one call at a
// time: the game's section tables with the console fakes over them, the
// scheduler's graphics task queue and the SI queue as set-up leaves them,
// and the game data the frame code reads (the two timing doubles, the matrix
// pools of both frame blocks). Calls run on a fresh host thread marked as a
// game thread, as the Game Start Thread runs game code, so message sends go
// straight into the guest queues.
#pragma once

#include <cstdint>
#include <thread>

#include "console_fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "velquora/game_code.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_003.h"
#include "velquora/section_006.h"
#include "zephr/env_switch.h"
#include "zephr/sections.h"

namespace kernel_frame_test {

namespace vk = velquora::kernel;
namespace s6 = velquora::section_6;
namespace sr = velquora::kernel::scheduler_record;
using kernel_fakes::FakeConsole;

inline constexpr uint32_t scheduler = sr::address;
inline constexpr uint32_t gfx_queue = scheduler + sr::gfx_task_queue;
inline constexpr uint32_t matrix_pool_0 = 0x80500000;
inline constexpr uint32_t matrix_pool_1 = 0x80510000;

class KernelFrameTest : public testbench::GuestTest {
protected:
    KernelFrameTest() {
        kernel_fakes::register_game_tables();
    }

    void SetUp() override {
        console().reset();
        console().install();
        vantrel::reset_external_messages_for_tests();
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_time_for_tests();
        zephr::reset_env_switches_for_tests();

        mem.write_u32(vk::boot::tv_type, 1);
        mem.write_f64(vk::frame::tick_length_us, 1000.0);
        mem.write_f64(vk::frame::pacing_unit_us, 1000.0);
        mem.write_u32(vk::frame_block::address(0) + vk::frame_block::matrix_pool, matrix_pool_0);
        mem.write_u32(vk::frame_block::address(1) + vk::frame_block::matrix_pool, matrix_pool_1);
        mem.write_u16(vk::frame::matrices_per_frame, 10);
        vantrel::osCreateMesgQueue(rdram(), vk::si_message_queue, vk::si_message_buffer, 1);
        reset_gfx_queue();
        mem.write_u32(vk::boot::gfx_task_queue_word, gfx_queue);
    }

    void TearDown() override {
        console().reset();
        vantrel::reset_external_messages_for_tests();
        zephr::reset_section_registry_for_tests();
    }

    static FakeConsole& console() { return FakeConsole::get(); }

    template <typename Body>
    void on_game_thread(Body&& body) {
        std::thread thread([&] {
            vantrel::mark_game_thread();
            body();
        });
        thread.join();
    }

    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        testbench::CallResult result{};
        on_game_thread([&] { result = testbench::call_guest(rdram(), &ctx, address, args); });
        return result;
    }

    void reset_gfx_queue() {
        vantrel::osCreateMesgQueue(rdram(), gfx_queue, scheduler + sr::ring_of(sr::gfx_task_queue), sr::queue_messages);
    }
    int32_t gfx_queue_count() const { return mem.s32(gfx_queue + vantrel::os_mesg_queue::valid_count); }
    uint32_t gfx_queue_first() const {
        return mem.u32(mem.u32(gfx_queue + vantrel::os_mesg_queue::msg) +
                       4 * static_cast<uint32_t>(mem.s32(gfx_queue + vantrel::os_mesg_queue::first)));
    }

    // One run_game_frame; the submitted tasks are taken off the queue and the
    // pending count as a finished graphics task would leave it.
    void run_frame(uint32_t pending_after = 0) {
        call(s6::run_game_frame_address);
        submitted_ += gfx_queue_count();
        reset_gfx_queue();
        mem.write_u32(scheduler + sr::frames_pending, pending_after);
    }
    int submitted_ = 0;
};

}  // namespace kernel_frame_test
