// The screen entry point on a guest-memory image with real VI registers:
// which updates queue a present, the VI history, CPU writes into the
// displayed framebuffer, the displayed image, and the paused debugger's
// repeat of the last frame once both queues caught up.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;
namespace fakes = testbench::lumbrix_fakes;

constexpr std::uint32_t framebufferA = 0x00100000;

// A 320 x 240 16-bit NTSC field showing the framebuffer at `address`.
VI screen(std::uint32_t address) {
    VI vi;
    vi.status = 0x0000320E;  // 16-bit
    vi.width = 320;
    vi.origin = address + 640;  // one line below the framebuffer's start
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    vi.vSync = 525;
    return vi;
}

class RecordingTools : public RendererTools {
public:
    int editorRuns = 0;
    void runGameEditor(State&) override { editorRuns++; }
    void findDrawCallPresets(const Workload&, const DrawCall&, std::vector<std::uint32_t>&) override {}
};

class ScreenUpdate : public testing::Test {
protected:
    void SetUp() override {
        fakes::log().clear();
        rdram.assign(4 << 20, 0);
        for (std::size_t i = 0; i < rdram.size(); i++) rdram[i] = static_cast<std::uint8_t>(i * 7);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        state->external.enhancementConfig = &enhancement;
        state->external.userConfig = &user;
        state->external.tools = &tools;
        fakes::log().calls.clear();
    }
    void TearDown() override {
        state.reset();
        fakes::log().clear();
    }

    PresentQueue& presents() { return state->presentQueue(); }
    std::uint32_t queued() const { return state->presentId == 0 ? 0 : static_cast<std::uint32_t>(state->presentId); }
    const Present& lastPresent() { return presents().presents[presents().lastWrittenIndex()]; }
    // The present thread's part: every queued entry shown, the ring free.
    void consumePresents() { presents().barrierCursor = (presents().writeCursor + PresentQueue::size - 1) % PresentQueue::size; }

    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    EnhancementConfiguration enhancement;
    UserConfiguration user;
    RecordingTools tools;
    std::unique_ptr<State> state;
};

TEST_F(ScreenUpdate, TheSameFieldTwiceQueuesOnePresent) {
    const VI vi = screen(framebufferA);
    ASSERT_EQ(vi.framebufferAddress(), framebufferA);
    ASSERT_EQ(vi.viewRectangle(), (VI::Size{320, 240}));
    state->updateScreen(vi, false);
    state->updateScreen(vi, false);
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(presents().writeCursor, 1u);
    const Present& present = presents().presents[0];
    EXPECT_EQ(present.presentId, 1u);
    EXPECT_FALSE(present.paused);
    EXPECT_EQ(present.vi.origin, vi.origin);
    ASSERT_EQ(present.screenData.size(), 320u * 240u * 2u);
    EXPECT_EQ(present.screenData[5], rdram[framebufferA + 5]);
    EXPECT_EQ(state->lastScreenHash, XXH3_64bits(rdram.data() + framebufferA, 153600));
    // The first field changed the VI: one history entry and interval 1;
    // the second counts as the same field.
    EXPECT_EQ(state->viHistory.current().value, 320u);
    EXPECT_EQ(state->sameVICount, 1u);
}

TEST_F(ScreenUpdate, AChangedBlankVIPresentsWithoutHistoryOrCopy) {
    VI blank = screen(framebufferA);
    blank.status = 0;
    state->sameVICount = 4;
    state->updateScreen(blank, false);
    EXPECT_EQ(state->lastVI.origin, blank.origin);
    EXPECT_EQ(state->lastVI.status, 0u);
    EXPECT_EQ(state->sameVICount, 4u);
    EXPECT_EQ(state->viHistory.current().value, 0u);
    EXPECT_EQ(state->viHistory.currentInterval, 0u);
    EXPECT_EQ(queued(), 1u);
    EXPECT_TRUE(presents().presents[0].screenData.empty());
}

TEST_F(ScreenUpdate, PresentEarlyKeepsOnlyTheVIBookkeeping) {
    enhancement.presentationMode = EnhancementConfiguration::PresentEarly;
    const VI vi = screen(framebufferA);
    state->updateScreen(vi, false);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(state->lastVI.origin, vi.origin);
    EXPECT_EQ(state->viHistory.current().value, 320u);
    // Presenting from guest memory keeps the VI updates.
    presents().presentFromRAM = true;
    VI moved = vi;
    moved.origin += 0x1000;
    state->updateScreen(moved, false);
    EXPECT_EQ(queued(), 1u);
}

TEST_F(ScreenUpdate, AForcedCallAlwaysPresents) {
    const VI vi = screen(framebufferA);
    state->updateScreen(vi, false);
    state->updateScreen(vi, true);
    state->updateScreen(vi, true);
    EXPECT_EQ(queued(), 3u);
    // A forced call leaves the VI bookkeeping alone.
    EXPECT_EQ(state->sameVICount, 0u);
}

