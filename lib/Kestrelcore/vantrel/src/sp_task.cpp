/*
 * Routes the game's RSP tasks: graphics tasks are copied to the graphics queue, and the others go
 * by address to a dedicated thread, or run on the calling thread when VQ_AUDIO_INLINE_RSP is set.
 * Tasks run from here are carried out by the registered callback, and an SP event follows each
 * success, while a failure ends the program. Queued tasks wait until the thread has been started.
 */
#include "vantrel/sp_task.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include "vantrel/blocking_queue.h"
#include "vantrel/callbacks.h"
#include "vantrel/events.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/threads.h"
#include "zephr/env_switch.h"
#include "zephr/error_report.h"
#include "zephr/memory.h"

namespace vantrel {
namespace {

// Guest addresses of the queued tasks; 0 ends the thread.
BlockingQueue<uint32_t>& sp_task_queue() {
    static auto* queue = new BlockingQueue<uint32_t>();
    return *queue;
}

std::thread g_sp_thread;
std::atomic<uint64_t> g_yields{0};

void run_task_or_exit(uint8_t* rdram, uint32_t task, const char* function) {
    if (rsp_callbacks().run_rsp_task(rdram, task)) {
        send_sp_event();
        return;
    }
    std::fprintf(stderr, "Failed to execute task type: %u\n", zephr::load_u32(rdram, task + os_task::type));
    std::fflush(stderr);
    zephr::exit_with_error(__FILE__, __LINE__, function, 1);
}

void sp_task_thread_main(uint8_t* rdram, LightSemaphore* started) {
    set_host_thread_name("SP Task Thread");
    set_host_thread_priority(host_priority_sp_task_thread);
    // The semaphore belongs to the caller of start_sp_task_thread and is not touched after this
    // signal.
    started->signal();
    for (;;) {
        uint32_t task = 0;
        sp_task_queue().pop(task);
        if (task == 0) return;
        run_task_or_exit(rdram, task, "task_thread_func");
    }
}

}  // namespace

void submit_rsp_task(uint8_t* rdram, uint32_t task) {
    if (zephr::load_u32(rdram, task + os_task::type) == os_task_graphics) {
        SpTaskAction action;
        // The words are copied now, so the game may reuse the record while the action waits. A
        // task queued by address below must stay unchanged until it has run.
        for (uint32_t i = 0; i < action.task.size(); ++i) action.task[i] = zephr::load_u32(rdram, task + i * 4);
        graphics_action_queue().push(action);
        return;
    }
    if (zephr::env_flag("VQ_AUDIO_INLINE_RSP")) {
        run_task_or_exit(rdram, task, "submit_rsp_task");
        return;
    }
    sp_task_queue().push(task);
}

void osSpTaskYield() {
    // A yield is only counted; it interrupts no running task.
    g_yields.fetch_add(1);
}

uint64_t yield_request_count() {
    return g_yields.load();
}

void start_sp_task_thread(uint8_t* rdram, LightSemaphore& started) {
    // The old thread must be joined by stop_sp_task_thread before another start, because assigning
    // over a joinable std::thread ends the process.
    g_sp_thread = std::thread(sp_task_thread_main, rdram, &started);
}

void stop_sp_task_thread() {
    sp_task_queue().push(0);
    if (g_sp_thread.joinable()) g_sp_thread.join();
}

void reset_sp_task_for_tests() {
    uint32_t dropped = 0;
    while (sp_task_queue().try_pop(dropped)) {
    }
    g_yields.store(0);
}

}  // namespace vantrel
