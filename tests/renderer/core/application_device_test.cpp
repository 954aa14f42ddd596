// The renderer application as the program links it: the real framebuffer
// renderer, raster shaders and texture cache on the software Vulkan device
// with the validation layer, under the test X server. A raw RDP list in
// guest memory is rendered to RAM by the State and to the window by the
// renderer's threads.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <optional>
#include <vector>

#include "lumbrix/application.h"
#include "lumbrix/render_hooks.h"
#include "testbench/fill_rectangle_list.h"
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

    std::vector<std::uint8_t> rdram;
    std::uint32_t viRegisters[14] = {};
    ApplicationCore core;
    ApplicationConfiguration appConfig;
};

// Render to RAM is the emulator configuration's default: after the full
// sync guest memory holds the fill colour inside the rectangle and nothing
// outside, and the window shows the same frame with the UI hook on top.
TEST_F(ApplicationOnDevice, ARawRDPFillRectangleReachesGuestMemoryAndTheWindow) {
    torvid::testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.valid());
    core.window = window.handle();
    setRenderHooks(nullptr, application_window::drawBlueSquare, nullptr);
    auto app = std::make_unique<Application>(core, appConfig);
    ASSERT_TRUE(app->emulatorConfig.renderToRAM);
    const auto setupOutput = printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });

    std::memcpy(rdram.data() + 0x2000, fill::rdpCommands, sizeof(fill::rdpCommands));
    app->processDisplayLists(rdram.data(), 0x2000, 0x2000 + sizeof(fill::rdpCommands), false);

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
    setRenderHooks(nullptr, nullptr, nullptr);
    EXPECT_EQ(setupOutput.err.find("Validation"), std::string::npos) << setupOutput.err;
}

}  // namespace