TEST_F(ScreenUpdate, OnlyTheImageChangedClosesAnInterval) {
    const VI vi = screen(framebufferA);
    state->updateScreen(vi, false);  // interval 1 (the change)
    state->updateScreen(vi, false);
    state->updateScreen(vi, false);  // same field twice
    rdram[framebufferA + 100] ^= 0xFF;
    state->updateScreen(vi, false);  // the image alone changed
    EXPECT_EQ(queued(), 2u);
    EXPECT_EQ(state->viHistory.intervals[1], 1u);
    EXPECT_EQ(state->viHistory.intervals[2], 3u);
    EXPECT_EQ(state->sameVICount, 0u);
}

TEST_F(ScreenUpdate, ACPUWriteIntoTheFramebufferIsOneUploadChange) {
    Framebuffer& framebuffer = state->framebufferManager->get(framebufferA, 2, 320, 240);
    framebuffer.gpuBytes = 153600;
    framebuffer.rdramHash = XXH3_64bits(rdram.data() + framebufferA, 153600);
    state->workloadCounter = 7;
    const VI vi = screen(framebufferA);
    state->updateScreen(vi, false);
    EXPECT_TRUE(lastPresent().framebufferChanges.empty());
    fakes::log().calls.clear();

    rdram[framebufferA + 2] ^= 0x55;
    state->updateScreen(vi, false);
    EXPECT_EQ(queued(), 2u);
    ASSERT_EQ(lastPresent().framebufferChanges.size(), 1u);
    EXPECT_EQ(lastPresent().framebufferChanges[0].kind, 1u);
    EXPECT_EQ(framebuffer.rdramHash, XXH3_64bits(rdram.data() + framebufferA, 153600));
    EXPECT_EQ(fakes::log().calls, (std::vector<std::string>{"recordChanges 0x00100000", "applyChanges 1 1.0 1.0 7"}));

    // Changes that do not start with an upload are dropped; the hash stays.
    fakes::log().changeKind = 2;
    rdram[framebufferA + 4] ^= 0x55;
    const std::uint64_t kept = framebuffer.rdramHash;
    state->updateScreen(vi, false);
    EXPECT_TRUE(lastPresent().framebufferChanges.empty());
    EXPECT_EQ(framebuffer.rdramHash, kept);

    // A framebuffer of another width is not followed.
    consumePresents();
    framebuffer.width = 640;
    fakes::log().calls.clear();
    rdram[framebufferA + 6] ^= 0x55;
    state->updateScreen(vi, false);
    EXPECT_TRUE(fakes::log().calls.empty());
}

TEST_F(ScreenUpdate, PausedRepeatsBothLastEntriesAfterTheQueuesCaughtUp) {
    user.developerMode = true;
    state->updateScreen(screen(framebufferA), false);  // present 1 at entry 0
    WorkloadQueue& workloads = state->workloadQueue();
    workloads.advanceWriteCursor();  // workload entry 0 written
    state->workloadId = 3;
    state->presentId = 5;
    state->debugger.paused = true;
    state->debugger.selectedFramebufferIndex = 1;
    state->debugger.selectedFramebufferAddress = 0x00200000;
    workloads.running = true;
    presents().running = true;

    std::atomic<bool> caughtUp{false};
    std::thread consumer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(workloads.processCursor, 0u);  // nothing repeated yet
        caughtUp = true;
        workloads.setProcessedWorkloadId(3);
        presents().setPresentId(5);
    });
    state->updateScreen(screen(framebufferA + 0x1000), false);
    consumer.join();
    workloads.running = false;
    presents().running = false;

    EXPECT_TRUE(caughtUp);
    EXPECT_EQ(tools.editorRuns, 1);
    const Workload& workload = workloads.workloads[0];
    EXPECT_EQ(workload.workloadId, 4u);
    EXPECT_EQ(workload.presentId, 5u);
    EXPECT_EQ(workload.paused, 1u);
    const Present& present = presents().presents[0];
    EXPECT_EQ(present.presentId, 6u);
    EXPECT_EQ(present.workloadId, 4u);
    EXPECT_TRUE(present.paused);
    EXPECT_TRUE(present.hasOverride);
    EXPECT_EQ(present.overrideAddress, 0x00200000u);
    EXPECT_EQ(workloads.processCursor, 0u);
    EXPECT_EQ(presents().presentCursor, 0u);
    // Still paused: nothing new was queued and the VI was not looked at.
    EXPECT_EQ(presents().writeCursor, 1u);
    EXPECT_EQ(state->lastVI.origin, framebufferA + 640);
}

}  // namespace
