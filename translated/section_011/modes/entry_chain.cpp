// The states the game's first root task runs at power-on: start the sound
// driver, reset the resource table and queue the boot files, initialise the
// controller paks, count the frames START is held, and hand over (normally to
// the task of 0x80162FC0). Beside them the two restart states that rebuild
// the heap and the task system from scratch and make the next root tasks.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;

constexpr uint16_t start_button = 0x1000;
constexpr uint8_t start_frames_before_branch = 10;
constexpr uint32_t boot_task_id = 0x30000010;
// The restarts' heap: everything from the overlay region to the frame buffers.
constexpr uint32_t restart_heap_size = globals::low_frame_buffers - globals::overlay_region;

void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}

void rebuild_memory(uint8_t* rdram, zephr_context* ctx, uint32_t tasks, uint32_t objects, uint32_t matrices,
                    uint32_t large, uint32_t small) {
    call_guest(rdram, ctx, s6::play_sound_alt, 1u);
    call_guest(rdram, ctx, s6::heap_init, globals::overlay_region, restart_heap_size);
    call_guest(rdram, ctx, s6::clear_resource_table);
    // Every task is gone after this, the caller's own included.
    call_guest(rdram, ctx, s6::init_task_system, tasks, objects, matrices, large, small);
}

}  // namespace

// entry_start_sound_driver(task)
ZEPHR_FUNC void func_80107830_4E6F40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_sound_driver);
    next_state(rdram, ctx, task, s11::entry_reset_resources_address);
}

// entry_reset_resources(task)
ZEPHR_FUNC void func_80107864_4E6F74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::clear_resource_table);
    call_guest(rdram, ctx, s6::queue_load_request, globals::boot_resource_list);
    next_state(rdram, ctx, task, s11::entry_init_controller_paks_address);
}

// entry_init_controller_paks(task): the failure mask is not looked at
ZEPHR_FUNC void func_801078A4_4E6FB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, globals::start_hold_counter, 0);
    call_guest(rdram, ctx, s6::pak_init_all);
    next_state(rdram, ctx, task, s11::entry_check_start_held_address);
}

// entry_check_start_held(task): while START stays held past ten frames, a
// root task of 0x80163504 every frame; released, the normal branch
ZEPHR_FUNC void func_801078E0_4E6FF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if ((load_u16(rdram, globals::controller_state_first_address + 2) & start_button) == 0)
        return next_state(rdram, ctx, task, s11::entry_wait_boot_task_gone_address);
    const uint8_t count = static_cast<uint8_t>(load_u8(rdram, globals::start_hold_counter) + 1);
    store_u8(rdram, globals::start_hold_counter, count);
    if (count > start_frames_before_branch) call_guest(rdram, ctx, s6::create_root_task, globals::start_held_descriptor);
}

// entry_wait_boot_task_gone(task)
ZEPHR_FUNC void func_80107968_4E7078(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s6::find_task_by_id, boot_task_id) != 0) return;
    call_guest(rdram, ctx, s6::replace_task, task, globals::boot_handover_descriptor);
}

// restart_with_file55_module(task): small pools, file 55 in the load area, its two root tasks
ZEPHR_FUNC void func_801079B0_4E70C0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    rebuild_memory(rdram, ctx, 10, 20, 20, 20, 20);
    call_guest(rdram, ctx, s6::alloc_load_area, 0xC000u);
    call_guest(rdram, ctx, s6::load_file_to_load_area, 55u);
    call_guest(rdram, ctx, s6::create_root_task, globals::file55_root_descriptor_a);
    call_guest(rdram, ctx, s6::create_root_task, globals::file55_root_descriptor_b);
    call_guest(rdram, ctx, s11::set_frame_interval, 0xFFFFFFFFu);
}

// restart_with_large_pools(task)
ZEPHR_FUNC void func_80107A50_4E7160(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    rebuild_memory(rdram, ctx, 100, 300, 400, 200, 300);
    call_guest(rdram, ctx, s6::create_root_task, globals::large_pools_descriptor);
}
