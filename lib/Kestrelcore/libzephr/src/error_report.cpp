/*
 * Reports errors on standard error, also passing messages to a callback when one is set, and ends
 * the program on request.
 */
#include "zephr/error_report.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace zephr {
namespace {
std::atomic<ShowMessageCallback> g_show_message{nullptr};
}

void set_show_message_callback(ShowMessageCallback callback) {
    g_show_message.store(callback);
}

void show_error_message(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    // Loaded once, so a concurrent change cannot make it null between test and call.
    if (ShowMessageCallback cb = g_show_message.load()) cb(text);
}

void exit_with_error(const char* file, int line, const char* function, int status) {
    std::fprintf(stderr, "Exiting with exit status '%i'. Function %s, at file %s:%i\n", status, function, file, line);
    std::fflush(stderr);
    // Skips static destructors and atexit handlers.
    std::quick_exit(status);
}

}  // namespace zephr
