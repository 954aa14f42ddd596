// The fatal paths of the renderer factory and the RSP task run: a message,
// then the exit line, then the process ends with status 1.
#include <gtest/gtest.h>

#include "events_fixture.h"

namespace vantrel_test {
namespace {

// Checks that fatal errors end the process with status 1 after the expected text, with each
// checked statement run in a child process by EXPECT_EXIT. The fixture registers an RSP callback
// that reports failure and leaves the renderer callbacks empty. The tests then reach the exits by
// asking for a renderer, by submitting a task inline and by letting the SP task thread run it.
constexpr uint32_t audio_task = 0x80360100;

class EventFatal : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // The threadsafe style runs the binary again for the child, so the test body up to the
        // checked statement repeats there, including the environment switch.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        mem.write_u32(audio_task + vantrel::os_task::type, 2);
        vantrel::RspCallbacks rsp;
        rsp.run_rsp_task = [](uint8_t*, uint32_t) { return false; };
        vantrel::preinit_callbacks(rsp, {}, {}, {}, {}, {}, {}, {});
    }
};

TEST_F(EventFatal, NoRendererFactoryEndsTheProgramWithTheMandatoryCallbackMessage) {
    EXPECT_EXIT(vantrel::create_render_context(rdram(), vantrel::WindowHandle{}, false), ::testing::ExitedWithCode(1),
                "\\[Error\\] The mandatory render callback `create_render_context` was not registered\n"
                "Exiting with exit status '1'. Function create_render_context, at file ");
}

TEST_F(EventFatal, AnInlineTaskThatFailsEndsTheProgramFromTheSubmission) {
    setenv("VQ_AUDIO_INLINE_RSP", "1", 1);
    zephr::reset_env_switches_for_tests();
    EXPECT_EXIT(vantrel::submit_rsp_task(rdram(), audio_task), ::testing::ExitedWithCode(1),
                "Failed to execute task type: 2\nExiting with exit status '1'. Function submit_rsp_task, at file ");
    unsetenv("VQ_AUDIO_INLINE_RSP");
}

TEST_F(EventFatal, ATaskThatFailsOnTheSpTaskThreadEndsTheProgram) {
    // Only the child runs this lambda, so the test process itself never starts the thread.
    auto run_failing_task = [&] {
        vantrel::LightSemaphore started;
        vantrel::start_sp_task_thread(rdram(), started);
        vantrel::submit_rsp_task(rdram(), audio_task);
        vantrel::stop_sp_task_thread();  // joins: the thread ends the process first
    };
    EXPECT_EXIT(run_failing_task(), ::testing::ExitedWithCode(1),
                "Failed to execute task type: 2\nExiting with exit status '1'. Function task_thread_func, at file ");
}

}  // namespace
}  // namespace vantrel_test
