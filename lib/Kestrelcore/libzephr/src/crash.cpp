/*
 * Writes a crash report to standard error for an uncaught exception, an abort or a hardware fault.
 * Three small handlers gather a title, code and address and pass them to one report routine, which
 * adds the module and guest memory bases and a stack trace. The terminate and abort handlers then
 * exit with status 3, while the fault handler returns to its caller.
 */
#include "zephr/crash.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/fault.h"
#include "platform/module.h"
#include "platform/stack_trace.h"
#include "zephr/guest_base.h"

namespace zephr {
namespace {

constexpr std::size_t max_stack_frames = 62;

// Falls back to the raw type name when demangling fails. The demangled buffer comes from malloc,
// so it is freed here once copied; freeing null is harmless.
std::string readable_type_name(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string current_exception_title() {
    std::exception_ptr current = std::current_exception();
    if (!current) return "std::terminate with no active exception";
    // An exception_ptr does not expose its object, so it is thrown again to be caught by type.
    // Catching by reference keeps the dynamic type for typeid.
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return readable_type_name(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "uncaught exception, not derived from std::exception";
    }
}

void on_terminate() {
    const std::string title = current_exception_title();
    report_crash(title.c_str(), 0, 0);
    platform::exit_immediately(3);
}

void on_abort() {
    report_crash("SIGABRT", 0, 0);
    platform::exit_immediately(3);
}

// A hardware fault: the report names the faulting data address, which is the
// one that locates a bad guest access. The system's own handling follows.
void on_fault(const platform::FaultInfo& info) {
    report_crash("unhandled exception", info.code, info.data_address);
}

}  // namespace

void report_crash(const char* title, uint64_t code, uint64_t address) {
    const uint64_t module = platform::module_base();
    const uint64_t base = reinterpret_cast<uint64_t>(host_rdram_base());
    std::fprintf(stderr, "\n*** %s: code 0x%08llX at 0x%016llX ***\n", title,
                 static_cast<unsigned long long>(code), static_cast<unsigned long long>(address));
    std::fprintf(stderr, "    module base 0x%016llX, rdram base 0x%016llX\n",
                 static_cast<unsigned long long>(module), static_cast<unsigned long long>(base));
    // Terminate and abort pass address 0, so they get no guest line. For a fault, offset 0x1234
    // from the base prints as guest address 0x80001234. A host address below the base wraps to a
    // huge offset and is marked as outside.
    if (base != 0 && address != 0) {
        const uint64_t offset = address - base;
        const uint64_t guest = 0x80000000ull ^ (offset & 0xFFFFFFFFull);
        std::fprintf(stderr, "    guest address 0x%08llX (rdram offset 0x%016llX)%s\n",
                     static_cast<unsigned long long>(guest), static_cast<unsigned long long>(offset),
                     offset > 0x1FFFFFFFull ? "  <- outside rdram, so a host address" : "");
    }
    std::uintptr_t frames[max_stack_frames];
    const std::size_t count = platform::capture_stack(frames, max_stack_frames);
    for (std::size_t i = 0; i < count; ++i) {
        // The offset from the module base stays the same wherever the module is loaded. A frame
        // below the base would wrap in the subtraction, so it is printed without one.
        if (frames[i] >= module)
            std::fprintf(stderr, "    #%02u 0x%016llX  rva 0x%llX\n", static_cast<unsigned>(i),
                         static_cast<unsigned long long>(frames[i]),
                         static_cast<unsigned long long>(frames[i] - module));
        else
            std::fprintf(stderr, "    #%02u 0x%016llX  (below module base)\n", static_cast<unsigned>(i),
                         static_cast<unsigned long long>(frames[i]));
    }
    std::fflush(stderr);
}

void install_crash_handlers() {
    // The first stack capture may load the unwinder; do it now, not in a handler.
    std::uintptr_t warm[1];
    platform::capture_stack(warm, 1);
    std::set_terminate(on_terminate);
    platform::install_abort_handler(on_abort);
    platform::install_fault_handler(on_fault);
}

}  // namespace zephr
