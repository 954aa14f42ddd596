// The present thread on the software device with the validation layer on,
// into the swap chain of a window on the test X server (read back with
// xwd): the VI's framebuffer target appears, two entries queued at once show
// only the second, an open inspector is drawn over the UI. Render targets are real textures filled by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_hooks.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/workload_queue.h"
#include "ntsc_vi.h"
#include "shader_device_fixture.h"
#include "testbench/fill_rectangle_renderer.h"
#include "testbench/lumbrix_fakes.h"
#include "x11_test_window.h"

namespace {

using namespace shader_device;
using namespace std::chrono_literals;
using Pixel = std::array<std::uint8_t, 3>;

constexpr std::uint32_t imageA = 0x100000;
constexpr Pixel red{200, 40, 30};
constexpr Pixel green{30, 190, 60};
constexpr std::uint32_t imageB = 0x140000;

class PresentThread;
// The test whose present times the draw hook records.
PresentThread* pacedFixture = nullptr;

class PresentThread : public ShaderDevice {
protected:
    void SetUp() override {
        ShaderDevice::SetUp();
        if (!torvid::testing_support::haveDisplay()) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
        testbench::lumbrix_fakes::log().clear();
        testbench::lumbrix_fakes::log().recording = false;
        chainQueue = device->createCommandQueue(RenderCommandListType::DIRECT);
        openWindow(320, 240);
        presentWorker = std::make_unique<RenderQueueWorker>(device.get(), "Present Graphics",
                                                            RenderCommandListType::DIRECT);
        shared.userConfig.filtering = Filtering::Nearest;
    }

    // The window the queue presents into, with its swap chain (in place of
    // any earlier one).
    void openWindow(int width, int height) {
        chain.reset();
        window.emplace(width, height);
        ASSERT_TRUE(window->valid()) << SDL_GetError();
        RenderSwapChainDesc desc;
        desc.window = window->handle();
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        desc.maxFrameLatency = 1;
        chain = chainQueue->createSwapChain(desc);
        ASSERT_NE(chain, nullptr);
    }

    void TearDown() override {
        queue.reset();
        setRenderHooks(nullptr, nullptr, nullptr);
        presentWorker.reset();
        chain.reset();
        chainQueue.reset();
        window.reset();
    }

    // A 320 x 240 colour target of one colour standing for the image at
    // `address`, and its framebuffer record.
    void targetOf(std::uint32_t address, Pixel colour) {
        fill(shared.renderTargetManager.get({address, 320, 2, 1}), colour);
        shared.framebufferManager.get(address, 2, 320, 240);
    }

    // A resized colour target gets a texture it can be drawn into.
    void giveColourTargetsTextures() {
        testbench::lumbrix_fakes::log().targetResized = [this](RenderTarget& target, RenderQueueWorker*) {
            if (target.usage == 1)
                target.texture = texture(RenderFormat::R8G8B8A8_UNORM, target.width, target.height,
                                         RenderTextureFlags::RENDER_TARGET);
        };
    }

    void fill(RenderTarget* target, Pixel colour) {
        target->width = 320;
        target->height = 240;
        target->texture = texture(RenderFormat::R8G8B8A8_UNORM, 320, 240, RenderTextureFlags{});
        std::vector<std::uint8_t> texels(320 * 240 * 4);
        for (std::size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = colour[0];
            texels[i + 1] = colour[1];
            texels[i + 2] = colour[2];
            texels[i + 3] = 255;
        }
        run([&](RenderCommandList& list) {
            upload(list, target->texture.get(), RenderFormat::R8G8B8A8_UNORM, 320, 240, texels.data(), texels.size(),
                   RenderTextureLayout::SHADER_READ);
        });
    }

    // The entry's image as the one the workload thread interpolated: frame
    // 0 is the live target, then the interpolation targets.
    void interpolated(std::uint32_t frameCount, std::uint32_t rendered, bool truncated) {
        shared.colorImageAddresses = {imageA};
        shared.enhancementConfig.presentationMode = EnhancementConfiguration::Console;
        shared.presentProgress[0] = {0, rendered, frameCount, truncated};
        shared.targetRate = 60;
        shared.viOriginalRate = 30;
        // Runs on the present thread while it records a frame: the time of
        // the previous present is the one this frame is paced against.
        pacedFixture = this;
        setRenderHooks(nullptr, [](RenderCommandList*, RenderFramebuffer*) {
            pacedFixture->previousPresentTimes.push_back(pacedFixture->queue->lastPresentTime);
        }, nullptr);
    }

