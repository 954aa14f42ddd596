#include "platform/thread.h"

#include <pthread.h>

namespace platform {
namespace {
constexpr std::size_t max_name_bytes = 15;  // the kernel's limit without the terminating zero
}

void set_current_thread_name(const std::string& name) {
    const std::string kept = name.substr(0, max_name_bytes);
    pthread_setname_np(pthread_self(), kept.c_str());
}

std::string current_thread_name() {
    char buffer[max_name_bytes + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0) return {};
    return buffer;
}

}  // namespace platform
