// The frame routines between the drawing code and the scheduler: the three
// frame task records (one per framebuffer), the frame block that a frame
// draws into, and the submission of its display list as a graphics task.
#include <initializer_list>

#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;
namespace ft = velquora::kernel::frame_tasks;

namespace {

// Finds the block from the slot word, so the result changes as soon as run_game_frame flips the
// slot.
uint32_t current_block(const uint8_t* rdram) {
    return frame_block::address(static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, frame::slot))));
}

}  // namespace

// begin_frame_block: the display list, 16-byte pool and matrix pool of the current slot.
ZEPHR_FUNC void func_80001B30_002730(uint8_t* rdram, zephr_context*) {
    const uint32_t block = current_block(rdram);
    // The display list starts at the very beginning of the block; the submission relies on this
    // when it takes the block address as the list's start.
    store_u32(rdram, frame::display_list_head, block);
    store_u32(rdram, frame::block16_pointer, block + frame_block::block16_area);
    store_u32(rdram, frame::block16_limit, block + frame_block::block16_end);
    // Unlike the 16-byte area, the matrix pool is not at a fixed offset: the block holds a pointer
    // to it. Its limit is the address just past the last of matrices_per_frame matrices.
    const uint32_t matrices = load_u32(rdram, block + frame_block::matrix_pool);
    store_u32(rdram, frame::matrix_pointer, matrices);
    store_u32(rdram, frame::matrix_limit, matrices + load_u16(rdram, frame::matrices_per_frame) * frame::matrix_size);
}

// init_frame_tasks: the three records, with the framebuffers of the resolution now set.
ZEPHR_FUNC void func_80001BC0_0027C0(uint8_t* rdram, zephr_context*) {
    // Read once per call, so the records keep their framebuffers until this routine runs again.
    // step_switch calls it right after storing a new high_resolution value.
    const bool high = load_u16(rdram, boot::high_resolution) != 0;
    for (uint32_t i = 0; i < ft::count; ++i) {
        // The message lives in guest memory because the record refers to it by address, through
        // reply_message below.
        store_u16(rdram, ft::message(i), client_message_task_done);
        const uint32_t record = ft::record(i);
        const uint32_t task = record + frame_task::task;
        store_u32(rdram, record + frame_task::word0, 0);
        store_u32(rdram, record + frame_task::word1, 0);
        store_u32(rdram, record + frame_task::flags, frame_task::flag_swap);
        store_u32(rdram, record + frame_task::framebuffer,
                  high ? ft::high_framebuffers + i * ft::high_framebuffer_stride
                       : ft::low_framebuffers + i * ft::low_framebuffer_stride);
        store_u32(rdram, task + os_task::type, os_task::type_graphics);
        store_u32(rdram, task + os_task::flags, 0);
        store_u32(rdram, task + os_task::ucode_boot, ft::boot_ucode);
        // This size, the output buffer size and the data pointer and size are only placeholders
        // here; submit_frame_display_list fills them in for each frame.
        store_u32(rdram, task + os_task::ucode_boot_size, 0);
        store_u32(rdram, task + os_task::ucode, ft::ucode);
        store_u32(rdram, task + os_task::ucode_size, ft::ucode_size);
        store_u32(rdram, task + os_task::ucode_data, ft::ucode_data);
        store_u32(rdram, task + os_task::ucode_data_size, ft::ucode_data_size);
        store_u32(rdram, task + os_task::dram_stack, ft::dram_stack);
        store_u32(rdram, task + os_task::dram_stack_size, ft::dram_stack_size);
        store_u32(rdram, task + os_task::output_buff, ft::output_buffer);
        store_u32(rdram, task + os_task::output_buff_size, 0);
        store_u32(rdram, task + os_task::data_ptr, 0);
        store_u32(rdram, task + os_task::data_size, 0);
        store_u32(rdram, task + os_task::yield_data_ptr, ft::yield_data);
        store_u32(rdram, task + os_task::yield_data_size, ft::yield_data_size);
        store_u32(rdram, record + frame_task::reply_queue, boot::client_queue);
        store_u32(rdram, record + frame_task::reply_message, ft::message(i));
    }
}

// submit_frame_display_list: closes the display list and sends the frame's
// graphics task with the record of the framebuffer it was drawn for.
ZEPHR_FUNC void func_80001D5C_00295C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    uint32_t head = load_u32(rdram, frame::display_list_head);
    // Each command is two words, 8 bytes, with a zero second word. The full sync has to come
    // before the end command, since nothing after the end of the list is executed.
    for (uint32_t command : {gbi_full_sync, gbi_end_display_list}) {
        store_u32(rdram, head, command);
        store_u32(rdram, head + 4, 0);
        head += 8;
    }
    // The advanced head must be stored, because the size computed below reads it back and has to
    // include the two closing commands.
    store_u32(rdram, frame::display_list_head, head);
    // The graphics hardware reads memory directly, not through the CPU's data cache, so the
    // finished list must be written back before the task is sent.
    call_guest(rdram, ctx, osWritebackDCacheAll_zephr);

    // The record follows the scheduler's framebuffer index, while the block follows the slot. The
    // two are independent: there are three records, but the slot alternates between two values.
    const uint32_t index =
        static_cast<uint32_t>(call_guest(rdram, ctx, velquora::section_6::scheduler_get_framebuffer_index,
                                         scheduler_record::address));
    const uint32_t record = ft::record(index);
    const uint32_t task = record + frame_task::task;
    const uint32_t block = current_block(rdram);
    store_u32(rdram, task + os_task::data_ptr, block);
    // Length in bytes, rounded down to whole 8-byte commands. Ten commands from drawing plus the
    // two closing ones give 12 * 8 = 96.
    store_u32(rdram, task + os_task::data_size, (load_u32(rdram, frame::display_list_head) - block) & ~7u);
    // The boot code's size is taken as the distance to the main microcode, so the boot code must
    // lie directly before it in memory.
    store_u32(rdram, task + os_task::ucode_boot_size, ft::ucode - ft::boot_ucode);
    store_u32(rdram, task + os_task::output_buff, ft::output_buffer);
    // Despite the field's name, this is the address of the buffer's end, not a length.
    store_u32(rdram, task + os_task::output_buff_size, ft::output_buffer + ft::output_buffer_size);
    // The record is reused from frame to frame, so its flags are set afresh for each submission.
    store_u32(rdram, record + frame_task::flags, frame_task::flag_swap);
    call_guest(rdram, ctx, velquora::section_6::scheduler_send_task, scheduler_record::address,
               load_u32(rdram, boot::gfx_task_queue_word), record);
}