    std::vector<std::uint64_t> previousPresentTimes;

    void queueEntry(std::uint32_t address, std::uint64_t presentId) {
        Present& entry = queue->presents[queue->writeCursor];
        entry.vi = presentation_tests::ntscVI();
        entry.vi.origin = address + 640;
        entry.presentId = presentId;
        queue->advanceWriteCursor();
    }

    void start() {
        PresentQueue::External ext;
        ext.device = device.get();
        ext.swapChain = chain.get();
        ext.presentGraphicsWorker = presentWorker.get();
        ext.sharedState = &shared;
        ext.shaderLibrary = library.get();
        queue->start(ext);
    }

    std::optional<torvid::testing_support::WindowImage> shotShowing(Pixel colour) {
        return shotWhere([&](const torvid::testing_support::WindowImage& shot) {
            return shot.width == 320 && shot.at(160, 120) == colour;
        });
    }

    // The window read again until `shows` accepts it (the X server shows a
    // present once the driver's copy reaches it); the last image read. The
    // bound (30 s) only ends a test that fails: a loaded machine may take
    // long to show a present, and a passing read ends the wait.
    template <typename Shows>
    std::optional<torvid::testing_support::WindowImage> shotWhere(Shows shows) {
        std::optional<torvid::testing_support::WindowImage> shot;
        for (int attempt = 0; attempt < 1500; attempt++) {
            shot = torvid::testing_support::windowScreenshot(window->handle().window);
            if (shot && shows(*shot)) break;
            window->pump();
            std::this_thread::sleep_for(20ms);
        }
        return shot;
    }

    std::optional<torvid::testing_support::TestWindow> window;
    std::unique_ptr<RenderCommandQueue> chainQueue;
    std::unique_ptr<RenderSwapChain> chain;
    std::unique_ptr<RenderQueueWorker> presentWorker;
    RendererSharedState shared;
    std::unique_ptr<PresentQueue> queue = std::make_unique<PresentQueue>();
};

TEST_F(PresentThread, TheTargetOfTheVIFramebufferAppearsInTheWindow) {
    targetOf(imageA, red);
    start();
    queueEntry(imageA, 1);
    queue->waitForPresentId(1);
    const auto shot = shotShowing(red);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->at(0, 0), red);
    EXPECT_EQ(shot->at(160, 120), red);
    EXPECT_EQ(shot->at(319, 239), red);
    EXPECT_EQ(queue->presentedFrames, 1u);
    std::lock_guard lock(queue->cursorMutex);
    EXPECT_EQ(queue->barrierCursor, 1u);
}

TEST_F(PresentThread, TwoEntriesQueuedAtOnceShowOnlyTheSecond) {
    targetOf(imageA, red);
    targetOf(imageB, green);
    shared.presentProgress[0] = {0, 0, 3, false};
    queueEntry(imageA, 1);
    queueEntry(imageB, 2);
    start();
    queue->waitForPresentId(2);
    const auto shot = shotShowing(green);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->at(160, 120), green);
    EXPECT_EQ(queue->presentedFrames, 1u);  // the first was skipped, not drawn
    {
        std::lock_guard lock(shared.presentMutex);
        EXPECT_EQ(shared.presentProgress[0].presentedCount, 3u);  // marked as shown
    }
    std::lock_guard lock(queue->cursorMutex);
    EXPECT_EQ(queue->barrierCursor, 2u);
}

// What the present thread drew over the picture, in order (it writes, the
// test reads after the present's id came out).
std::vector<std::string> overlays;

