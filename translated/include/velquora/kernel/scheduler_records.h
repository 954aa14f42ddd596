// Guest records of the game's scheduler and frame submission, and the guest
// addresses of the game's boot, thread and frame state: field offsets and
// addresses only. The records live in guest memory and are read and written
// through the guest-memory helpers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::kernel {

// SchedulerRecord: 0x8C8 bytes; the game has one.
namespace scheduler_record {
inline constexpr uint32_t address = globals::scheduler_record_address;
inline constexpr uint32_t size = 0x8C8;
inline constexpr uint32_t retrace_message = 0x000;  // u16, holds 1
inline constexpr uint32_t pre_nmi_message = 0x002;  // u16, holds 3
inline constexpr uint32_t fault_message = 0x004;    // u16, holds 4
// Queues (0x18 bytes each, their 8-word ring right behind).
inline constexpr uint32_t rsp_task_queue = 0x008;
inline constexpr uint32_t gfx_task_queue = 0x040;
inline constexpr uint32_t swap_queue = 0x078;
inline constexpr uint32_t event_queue = 0x0B0;
inline constexpr uint32_t sp_event_queue = 0x0E8;
inline constexpr uint32_t dp_event_queue = 0x120;
inline constexpr uint32_t gfx_wake_queue = 0x158;
inline constexpr uint32_t swap_retrace_queue = 0x190;
inline constexpr uint32_t queue_size = 0x18;
inline constexpr uint32_t queue_messages = 8;
// Threads (OSThread records).
inline constexpr uint32_t event_thread = 0x1C8;
inline constexpr uint32_t rsp_task_thread = 0x378;
inline constexpr uint32_t gfx_thread = 0x528;
inline constexpr uint32_t swap_thread = 0x6D8;
// Words.
inline constexpr uint32_t client_list = 0x888;
inline constexpr uint32_t gfx_task_running = 0x88C;
inline constexpr uint32_t rsp_task_running = 0x890;
inline constexpr uint32_t gfx_task_waiting = 0x894;
inline constexpr uint32_t framebuffer_index = 0x898;
inline constexpr uint32_t frames_pending = 0x89C;
inline constexpr uint32_t unblank_pending = 0x8A0;
inline constexpr uint32_t first_swap_pending = 0x8A4;
inline constexpr uint32_t cleared_words = 0x8A8;  // 8 words
inline constexpr uint32_t cleared_word_count = 8;

constexpr uint32_t ring_of(uint32_t queue) { return queue + queue_size; }
}  // namespace scheduler_record

// SchedulerClient: 8 bytes, owned by the client.
namespace scheduler_client {
inline constexpr uint32_t next = 0x0;
inline constexpr uint32_t queue = 0x4;
inline constexpr uint32_t size = 0x8;
}  // namespace scheduler_client

// FrameTaskRecord: 88 bytes, owned by the sender of the task.
namespace frame_task {
inline constexpr uint32_t word0 = 0x00;
inline constexpr uint32_t word1 = 0x04;
inline constexpr uint32_t flags = 0x08;
inline constexpr uint32_t framebuffer = 0x0C;
inline constexpr uint32_t task = 0x10;  // OSTask
inline constexpr uint32_t reply_queue = 0x50;
inline constexpr uint32_t reply_message = 0x54;
inline constexpr uint32_t size = 0x58;
inline constexpr uint32_t flag_swap = 0x40;
}  // namespace frame_task

// The console's OSTask, 64 bytes.
namespace os_task {
inline constexpr uint32_t type = 0x00;
inline constexpr uint32_t flags = 0x04;
inline constexpr uint32_t ucode_boot = 0x08;
inline constexpr uint32_t ucode_boot_size = 0x0C;
inline constexpr uint32_t ucode = 0x10;
inline constexpr uint32_t ucode_size = 0x14;
inline constexpr uint32_t ucode_data = 0x18;
inline constexpr uint32_t ucode_data_size = 0x1C;
inline constexpr uint32_t dram_stack = 0x20;
inline constexpr uint32_t dram_stack_size = 0x24;
inline constexpr uint32_t output_buff = 0x28;
inline constexpr uint32_t output_buff_size = 0x2C;
inline constexpr uint32_t data_ptr = 0x30;
inline constexpr uint32_t data_size = 0x34;
inline constexpr uint32_t yield_data_ptr = 0x38;
inline constexpr uint32_t yield_data_size = 0x3C;
inline constexpr uint32_t size = 0x40;
inline constexpr uint32_t type_graphics = 1;
}  // namespace os_task

// Message types of the scheduler's clients (the u16 a message points at).
inline constexpr uint16_t client_message_retrace = 1;
inline constexpr uint16_t client_message_task_done = 2;
inline constexpr uint16_t client_message_pre_nmi = 3;
inline constexpr uint16_t client_message_fault = 4;

// Event messages the console library sends to the scheduler's queues.
inline constexpr uint32_t event_message_retrace = 666;
inline constexpr uint32_t event_message_sp = 667;
inline constexpr uint32_t event_message_dp = 668;
inline constexpr uint32_t event_message_pre_nmi = 669;
inline constexpr uint32_t event_message_fault = 670;

