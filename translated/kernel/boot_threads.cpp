// game_main and the game's own threads: the idle thread, which starts the
// game thread and then parks at the lowest priority, and the game thread,
// which sets the whole game up in a fixed order and then runs one game frame
// per retrace message of the game's scheduler.
#include "file_table_access.h"
#include "thread_start.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "vantrel/message_queues.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

using namespace velquora::guest;
using namespace velquora::kernel;
namespace s6 = velquora::section_6;

namespace {

// One file the game thread loads at start: its id and the guest address it is loaded to, passed to
// load_file as a pair.
struct StartFile {
    uint32_t id;
    uint32_t destination;
};
// Loaded from first to last by game_thread_main, before the heap and the task system are set up.
constexpr StartFile start_files[] = {
    {2, velquora::globals::start_file_2_destination}, {4, velquora::globals::start_file_4_destination},
    {5, velquora::globals::low_frame_buffers},        {7, velquora::globals::start_file_7_destination},
    {8, velquora::globals::start_file_8_destination},
};

}  // namespace

// has_expansion_memory -> the high-resolution flag
ZEPHR_FUNC void func_80001060_001C60(uint8_t* rdram, zephr_context* ctx) {
    // game_thread_main asks this twice, for the video mode and for the video features, so both
    // follow the same flag.
    return_s32(ctx, load_u16(rdram, boot::high_resolution));
}

// get_expansion_memory_flag -> 1 when the memory at boot was not 4 MB
ZEPHR_FUNC void func_8000106C_001C6C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u16(rdram, boot::memory_not_4mb));
}

// game_main
ZEPHR_FUNC void func_80001078_001C78(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, osInitialize_zephr);
    // The game does not run on PAL consoles: it parks before any thread exists.
    if (load_u32(rdram, boot::tv_type) == boot::tv_type_pal) vantrel::pause_self(rdram);
    const uint32_t memory = static_cast<uint32_t>(call_guest(rdram, ctx, osGetMemSize_zephr));
    // Only an exact match counts as the small memory: 4 MiB gives 0, while 8 MiB or any other size
    // gives 1.
    const uint16_t flag = memory == boot::four_megabytes ? 0 : 1;
    store_u16(rdram, boot::memory_not_4mb, flag);
    // Both flags start equal and must be stored before the idle thread starts, because the game
    // thread it creates picks its video mode from this one.
    store_u16(rdram, boot::high_resolution, flag);
    create_and_start_thread(rdram, ctx, frame, boot::idle_thread, boot::idle_thread_id, s6::idle_thread_main_address, 0,
                     boot::idle_stack_top, boot::idle_priority);
}

// idle_thread_main(argument)
ZEPHR_FUNC void func_80001124_001D24(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    // Taken before the first guest call, since calls pass their own first argument in r4 and would
    // overwrite it. It is handed on to the game thread.
    const uint32_t argument = static_cast<uint32_t>(ctx->r4);
    // The PI manager has to run before the game thread exists, because that thread soon reads
    // files from the cartridge.
    call_guest(rdram, ctx, osCreatePiManager_zephr, static_cast<uint32_t>(boot::pi_manager_priority),
               boot::pi_manager_queue, boot::pi_manager_messages, static_cast<uint32_t>(boot::pi_manager_message_count));
    create_and_start_thread(rdram, ctx, frame, boot::game_thread, boot::game_thread_id, s6::game_thread_main_address, argument,
                     boot::game_stack_top, boot::game_priority);
    // Thread 0 means the calling thread. The priority drops only after the game thread has been
    // created and started.
    call_guest(rdram, ctx, osSetThreadPri_zephr, 0u, static_cast<uint32_t>(boot::idle_priority_parked));
    vantrel::pause_self(rdram);
}

// idle_game_frame: the frame of a game waiting for its reset.
ZEPHR_FUNC void func_80001BB0_0027B0(uint8_t*, zephr_context*) {}

