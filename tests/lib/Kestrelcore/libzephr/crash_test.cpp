/*
 * Tests the crash report and the handlers that print it. The death tests install the handlers
 * inside the child process that EXPECT_EXIT starts, so neither they nor the changed rdram base
 * reach the test runner; the CrashReport tests call report_crash directly and capture standard
 * error. Terminate and abort end with exit code 3, whereas a memory fault still dies by SIGSEGV
 * after its report.
 */
#include <csignal>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "testbench/guest_memory.h"
#include "zephr/crash.h"
#include "zephr/guest_base.h"

namespace {

// An exception that leaves a noexcept function reaches the terminate handler
// with the exception still current.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wterminate"
[[noreturn]] void throw_through_noexcept() noexcept {
    // Thrown directly in the death test statement, the exception would be caught by the test
    // framework and not reach the terminate handler.
    throw std::runtime_error("boom");
}
#pragma GCC diagnostic pop

TEST(CrashHandlersDeathTest, AnUncaughtStandardErrorIsReportedWithItsTypeAndMessage) {
    EXPECT_EXIT(
        {
            zephr::install_crash_handlers();
            throw_through_noexcept();
        },
        ::testing::ExitedWithCode(3), "\\*\\*\\* std::runtime_error: boom: code 0x00000000 at 0x0000000000000000 \\*\\*\\*");
}

// With no exception in flight there is no type or message to print, so a fixed text is expected.
TEST(CrashHandlersDeathTest, TerminateWithoutAnException) {
    EXPECT_EXIT(
        {
            zephr::install_crash_handlers();
            std::terminate();
        },
        ::testing::ExitedWithCode(3), "std::terminate with no active exception");
}

// The expected rdram base of zero relies on the parent process having none set, because the child
// inherits it. This is why tests that set a base in the parent put it back to null.
TEST(CrashHandlersDeathTest, AbortIsReportedAsSigabrt) {
    EXPECT_EXIT(
        {
            zephr::install_crash_handlers();
            std::abort();
        },
        ::testing::ExitedWithCode(3), "\\*\\*\\* SIGABRT: code 0x00000000 at 0x0000000000000000 \\*\\*\\*\n"
                                      "    module base 0x[0-9A-F]{16}, rdram base 0x0000000000000000\n"
                                      "    #00 0x[0-9A-F]{16}  ");
}

TEST(CrashHandlersDeathTest, AFaultOutsideTheUsablePartNamesTheGuestAddress) {
    // The guest address is the offset from the base plus 0x80000000, cut to 32 bits. Offset
    // 0x80000000 therefore wraps around to guest address 0, and the report marks it as outside.
    // Code 0x0000000B is signal number 11, SIGSEGV.
    testbench::GuestMemory mem;
    EXPECT_EXIT(
        {
            zephr::install_crash_handlers();
            zephr::exchange_host_rdram_base(mem.rdram());
            // Guest address 0x00000000 maps past the readable 512 MiB.
            volatile uint8_t* p = mem.rdram() + 0x80000000ull;
            (void)*p;
        },
        ::testing::KilledBySignal(SIGSEGV),
        "\\*\\*\\* unhandled exception: code 0x0000000B at 0x[0-9A-F]{16} \\*\\*\\*\n"
        "    module base 0x[0-9A-F]{16}, rdram base 0x[0-9A-F]{16}\n"
        "    guest address 0x00000000 \\(rdram offset 0x0000000080000000\\)  <- outside rdram, so a host address\n");
}

// Offset 0x1004 lies within the usable part, so the line ends without the outside mark. The page
// is made unreadable in the child, which leaves the parent's guest memory as it was.
TEST(CrashHandlersDeathTest, AFaultInsideGuestMemoryNamesTheGuestAddress) {
    testbench::GuestMemory mem;
    EXPECT_EXIT(
        {
            zephr::install_crash_handlers();
            zephr::exchange_host_rdram_base(mem.rdram());
            platform::protect_pages(mem.rdram() + 0x1000, platform::page_size(), platform::PageAccess::none);
            volatile uint8_t* p = mem.rdram() + 0x1004;
            (void)*p;
        },
        ::testing::KilledBySignal(SIGSEGV), "    guest address 0x80001004 \\(rdram offset 0x0000000000001004\\)\n");
}

TEST(CrashReport, LeavesOutTheGuestLineWhileTheBaseIsUnset) {
    // Without a base no offset can be computed, so the guest line must be missing while the title
    // and the stack frames still appear.
    zephr::exchange_host_rdram_base(nullptr);
    testing::internal::CaptureStderr();
    zephr::report_crash("title", 0xC0000005, 0x1234);
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("\n*** title: code 0xC0000005 at 0x0000000000001234 ***\n"), std::string::npos);
    EXPECT_EQ(text.find("guest address"), std::string::npos);
    EXPECT_NE(text.find("    #00 0x"), std::string::npos);
}

TEST(CrashReport, AnAddressJustPastTheUsablePartIsMarkedAsHost) {
    // An invented address, used for arithmetic and never read through.
    uint8_t* fake_base = reinterpret_cast<uint8_t*>(0x100000000ull);
    zephr::exchange_host_rdram_base(fake_base);
    testing::internal::CaptureStderr();
    // The usable part is 0x20000000 bytes long. Offset 0x20000000 is the first one outside, guest
    // address 0xA0000000, and 0x1FFFFFFF below is the last one inside.
    zephr::report_crash("t", 0, 0x100000000ull + 0x20000000ull);
    const std::string outside = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    zephr::report_crash("t", 0, 0x100000000ull + 0x1FFFFFFFull);
    const std::string inside = testing::internal::GetCapturedStderr();
    zephr::exchange_host_rdram_base(nullptr);
    EXPECT_NE(outside.find("guest address 0xA0000000 (rdram offset 0x0000000020000000)  <- outside rdram, so a host address\n"),
              std::string::npos);
    EXPECT_NE(inside.find("guest address 0x9FFFFFFF (rdram offset 0x000000001FFFFFFF)\n"), std::string::npos);
}

}  // namespace
