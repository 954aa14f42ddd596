// Frame interpolation through the renderer application on the software
// Vulkan device under the test X server: a game at 30 Hz (it flips between
// two colour images every second screen update of a 60 Hz VI) draws a red
// square that moves 30 pixels to the right each frame, with a refresh-rate
// target of 60 Hz. Each game frame then becomes two output frames: frame 0,
// drawn into the live render target with the weights (0, 1/2), shows the
// square half-way between the two game frames; frame 1, drawn into the
// first interpolation target with (1/2, 1), shows it where the game put it.
// Both targets are read back once the renderer's threads are idle.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "lumbrix/application.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_hooks.h"
#include "lumbrix/render_target.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"
#include "testbench/display_list_builder.h"
#include "testbench/f3dex2_frame.h"
#include "testbench/gbi_records.h"
#include "testbench/guest_memory.h"
#include "testbench/rsp_guest_records.h"
#include "testbench/texture_readback.h"
#include "testbench/vulkan_test_output.h"
// Last: it brings in X11's macros, and the names that clash with the
// renderer's enumerators go.
#include "x11_test_window.h"
#undef Success
#undef None

namespace {

using namespace Lumbrix;
using namespace testbench::gbi;

constexpr std::uint32_t colorImages[2] = {0x00100000, 0x00140000};
constexpr std::uint32_t mainList = 0x00200000;
constexpr std::uint32_t records = 0x00210000;  // segment 6
constexpr std::uint32_t projection = 0x000, modelView = 0x040, vertices = 0x100, viewport = 0x200;
constexpr std::uint32_t microcodeText = 0x00300000, microcodeData = 0x00301000;
constexpr std::uint32_t width = 320, height = 240;
// The square spans 40 pixels around its centre; game frame k puts the
// centre at 160 + offsetOf(k): 30 pixels further right each frame, back to
// the left after eight.
constexpr int maxFrames = 64;
constexpr int offsetOf(int k) { return -105 + 30 * (k % 8); }

std::uint32_t miInterrupt = 0;
void noInterrupts() {}

// The square's model matrix: moved `x` units to the right, then scaled by
// 1/160 and 1/120 so that a unit is a pixel of the 320 x 240 viewport (16.16
// fixed point keeps 1/160 as 410/65536, within a pixel here). The
// projection is the identity.
float4x4 placed(float x) {
    float4x4 m = identity();
    m.m[0][0] = 1.0f / 160.0f;
    m.m[1][1] = 1.0f / 120.0f;
    m.m[3][0] = x / 160.0f;
    return m;
}

class FrameInterpolationOnDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_VIDEO); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        if (!torvid::testing_support::haveDisplay()) GTEST_SKIP() << "no X display";
        core.RDRAM = mem.rdram();
        core.MI_INTR_REG = &miInterrupt;
        core.checkInterrupts = noInterrupts;
        for (int i = 0; i < 14; i++) core.VI[i] = &viRegisters[i];
        appConfig.detectDataPath = false;
        appConfig.useConfigurationFile = false;
        window.emplace(static_cast<int>(width), static_cast<int>(height));
        core.window = window->handle();
        writeRecords();
    }
    void TearDown() override { setRenderHooks(nullptr, nullptr, nullptr); }

    // The identity projection, the viewport over the whole 320 x 240 image,
    // a square of 40 x 40 units in red.
    void writeRecords() {
        testbench::writeFixedMatrix(mem.rdram(), records + projection, identity());
        const std::int16_t corners[4][2] = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
        testbench::writeQuadVertices(mem, 0x80000000u + records + vertices, corners, 0xFF0000FFu);
        testbench::writeFullViewport(mem, 0x80000000u + records + viewport);
    }

    // Game frame k: black over the colour image of its turn, then the
    // square moved to its place, then the full sync.
    void drawGameFrame(Application& app, int k) {
        const std::uint32_t image = colorImages[k % 2];
        testbench::writeFixedMatrix(mem.rdram(), records + modelView,
                                    placed(static_cast<float>(offsetOf(k))));
        testbench::DisplayListBuilder list(mem, mainList);
        list.command(segment(6, records))
            .command(setColorImage(0, 2, width, image))
            .command(setScissor(0, 0, 0, width * 4, height * 4))
            .command(setOtherModeH(20, 2, 3u << 20))  // fill
            .command(setFillColor(0x00010001))
            .command(fillRectangle(0, 0, (width - 1) * 4, (height - 1) * 4))
            .command(pipeSync())
            .command(moveMemory(8, 0, 16, 0x06000000u | viewport))
            .command(matrix(0x06000000u | projection, 4 | 2))  // projection, load
            .command(matrix(0x06000000u | modelView, 2))       // modelview, load
            .command(geometryMode(0xFFFFFFFF, 0x00200004))     // shade, smooth
            .command(setOtherModeH(20, 2, 0))                  // one cycle
            .command(setOtherModeL(3, 29, 0x0F0A4000))         // opaque surface
            .command(setCombine(0xFFFFFF, 0xFFFE793C))          // the shade colour
            .command(vertex(0x06000000u | vertices, 4, 4))
            .command(triangle2(0, 1, 2, 0, 2, 3))
            .command(fullSync())
            .command(endDisplayList());
        app.processDisplayLists(mem.rdram(), mainList, 0, true);
    }
    // The VI shows the frame's colour image for two screen updates, each
    // presented before the next, as a display at 60 Hz would take them.
    void showGameFrame(Application& app, int k) {
        viRegisters[0] = 0x3002;
        viRegisters[1] = colorImages[k % 2] + width * 2;
        viRegisters[2] = width;
        viRegisters[9] = (108u << 16) | 748u;
        viRegisters[10] = (37u << 16) | 511u;
        viRegisters[12] = 0x200;
        viRegisters[13] = 0x400;
        for (int update = 0; update < 2; ++update) {
            app.updateScreen();
            app.presentQueue->waitForPresentId(app.state->presentId);
        }
    }

    // A render target's pixels as RGBA8, copied out on a queue of the
    // test's own (a 16-bit target gives the high byte of each channel).
    std::vector<std::uint8_t> readBack(Application& app, RenderTarget& target) {
        const bool wide = target.format == torvid::RenderFormat::R16G16B16A16_UNORM;
        EXPECT_TRUE(wide || target.format == torvid::RenderFormat::R8G8B8A8_UNORM);
        const std::size_t texelBytes = wide ? 8 : 4;
        torvid::RenderDevice& device = *app.device;
        const auto queue = device.createCommandQueue(torvid::RenderCommandListType::DIRECT);
        const auto list = queue->createCommandList();
        const auto fence = device.createCommandFence();
        const std::size_t texels = std::size_t{target.width} * target.height;
        torvid::RenderBufferDesc readbackDesc;
        readbackDesc.size = texels * texelBytes;
        readbackDesc.heapType = torvid::RenderHeapType::READBACK;
        const auto buffer = device.createBuffer(readbackDesc);
        list->begin();
        testbench::recordTextureReadback(*list, target.texture.get(), buffer.get(), target.format, target.width,
                                         target.height);
        list->end();
        const torvid::RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        const auto* bytes = static_cast<const std::uint8_t*>(buffer->map(0, nullptr));
        std::vector<std::uint8_t> pixels(texels * 4);
        for (std::size_t i = 0; i < texels * 4; ++i) pixels[i] = wide ? bytes[i * 2 + 1] : bytes[i];
        buffer->unmap(0, nullptr);
        return pixels;
    }

    // The first and last column of the middle row whose red channel is high
    // and green low: the square's left and right edges.
    static std::pair<int, int> redColumns(const std::vector<std::uint8_t>& pixels, std::uint32_t rowWidth,
                                          std::uint32_t row) {
        int first = -1, last = -1;
        for (std::uint32_t x = 0; x < rowWidth; ++x) {
            const std::uint8_t* p = &pixels[(std::size_t{row} * rowWidth + x) * 4];
            if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
                if (first < 0) first = static_cast<int>(x);
                last = static_cast<int>(x);
            }
        }
        return {first, last};
    }

    testbench::GuestMemory mem;
    std::uint32_t viRegisters[14] = {};
    ApplicationCore core;
    ApplicationConfiguration appConfig;
    std::optional<torvid::testing_support::TestWindow> window;
};