// An open inspector is drawn into each presented frame after the UI's hook,
// into the present worker's command list, with inspectorMutex held: another
// thread (the F1 key's) cannot take it meanwhile. The picture stays under
// it. Once closed, the next present draws the UI alone.
TEST_F(PresentThread, AnOpenInspectorIsDrawnAfterTheUIUnderItsLock) {
    targetOf(imageA, red);
    overlays.clear();
    setRenderHooks(nullptr, [](RenderCommandList*, RenderFramebuffer*) { overlays.push_back("ui"); }, nullptr);
    bool lockedAgainstOthers = false;
    RenderCommandList* drawnInto = nullptr;
    testbench::lumbrix_fakes::log().inspectorDrawn = [&](RenderCommandList* list) {
        overlays.push_back("inspector");
        drawnInto = list;
        std::thread other([&] {
            lockedAgainstOthers = !queue->inspectorMutex.try_lock();
            if (!lockedAgainstOthers) queue->inspectorMutex.unlock();
        });
        other.join();
    };
    Inspector inspector(nullptr, nullptr, GraphicsAPI::Vulkan, nullptr);
    queue->inspector = &inspector;
    start();
    queueEntry(imageA, 1);
    queue->waitForPresentId(1);
    EXPECT_EQ(overlays, (std::vector<std::string>{"ui", "inspector"}));
    EXPECT_EQ(drawnInto, presentWorker->commandList.get());
    EXPECT_TRUE(lockedAgainstOthers);
    const auto shot = shotShowing(red);
    EXPECT_TRUE(shot.has_value() && shot->at(160, 120) == red);

    {
        std::lock_guard lock(queue->inspectorMutex);
        queue->inspector = nullptr;
    }
    queueEntry(imageA, 2);
    queue->waitForPresentId(2);
    EXPECT_EQ(overlays, (std::vector<std::string>{"ui", "inspector", "ui"}));
    queue.reset();
}

TEST_F(PresentThread, SixtyOverThirtyShowsTheLiveTargetThenInterpolationSlotZero) {
    targetOf(imageA, red);
    shared.interpolationTargets.push_back(std::make_unique<RenderTarget>(imageA, 1, RenderMultisampling(), false));
    fill(shared.interpolationTargets[0].get(), green);
    interpolated(2, 1, false);
    start();
    queueEntry(imageA, 1);
    queue->waitForIdle();
    ASSERT_TRUE(shotShowing(green).has_value());
    queue->waitForIdle();
    EXPECT_EQ(queue->presentedFrames, 2u);
    ASSERT_EQ(previousPresentTimes.size(), 2u);
    EXPECT_EQ(previousPresentTimes[0], 0u);  // nothing presented before
    // The second present is paced to the 60 Hz target.
    EXPECT_GE(queue->lastPresentTime - previousPresentTimes[1], 1000000000u / 60);
    std::lock_guard lock(shared.presentMutex);
    EXPECT_EQ(shared.presentProgress[0].presentedCount, 1u);  // frame 0 publishes nothing
    EXPECT_TRUE(shared.framebufferManager.find(imageA)->presented);
}

TEST_F(PresentThread, ATruncatedRecordShowsOnlyTheRenderedFrames) {
    targetOf(imageA, red);
    shared.interpolationTargets.push_back(std::make_unique<RenderTarget>(imageA, 1, RenderMultisampling(), false));
    fill(shared.interpolationTargets[0].get(), green);
    interpolated(3, 1, true);
    start();
    queueEntry(imageA, 1);
    queue->waitForPresentId(1);
    ASSERT_TRUE(shotShowing(green).has_value());
    queue->waitForIdle();
    EXPECT_EQ(queue->presentedFrames, 2u);
    std::lock_guard lock(shared.presentMutex);
    EXPECT_EQ(shared.presentProgress[0].presentedCount, 3u);  // the record counts as shown
}

TEST_F(PresentThread, SkipBufferingShowsTheNewestListedImageTheVIShowedBefore) {
    targetOf(imageA, red);
    targetOf(imageB, green);
    shared.colorImageAddresses = {imageB, imageA};  // newest first
    VI shownBefore = presentation_tests::ntscVI();
    shownBefore.origin = imageB + 640;
    queue->viHistory.pushVI(shownBefore, 320);
    start();
    queueEntry(imageA, 1);  // the VI now points at A
    queue->waitForPresentId(1);
    ASSERT_TRUE(shotShowing(green).has_value());
    queue->waitForIdle();
    EXPECT_TRUE(shared.framebufferManager.find(imageB)->presented);
    EXPECT_FALSE(shared.framebufferManager.find(imageA)->presented);
}

TEST_F(PresentThread, WithoutSkipBufferingTheVIImageIsShown) {
    targetOf(imageA, red);
    targetOf(imageB, green);
    shared.colorImageAddresses = {imageB, imageA};
    shared.enhancementConfig.presentationMode = EnhancementConfiguration::Console;
    VI shownBefore = presentation_tests::ntscVI();
    shownBefore.origin = imageB + 640;
    queue->viHistory.pushVI(shownBefore, 320);
    start();
    queueEntry(imageA, 1);
    queue->waitForPresentId(1);
    ASSERT_TRUE(shotShowing(red).has_value());
    queue->waitForIdle();
    EXPECT_TRUE(shared.framebufferManager.find(imageA)->presented);
    EXPECT_FALSE(shared.framebufferManager.find(imageB)->presented);
}

