// Process-wide crash handlers and the one crash report they print.
#pragma once

#include <cstdint>

namespace zephr {

// Installs the terminate handler, the SIGABRT handler and the fault handler.
void install_crash_handlers();

// Writes the crash report to standard error and flushes it. `has_address`
// false prints the address as 0.
void report_crash(const char* title, uint64_t code, uint64_t address);

}  // namespace zephr
