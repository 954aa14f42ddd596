#include <atomic>
#include <thread>

#include "vantrel/blocking_queue.h"
#include "vantrel/threads.h"

namespace vantrel {
namespace {

// Contexts of ended guest threads. Never destroyed: host threads may still
// queue into it while the process exits.
BlockingQueue<UltraThreadContext*>& cleanup_queue() {
    static auto* queue = new BlockingQueue<UltraThreadContext*>();
    return *queue;
}

constexpr int64_t cleaner_wait_ns = 10'000'000;  // 10 ms between looks at the stop request

std::thread g_cleaner;
std::atomic<bool> g_cleaner_stop{false};

void clean(UltraThreadContext* context) {
    context->host_thread.join();
    delete context;
}

// The cleaner stops when join_thread_cleaner asks, which the shut-down does
// right after it sets the exit flag; what is queued by then is still freed.
void cleaner_main() {
    UltraThreadContext* context = nullptr;
    while (!g_cleaner_stop.load()) {
        if (cleanup_queue().pop_for(context, system_clock(), cleaner_wait_ns)) clean(context);
    }
    while (cleanup_queue().try_pop(context)) clean(context);
}

}  // namespace

void queue_for_cleanup(UltraThreadContext* context) {
    cleanup_queue().push(context);
}

void start_thread_cleaner() {
    g_cleaner_stop.store(false);
    g_cleaner = std::thread(cleaner_main);
}

void join_thread_cleaner() {
    g_cleaner_stop.store(true);
    g_cleaner.join();
}

}  // namespace vantrel
