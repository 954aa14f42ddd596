// The renderer application as the program links it: the real framebuffer
// renderer, raster shaders and texture cache on the software Vulkan device
// with the validation layer, under the test X server. A raw RDP list in
// guest memory is rendered to RAM by the State and to the window by the
// renderer's threads; the inspector that F1 opens is drawn over the frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <optional>
#include <vector>

#include "lumbrix/application.h"
#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_hooks.h"
#include "lumbrix/state.h"
#include "testbench/fill_rectangle_list.h"
#include "testbench/game_editor_probe.h"
#include "testbench/vulkan_test_output.h"
// Last: it brings in X11's macros, and the names that clash with the
// renderer's enumerators go.
#include "fill_rectangle_window.h"
#undef Success
#undef None

namespace {

using namespace Lumbrix;
namespace fill = testbench::fill_rectangle_list;
using torvid::testing_support::printedBy;

std::uint32_t miInterrupt = 0;
void noInterrupts() {}

class ApplicationOnDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_VIDEO); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        rdram.assign(0x800000, 0);
        core.RDRAM = rdram.data();
        core.MI_INTR_REG = &miInterrupt;
        core.checkInterrupts = noInterrupts;
        for (int i = 0; i < 14; i++) core.VI[i] = &viRegisters[i];
        appConfig.detectDataPath = false;
        appConfig.useConfigurationFile = false;
    }
    void TearDown() override { setRenderHooks(nullptr, nullptr, nullptr); }

    // An application over a 320 x 240 window, with the UI hook drawing its
    // blue square and the fill-rectangle frame's commands in guest memory.
    std::unique_ptr<Application> applicationInWindow() {
        window.emplace(320, 240);
        core.window = window->handle();
        setRenderHooks(nullptr, application_window::drawBlueSquare, nullptr);
        std::memcpy(rdram.data() + 0x2000, fill::rdpCommands, sizeof(fill::rdpCommands));
        return std::make_unique<Application>(core, appConfig);
    }
    void runFrameCommands(Application& app) {
        app.processDisplayLists(rdram.data(), 0x2000, 0x2000 + sizeof(fill::rdpCommands), false);
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t viRegisters[14] = {};
    ApplicationCore core;
    ApplicationConfiguration appConfig;
    std::optional<torvid::testing_support::TestWindow> window;
};

// Render to RAM is the emulator configuration's default: after the full
// sync guest memory holds the fill colour inside the rectangle and nothing
// outside, and the window shows the same frame with the UI hook on top.
TEST_F(ApplicationOnDevice, ARawRDPFillRectangleReachesGuestMemoryAndTheWindow) {
    auto app = applicationInWindow();
    ASSERT_TRUE(window->valid());
    ASSERT_TRUE(app->emulatorConfig.renderToRAM);
    const auto setupOutput = printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });

    runFrameCommands(*app);

    struct Probe {
        std::uint32_t x, y;
        std::uint16_t pixel;
    };
    const Probe probes[] = {
        {fill::left, fill::top, fill::fillPixel},   {fill::right, fill::bottom, fill::fillPixel},
        {160, 120, fill::fillPixel},                {fill::left - 1, fill::top, 0},
        {fill::right + 1, fill::bottom, 0},         {160, fill::top - 1, 0},
        {160, fill::bottom + 1, 0},                 {0, 0, 0},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(fill::pixelAt(rdram.data(), p.x, p.y), p.pixel) << "guest pixel (" << p.x << ", " << p.y << ")";

    std::copy(std::begin(fill::viRegisters), std::end(fill::viRegisters), viRegisters);
    app->updateScreen();

    const std::optional<torvid::testing_support::WindowImage> shot =
        application_window::waitForFillRectangleFrame(core.window.window, 250);
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 320u);
    application_window::expectFillRectangleFrame(*shot);
    EXPECT_EQ(shot->at(fill::left + 2, fill::top + 2), application_window::red);  // the edge itself is filtered
    app->shutdown();
    EXPECT_EQ(setupOutput.err.find("Validation"), std::string::npos) << setupOutput.err;
}

// In developer mode F1 opens the inspector: the display lists after it build
// the game editor's frames (the tools set-up made reach the State) and the
// present thread draws its window over the frame, with the UI hook's square
// beside it. F1 again closes it and the frame shows alone.
TEST_F(ApplicationOnDevice, TheInspectorThatF1OpensIsDrawnOverTheFrameUntilF1Again) {
    auto app = applicationInWindow();
    ASSERT_TRUE(window->valid());
    app->userConfig.developerMode = true;
    // Each display list presents its frame, unchanged as it is.
    app->enhancementConfig.presentationMode = EnhancementConfiguration::PresentEarly;
    printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    std::copy(std::begin(fill::viRegisters), std::end(fill::viRegisters), viRegisters);
    // Frames, each presented before the next (a present that a newer one
    // overtook is skipped), until the window shows what `done` looks for: a
    // new ImGui window is measured in its first frame and drawn from the
    // second.
    std::optional<torvid::testing_support::WindowImage> shot;
    auto framesUntil = [&](auto done) {
        for (int attempt = 0; attempt < 100; attempt++) {
            runFrameCommands(*app);
            app->updateScreen();
            app->presentQueue->waitForPresentId(app->state->presentId);
            shot = torvid::testing_support::windowScreenshot(core.window.window);
            if (shot && done(*shot)) return true;
            window->pump();
        }
        return false;
    };
    using testbench::game_editor_probe::showsGameEditor;

    app->processHotKey(0);
    ASSERT_NE(app->inspector, nullptr);
    EXPECT_TRUE(framesUntil([](const auto& image) { return showsGameEditor(image, 200); }));
    if (shot && shot->width == 320) {
        EXPECT_EQ(shot->at(20, 20), application_window::blue);
        EXPECT_EQ(shot->at(30, 120), application_window::black);  // left of the editor
    }

    app->processHotKey(0);
    EXPECT_EQ(app->inspector, nullptr);
    EXPECT_TRUE(framesUntil(application_window::showsFillRectangleFrame));
    if (shot) {
        EXPECT_FALSE(showsGameEditor(*shot, 200));
    }
    app->shutdown();
}

}  // namespace
