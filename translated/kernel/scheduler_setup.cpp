// The game's scheduler: its record, the client list, the task submission and
// the set-up that creates its queues and threads and registers it for the
// console's VI, SP, DP, pre-NMI and fault events.
#include <initializer_list>

#include "thread_start.h"
#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_006.h"
#include "vantrel/message_queues.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;
namespace sr = velquora::kernel::scheduler_record;
namespace st = velquora::kernel::scheduler_threads;

namespace {

// The queue and its message ring both lie inside the scheduler record, so nothing is allocated and
// the record must stay in place while threads and events use it. `queue` is an offset into the
// record, not an address.
void create_queue(uint8_t* rdram, zephr_context* ctx, uint32_t scheduler, uint32_t queue) {
    call_guest(rdram, ctx, osCreateMesgQueue_zephr, scheduler + queue, scheduler + sr::ring_of(queue),
               sr::queue_messages);
}

}  // namespace

// scheduler_init(record, VI mode index, retrace count)
ZEPHR_FUNC void func_80000460_001060(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    // Only the low byte of the mode and retrace arguments counts: a mode of 0x102 picks table
    // entry 2.
    const uint32_t mode = static_cast<uint8_t>(ctx->r5);
    const uint32_t retraces = static_cast<uint8_t>(ctx->r6);

    // Clients receive the addresses of these three halfwords, not their values, so they are filled
    // in before the event thread can broadcast.
    store_u16(rdram, scheduler + sr::retrace_message, client_message_retrace);
    store_u16(rdram, scheduler + sr::pre_nmi_message, client_message_pre_nmi);
    store_u16(rdram, scheduler + sr::fault_message, client_message_fault);
    // Zero ends the client list and stands for "no task" in the task words, so these must be clear
    // before any thread reads them.
    for (uint32_t word : {sr::client_list, sr::gfx_task_running, sr::rsp_task_running, sr::gfx_task_waiting,
                          sr::framebuffer_index, sr::frames_pending})
        store_u32(rdram, scheduler + word, 0);
    // Both flags are used up once: the graphics thread clears the first when it turns the picture
    // on, the swap thread clears the second when it lets the first swap through without waiting.
    store_u32(rdram, scheduler + sr::unblank_pending, 1);
    store_u32(rdram, scheduler + sr::first_swap_pending, 1);
    for (uint32_t i = 0; i < sr::cleared_word_count; ++i) store_u32(rdram, scheduler + sr::cleared_words + 4 * i, 0);

    // The queues come before the event registrations and the threads below, which send to them and
    // receive from them.
    for (uint32_t queue : {sr::event_queue, sr::sp_event_queue, sr::dp_event_queue, sr::gfx_task_queue, sr::swap_queue,
                           sr::rsp_task_queue, sr::gfx_wake_queue, sr::swap_retrace_queue})
        create_queue(rdram, ctx, scheduler, queue);

    call_guest(rdram, ctx, osCreateViManager_zephr, 254u);
    call_guest(rdram, ctx, osViSetMode_zephr, vi_mode_table + mode * vi_mode_size);
    // The picture stays black until the graphics thread has finished its first task.
    call_guest(rdram, ctx, osViBlack_zephr, 1u);
    // One message arrives for every `retraces` retraces, so 2 gives one at every second retrace.
    // Retrace, pre-NMI and fault share the event queue and are told apart by message value.
    call_guest(rdram, ctx, osViSetEvent_zephr, scheduler + sr::event_queue, event_message_retrace, retraces);
    // SP and DP completions get queues of their own, so a thread can wait for the end of its task
    // without taking other events.
    call_guest(rdram, ctx, osSetEventMesg_zephr, os_event_sp, scheduler + sr::sp_event_queue, event_message_sp);
    call_guest(rdram, ctx, osSetEventMesg_zephr, os_event_dp, scheduler + sr::dp_event_queue, event_message_dp);
    call_guest(rdram, ctx, osSetEventMesg_zephr, os_event_pre_nmi, scheduler + sr::event_queue, event_message_pre_nmi);
    call_guest(rdram, ctx, osSetEventMesg_zephr, os_event_fault, scheduler + sr::event_queue, event_message_fault);

    namespace s6 = velquora::section_6;
    // The threads start last because they use the queues and words set up above at once; each gets
    // the record's address as its argument.
    create_and_start_thread(rdram, ctx, frame, scheduler + sr::event_thread, st::event_id, s6::scheduler_event_thread_main_address,
                     scheduler, st::event_stack_top, st::event_priority);
    create_and_start_thread(rdram, ctx, frame, scheduler + sr::rsp_task_thread, st::rsp_task_id,
                     s6::scheduler_rsp_task_thread_main_address, scheduler, st::rsp_task_stack_top,
                     st::rsp_task_priority);
    create_and_start_thread(rdram, ctx, frame, scheduler + sr::gfx_thread, st::gfx_id, s6::scheduler_gfx_thread_main_address,
                     scheduler, st::gfx_stack_top, st::gfx_priority);
    create_and_start_thread(rdram, ctx, frame, scheduler + sr::swap_thread, st::swap_id, s6::scheduler_swap_thread_main_address,
                     scheduler, st::swap_stack_top, st::swap_priority);
}