// game_thread_main(argument)
ZEPHR_FUNC void func_800011B0_001DB0(uint8_t* rdram, zephr_context* ctx) {
    // The client record and the message slot live in this frame. The routine ends in an endless
    // loop, so the frame stays valid for as long as the thread runs.
    GuestFrame frame(ctx, 0x30);
    constexpr uint32_t message_slot = 0x2C;
    constexpr uint32_t client_slot = 0x20;

    call_guest(rdram, ctx, s6::init_pi_handles);
    call_guest(rdram, ctx, s6::init_frame_state);
    call_guest(rdram, ctx, s6::init_frame_tasks);
    call_guest(rdram, ctx, osCreateMesgQueue_zephr, boot::pi_reply_queue, boot::pi_reply_messages, 1u);
    // Must exist before scheduler_add_client hands it to the scheduler and before the loop below
    // waits on it.
    call_guest(rdram, ctx, osCreateMesgQueue_zephr, boot::client_queue, boot::client_messages,
               static_cast<uint32_t>(boot::client_message_count));

    uint32_t mode = call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? vi_mode_high_resolution
                                                                          : vi_mode_boot_low_resolution;
    // The offset applies to either base mode. PAL needs no case here because game_main parks
    // before any thread is created.
    if (load_u32(rdram, boot::tv_type) == boot::tv_type_mpal) mode += vi_mode_mpal_offset;
    call_guest(rdram, ctx, s6::scheduler_init, scheduler_record::address, mode, 1u);
    store_u32(rdram, frame::low_switch_state, 0);

    call_guest(rdram, ctx, s6::scheduler_add_client, scheduler_record::address, frame.at(client_slot),
               boot::client_queue);
    store_u32(rdram, boot::gfx_task_queue_word,
              static_cast<uint32_t>(call_guest(rdram, ctx, s6::scheduler_get_gfx_task_queue, scheduler_record::address)));
    call_guest(rdram, ctx, osViSetSpecialFeatures_zephr,
               call_guest(rdram, ctx, s6::has_expansion_memory) != 0 ? vi_features_high_resolution
                                                                     : vi_features_low_resolution);
    call_guest(rdram, ctx, s6::controller_init);
    call_guest(rdram, ctx, s6::clear_resource_table);
    for (const StartFile& file : start_files) call_guest(rdram, ctx, files::load_file, file.id, file.destination);

    // The heap fills the space from this section's runtime address up to heap_end. The address
    // must lie below heap_end, or the unsigned subtraction wraps to a huge size.
    const uint32_t heap_start = zephr::game_section_addresses()[boot::heap_section];
    call_guest(rdram, ctx, s6::heap_init, heap_start, boot::heap_end - heap_start);
    // The MIPS calling convention passes four arguments in registers and the fifth at stack offset
    // 0x10, so init_task_system receives 10, 100, 10, 10 and this 10.
    frame.set_stack_argument(rdram, 0x10, 10);
    call_guest(rdram, ctx, s6::init_task_system, 10u, 100u, 10u, 10u);
    call_guest(rdram, ctx, s6::create_root_task, boot::root_task_descriptor);
    call_guest(rdram, ctx, velquora::section_11::set_frame_interval, 2u);

    for (;;) {
        call_guest(rdram, ctx, osRecvMesg_zephr, boot::client_queue, frame.at(message_slot),
                   static_cast<uint32_t>(vantrel::os_mesg_block));
        // The slot holds the message, which is itself an address; the u16 stored there is the
        // message type.
        switch (load_u16(rdram, load_u32(rdram, frame.at(message_slot)))) {
            case client_message_retrace:
                call_guest(rdram, ctx, s6::rumble_update);
                // This loop sets the flag but does not clear it, so after a pre-NMI message each
                // retrace still updates the rumble but runs the empty idle frame.
                if (load_u16(rdram, boot::reset_pending) == 0)
                    call_guest(rdram, ctx, s6::run_game_frame);
                else
                    call_guest(rdram, ctx, s6::idle_game_frame);
                break;
            case client_message_pre_nmi: store_u16(rdram, boot::reset_pending, 1); break;
            default: break;
        }
    }
}
