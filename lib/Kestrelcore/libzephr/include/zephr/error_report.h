// The two error-reporting routines that the whole runtime uses for fatal
// paths: a message for the user, then an immediate exit naming the place.
#pragma once

namespace zephr {

// Shows a message to the user (a message box once one is registered).
using ShowMessageCallback = void (*)(const char* text);
void set_show_message_callback(ShowMessageCallback callback);

// Writes "text\n" to standard error, then hands the text to the registered
// message callback, if any. The caller decides what follows.
void show_error_message(const char* text);

// Writes the exit line to standard error and ends the process at once with
// `status`; no static destructors or exit handlers run.
[[noreturn]] void exit_with_error(const char* file, int line, const char* function, int status);

}  // namespace zephr