TEST_F(PresentThread, PresentFromRAMDrawsTheGuestBytesIntoTheViewTarget) {
    targetOf(imageA, red);
    queue->presentFromRAM = true;
    testbench::lumbrix_fakes::log().recording = true;
    start();
    queue->presents[queue->writeCursor].screenData.assign(320 * 240 * 2, 0x5A);
    queueEntry(imageA, 1);
    queue->waitForPresentId(1);
    queue->waitForIdle();
    const auto& calls = testbench::lumbrix_fakes::log().calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "clearColorTarget 0x00100000"), calls.end());
    // The copied screen goes up as 240 colour rows of 320 pixels.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "acquireAndUpload 0x00100000 1 320 0 240"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "copyFromScratchTexture 0x00100000 0 240"), calls.end());
    EXPECT_EQ(queue->ramFramebuffer.addressStart, imageA);
    EXPECT_EQ(queue->ramFramebuffer.width, 320u);
    EXPECT_EQ(queue->presentedFrames, 1u);
}

TEST_F(PresentThread, TheGPUTimeOfAFrameComesFromItsTwoTimestamps) {
    giveColourTargetsTextures();
    WorkloadQueue workloads;
    WorkloadQueue::External ext;
    ext.device = device.get();
    ext.workloadGraphicsWorker = presentWorker.get();
    ext.sharedState = &shared;
    workloads.ext = ext;
    workloads.queryPool = device->createQueryPool(2);
    workloads.framebufferRenderer = std::make_unique<FramebufferRenderer>(nullptr, nullptr);
    workloads.framebufferStorage = std::make_unique<RenderFramebufferCache>(device.get());
    Workload& w = workloads.workloads[0];
    w.addFramebufferPair(imageA, 0, 2, 320, 0);
    w.currentFramebufferPair().drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
    TransformGroupMatcher frame, previous;
    const std::uint32_t index = 0;
    frame.collect(workloads.workloads, &index, 1);
    WorkloadConfiguration configuration;
    RenderWorkloadsInput input;
    input.frame = &frame;
    input.previousFrame = &previous;
    input.configuration = &configuration;
    workloads.renderWorkloads(input);
    ASSERT_EQ(workloads.gpuTimer.index(), 1u);
    const std::uint64_t* stamps = workloads.queryPool->getResults();
    ASSERT_NE(stamps, nullptr);
    EXPECT_GE(stamps[1], stamps[0]);
    EXPECT_DOUBLE_EQ(workloads.gpuTimer.historyData()[0], static_cast<double>(stamps[1] - stamps[0]) / 1000000.0);
}

