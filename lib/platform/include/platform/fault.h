// Process-wide handler for hardware faults (bad memory access, illegal
// instruction, arithmetic trap), run on an alternate stack so that a stack
// overflow can still be reported.
#pragma once

#include <cstdint>

namespace platform {

struct FaultInfo {
    std::uint32_t code;            // the signal number on this host
    std::uintptr_t data_address;   // the faulting data address (0 when the fault has none)
    std::uintptr_t code_address;   // the faulting instruction's address (0 when unknown)
};

using FaultHandler = void (*)(const FaultInfo& info);

// Installs `handler` for SIGSEGV, SIGBUS, SIGILL and SIGFPE. When it returns,
// the default action of the signal runs and ends the process.
void install_fault_handler(FaultHandler handler);

// Installs `handler` for SIGABRT; the handler is expected to end the process.
void install_abort_handler(void (*handler)());

// Ends the process at once with `status`, running no exit handlers.
[[noreturn]] void exit_immediately(int status);

}  // namespace platform