TEST_F(FrameInterpolationOnDevice, AThirtyHertzGameAtASixtyHertzTargetShowsTheSquareHalfWayInFrameZero) {
    auto app = std::make_unique<Application>(core, appConfig);
    ASSERT_TRUE(window->valid());
    app->userConfig.refreshRate = RefreshRate::Manual;
    app->userConfig.refreshRateTarget = 60;
    app->userConfig.internalColorFormat = InternalColorFormat::Standard;
    const auto setupOutput = torvid::testing_support::printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    const Lumbrix::GBIDescription* f3dex2 =
        testbench::plantMicrocode(mem, "F3DEX2.fifo 2.05", microcodeText, microcodeData);
    ASSERT_NE(f3dex2, nullptr);
    app->interpreter->selectMicrocode(microcodeText, microcodeData, true);
    ASSERT_NE(app->interpreter->currentGBI, nullptr);

    // A workload whose interpolated frame came too late for the present
    // thread, or that ran over its time budget, has its next one shortened
    // or cut, as the renderer means to: the game goes on until one of its
    // frames was rendered whole, and that one is read back.
    RendererSharedState& shared = *app->sharedState;
    int interpolated = -1;
    for (int k = 0; k < maxFrames && interpolated < 0; ++k) {
        drawGameFrame(*app, k);
        showGameFrame(*app, k);
        if (k < 5) continue;  // the rate estimate needs four flips
        // The workload rendered and every screen update presented: the
        // renderer's threads no longer touch the targets.
        app->waitUntilIdle();
        std::lock_guard lock(shared.presentMutex);
        const PresentProgress& progress = shared.presentProgress[shared.presentProgressIndex];
        // Frame 0 goes to the live target and is no interpolated frame of
        // the count; frame 1 is.
        if (progress.frameCount == 2 && progress.renderedCount == 1 && !progress.truncated) interpolated = k;
    }
    ASSERT_GE(interpolated, 0) << "no game frame became two output frames";
    EXPECT_EQ(shared.viOriginalRate, 30u);
    EXPECT_EQ(shared.targetRate, 60u);
    ASSERT_GE(shared.interpolationTargets.size(), 1u);

    const std::uint32_t image = colorImages[interpolated % 2];
    RenderTarget* live = shared.renderTargetManager.get({image, width, 2, RenderTarget::colorUsage}, true);
    ASSERT_NE(live->texture, nullptr);
    RenderTarget& slot0 = *shared.interpolationTargets[0];
    ASSERT_NE(slot0.texture, nullptr);
    ASSERT_EQ(slot0.format, live->format);

    const int previousCentre = 160 + offsetOf(interpolated - 1);
    const int currentCentre = 160 + offsetOf(interpolated);
    const auto [halfLeft, halfRight] = redColumns(readBack(*app, *live), live->width, height / 2);
    const auto [lastLeft, lastRight] = redColumns(readBack(*app, slot0), slot0.width, height / 2);
    EXPECT_NEAR((halfLeft + halfRight + 1) / 2.0, (previousCentre + currentCentre) / 2.0, 1.5)
        << halfLeft << ".." << halfRight;
    EXPECT_NEAR(halfRight - halfLeft + 1, 40, 2);
    EXPECT_NEAR((lastLeft + lastRight + 1) / 2.0, currentCentre, 1.5) << lastLeft << ".." << lastRight;
    EXPECT_NEAR(lastRight - lastLeft + 1, 40, 2);
    app->shutdown();
    EXPECT_EQ(setupOutput.err.find("Validation"), std::string::npos) << setupOutput.err;
}

}  // namespace