TEST_F(PresentThread, AWorkloadWithOneFillRectangleAppearsThroughBothThreads) {
    testbench::lumbrix_fakes::FillRectangleRenderer contract(device.get());
    shared.userConfig.resolution = Resolution::Original;

    // The worker outlives the queue: the idle thread dispatches on it.
    RenderQueueWorker workloadWorker(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    WorkloadQueue workloads;
    Workload& w = workloads.currentWorkload();
    w.workloadId = 1;
    w.refreshRate = 30;
    w.viewRect[0] = 320;
    w.viewRect[1] = 240;
    w.addFramebufferPair(imageA, 0, 2, 320, 0);
    FramebufferPair& pair = w.currentFramebufferPair();
    pair.addProjection(0, Projection::Rectangle);
    DrawCall call;
    call.otherModeH = 3u << 20;  // fill mode
    call.rect = FixedRect(80 * 4, 60 * 4, 240 * 4, 180 * 4);
    call.fillColor = 0xF801F801;  // opaque red twice
    pair.addDrawCall(call);
    pair.drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
    w.drawCallCounter = 1;

    WorkloadQueue::External ext;
    ext.device = device.get();
    ext.workloadGraphicsWorker = &workloadWorker;
    ext.presentQueue = queue.get();
    ext.sharedState = &shared;
    ext.shaderLibrary = library.get();
    workloads.start(ext);
    PresentQueue::External presentExt;
    presentExt.device = device.get();
    presentExt.swapChain = chain.get();
    presentExt.presentGraphicsWorker = presentWorker.get();
    presentExt.workloadQueue = &workloads;
    presentExt.sharedState = &shared;
    presentExt.shaderLibrary = library.get();
    queue->start(presentExt);

    workloads.advanceWriteCursor();
    Present& entry = queue->presents[queue->writeCursor];
    entry.vi = presentation_tests::ntscVI();
    entry.vi.origin = imageA + 640;
    entry.presentId = 1;
    entry.workloadId = 1;
    queue->advanceWriteCursor();
    queue->waitForPresentId(1);
    const auto shot = shotShowing({255, 0, 0});
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->at(160, 120), (Pixel{255, 0, 0}));
    EXPECT_EQ(shot->at(80, 60), (Pixel{255, 0, 0}));
    EXPECT_EQ(shot->at(239, 179), (Pixel{255, 0, 0}));
    EXPECT_EQ(shot->at(79, 60), (Pixel{0, 0, 0}));
    EXPECT_EQ(shot->at(240, 179), (Pixel{0, 0, 0}));
    EXPECT_EQ(shot->at(10, 10), (Pixel{0, 0, 0}));

    // A swap-chain resize: every target goes before the next workload
    // renders, which makes them anew; the idle thread dispatches meanwhile.
    {
        std::lock_guard lock(shared.mutex);
        shared.swapChainSizeChanged = true;
    }
    Workload& next = workloads.currentWorkload();
    next.workloadId = 2;
    next.refreshRate = 30;
    next.viewRect[0] = 320;
    next.viewRect[1] = 240;
    next.addFramebufferPair(imageA, 0, 2, 320, 0);
    FramebufferPair& again = next.currentFramebufferPair();
    again.addProjection(0, Projection::Rectangle);
    call.fillColor = 0x07C107C1;  // opaque green twice
    again.addDrawCall(call);
    again.drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
    next.drawCallCounter = 1;
    workloads.advanceWriteCursor();
    Present& second = queue->presents[queue->writeCursor];
    second.vi = entry.vi;
    second.presentId = 2;
    second.workloadId = 2;
    queue->advanceWriteCursor();
    queue->waitForPresentId(2);
    const auto resized = shotShowing({0, 255, 0});
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(resized->at(160, 120), (Pixel{0, 255, 0}));
    EXPECT_EQ(resized->at(10, 10), (Pixel{0, 0, 0}));
    queue.reset();
}

