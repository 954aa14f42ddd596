#include "vantrel/threads.h"

#include <atomic>
#include <memory>
#include <stdexcept>

#include "platform/thread.h"
#include "zephr/boot.h"
#include "zephr/memory.h"
#include "native_word.h"

namespace vantrel {
namespace {

// Head word of the run queue; the waiter lists keep theirs in guest memory.
uint32_t g_run_queue_head = 0;

thread_local uint32_t tls_guest_thread = 0;
thread_local bool tls_game_thread = false;
thread_local UltraThreadContext* tls_own_context = nullptr;

std::atomic<GameThreadNameCallback> g_name_callback{nullptr};

// The host thread of a destroyed thread reads its context field as it wakes,
// while the game may already reuse the record.
UltraThreadContext* load_context(uint8_t* rdram, uint32_t thread) {
    return reinterpret_cast<UltraThreadContext*>(
        native_u64(rdram, thread + os_thread::context).load(std::memory_order_acquire));
}

void store_context(uint8_t* rdram, uint32_t thread, UltraThreadContext* context) {
    native_u64(rdram, thread + os_thread::context).store(reinterpret_cast<uint64_t>(context), std::memory_order_release);
}

int32_t priority_of(uint8_t* rdram, uint32_t thread) {
    return zephr::load_s32(rdram, thread + os_thread::priority);
}

uint32_t queue_head(uint8_t* rdram, uint32_t queue) {
    return queue == run_queue_id ? g_run_queue_head : zephr::load_u32(rdram, queue);
}

void set_queue_head(uint8_t* rdram, uint32_t queue, uint32_t thread) {
    if (queue == run_queue_id)
        g_run_queue_head = thread;
    else
        zephr::store_u32(rdram, queue, thread);
}

void release(uint8_t* rdram, uint32_t thread) {
    load_context(rdram, thread)->run.signal();
}

// A null thread argument names the calling guest thread. On a host thread
// without one (the Game Start Thread) it names no record: the calls that take
// it then answer 0 or do nothing rather than read a record at address 0.
uint32_t resolve(uint32_t thread) {
    return thread == 0 ? tls_guest_thread : thread;
}

std::atomic<std::size_t> g_live_contexts{0};

void guest_thread_body(uint8_t* rdram, uint32_t thread, uint32_t entry, uint32_t argument,
                       UltraThreadContext* context) {
    tls_guest_thread = thread;
    tls_game_thread = true;
    tls_own_context = context;
    set_host_thread_name(build_thread_name(rdram, thread));
    set_host_thread_priority(host_priority_guest_thread);
    context->started.signal();

    try {
        wait_own_turn(rdram, context);
    } catch (const thread_terminated&) {
    }
    if (load_context(rdram, thread) == context) {
        try {
            zephr::run_thread_entry(rdram, zephr::guest_address(entry),
                                    zephr::guest_address(zephr::load_u32(rdram, thread + os_thread::start_sp)),
                                    zephr::guest_address(argument));
        } catch (const thread_terminated&) {
        }
    }
    // The entry returned or the thread ended itself: it hands the processor on.
    // A thread destroyed by another finds its field cleared and just ends.
    if (load_context(rdram, thread) == context) {
        store_context(rdram, thread, nullptr);
        run_next_thread(rdram);
    }
    queue_for_cleanup(context);
}

}  // namespace

UltraThreadContext::UltraThreadContext() {
    g_live_contexts.fetch_add(1);
}

UltraThreadContext::~UltraThreadContext() {
    g_live_contexts.fetch_sub(1);
    g_live_contexts.notify_all();
}

std::size_t live_thread_contexts() {
    return g_live_contexts.load();
}

void wait_for_live_thread_contexts(std::size_t count) {
    for (std::size_t seen = g_live_contexts.load(); seen != count; seen = g_live_contexts.load())
        g_live_contexts.wait(seen);
}

// ---- thread queues ---------------------------------------------------------

void thread_queue_insert(uint8_t* rdram, uint32_t queue, uint32_t thread) {
    const int32_t priority = priority_of(rdram, thread);
    uint32_t previous = 0;
    uint32_t at = queue_head(rdram, queue);
    while (at != 0 && priority_of(rdram, at) > priority) {
        previous = at;
        at = zephr::load_u32(rdram, at + os_thread::next);
    }
    zephr::store_u32(rdram, thread + os_thread::next, at);
    if (previous == 0)
        set_queue_head(rdram, queue, thread);
    else
        zephr::store_u32(rdram, previous + os_thread::next, thread);
    zephr::store_u32(rdram, thread + os_thread::queue, queue);
}

uint32_t thread_queue_pop(uint8_t* rdram, uint32_t queue) {
    const uint32_t head = queue_head(rdram, queue);
    if (head == 0) return 0;
    set_queue_head(rdram, queue, zephr::load_u32(rdram, head + os_thread::next));
    zephr::store_u32(rdram, head + os_thread::queue, 0);
    return head;
}

void thread_queue_remove(uint8_t* rdram, uint32_t queue, uint32_t thread) {
    if (queue == 0) return;
    uint32_t previous = 0;
    for (uint32_t at = queue_head(rdram, queue); at != 0; at = zephr::load_u32(rdram, at + os_thread::next)) {
        if (at == thread) {
            const uint32_t after = zephr::load_u32(rdram, at + os_thread::next);
            if (previous == 0)
                set_queue_head(rdram, queue, after);
            else
                zephr::store_u32(rdram, previous + os_thread::next, after);
            return;
        }
        previous = at;
    }
}

uint32_t thread_queue_peek(uint8_t* rdram, uint32_t queue) {
    return queue_head(rdram, queue);
}

bool thread_queue_empty(uint8_t* rdram, uint32_t queue) {
    return queue_head(rdram, queue) == 0;
}

// ---- the scheduler ---------------------------------------------------------

void add_to_run_queue(uint8_t* rdram, uint32_t thread) {
    thread_queue_insert(rdram, run_queue_id, thread);
    zephr::store_u16(rdram, thread + os_thread::state, 1);
}

void resume_thread(uint8_t* rdram, uint32_t thread) {
    release(rdram, thread);
}

void run_next_thread(uint8_t* rdram) {
    if (thread_queue_empty(rdram, run_queue_id)) throw std::runtime_error("No threads left to run!\n");
    release(rdram, thread_queue_pop(rdram, run_queue_id));
}

void wait_own_turn(uint8_t* rdram, UltraThreadContext* context) {
    while (!context->run.wait()) {
    }
    if (load_context(rdram, tls_guest_thread) != context) throw thread_terminated();
}

void yield_to_thread(uint8_t* rdram, uint32_t thread) {
    UltraThreadContext* own = tls_own_context;
    add_to_run_queue(rdram, tls_guest_thread);
    release(rdram, thread);
    wait_own_turn(rdram, own);
}

void reschedule(uint8_t* rdram) {
    const uint32_t self = tls_guest_thread;
    // The Game Start Thread has no guest thread and so no priority to compare:
    // it never hands over.
    if (self == 0) return;
    const uint32_t head = queue_head(rdram, run_queue_id);
    if (head != 0 && priority_of(rdram, head) > priority_of(rdram, self))
        yield_to_thread(rdram, thread_queue_pop(rdram, run_queue_id));
}

// ---- console calls ---------------------------------------------------------

void osCreateThread(uint8_t* rdram, uint32_t thread, int32_t id, uint32_t entry, uint32_t argument,
                    uint32_t stack_pointer, int32_t priority) {
    zephr::store_u32(rdram, thread + os_thread::next, 0);
    zephr::store_u32(rdram, thread + os_thread::queue, 0);
    zephr::store_s32(rdram, thread + os_thread::priority, priority);
    zephr::store_s32(rdram, thread + os_thread::id, id);
    zephr::store_u16(rdram, thread + os_thread::state, 0);
    zephr::store_u32(rdram, thread + os_thread::start_sp, stack_pointer - 16);

    // A host thread that cannot be started leaves neither a context nor a field pointing at one.
    auto owned = std::make_unique<UltraThreadContext>();
    UltraThreadContext* context = owned.get();
    context->host_thread = std::thread(guest_thread_body, rdram, thread, entry, argument, context);
    owned.release();
    store_context(rdram, thread, context);
    while (!context->started.wait()) {
    }
}

void osStartThread(uint8_t* rdram, uint32_t thread) {
    if (tls_guest_thread != 0) {
        add_to_run_queue(rdram, thread);
        reschedule(rdram);
        return;
    }
    // Outside a guest thread (the boot code on the Game Start Thread) the
    // thread runs at once, without passing through the run queue.
    zephr::store_u16(rdram, thread + os_thread::state, 1);
    if (UltraThreadContext* context = load_context(rdram, thread)) context->run.signal();
}

void osStopThread(uint8_t* rdram, uint32_t thread) {
    const uint32_t self = tls_guest_thread;
    // A host thread without a guest thread has no turn to wait for and could
    // never be made runnable again, so it does not stop.
    if (self == 0) return;
    if (thread != 0 && thread != self) return;
    UltraThreadContext* own = tls_own_context;
    run_next_thread(rdram);
    wait_own_turn(rdram, own);
}

void osDestroyThread(uint8_t* rdram, uint32_t thread) {
    if (thread == 0 || thread == tls_guest_thread) throw thread_terminated();
    if (zephr::load_u16(rdram, thread + os_thread::state) != 0)
        thread_queue_remove(rdram, zephr::load_u32(rdram, thread + os_thread::queue), thread);
    UltraThreadContext* context = load_context(rdram, thread);
    if (context == nullptr) return;
    // The victim wakes only to see its field cleared and end.
    store_context(rdram, thread, nullptr);
    context->run.signal();
}

void osSetThreadPri(uint8_t* rdram, uint32_t thread, int32_t priority) {
    const uint32_t target = resolve(thread);
    if (target == 0) return;
    if (priority == priority_of(rdram, target)) return;
    zephr::store_s32(rdram, target + os_thread::priority, priority);
    const uint32_t queue = zephr::load_u32(rdram, target + os_thread::queue);
    // A stopped thread is in no queue (identifier 0) and stays there.
    if (target != tls_guest_thread && zephr::load_u16(rdram, target + os_thread::state) != 0 && queue != 0) {
        thread_queue_remove(rdram, queue, target);
        thread_queue_insert(rdram, queue, target);
    }
    reschedule(rdram);
}

int32_t osGetThreadPri(uint8_t* rdram, uint32_t thread) {
    const uint32_t target = resolve(thread);
    return target == 0 ? 0 : zephr::load_s32(rdram, target + os_thread::priority);
}

int32_t osGetThreadId(uint8_t* rdram, uint32_t thread) {
    const uint32_t target = resolve(thread);
    return target == 0 ? 0 : zephr::load_s32(rdram, target + os_thread::id);
}

// ---- the calling host thread -----------------------------------------------

uint32_t current_guest_thread() {
    return tls_guest_thread;
}

bool is_game_thread() {
    return tls_game_thread;
}

void mark_game_thread() {
    tls_game_thread = true;
}

void set_host_thread_name(const std::string& name) {
    platform::set_current_thread_name(name);
}

void set_host_thread_priority(int priority_class) {
    if (priority_class < 0 || priority_class > 4) throw std::runtime_error("Invalid thread priority!");
}

void set_game_thread_name_callback(GameThreadNameCallback callback) {
    g_name_callback.store(callback);
}

std::string build_thread_name(uint8_t* rdram, uint32_t thread) {
    if (GameThreadNameCallback callback = g_name_callback.load()) return callback(rdram, thread);
    return "Game Thread " + std::to_string(zephr::load_s32(rdram, thread + os_thread::id));
}

void reset_scheduler_for_tests() {
    g_run_queue_head = 0;
}

}  // namespace vantrel
