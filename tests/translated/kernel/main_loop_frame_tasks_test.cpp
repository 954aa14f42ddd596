// The frame task records, the frame blocks and the submission of a frame's
// display list to the scheduler.
#include <string>

#include "kernel_frame_fixture.h"

namespace kernel_frame_test {
namespace {

namespace ft = vk::frame_tasks;
namespace ot = vk::os_task;

class FrameTasksTest : public KernelFrameTest, public ::testing::WithParamInterface<uint16_t> {};

// The parameter is the resolution flag itself, 0 for low and 1 for high. Only the framebuffer
// addresses depend on it; the rest of each record must be the same in both runs.
TEST_P(FrameTasksTest, FillsTheThreeRecordsWithTheFramebuffersOfTheResolution) {
    const bool high = GetParam() != 0;
    mem.write_u16(vk::boot::high_resolution, GetParam());
    for (uint32_t i = 0; i < 3; ++i) mem.write_u32(ft::record(i), 0xDEADBEEF);
    call(s6::init_frame_tasks_address);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const uint32_t r = ft::record(i);
        const uint32_t t = r + vk::frame_task::task;
        EXPECT_EQ(mem.u16(ft::message(i)), 2);
        EXPECT_EQ(mem.u32(r + 0x00), 0u);
        EXPECT_EQ(mem.u32(r + 0x04), 0u);
        EXPECT_EQ(mem.u32(r + 0x08), 0x40u);
        // High resolution gives 0x80400000, 0x80500000 and 0x80600000. The low buffers are 153600
        // (0x25800) bytes apart, at 0x8038F800, 0x803B5000 and 0x803DA800, and the last ends at
        // 0x80400000.
        EXPECT_EQ(mem.u32(r + 0x0C), high ? 0x80400000 + i * 0x100000 : 0x8038F800 + i * 153600);
        // Words 12 and 13, the display list's address and size, stay zero here, as do words 3 and
        // 11. Submission fills them in for each frame.
        const uint32_t expected_task[16] = {1,          0,    0x800350D0, 0,          0x800351A0, 4096,
                                            0x8004D4F0, 2048, 0x80063EB0, 1024,       0x800642B0, 0,
                                            0,          0,    0x800682B0, 3072};
        for (uint32_t w = 0; w < 16; ++w) EXPECT_EQ(mem.u32(t + 4 * w), expected_task[w]) << "task word " << w;
        EXPECT_EQ(mem.u32(r + 0x50), vk::boot::client_queue);
        EXPECT_EQ(mem.u32(r + 0x54), ft::message(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, FrameTasksTest, ::testing::Values(uint16_t{0}, uint16_t{1}));

TEST_F(KernelFrameTest, BeginFrameBlockSelectsTheBlockAndPoolsOfTheSlot) {
    for (int16_t slot : {0, 1}) {
        mem.write_u16(vk::frame::slot, static_cast<uint16_t>(slot));
        call(s6::begin_frame_block_address);
        const uint32_t block = vk::frame_block::address(static_cast<uint32_t>(slot));
        const uint32_t pool = slot == 0 ? matrix_pool_0 : matrix_pool_1;
        EXPECT_EQ(mem.u32(vk::frame::display_list_head), block);
        EXPECT_EQ(mem.u32(vk::frame::block16_pointer), block + 0x10000);
        EXPECT_EQ(mem.u32(vk::frame::block16_limit), block + 0x10040);
        EXPECT_EQ(mem.u32(vk::frame::matrix_pointer), pool);
        // The fixture allows ten matrices per frame at 64 bytes each, so the limit lies 640 bytes
        // past the pool's start.
        EXPECT_EQ(mem.u32(vk::frame::matrix_limit), pool + 10 * 64);
    }
    EXPECT_EQ(vk::frame_block::address(1) + 0x10048, 0x80089340u) << "block 1 ends at the task system state";
}

TEST_F(KernelFrameTest, SubmitClosesTheListAndSendsTheRecordOfTheFramebufferBeingBuilt) {
    call(s6::init_frame_tasks_address);
    // The framebuffer index picks the task record, and the slot picks the block that holds the
    // display list. They are separate counters: the index goes through three records, the slot
    // through two blocks.
    mem.write_u32(scheduler + sr::framebuffer_index, 1);
    mem.write_u16(vk::frame::slot, 1);
    const uint32_t block = vk::frame_block::address(1);
    // Three commands of eight bytes put the head at block + 24. Submission adds the full sync and
    // the end of the list, so the size becomes 24 + 16 = 40 bytes.
    mem.write_words(block, {0x01000000, 0, 0x02000000, 0, 0x03000000, 0});
    mem.write_u32(vk::frame::display_list_head, block + 24);

    call(s6::submit_frame_display_list_address);

    EXPECT_EQ(mem.u32(block + 24), 0xE9000000u);
    EXPECT_EQ(mem.u32(block + 28), 0u);
    EXPECT_EQ(mem.u32(block + 32), 0xDF000000u);
    EXPECT_EQ(mem.u32(block + 36), 0u);

    const uint32_t record = ft::record(1);
    const uint32_t task = record + vk::frame_task::task;
    EXPECT_EQ(mem.u32(task + ot::data_ptr), block);
    EXPECT_EQ(mem.u32(task + ot::data_size), 40u);
    // The boot code's size is the distance between the two code addresses in the record:
    // 0x800351A0 - 0x800350D0 = 0xD0.
    EXPECT_EQ(mem.u32(task + ot::ucode_boot_size), 0xD0u);
    EXPECT_EQ(mem.u32(task + ot::output_buff), 0x800642B0u);
    EXPECT_EQ(mem.u32(task + ot::output_buff_size), 0x800682B0u);
    EXPECT_EQ(mem.u32(record + vk::frame_task::flags), 0x40u);
    ASSERT_EQ(gfx_queue_count(), 1);
    EXPECT_EQ(gfx_queue_first(), record);
    EXPECT_EQ(mem.u32(scheduler + sr::framebuffer_index), 2u);
    EXPECT_EQ(mem.u32(scheduler + sr::frames_pending), 1u);
}

}  // namespace
}  // namespace kernel_frame_test