// scheduler_get_rsp_task_queue(record) -> record + 0x08
ZEPHR_FUNC void func_800006F4_0012F4(uint8_t*, zephr_context* ctx) {
    // Only an address is worked out here. It is the queue the RSP task thread receives from, and
    // so a queue to hand to scheduler_send_task.
    return_s32(ctx, static_cast<int32_t>(static_cast<uint32_t>(ctx->r4) + sr::rsp_task_queue));
}

// scheduler_get_gfx_task_queue(record) -> record + 0x40
ZEPHR_FUNC void func_800006FC_0012FC(uint8_t*, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(static_cast<uint32_t>(ctx->r4) + sr::gfx_task_queue));
}

// scheduler_get_framebuffer_index(record)
ZEPHR_FUNC void func_80000704_001304(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(load_u32(rdram, static_cast<uint32_t>(ctx->r4) + sr::framebuffer_index)));
}

// scheduler_stop_threads(record): the graphics, swap and RSP task threads end.
ZEPHR_FUNC void func_8000070C_00130C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    // The graphics thread goes first, so that it cannot set the two task words again once they are
    // cleared below. The event thread is left alone: it is the one that calls this at pre-NMI, and
    // it goes on counting retraces.
    call_guest(rdram, ctx, osStopThread_zephr, scheduler + sr::gfx_thread);
    call_guest(rdram, ctx, osDestroyThread_zephr, scheduler + sr::gfx_thread);
    store_u32(rdram, scheduler + sr::gfx_task_running, 0);
    store_u32(rdram, scheduler + sr::gfx_task_waiting, 0);
    for (uint32_t thread : {sr::swap_thread, sr::rsp_task_thread}) {
        call_guest(rdram, ctx, osStopThread_zephr, scheduler + thread);
        call_guest(rdram, ctx, osDestroyThread_zephr, scheduler + thread);
    }
}

// scheduler_add_client(record, client, queue): the client goes first in the list.
ZEPHR_FUNC void func_80000934_001534(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    const uint32_t client = static_cast<uint32_t>(ctx->r5);
    const uint32_t queue = static_cast<uint32_t>(ctx->r6);
    // Interrupts are masked while the links change, so no other thread can run and walk or change
    // a half-linked list. The client record itself becomes the list node, so its owner must keep
    // it in place until it is removed.
    const int32_t mask = call_guest(rdram, ctx, osSetIntMask_zephr, 1u);
    store_u32(rdram, client + scheduler_client::queue, queue);
    store_u32(rdram, client + scheduler_client::next, load_u32(rdram, scheduler + sr::client_list));
    store_u32(rdram, scheduler + sr::client_list, client);
    call_guest(rdram, ctx, osSetIntMask_zephr, mask);
}