// Console event numbers for osSetEventMesg.
inline constexpr uint32_t os_event_sp = 4;
inline constexpr uint32_t os_event_dp = 9;
inline constexpr uint32_t os_event_fault = 12;
inline constexpr uint32_t os_event_pre_nmi = 14;

// The scheduler's thread ids, entries, stack tops and priorities.
namespace scheduler_threads {
inline constexpr int32_t swap_id = 16, gfx_id = 17, rsp_task_id = 18, event_id = 19;
inline constexpr uint32_t swap_stack_top = globals::swap_thread_stack_top, gfx_stack_top = globals::gfx_thread_stack_top;
inline constexpr uint32_t rsp_task_stack_top = globals::rsp_task_thread_stack_top,
                          event_stack_top = globals::event_thread_stack_top;
inline constexpr int32_t swap_priority = 110, gfx_priority = 100, rsp_task_priority = 120, event_priority = 130;
}  // namespace scheduler_threads

// Pre-NMI state of the event thread.
inline constexpr uint32_t pre_nmi_state = globals::pre_nmi_state;  // 0 none, 1 requested, 2 prepared
inline constexpr uint32_t pre_nmi_retraces = globals::pre_nmi_retraces;
inline constexpr uint32_t pre_nmi_prepare_after = 20;

// The fault description tables.
inline constexpr uint32_t fault_cause_table = globals::fault_cause_table;
inline constexpr uint32_t fault_status_table = globals::fault_status_table;
inline constexpr uint32_t fault_fpcsr_table = globals::fault_fpcsr_table;
inline constexpr uint32_t os_thread_status = 0x118;
inline constexpr uint32_t os_thread_cause = 0x120;
inline constexpr uint32_t os_thread_fpcsr = 0x12C;

// The game's video modes: 80-byte OSViMode records.
inline constexpr uint32_t vi_mode_table = globals::vi_mode_table;
inline constexpr uint32_t vi_mode_size = 80;
inline constexpr uint32_t vi_mode_low_resolution = 2;
inline constexpr uint32_t vi_mode_high_resolution = 9;
inline constexpr uint32_t vi_mode_boot_low_resolution = 0;
inline constexpr uint32_t vi_mode_mpal_offset = 28;
inline constexpr uint32_t vi_features_high_resolution = 170;
inline constexpr uint32_t vi_features_low_resolution = 74;

// Two framebuffers instead of three while this u16 is non-zero.
inline constexpr uint32_t two_framebuffers_flag = globals::two_framebuffers_flag;

// Boot, threads and the game thread's records.
namespace boot {
inline constexpr uint32_t tv_type = globals::tv_type;  // 0 PAL, 1 NTSC, 2 MPAL
inline constexpr uint32_t tv_type_pal = 0, tv_type_mpal = 2;
inline constexpr uint32_t bss_start = globals::bss_start;
inline constexpr uint32_t bss_size = 0x80DB8;
inline constexpr uint32_t boot_stack_top = globals::boot_stack_top;
inline constexpr uint32_t idle_thread = globals::idle_thread;
inline constexpr uint32_t idle_stack_top = globals::idle_stack_top;
inline constexpr int32_t idle_thread_id = 1, idle_priority = 9, idle_priority_parked = 0;
inline constexpr uint32_t game_thread = globals::game_thread;
inline constexpr uint32_t game_stack_top = globals::game_stack_top;
inline constexpr int32_t game_thread_id = 5, game_priority = 10;
inline constexpr uint32_t pi_manager_queue = globals::pi_manager_queue;
inline constexpr uint32_t pi_manager_messages = globals::pi_manager_messages;
inline constexpr int32_t pi_manager_priority = 150, pi_manager_message_count = 200;
inline constexpr uint32_t pi_reply_queue = globals::pi_reply_queue;
inline constexpr uint32_t pi_reply_messages = globals::pi_reply_messages;
inline constexpr uint32_t client_queue = globals::client_queue;
inline constexpr uint32_t client_messages = globals::client_messages;
inline constexpr int32_t client_message_count = 64;
inline constexpr uint32_t gfx_task_queue_word = globals::gfx_task_queue_word;
inline constexpr uint32_t reset_pending = globals::reset_pending;     // u16
inline constexpr uint32_t memory_not_4mb = globals::memory_not_4mb;    // u16
inline constexpr uint32_t high_resolution = globals::high_resolution;   // u16
inline constexpr uint32_t four_megabytes = 0x400000;
inline constexpr uint32_t root_task_descriptor = globals::root_task_descriptor;
inline constexpr uint32_t heap_end = globals::low_frame_buffers;
inline constexpr uint32_t heap_section = 14;
}  // namespace boot

