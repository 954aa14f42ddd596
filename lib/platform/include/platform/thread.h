// Names of host threads as debuggers and system tools show them.
#pragma once

#include <string>

namespace platform {

// Names the calling thread. Linux keeps at most the first 15 bytes; a name
// is cut before a UTF-8 character that would not fit whole.
void set_current_thread_name(const std::string& name);

// The calling thread's name as the system holds it.
std::string current_thread_name();

}  // namespace platform
