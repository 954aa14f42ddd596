// The scheduler's four threads: the event thread turns the console's events
// into client messages, the RSP task thread runs other RSP tasks (yielding a
// graphics task that is on the RSP), the graphics thread runs graphics tasks
// whose framebuffer is off screen, and the swap thread shows finished frames
// one swap per retrace. Also the fault report, which prints nothing.
#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_006.h"
#include "vantrel/message_queues.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;
namespace sr = velquora::kernel::scheduler_record;
namespace s6 = velquora::section_6;

namespace {

constexpr uint32_t block = static_cast<uint32_t>(vantrel::os_mesg_block);

// Blocking receive into the frame word at `slot`; returns the message.
uint32_t receive(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, uint32_t slot, uint32_t queue) {
    // The message is written to guest memory, so it needs a word in the caller's guest frame and
    // not a host variable. The slot must lie inside that frame, as 0x24 does in a frame of 0x28
    // bytes.
    call_guest(rdram, ctx, osRecvMesg_zephr, queue, frame.at(slot), block);
    return load_u32(rdram, frame.at(slot));
}

// Blocking receive of a message that is not looked at.
void receive_dropped(uint8_t* rdram, zephr_context* ctx, uint32_t queue) {
    // With a null message pointer osRecvMesg takes the message off the queue without storing it;
    // only its arrival matters.
    call_guest(rdram, ctx, osRecvMesg_zephr, queue, 0u, block);
}

// Also used to resume a graphics task that has yielded: loading the same task again makes it go on
// from its saved state.
void start_on_rsp(uint8_t* rdram, zephr_context* ctx, uint32_t task_record) {
    call_guest(rdram, ctx, osSpTaskLoad_zephr, task_record + frame_task::task);
    call_guest(rdram, ctx, osSpTaskStartGo_zephr, task_record + frame_task::task);
}

// The submitter chooses both queue and message. A full reply queue blocks the calling scheduler
// thread, so submitters must keep room in it.
void reply(uint8_t* rdram, zephr_context* ctx, uint32_t task_record) {
    call_guest(rdram, ctx, osSendMesg_zephr, load_u32(rdram, task_record + frame_task::reply_queue),
               load_u32(rdram, task_record + frame_task::reply_message), block);
}

// Waits for one retrace on `queue` as a client of the scheduler, the client
// record in the caller's frame.
void wait_one_retrace(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, uint32_t scheduler,
                      uint32_t client_slot, uint32_t queue) {
    // The record is on the list only during the wait and must be unlinked before the caller's
    // frame is reused. A fault broadcast ends the wait as well, so callers test their condition
    // again in a loop.
    call_guest(rdram, ctx, s6::scheduler_add_client, scheduler, frame.at(client_slot), queue);
    receive_dropped(rdram, ctx, queue);
    call_guest(rdram, ctx, s6::scheduler_remove_client, scheduler, frame.at(client_slot));
}

uint32_t current_framebuffer(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, osViGetCurrentFramebuffer_zephr));
}
// After a swap this names the new framebuffer at once, while the current one changes only at the
// retrace; the two are equal when no swap is outstanding.
uint32_t next_framebuffer(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, osViGetNextFramebuffer_zephr));
}

void on_retrace(uint8_t* rdram, zephr_context* ctx, uint32_t scheduler) {
    call_guest(rdram, ctx, s6::scheduler_broadcast, scheduler, scheduler + sr::retrace_message);
    // The state is 0 in normal running, 1 once pre-NMI has come and 2 after osAfterPreNMI has
    // answered 0. Clients get their retrace message in all three.
    if (load_u32(rdram, pre_nmi_state) == 0) return;
    const int32_t count = load_s32(rdram, pre_nmi_retraces);
    // The count leaves 0 at the end of this call, so the screen is blanked and the motors are
    // stopped once, on the first retrace handled after pre-NMI.
    if (count == 0) {
        call_guest(rdram, ctx, osViSetYScale_zephr, 1.0f);
        call_guest(rdram, ctx, osViBlack_zephr, 1u);
        for (uint32_t channel = 0; channel < 4; ++channel) call_guest(rdram, ctx, s6::rumble_stop, channel);
    } else if (count >= static_cast<int32_t>(pre_nmi_prepare_after) && load_u32(rdram, pre_nmi_state) == 1) {
        // osAfterPreNMI answers with whatever v0 holds when it is called,
        // which in the game's code is the retrace count just compared.
        return_u32(ctx, zephr::guest_address(static_cast<uint32_t>(count)));
        // A nonzero answer leaves the state at 1, so the call is repeated at the next retrace
        // message; state 2 ends the attempts.
        if (call_guest(rdram, ctx, s6::osAfterPreNMI) == 0) store_u32(rdram, pre_nmi_state, 2);
    }
    store_s32(rdram, pre_nmi_retraces, load_s32(rdram, pre_nmi_retraces) + 1);
}

}  // namespace

