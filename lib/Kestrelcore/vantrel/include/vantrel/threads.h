// Guest threads and their scheduler.
//
// Every guest thread (an OSThread record the game creates) runs on a host
// thread of its own, and exactly one of them executes game code at a time:
// the runnable one of highest priority, as on the console. Switching is
// cooperative and happens only inside the console calls. A switch is a
// hand-over: the running thread releases the run semaphore of the thread that
// is to run, then waits on its own.
//
// The run queue, the waiter lists and the thread records are changed only by
// the running guest thread (and by the boot code before the first guest
// thread runs), so nothing here takes a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include "vantrel/light_semaphore.h"

namespace vantrel {

// Fields of the console's OSThread record that the scheduler uses (guest offsets).
namespace os_thread {
constexpr uint32_t next = 0x00;      // u32: next thread in the queue it is linked in
constexpr uint32_t priority = 0x04;  // s32: higher runs first
constexpr uint32_t queue = 0x08;     // u32: the queue it is linked in (see below), 0 for none
constexpr uint32_t state = 0x10;     // u16: 0 when created, 1 once started or queued
constexpr uint32_t id = 0x14;        // s32
constexpr uint32_t context = 0x20;   // 8 bytes: host address of its UltraThreadContext
constexpr uint32_t start_sp = 0x28;  // u32: the stack pointer it starts with
}  // namespace os_thread

// The identifier of the run queue in a thread's `queue` field. Any other
// identifier is the guest address of a queue's head word.
constexpr uint32_t run_queue_id = 0xFFFFFFFFu;

// The host side of one guest thread.
struct UltraThreadContext {
    UltraThreadContext();
    ~UltraThreadContext();
    UltraThreadContext(const UltraThreadContext&) = delete;
    UltraThreadContext& operator=(const UltraThreadContext&) = delete;

    std::thread host_thread;
    LightSemaphore run;      // released when the thread may run
    LightSemaphore started;  // released once the host thread runs
};

// Thrown inside game code to end the guest thread that runs it. Translated
// code catches nothing, so it unwinds to the end of the thread's body.
class thread_terminated : public std::exception {};

// ---- console calls (a null thread means the calling guest thread) ----------
void osCreateThread(uint8_t* rdram, uint32_t thread, int32_t id, uint32_t entry, uint32_t argument,
                    uint32_t stack_pointer, int32_t priority);
void osStartThread(uint8_t* rdram, uint32_t thread);
void osStopThread(uint8_t* rdram, uint32_t thread);
void osDestroyThread(uint8_t* rdram, uint32_t thread);
void osSetThreadPri(uint8_t* rdram, uint32_t thread, int32_t priority);
int32_t osGetThreadPri(uint8_t* rdram, uint32_t thread);
int32_t osGetThreadId(uint8_t* rdram, uint32_t thread);

// ---- the scheduler ---------------------------------------------------------
// Hands over to the head of the run queue when it outranks the caller.
void reschedule(uint8_t* rdram);
// Pops the head of the run queue and releases it ("No threads left to run!" when empty).
void run_next_thread(uint8_t* rdram);
// Waits until the caller may run; ends the thread when it was destroyed meanwhile.
void wait_own_turn(uint8_t* rdram, UltraThreadContext* context);
void add_to_run_queue(uint8_t* rdram, uint32_t thread);
// Queues the caller, releases `thread` (already unlinked) and waits for the caller's turn.
void yield_to_thread(uint8_t* rdram, uint32_t thread);
void resume_thread(uint8_t* rdram, uint32_t thread);

// ---- thread queues (by queue identifier) -----------------------------------
void thread_queue_insert(uint8_t* rdram, uint32_t queue, uint32_t thread);
uint32_t thread_queue_pop(uint8_t* rdram, uint32_t queue);
void thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t thread);
uint32_t thread_queue_peek(uint8_t* rdram, uint32_t queue);
bool thread_queue_empty(uint8_t* rdram, uint32_t queue);

// ---- the calling host thread -----------------------------------------------
// The guest thread this host thread runs (0 on every other host thread).
uint32_t current_guest_thread();
// True on guest threads and on the thread that marked itself (the Game Start Thread).
bool is_game_thread();
void mark_game_thread();

// Names the calling host thread for debuggers.
void set_host_thread_name(const std::string& name);
// Host thread priority classes: a range check only (0 to 4); the operating
// system's priorities stay as they are.
void set_host_thread_priority(int priority_class);
constexpr int host_priority_vi_thread = 4;
constexpr int host_priority_timer_thread = 3;
constexpr int host_priority_guest_thread = 2;
constexpr int host_priority_sp_task_thread = 1;
constexpr int host_priority_graphics_thread = 1;

// The name a guest thread's host thread takes: the registered callback's
// text, otherwise "Game Thread " and the thread's id.
using GameThreadNameCallback = std::string (*)(uint8_t* rdram, uint32_t thread);
void set_game_thread_name_callback(GameThreadNameCallback callback);
std::string build_thread_name(uint8_t* rdram, uint32_t thread);

// ---- the thread cleaner ----------------------------------------------------
// Joins the host threads of ended guest threads and deletes their contexts.
void start_thread_cleaner();
// Stops the cleaner after it has freed every context queued so far, and joins it.
void join_thread_cleaner();
void queue_for_cleanup(UltraThreadContext* context);

// Contexts created and not yet deleted by the cleaner.
std::size_t live_thread_contexts();
// Blocks until exactly `count` contexts are alive.
void wait_for_live_thread_contexts(std::size_t count);

// Empties the run queue (each test builds its own threads).
void reset_scheduler_for_tests();

}  // namespace vantrel
