#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {
namespace {

// Nice values for the time-shared steps; idle uses the idle policy instead.
int nice_value(ThreadPriority priority) {
    switch (priority) {
    case ThreadPriority::lowest: return 10;
    case ThreadPriority::below_normal: return 5;
    case ThreadPriority::above_normal: return -5;
    case ThreadPriority::highest: return -10;
    case ThreadPriority::idle:
    case ThreadPriority::normal: break;
    }
    return 0;
}

}  // namespace

bool set_current_thread_priority(ThreadPriority priority) {
    const sched_param parameters{};
    const int policy = priority == ThreadPriority::idle ? SCHED_IDLE : SCHED_OTHER;
    if (pthread_setschedparam(pthread_self(), policy, &parameters) != 0)
        return false;
    if (priority == ThreadPriority::idle)
        return true;
    // On Linux a thread's nice value is set through its thread id.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice_value(priority)) == 0;
}

}  // namespace platform
