// The start of every OS-services thread, each run in a child process: the
// timer thread it starts runs for the rest of the process.
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "events_fixture.h"
#include "testbench/idle_renderer.h"
#include "vantrel/threads.h"

namespace vantrel_test {
namespace {

int g_renderer_result = 0;
uint32_t g_frequency = 0;

class StartedRenderer : public testbench::IdleRenderer {
public:
    StartedRenderer() : IdleRenderer(g_renderer_result) {}
};

class OsThreadsStart : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        vantrel::RendererCallbacks renderer;
        renderer.create_render_context = [](std::unique_ptr<vantrel::renderer::RendererContext>& out, uint8_t*,
                                            const vantrel::WindowHandle&, bool) {
            out = std::make_unique<StartedRenderer>();
        };
        vantrel::AudioCallbacks audio;
        audio.set_frequency = [](uint32_t rate) { g_frequency = rate; };
        vantrel::ErrorCallbacks errors;
        errors.show_message = [](const char*) {};
        vantrel::preinit_callbacks({}, renderer, audio, {}, {}, {}, errors, {});
    }
};

TEST_F(OsThreadsStart, MarksTheGameThreadStartsTheRendererAndOpensTheAudioDeviceAt48000) {
    auto start = [&] {
        g_renderer_result = 0;
        vantrel::start_os_threads(rdram(), vantrel::WindowHandle{});
        const bool started = vantrel::is_game_thread() && vantrel::renderer_setup_result() == 0 &&
                             vantrel::osViGetCurrentFramebuffer() == vantrel::vi_default_framebuffer;
        // std::_Exit leaves without running destructors or exit handlers while other threads may
        // still be running. Code 0 means every check held, 2 that one failed.
        std::_Exit(started && g_frequency == 48000 ? 0 : 2);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "");
}

TEST_F(OsThreadsStart, ARendererThatFailedStopsTheStartBeforeTheTimerAndTheAudioDevice) {
    auto start = [&] {
        g_renderer_result = 3;
        try {
            vantrel::start_os_threads(rdram(), vantrel::WindowHandle{});
        } catch (const std::runtime_error&) {
            // The frequency still being 0 shows that the audio callback was not reached before the
            // throw.
            std::_Exit(g_frequency == 0 ? 0 : 2);
        }
        // Reached only if the start returned without throwing, which the expected code 0 rejects.
        std::_Exit(3);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "Unable to initialize Auto\\.");
}

}  // namespace
}  // namespace vantrel_test