// scheduler_event_thread_main(record)
ZEPHR_FUNC void func_80000774_001374(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    for (;;) {
        switch (receive(rdram, ctx, frame, 0x24, scheduler + sr::event_queue)) {
            case event_message_retrace: on_retrace(rdram, ctx, scheduler); break;
            case event_message_pre_nmi:
                // Retraces are handled by this same thread, so on_retrace cannot see the new state
                // with an old count.
                store_u32(rdram, pre_nmi_state, 1);
                store_s32(rdram, pre_nmi_retraces, 0);
                // The task threads end before clients are told, so by the time the message arrives
                // no further task is started or answered.
                call_guest(rdram, ctx, s6::scheduler_stop_threads, scheduler);
                call_guest(rdram, ctx, s6::scheduler_broadcast, scheduler, scheduler + sr::pre_nmi_message);
                break;
            case event_message_fault: {
                const uint32_t thread = static_cast<uint32_t>(call_guest(rdram, ctx, s6::__osGetCurrFaultedThread));
                // Without a faulted thread there is nothing to describe, and clients are not told
                // either.
                if (thread != 0) {
                    call_guest(rdram, ctx, s6::report_thread_fault, thread);
                    call_guest(rdram, ctx, s6::scheduler_broadcast, scheduler, scheduler + sr::fault_message);
                }
                break;
            }
            default: break;
        }
    }
}

// scheduler_rsp_task_thread_main(record)
ZEPHR_FUNC void func_80000A5C_00165C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    enum Outcome { none, yielded, finished };
    for (;;) {
        const uint32_t task = receive(rdram, ctx, frame, 0x24, scheduler + sr::rsp_task_queue);
        // The RSP reads the task from RDRAM, so data still in the CPU's cache has to be written
        // back before the start.
        call_guest(rdram, ctx, osWritebackDCacheAll_zephr);

        const uint32_t graphics = load_u32(rdram, scheduler + sr::gfx_task_running);
        Outcome outcome = none;
        // A graphics task may hold the RSP. The SP event taken here comes from its yield or, if it
        // ended first, from its completion; osSpTaskYielded tells which. The graphics thread is
        // still owed a completion event in both cases.
        if (graphics != 0) {
            call_guest(rdram, ctx, osSpTaskYield_zephr);
            receive_dropped(rdram, ctx, scheduler + sr::sp_event_queue);
            outcome = call_guest(rdram, ctx, osSpTaskYielded_zephr, graphics + frame_task::task) != 0 ? yielded
                                                                                                   : finished;
        }

        // Set before the start, so that the graphics thread holds back its next task while this
        // one has the RSP.
        store_u32(rdram, scheduler + sr::rsp_task_running, task);
        start_on_rsp(rdram, ctx, task);
        receive_dropped(rdram, ctx, scheduler + sr::sp_event_queue);

        const uint32_t waiting = load_u32(rdram, scheduler + sr::gfx_task_waiting);
        store_u32(rdram, scheduler + sr::rsp_task_running, 0);
        // The wake is sent only to a graphics thread that has announced itself; otherwise the
        // message would stay queued and end a later wait too early.
        if (waiting != 0) call_guest(rdram, ctx, osSendMesg_zephr, scheduler + sr::gfx_wake_queue, 0u, block);

        // A yielded task is started again and raises its own SP event when it ends. For a finished
        // one that event was consumed above, so it is sent again by hand; without it the graphics
        // thread would wait for a task that is already over.
        if (outcome == yielded)
            start_on_rsp(rdram, ctx, graphics);
        else if (outcome == finished)
            call_guest(rdram, ctx, osSendMesg_zephr, scheduler + sr::sp_event_queue, event_message_sp, block);

        reply(rdram, ctx, task);
    }
}

// scheduler_gfx_thread_main(record)
ZEPHR_FUNC void func_80000BF0_0017F0(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x30);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    constexpr uint32_t client_slot = 0x20;
    for (;;) {
        const uint32_t task = receive(rdram, ctx, frame, 0x2C, scheduler + sr::gfx_task_queue);
        const uint32_t framebuffer = load_u32(rdram, task + frame_task::framebuffer);
        // A framebuffer that is on screen or due at the next retrace must not be drawn into, so
        // the task is held until neither names it.
        while (framebuffer == current_framebuffer(rdram, ctx) || framebuffer == next_framebuffer(rdram, ctx))
            wait_one_retrace(rdram, ctx, frame, scheduler, client_slot, scheduler + sr::gfx_wake_queue);

        if (load_u32(rdram, scheduler + sr::rsp_task_running) != 0) {
            // The word is set before the wait because the RSP task thread sends the wake only when
            // it finds it nonzero.
            store_u32(rdram, scheduler + sr::gfx_task_waiting, task);
            receive_dropped(rdram, ctx, scheduler + sr::gfx_wake_queue);
            store_u32(rdram, scheduler + sr::gfx_task_waiting, 0);
        }

        // Set before the start, so that the RSP task thread knows which task to yield.
        store_u32(rdram, scheduler + sr::gfx_task_running, task);
        start_on_rsp(rdram, ctx, task);
        receive_dropped(rdram, ctx, scheduler + sr::sp_event_queue);
        // Cleared before the DP wait: the RSP is free by now, though the RDP may still be drawing,
        // and another RSP task need not ask for a yield.
        store_u32(rdram, scheduler + sr::gfx_task_running, 0);
        receive_dropped(rdram, ctx, scheduler + sr::dp_event_queue);

        // The first finished graphics task ends the black screen set up by scheduler_init, whether
        // or not it carries the swap flag.
        if (load_u32(rdram, scheduler + sr::unblank_pending) != 0) {
            call_guest(rdram, ctx, osViBlack_zephr, 0u);
            store_u32(rdram, scheduler + sr::unblank_pending, 0);
        }
        // Passed on only after the DP event, so a half-drawn frame is never shown. The pending
        // count drops when a frame is drawn, not when it appears.
        if ((load_u32(rdram, task + frame_task::flags) & frame_task::flag_swap) != 0) {
            call_guest(rdram, ctx, osSendMesg_zephr, scheduler + sr::swap_queue, task, block);
            store_u32(rdram, scheduler + sr::frames_pending, load_u32(rdram, scheduler + sr::frames_pending) - 1);
        }
        // The swap thread may read the framebuffer from this task after the reply, so the
        // submitter must leave that word unchanged until the swap.
        reply(rdram, ctx, task);
    }
}

