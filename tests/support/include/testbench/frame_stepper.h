// Frames of the game's main loop, step by step through the real kernel and
// drawing functions, for tests of drawing code: the boot-time state
// (init_frame_state, the game heap and the task system with its object and
// kind-record pools), objects made by the kernel's own create_object (so the
// kinds' set-ups run), and then per frame what the main loop does between the
// task walk and the submission: run_task_tree, begin_frame_block, the
// sprite vertex pointer of the slot, render_frame and, when
// get_game_state_byte_3a0 answers 1 (the fight mode), run_hit_detection;
// after the frame the slot flips as after a submission. The frame's list is
// left at gfx_write_pointer for the display-list probe; the submission itself
// (full sync, end, the graphics task) belongs to the scheduler and is run by
// the kernel's threaded tests.
//
// Functions of later work that the drawing reaches (the builders of the
// kinds not written yet, their set-ups) are traps until written; a test maps
// stand-ins for them at their addresses.
//
// Typical use, in a testbench::ResidentSectionsTest:
//   testbench::FrameStepper frames(mem, ctx);
//   frames.boot();
//   const uint32_t task = frames.create_task();
//   const uint32_t view = frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = 5, .kind_data = d});
//   frames.step();
//   const auto list = frames.frame_list();
// Header-only, for test programs that link the game code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/display_list_probe.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace testbench {

// The pools of the boot-time state (heap and task system).
struct FramePools {
    uint16_t tasks = 16;
    uint16_t objects = 128;
    uint16_t matrices_per_frame = 64;
    uint16_t large_records = 96;
    uint16_t small_records = 16;
    uint32_t heap_base = 0x80200000;
    uint32_t heap_size = 0x100000;
};

class FrameStepper {
public:
    // An object descriptor's fields.
    struct Object {
        uint32_t id = 0x10;
        uint32_t key = 0;
        uint16_t pass_mask = 0x8000;
        uint16_t kind = 0;
        uint32_t kind_data = 0;
    };

    // Descriptors go to `descriptor_area` (0x40 bytes of guest memory each).
    FrameStepper(GuestMemory& mem, zephr_context& ctx, uint32_t descriptor_area = 0x80340000)
        : mem_(mem), ctx_(ctx), next_descriptor_(descriptor_area) {}

    // The boot-time state the game thread sets up before its main loop.
    void boot(const FramePools& pools = FramePools{}) {
        call(velquora::section_6::init_frame_state_address);
        init_game_heap(mem_.rdram(), &ctx_, pools.heap_base, pools.heap_size);
        call(velquora::section_6::init_task_system_address,
             {uint32_t{pools.tasks}, uint32_t{pools.objects}, uint32_t{pools.matrices_per_frame},
              uint32_t{pools.large_records}, uint32_t{pools.small_records}});
    }

    // A top-level task with no handlers, to own objects.
    uint32_t create_task(uint32_t priority = 1) {
        const uint32_t d = take_descriptor();
        mem_.write_words(d, {0x100, priority, 0, 0, 0});
        return call(velquora::section_6::create_root_task_address, {d}).v0_u32();
    }
    uint32_t create_object(uint32_t task, const Object& o) {
        return call(velquora::section_6::create_object_address, {task, descriptor(o)}).v0_u32();
    }
    uint32_t create_child_object(uint32_t task, uint32_t parent, const Object& o) {
        return call(velquora::section_6::create_child_object_address, {task, parent, descriptor(o)}).v0_u32();
    }

    // One frame's drawing steps of the main loop.
    void step() {
        namespace vk = velquora::kernel;
        call(velquora::section_6::run_task_tree_address);
        if (mem_.u16(vk::frame::draw_control) == vk::frame::draw_skip) return;
        call(velquora::section_6::begin_frame_block_address);
        const uint32_t slot = static_cast<uint32_t>(mem_.s16(vk::frame::slot)) & 1u;
        last_list_ = vk::frame_block::address(slot);
        // The sprite vertex pointer at the start of the slot's pool, as the main loop sets it.
        mem_.write_u32(vk::frame::slot_word_copy, mem_.u32(vk::frame::slot_words + 8 * slot));
        call(velquora::section_6::render_frame_address);
        // A direct call, as the main loop makes it: the second segment need not be mapped.
        velquora::section_11::get_game_state_byte_3a0(mem_.rdram(), &ctx_);
        if (static_cast<int32_t>(ctx_.r2) == 1) call(velquora::section_6::run_hit_detection_address);
        last_end_ = mem_.u32(vk::frame::display_list_head);
        mem_.write_u16(vk::frame::slot, static_cast<uint16_t>(mem_.s16(vk::frame::slot) ^ 1));
    }

    // The commands the last step drew (its list up to gfx_write_pointer).
    std::vector<DisplayCommand> frame_list() const { return read_display_list(mem_, last_list_, last_end_); }
    uint32_t frame_list_start() const { return last_list_; }

private:
    CallResult call(uint32_t address, const std::vector<GuestArg>& args = {}) {
        return call_guest(mem_.rdram(), &ctx_, address, args);
    }
    uint32_t take_descriptor() {
        const uint32_t d = next_descriptor_;
        next_descriptor_ += 0x40;
        return d;
    }
    uint32_t descriptor(const Object& o) {
        namespace od = velquora::kernel::object_descriptor;
        const uint32_t d = take_descriptor();
        mem_.write_u32(d + od::id, o.id);
        mem_.write_u32(d + od::key, o.key);
        mem_.write_u16(d + od::pass_mask, o.pass_mask);
        mem_.write_u16(d + od::kind, o.kind);
        mem_.write_u32(d + od::kind_data, o.kind_data);
        return d;
    }

    GuestMemory& mem_;
    zephr_context& ctx_;
    uint32_t next_descriptor_;
    uint32_t last_list_ = 0;
    uint32_t last_end_ = 0;
};

}  // namespace testbench
