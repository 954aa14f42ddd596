// The host's callback-table members: the message box on the runtime's fatal
// path and the guest threads' host thread names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_callbacks.h"
#include "testbench/guest_memory.h"
#include "vantrel/callbacks.h"
#include "vantrel/threads.h"
#include "zephr/error_report.h"

namespace host_test {
namespace {

std::vector<std::string> g_boxes;
void record_box(const char* text) { g_boxes.emplace_back(text); }

class HostCallbacks : public testbench::GuestTest {
protected:
    void SetUp() override {
        g_boxes.clear();
        velquora::host::set_message_presenter(record_box);
    }
    void TearDown() override {
        velquora::host::set_message_presenter(nullptr);
        vantrel::reset_callbacks_for_tests();
    }
};

TEST_F(HostCallbacks, AnErrorMessageShowsOneBoxAndIsWrittenToStandardErrorOnce) {
    const velquora::host::HostCallbackTables tables = velquora::host::host_callback_tables();
    vantrel::preinit_callbacks(tables.rsp, tables.renderer, tables.audio, tables.input, tables.gfx, tables.events,
                               tables.errors, tables.threads);
    ::testing::internal::CaptureStderr();
    zephr::show_error_message("The renderer could not start.");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "The renderer could not start.\n");
    EXPECT_EQ(g_boxes, std::vector<std::string>{"The renderer could not start."});
}

TEST_F(HostCallbacks, GuestThreadsAreNamedAfterTheirIds) {
    constexpr uint32_t thread = 0x80380000;
    mem.write_u32(thread + vantrel::os_thread::id, 7);
    const velquora::host::HostCallbackTables tables = velquora::host::host_callback_tables();
    vantrel::preinit_callbacks({}, {}, {}, {}, {}, {}, {}, tables.threads);
    EXPECT_EQ(vantrel::build_thread_name(rdram(), thread), "[Game] 7");
    mem.write_u32(thread + vantrel::os_thread::id, static_cast<uint32_t>(-3));
    EXPECT_EQ(velquora::host::game_thread_name(rdram(), thread), "[Game] -3");
}

}  // namespace
}  // namespace host_test