// scheduler_swap_thread_main(record)
ZEPHR_FUNC void func_80000DC8_0019C8(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x30);
    const uint32_t scheduler = static_cast<uint32_t>(ctx->r4);
    constexpr uint32_t client_slot = 0x20;
    for (;;) {
        const uint32_t task = receive(rdram, ctx, frame, 0x2C, scheduler + sr::swap_queue);
        if (load_u32(rdram, scheduler + sr::first_swap_pending) != 0) {
            store_u32(rdram, scheduler + sr::first_swap_pending, 0);
        } else {
            // Differing framebuffers mean the last swap has not taken effect; another one now
            // would replace a frame before it was shown. The separate retrace queue keeps this
            // wait apart from the graphics thread's.
            while (next_framebuffer(rdram, ctx) != current_framebuffer(rdram, ctx))
                wait_one_retrace(rdram, ctx, frame, scheduler, client_slot, scheduler + sr::swap_retrace_queue);
        }
        call_guest(rdram, ctx, osViSwapBuffer_zephr, load_u32(rdram, task + frame_task::framebuffer));
    }
}

// debug_print_stub: keeps its first four arguments in its caller's argument
// area and prints nothing.
ZEPHR_FUNC void func_80000F88_001B88(uint8_t* rdram, zephr_context* ctx) {
    // No frame is opened, so r29 is still the caller's stack pointer. The caller must leave the
    // lowest 16 bytes of its frame free for these four words.
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, sp + 0x0, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, sp + 0x4, static_cast<uint32_t>(ctx->r5));
    store_u32(rdram, sp + 0x8, static_cast<uint32_t>(ctx->r6));
    store_u32(rdram, sp + 0xC, static_cast<uint32_t>(ctx->r7));
}

// report_thread_fault(thread): the cause, status and floating-point control
// words against their description tables.
ZEPHR_FUNC void func_80000F9C_001B9C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t thread = static_cast<uint32_t>(ctx->r4);
    // The heading texts of the report are not known to the kernel; with
    // nothing printed, a null text stands for each of them.
    call_guest(rdram, ctx, s6::describe_register_bits, load_u32(rdram, thread + os_thread_cause), 0u, fault_cause_table);
    call_guest(rdram, ctx, s6::describe_register_bits, load_u32(rdram, thread + os_thread_status), 0u,
               fault_status_table);
    call_guest(rdram, ctx, s6::describe_register_bits, load_u32(rdram, thread + os_thread_fpcsr), 0u, fault_fpcsr_table);
}

// describe_register_bits(value, text, table): the text of every {mask, value,
// text} entry whose masked value matches, up to the entry with mask 0.
ZEPHR_FUNC void func_80001010_001C10(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t value = static_cast<uint32_t>(ctx->r4);
    const uint32_t text = static_cast<uint32_t>(ctx->r5);
    const uint32_t table = static_cast<uint32_t>(ctx->r6);
    call_guest(rdram, ctx, s6::debug_print_stub, text);
    // An entry is 12 bytes: mask at 0, value at 4, text at 8. The table must end with a zero mask,
    // the only thing that stops the walk.
    for (uint32_t entry = table;; entry += 12) {
        const uint32_t mask = load_u32(rdram, entry);
        if (mask == 0) break;
        // Comparing the masked value lets an entry match a field of several bits, or bits that are
        // clear. For a value of 0x2C and a mask of 0x0C the result is 0x0C, so an entry value of
        // 0x0C matches and 0x08 does not.
        if ((value & mask) == load_u32(rdram, entry + 4))
            call_guest(rdram, ctx, s6::debug_print_stub, load_u32(rdram, entry + 8));
    }
}
