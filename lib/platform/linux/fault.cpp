/*
 * Routes hardware faults and aborts to one stored handler each, then makes sure the process ends.
 * The handlers live in globals because a signal handler takes no argument of the caller's own;
 * installing again replaces the earlier one.
 */
#include "platform/fault.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

namespace platform {
namespace {

FaultHandler g_fault_handler = nullptr;
void (*g_abort_handler)() = nullptr;

// Large enough for the crash report's formatting and a stack capture.
alignas(16) char g_alt_stack[64 * 1024];

void on_fault(int sig, siginfo_t* info, void* uctx) {
    FaultInfo fault{};
    fault.code = static_cast<std::uint32_t>(sig);
    fault.data_address = reinterpret_cast<std::uintptr_t>(info->si_addr);
#if defined(__x86_64__)
    auto* uc = static_cast<ucontext_t*>(uctx);
    fault.code_address = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#else
    (void)uctx;
#endif
    if (g_fault_handler) g_fault_handler(fault);
    // Hand the fault back to the system's default action, which ends the process.
    signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and takes the
    // default action once on_fault returns.
    raise(sig);
}

void on_abort(int) {
    if (g_abort_handler) g_abort_handler();
    // Reached only when the handler returns or none is set; ends with status 3 and runs no exit
    // handlers.
    _exit(3);
}

}  // namespace

void install_fault_handler(FaultHandler handler) {
    // Stored before sigaction, so a fault right after installation already finds it.
    g_fault_handler = handler;
    stack_t ss{};
    ss.ss_sp = g_alt_stack;
    ss.ss_size = sizeof(g_alt_stack);
    sigaltstack(&ss, nullptr);

    struct sigaction sa{};
    sa.sa_sigaction = on_fault;
    // SA_ONSTACK moves the handler to the stack registered above, as an overflowed stack has no
    // room for its frame.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(sig, &sa, nullptr);
}

void install_abort_handler(void (*handler)()) {
    g_abort_handler = handler;
    struct sigaction sa{};
    sa.sa_handler = on_abort;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGABRT, &sa, nullptr);
}

void exit_immediately(int status) {
    _exit(status);
}

}  // namespace platform
