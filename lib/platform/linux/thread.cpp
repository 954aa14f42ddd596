#include "platform/thread.h"

#include <pthread.h>

namespace platform {
namespace {
constexpr std::size_t max_name_bytes = 15;  // the kernel's limit without the terminating zero

// The longest head of `name` that fits the limit without splitting a UTF-8 character.
std::string kept_name(const std::string& name) {
    if (name.size() <= max_name_bytes) return name;
    std::size_t cut = max_name_bytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) cut--;
    return name.substr(0, cut);
}
}  // namespace

void set_current_thread_name(const std::string& name) {
    pthread_setname_np(pthread_self(), kept_name(name).c_str());
}

std::string current_thread_name() {
    char buffer[max_name_bytes + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) != 0) return {};
    return buffer;
}

}  // namespace platform