// The frame words of the main loop.
namespace frame {
inline constexpr uint32_t low_switch_state = globals::low_switch_state;
inline constexpr uint32_t low_switch_countdown = globals::low_switch_countdown;
inline constexpr uint32_t high_switch_state = globals::high_switch_state;
inline constexpr uint32_t high_switch_countdown = globals::high_switch_countdown;
inline constexpr uint32_t resolution_request = globals::resolution_request;  // u16: 1 to low, 2 to high
inline constexpr uint16_t request_low = 1, request_high = 2;
inline constexpr uint32_t frame_start = globals::frame_start;  // u64, high word first
inline constexpr uint32_t last_time = globals::last_time;    // u64, high word first
inline constexpr uint32_t wanted_mode = globals::wanted_mode;  // u8
inline constexpr uint32_t mode_in_force = globals::mode_in_force;  // u8
inline constexpr uint32_t slot = globals::frame_slot;            // s16
inline constexpr uint32_t matrices_per_frame = globals::frame_matrix_count;  // u16
inline constexpr uint32_t draw_control = globals::draw_control;        // u16
inline constexpr uint16_t draw_skip = 2, draw_switching = 1, draw_normal = 0;
inline constexpr uint32_t frame_counter = globals::frame_counter;  // u16
inline constexpr uint32_t slot_words = globals::slot_words;     // u32 per slot, 8 apart
inline constexpr uint32_t slot_word_copy = globals::slot_word_copy;
inline constexpr uint32_t load_accounting = globals::frame_load_amount;
inline constexpr uint32_t display_list_head = globals::gfx_write_pointer;
inline constexpr uint32_t block16_pointer = globals::frame_block16_pointer;
inline constexpr uint32_t block16_limit = globals::frame_block16_limit;
inline constexpr uint32_t matrix_pointer = globals::frame_matrix_pointer;
inline constexpr uint32_t matrix_limit = globals::frame_matrix_limit;
inline constexpr uint32_t matrix_size = 64;
inline constexpr uint32_t tick_length_us = globals::tick_length_us;  // f64
inline constexpr uint32_t pacing_unit_us = globals::pacing_unit_us;  // f64
inline constexpr uint32_t play_clock = globals::play_clock;       // u16: hours * 64 + minutes
inline constexpr uint32_t play_clock_ticks = globals::play_clock_ticks;  // u16
inline constexpr uint16_t ticks_per_minute = 3600;
inline constexpr uint16_t play_clock_cap = 63936;  // 999 hours 0 minutes
inline constexpr int32_t switch_countdown = 5;
}  // namespace frame

// The game-state fields the main loop reads and writes.
namespace game_state_fields {
inline constexpr uint32_t address = globals::game_state;
inline constexpr uint32_t fade_parent = 0x3C;  // u32
inline constexpr uint32_t fade_flag_15d = 0x15D;  // u8
inline constexpr uint32_t fade_active = 0x164;  // u8
}  // namespace game_state_fields

// Frame blocks: display list, four 16-byte blocks, the matrix pool's address.
namespace frame_block {
inline constexpr uint32_t first = globals::frame_block_first;
inline constexpr uint32_t stride = 0x10048;
inline constexpr uint32_t block16_area = 0x10000;
inline constexpr uint32_t block16_end = 0x10040;
inline constexpr uint32_t matrix_pool = 0x10040;
constexpr uint32_t address(uint32_t slot) { return first + slot * stride; }
}  // namespace frame_block

// The game's three frame task records and their task-done messages.
namespace frame_tasks {
inline constexpr uint32_t messages = globals::frame_tasks_messages;  // u16 each, 2 apart
inline constexpr uint32_t records = globals::frame_tasks_records;   // FrameTaskRecord each, 88 apart
inline constexpr uint32_t count = 3;
inline constexpr uint32_t high_framebuffers = globals::expansion_frame_buffers;
inline constexpr uint32_t high_framebuffer_stride = 0x100000;
inline constexpr uint32_t low_framebuffers = globals::low_frame_buffers;
inline constexpr uint32_t low_framebuffer_stride = 153600;
inline constexpr uint32_t boot_ucode = globals::boot_ucode;
inline constexpr uint32_t ucode = globals::ucode;
inline constexpr uint32_t ucode_size = 4096;
inline constexpr uint32_t ucode_data = globals::ucode_data;
inline constexpr uint32_t ucode_data_size = 2048;
inline constexpr uint32_t dram_stack = globals::dram_stack;
inline constexpr uint32_t dram_stack_size = 1024;
inline constexpr uint32_t output_buffer = globals::output_buffer;
inline constexpr uint32_t output_buffer_size = 0x4000;
inline constexpr uint32_t yield_data = globals::yield_data;
inline constexpr uint32_t yield_data_size = 3072;
constexpr uint32_t message(uint32_t i) { return messages + 2 * i; }
constexpr uint32_t record(uint32_t i) { return records + frame_task::size * i; }
}  // namespace frame_tasks

// Display-list commands that close a frame.
inline constexpr uint32_t gbi_full_sync = 0xE9000000;
inline constexpr uint32_t gbi_end_display_list = 0xDF000000;

}  // namespace velquora::kernel