// scheduler_remove_client(record, client): unlinks it when it is in the list.
ZEPHR_FUNC void func_80000984_001584(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    const uint32_t client = static_cast<uint32_t>(ctx->r5);
    const int32_t mask = call_guest(rdram, ctx, osSetIntMask_zephr, 1u);
    // A zero `previous` means the match is the head, so the list word itself is rewritten. With
    // first, second and third linked in that order, removing second stores third in first's link.
    // A client that is not found changes nothing.
    uint32_t previous = 0;
    for (uint32_t at = load_u32(rdram, scheduler + sr::client_list); at != 0;
         previous = at, at = load_u32(rdram, at + scheduler_client::next)) {
        if (at != client) continue;
        const uint32_t next = load_u32(rdram, at + scheduler_client::next);
        if (previous == 0)
            store_u32(rdram, scheduler + sr::client_list, next);
        else
            store_u32(rdram, previous + scheduler_client::next, next);
        break;
    }
    call_guest(rdram, ctx, osSetIntMask_zephr, mask);
}

// scheduler_broadcast(record, message): to every client, head first, without blocking.
ZEPHR_FUNC void func_80000A0C_00160C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    const uint32_t message = static_cast<uint32_t>(ctx->r5);
    // The last argument, 0, makes the send non-blocking: a client whose queue is full misses this
    // message instead of holding up the caller and the clients behind it.
    for (uint32_t client = load_u32(rdram, scheduler + sr::client_list); client != 0;
         client = load_u32(rdram, client + scheduler_client::next))
        call_guest(rdram, ctx, osSendMesg_zephr, load_u32(rdram, client + scheduler_client::queue), message, 0u);
}

// scheduler_get_pending_frames(record)
ZEPHR_FUNC void func_80000EC8_001AC8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>(load_u32(rdram, static_cast<uint32_t>(ctx->r4) + sr::frames_pending)));
}

// scheduler_send_task(record, queue, task). A task that is to be shown moves
// the framebuffer index on before it is sent, so the index always names the
// framebuffer of the next frame to be built.
ZEPHR_FUNC void func_80000ED0_001AD0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    const uint32_t queue = static_cast<uint32_t>(ctx->r5);
    const uint32_t task = static_cast<uint32_t>(ctx->r6);
    // With the two-framebuffer flag set the index runs 0, 1, 0; without it 0, 1, 2, 0. An index of
    // 2 left over when the flag is set goes to 0. Tasks without the swap flag leave the index and
    // the count alone.
    if ((load_u32(rdram, task + frame_task::flags) & frame_task::flag_swap) != 0) {
        const uint32_t index = load_u32(rdram, scheduler + sr::framebuffer_index);
        uint32_t next;
        if (load_u16(rdram, two_framebuffers_flag) != 0)
            next = index == 0 ? 1 : 0;
        else
            next = index == 0 ? 1 : index == 1 ? 2 : 0;
        store_u32(rdram, scheduler + sr::framebuffer_index, next);
        // The graphics thread lowers this count from its own thread, so the load, add and store
        // run with interrupts masked. Counting before the send also keeps the decrement from
        // coming first, which would take 0 to 0xFFFFFFFF.
        const int32_t mask = call_guest(rdram, ctx, osSetIntMask_zephr, 1u);
        store_u32(rdram, scheduler + sr::frames_pending, load_u32(rdram, scheduler + sr::frames_pending) + 1);
        call_guest(rdram, ctx, osSetIntMask_zephr, mask);
    }
    // This send blocks: with a full task queue the caller waits until a task thread has taken an
    // entry.
    call_guest(rdram, ctx, osSendMesg_zephr, queue, task, static_cast<uint32_t>(vantrel::os_mesg_block));
}

// scheduler_add_two_pending(record)
ZEPHR_FUNC void func_80000F78_001B78(uint8_t* rdram, zephr_context* ctx) {
    // Raises the count that scheduler_send_task keeps, but sends no task: 1 becomes 3.
    const uint32_t word = static_cast<uint32_t>(ctx->r4) + sr::frames_pending;
    store_u32(rdram, word, load_u32(rdram, word) + 2);
}