// The Remove Black Borders setting, as the shared state holds it, picks the
// picture's base size: the VI's visible size when on, 320 x 240 when off. A
// VI showing 320 x 160 (its vertical span 316 lines at scale 1 gives 158,
// made 160) goes into a 320 x 180 window, through a 320 x 160 target of
// eight cells (four columns of 80 texels, two rows of 80). With T = (320,
// 180) and resolution scale 1:
// - on: E = (320, 160); 320 / 160 = 2 is not below 320 / 180, so k = 320 /
//   320 = 1; the corners (0, 0) and (320, 160) land at (0 - 160) + 160 = 0,
//   (0 - 80) + 90 = 10 and 320, 170: viewport (0, 10, 320, 160), scissor
//   (0, 10, 320, 170);
// - off: E = (320, 240); 320 / 240 is below 320 / 180, so k = 180 / 240 =
//   0.75; the corners land at -160 x 0.75 + 160 = 40, -120 x 0.75 + 90 = 0
//   and 280, 180: viewport (40, 0, 240, 180), scissor (40, 0, 280, 180).
// The cells fill the viewport in quarters and halves; the window is black
// outside the scissor.
TEST_F(PresentThread, RemoveBlackBordersChoosesTheBaseSizeOfThePicture) {
    openWindow(320, 180);
    ASSERT_TRUE(chain->resize());
    ASSERT_EQ(chain->getWidth(), 320u);
    ASSERT_EQ(chain->getHeight(), 180u);
    const Pixel cells[2][4] = {{{200, 40, 30}, {30, 190, 60}, {20, 40, 210}, {220, 200, 20}},
                               {{120, 20, 160}, {20, 170, 170}, {250, 130, 10}, {90, 90, 90}}};
    RenderTarget* target = shared.renderTargetManager.get({imageA, 320, 2, 1});
    target->width = 320;
    target->height = 160;
    target->texture = texture(RenderFormat::R8G8B8A8_UNORM, 320, 160, RenderTextureFlags{});
    std::vector<std::uint8_t> texels;
    for (std::uint32_t y = 0; y < 160; y++)
        for (std::uint32_t x = 0; x < 320; x++) {
            const Pixel& c = cells[y / 80][x / 80];
            texels.insert(texels.end(), {c[0], c[1], c[2], 255});
        }
    run([&](RenderCommandList& list) {
        upload(list, target->texture.get(), RenderFormat::R8G8B8A8_UNORM, 320, 160, texels.data(), texels.size(),
               RenderTextureLayout::SHADER_READ);
    });
    shared.framebufferManager.get(imageA, 2, 320, 160);
    start();

    const struct {
        bool removeBlackBorders;
        float viewport[4];     // x, y, width, height
        std::int32_t scissor[4];  // left, top, right, bottom
    } cases[] = {{false, {40, 0, 240, 180}, {40, 0, 280, 180}}, {true, {0, 10, 320, 160}, {0, 10, 320, 170}}};
    std::uint64_t presentId = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removeBlackBorders ? "on" : "off");
        {
            std::lock_guard lock(shared.mutex);
            shared.enhancementConfig.removeBlackBorders = c.removeBlackBorders;
        }
        Present& entry = queue->presents[queue->writeCursor];
        entry.vi = presentation_tests::ntscVI();
        entry.vi.vStart = (37u << 16) | 353u;
        entry.vi.origin = imageA + 640;
        entry.presentId = ++presentId;
        ASSERT_EQ(entry.vi.viewRectangle().width, 320u);
        ASSERT_EQ(entry.vi.viewRectangle().height, 160u);
        queue->advanceWriteCursor();
        queue->waitForPresentId(presentId);

        // The colour of each window pixel the case gives: a cell inside the
        // scissor, black outside it.
        const auto expected = [&](std::int32_t x, std::int32_t y) -> Pixel {
            if (x < c.scissor[0] || y < c.scissor[1] || x >= c.scissor[2] || y >= c.scissor[3]) return {0, 0, 0};
            const auto column = static_cast<int>((static_cast<float>(x) + 0.5f - c.viewport[0]) / (c.viewport[2] / 4));
            const auto row = static_cast<int>((static_cast<float>(y) + 0.5f - c.viewport[1]) / (c.viewport[3] / 2));
            return cells[row][column];
        };
        // Each cell's four corner pixels, and the pixels just outside the
        // scissor on each side.
        std::vector<std::array<std::int32_t, 2>> probes;
        const float cellWidth = c.viewport[2] / 4, cellHeight = c.viewport[3] / 2;
        for (int row = 0; row < 2; row++)
            for (int column = 0; column < 4; column++) {
                const auto left = static_cast<std::int32_t>(c.viewport[0] + cellWidth * static_cast<float>(column));
                const auto top = static_cast<std::int32_t>(c.viewport[1] + cellHeight * static_cast<float>(row));
                const auto right = static_cast<std::int32_t>(left + cellWidth) - 1;
                const auto bottom = static_cast<std::int32_t>(top + cellHeight) - 1;
                probes.insert(probes.end(), {{left, top}, {right, top}, {left, bottom}, {right, bottom}});
            }
        for (const std::int32_t y : {c.scissor[1], (c.scissor[1] + c.scissor[3]) / 2, c.scissor[3] - 1}) {
            if (c.scissor[0] > 0) probes.push_back({c.scissor[0] - 1, y});
            if (c.scissor[2] < 320) probes.push_back({c.scissor[2], y});
        }
        for (const std::int32_t x : {c.scissor[0], 160, c.scissor[2] - 1}) {
            if (c.scissor[1] > 0) probes.push_back({x, c.scissor[1] - 1});
            if (c.scissor[3] < 180) probes.push_back({x, c.scissor[3]});
        }
        const auto shows = [&](const torvid::testing_support::WindowImage& shot) {
            if (shot.width != 320 || shot.height != 180) return false;
            for (const auto& [x, y] : probes)
                if (shot.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != expected(x, y)) return false;
            return true;
        };
        const auto shot = shotWhere(shows);
        ASSERT_TRUE(shot.has_value());
        ASSERT_EQ(shot->width, 320u);
        ASSERT_EQ(shot->height, 180u);
        for (const auto& [x, y] : probes)
            EXPECT_EQ(shot->at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), expected(x, y))
                << "pixel " << x << ", " << y;
    }
    EXPECT_EQ(queue->presentedFrames, 2u);
}

TEST_F(PresentThread, TheThreadCarriesItsName) {
    start();
    bool found = false;
    for (int attempt = 0; attempt < 200 && !found; attempt++) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream file(entry.path() / "comm");
            std::string name;
            std::getline(file, name);
            found = found || name == "Lumbrix Present";
        }
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(found);
}

}  // namespace
