// The workload queue's threads over the recording framebuffer fakes and the
// recording render device: the ring between the producer and the workload
// thread, paused repeats, the id waits, the idle thread's dispatches, the
// thread names; and the render routine's targets and limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "lumbrix/present_queue.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/workload_queue.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;
using namespace std::chrono_literals;
namespace fakes = testbench::lumbrix_fakes;

// Reads the name of each task of this process from /proc, so it needs Linux. A thread that ends
// between the listing and the read gives an empty string, because getline then leaves the name
// empty, and that matches neither thread name the tests look for.
std::vector<std::string> threadNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream file(entry.path() / "comm");
        std::string name;
        std::getline(file, name);
        names.push_back(name);
    }
    return names;
}

// Compares the whole name, and the kernel keeps only 15 characters of a thread name. A longer name
// must therefore be passed in its cut form: "Lumbrix Workloa" is exactly 15 characters.
bool hasThread(const std::string& name) {
    const auto names = threadNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Waits (at most two seconds) until `done` holds.
template <typename F>
bool eventually(F done) {
    for (int i = 0; i < 2000; i++) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    // One more look after the last sleep, so a condition that came true during that sleep still
    // counts.
    return done();
}

// `wait` blocks on another thread until `stop` runs.
template <typename Wait, typename Stop>
void expectWaitEndsWhenStopped(Wait wait, Stop stop) {
    // Atomic because the waiter thread writes it while the test thread reads it.
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        wait();
        returned = true;
    });
    // Gives the waiter time to enter its wait. A waiter that starts late still passes the next
    // check; only a wait that returns too early fails it.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(returned);
    stop();
    // If stop() does not wake the wait, this join never returns, so a broken stop shows up as a
    // hanging test and not as a failed expectation.
    waiter.join();
    EXPECT_TRUE(returned);
}

class WorkloadThread : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::log().clear();
        fakes::log().recording = false;  // the threads run beside the test
        // With idle work off, the other tests see no idle dispatches and can start the queue
        // without a worker or a shader library. The idle test switches it on itself.
        shared.userConfig.idleWorkActive = false;
    }

    // The worker and the library stay null unless a test passes them. Whatever is passed must
    // outlive the queue's threads.
    void startQueue(RenderQueueWorker* worker = nullptr, ShaderLibrary* library = nullptr) {
        WorkloadQueue::External ext;
        ext.sharedState = &shared;
        ext.workloadGraphicsWorker = worker;
        ext.shaderLibrary = library;
        queue->start(ext);
    }

    // Takes idMutex because the workload thread updates the id while the test polls it.
    std::uint64_t processed() {
        std::lock_guard lock(queue->idMutex);
        return queue->processedWorkloadId;
    }
    // The barrier is the slot the write cursor may not enter. The expected values show how it
    // moves: it starts at 3, one release takes it to 0, a second to 1 and a third to 2, so the
    // cursor wraps after slot 3.
    std::uint32_t barrier() {
        std::lock_guard lock(queue->cursorMutex);
        return queue->barrierCursor;
    }
    // Fills the slot at the write cursor as the State would and hands it over.
    void submit(std::uint64_t id) {
        // The fields must be set before the cursor advances, since from then on the workload
        // thread may read the slot. The advance can block when the next slot is the barrier, so a
        // caller must not hold a lock the workload thread needs to release one.
        Workload& w = queue->currentWorkload();
        w.workloadId = id;
        w.refreshRate = 30;
        queue->advanceWriteCursor();
    }

    // Declared before the queue so that it is destroyed after it: the queue's threads hold a
    // pointer to this state until the queue is gone.
    RendererSharedState shared;
    std::unique_ptr<WorkloadQueue> queue = std::make_unique<WorkloadQueue>();
};

TEST_F(WorkloadThread, TheProducerPassesTwoSlotsAndWaitsAtTheThirdUntilTheFirstIsReleased) {
    startQueue();
    std::unique_lock hold(queue->processMutex);  // the thread takes slot 0 and waits here
    submit(1);
    submit(2);
    EXPECT_EQ(queue->writeCursor, 2u);
    std::atomic<bool> advanced{false};
    std::thread producer([&] {
        // Slot 2 is filled, but advancing would move the write cursor from 2 to 3, where the
        // barrier stands. The call runs on its own thread because it blocks until slot 0 is
        // released.
        submit(3);
        advanced = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(advanced);
    EXPECT_EQ(barrier(), 3u);
    // Must come before the join: the producer waits for a release, and the workload thread can't
    // release slot 0 while this lock is held.
    hold.unlock();
    producer.join();
    EXPECT_TRUE(advanced);
    EXPECT_TRUE(eventually([&] { return processed() == 3; }));
    EXPECT_TRUE(eventually([&] { return barrier() == 2; }));  // three slots released
}

TEST_F(WorkloadThread, APausedRepeatIsRenderedAgainButNeverReleasedTwice) {
    startQueue();
    submit(1);
    // Waits for the id and the barrier together, so that slot 0 is both processed and released
    // before the test goes on.
    ASSERT_TRUE(eventually([&] { return processed() == 1 && barrier() == 0; }));
    // The test is about to write into a slot the workload thread has used, so that thread must be
    // finished with it first.
    queue->waitForIdle();
    Workload& last = queue->workloads[queue->lastWrittenIndex()];
    last.paused = 1;
    // The repeat reuses the same slot, so it needs a fresh id; otherwise processed() would already
    // hold the awaited value and the wait would prove nothing.
    last.workloadId = 2;
    queue->repeatLastWorkload();
    ASSERT_TRUE(eventually([&] { return processed() == 2; }));
    queue->waitForIdle();
    // Slot 0 was released after its first run. A second release would push the barrier to 1, where
    // the write cursor already stands.
    EXPECT_EQ(barrier(), 0u);
    last.workloadId = 3;
    queue->repeatLastWorkload();
    ASSERT_TRUE(eventually([&] { return processed() == 3; }));
    queue->waitForIdle();
    EXPECT_EQ(barrier(), 0u);
    // A new workload is released as before.
    submit(4);
    EXPECT_TRUE(eventually([&] { return processed() == 4 && barrier() == 1; }));
}

TEST_F(WorkloadThread, AWaitForAnIdEndsWhenTheQueueStops) {
    startQueue();
    // Id 100 is never submitted, so only the stop can end this wait.
    expectWaitEndsWhenStopped([&] { queue->waitForWorkloadId(100); }, [&] { queue->stop(); });
}

TEST_F(WorkloadThread, BothThreadsCarryTheirNames) {
    EXPECT_FALSE(hasThread("Lumbrix Workloa"));
    startQueue();
    EXPECT_TRUE(eventually([] { return hasThread("Lumbrix Workloa") && hasThread("Lumbrix Idle"); }));
    // Destroying the queue has to end both threads by itself; the test makes no call to stop().
    queue.reset();
    // A joined thread can stay listed for a moment on a loaded machine.
    EXPECT_TRUE(eventually([] { return !hasThread("Lumbrix Workloa") && !hasThread("Lumbrix Idle"); }));
}

TEST_F(WorkloadThread, TheIdleThreadDispatchesOnlyWhileIdleWorkIsActive) {
    testbench::RecordingRenderDevice device;
    RenderQueueWorker worker(&device, "Workload Graphics", torvid::RenderCommandListType::DIRECT);
    ShaderLibrary library(false, false);
    torvid::RenderComputePipelineDesc desc;
    library.idle = device.createComputePipeline(desc);
    // The count is taken under recordMutex because the idle thread may be adding to the device's
    // log at the same moment.
    auto dispatches = [&] {
        std::lock_guard lock(queue->recordMutex);
        return std::count(device.log.begin(), device.log.end(), std::string("dispatch 1 1 1"));
    };
    startQueue(&worker, &library);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(dispatches(), 0);

    {
        // The value and its changed flag are set under one lock, so a reader holding the mutex
        // can't see the flag without the new value.
        std::lock_guard lock(shared.mutex);
        shared.userConfig.idleWorkActive = true;
        shared.userConfigChanged = true;
    }
    submit(1);
    // One workload was submitted, so three or more dispatches show that the idle thread keeps
    // repeating and does not dispatch just once per workload.
    EXPECT_TRUE(eventually([&] { return dispatches() >= 3; }));
    {
        std::lock_guard lock(shared.mutex);
        shared.userConfig.idleWorkActive = false;
        shared.userConfigChanged = true;
    }
    submit(2);
    // The count must not be sampled before workload 2 is processed, since until then the idle
    // thread may still be working with the old setting.
    ASSERT_TRUE(eventually([&] { return processed() == 2; }));
    std::this_thread::sleep_for(5ms);  // a dispatch already under way ends
    const auto stopped = dispatches();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(dispatches(), stopped);
    // The worker, the library and the device are locals of this test and would be destroyed before
    // the fixture's queue. The queue has to go first, while its threads can still use them.
    queue.reset();
}

TEST_F(WorkloadThread, ASwapChainResizeDestroysEveryTargetBeforeTheNextWorkload) {
    startQueue();
    submit(1);
    ASSERT_TRUE(eventually([&] { return processed() == 1; }));
    queue->waitForIdle();
    {
        std::lock_guard lock(shared.targetLookupMutex);
        // Asking for a key makes its target, which gives the manager the one target that the
        // resize must later destroy.
        shared.renderTargetManager.get({0x100000, 320, 2, 1});
    }
    {
        std::lock_guard lock(shared.presentMutex);
        shared.interpolationTargets.push_back(std::make_unique<RenderTarget>(0x100000, 1, torvid::RenderMultisampling(), false));
        // The present thread has shown one of two rendered frames.
        shared.presentProgress[shared.presentProgressIndex] = {1, 2, 2, false};
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.swapChainSizeChanged = true;
    }
    submit(2);
    // Workload 2 should now be held up by the unfinished presentation. The check that follows
    // relies on this pause being long enough for a wrong early destruction to happen.
    std::this_thread::sleep_for(30ms);
    {
        std::lock_guard lock(shared.targetLookupMutex);
        EXPECT_EQ(shared.renderTargetManager.targets.size(), 1u);  // waits for the frame still shown
    }
    {
        std::lock_guard lock(shared.presentMutex);
        // Two of two frames are now shown. The count changes under presentMutex before the notify,
        // so a waiter that wakes and takes the mutex sees the finished state.
        shared.presentProgress[shared.presentProgressIndex].presentedCount = 2;
    }
    shared.presentCondition.notify_all();
    ASSERT_TRUE(eventually([&] { return processed() == 2; }));
    queue->waitForIdle();
    std::lock_guard lock(shared.targetLookupMutex);
    EXPECT_EQ(shared.renderTargetManager.targets.size(), 0u);
    EXPECT_TRUE(shared.interpolationTargets.empty());
}

// A swap chain whose window can be hidden (0 x 0) and whose resizes can
// fail, over the recording device's textures.
class ScriptedSwapChain final : public torvid::RenderSwapChain {
public:
    explicit ScriptedSwapChain(testbench::RecordingRenderDevice& device) {
        torvid::RenderTextureDesc desc;
        desc.width = 320;
        desc.height = 240;
        for (auto& texture : textures) texture = device.createTexture(desc);
    }
    bool present(std::uint32_t, torvid::RenderCommandSemaphore**, std::uint32_t) override {
        presents++;
        return true;
    }
    void wait() override {}
    bool resize() override {
        resizes++;
        // The count is raised before the comparison, so failingResizes is the number of leading
        // failures: with 1, the first call gives 1 > 1 and fails, the second 2 > 1 and succeeds. A
        // failure leaves resizeNeeded set, so the chain goes on asking for a resize.
        const bool ok = resizes > failingResizes;
        if (ok) resizeNeeded = false;
        return ok;
    }
    bool needsResize() const override { return resizeNeeded; }
    void setVsyncEnabled(bool) override {}
    bool isVsyncEnabled() const override { return true; }
    std::uint32_t getWidth() const override { return hidden ? 0 : 320; }
    std::uint32_t getHeight() const override { return hidden ? 0 : 240; }
    torvid::RenderTexture* getTexture(std::uint32_t index) override { return textures[index].get(); }
    std::uint32_t getTextureCount() const override { return 2; }
    bool acquireTexture(torvid::RenderCommandSemaphore*, std::uint32_t* index) override {
        // The index comes from the raised count, so the first acquire yields texture 1, the next
        // texture 0, and so on within the two textures.
        acquires++;
        *index = static_cast<std::uint32_t>(acquires % 2);
        return true;
    }
    torvid::RenderWindow getWindow() const override { return {}; }
    bool isEmpty() const override { return hidden; }
    std::uint32_t getRefreshRate() const override { return 0; }

    std::unique_ptr<torvid::RenderTexture> textures[2];
    // The flags and counters are atomic because the test thread and the present thread both use
    // them while the loop runs.
    std::atomic<bool> hidden{false};
    std::atomic<bool> resizeNeeded{false};
    // A plain int, so it must be set before the queue starts.
    int failingResizes = 0;
    std::atomic<int> resizes{0};
    std::atomic<int> acquires{0};
    std::atomic<int> presents{0};
};

class PresentLoop : public ::testing::Test {
protected:
    void start() {
        PresentQueue::External ext;
        ext.device = &device;
        ext.swapChain = &chain;
        ext.presentGraphicsWorker = &worker;
        ext.sharedState = &shared;
        queue->start(ext);
    }
    // The id goes into the slot before the cursor advances, because the advance hands the entry to
    // the present thread.
    void queueEntry(std::uint64_t id) {
        queue->presents[queue->writeCursor].presentId = id;
        queue->advanceWriteCursor();
    }
    std::uint32_t barrier() {
        std::lock_guard lock(queue->cursorMutex);
        return queue->barrierCursor;
    }

    testbench::RecordingRenderDevice device;
    RenderQueueWorker worker{&device, "Present Graphics", torvid::RenderCommandListType::DIRECT};
    ScriptedSwapChain chain{device};
    RendererSharedState shared;
    // Declared last so that it is destroyed first, while the device, worker, chain and shared
    // state its thread uses still exist.
    std::unique_ptr<PresentQueue> queue = std::make_unique<PresentQueue>();
};

TEST_F(PresentLoop, AHiddenWindowConsumesEntriesWithoutPresenting) {
    chain.hidden = true;
    start();
    queueEntry(1);
    queueEntry(2);
    // Returns although nothing is presented: an entry skipped for a hidden window must still count
    // as done, or callers waiting for its id would hang.
    queue->waitForPresentId(2);
    EXPECT_TRUE(eventually([&] { return barrier() == 2; }));
    EXPECT_EQ(chain.acquires, 0);
    EXPECT_EQ(chain.presents, 0);
    EXPECT_EQ(queue->presentedFrames, 0u);
    chain.hidden = false;
    queueEntry(3);
    queue->waitForPresentId(3);
    // The wait for the id alone is not taken as proof that the present call has been counted, so
    // the test also waits for idle before reading the counter.
    queue->waitForIdle();
    EXPECT_EQ(chain.presents, 1);
    queue.reset();
}

TEST_F(PresentLoop, AFailedResizeIsRetriedAtTheNextEntry) {
    chain.resizeNeeded = true;
    chain.failingResizes = 1;
    start();
    queueEntry(1);
    queue->waitForPresentId(1);
    queue->waitForIdle();
    // The first entry makes one resize attempt, which fails, and is dropped without being
    // presented. The second entry tries again, succeeds and is presented, giving two resizes and
    // one present.
    EXPECT_EQ(chain.resizes, 1);
    EXPECT_EQ(chain.presents, 0);
    queueEntry(2);
    queue->waitForPresentId(2);
    queue->waitForIdle();
    EXPECT_EQ(chain.resizes, 2);
    EXPECT_EQ(chain.presents, 1);
    std::lock_guard lock(shared.mutex);
    EXPECT_EQ(shared.swapChainWidth, 320u);
    // The successful resize leaves this flag set for the workload side. No workload queue runs in
    // this fixture, so nothing clears it before the check.
    EXPECT_TRUE(shared.swapChainSizeChanged);
}

TEST_F(PresentLoop, AWaitForAPresentIdEndsWhenTheQueueStops) {
    start();
    expectWaitEndsWhenStopped([&] { queue->waitForPresentId(100); }, [&] { queue->stop(); });
}

// The render routine called directly, without threads.
class RenderRoutine : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::log().clear();
        fakes::log().resizeRecreates = true;
        // The queue is never started here, so the fixture fills in by hand the parts the render
        // routine uses.
        WorkloadQueue::External ext;
        ext.sharedState = &shared;
        queue.ext = ext;
        queue.framebufferRenderer = std::make_unique<FramebufferRenderer>(nullptr, nullptr);
        queue.framebufferStorage = std::make_unique<RenderFramebufferCache>(&device);
    }

    Workload& workload() { return queue.workloads[0]; }
    void addPair(std::uint32_t address, std::uint16_t width, std::uint32_t height, std::uint32_t calls) {
        Workload& w = workload();
        w.addFramebufferPair(address, 0, 2, width, 0);
        FramebufferPair& pair = w.currentFramebufferPair();
        // The rectangle is in quarter pixels, so 320 x 240 becomes 1280 x 960. It is also the only
        // place where the pair's height enters, since addFramebufferPair is given just the width.
        pair.drawColorRect = FixedRect(0, 0, width * 4, static_cast<std::int32_t>(height * 4));
        pair.callCount = calls;
        // Marks the pairs added so far as closed, and the draw call counter grows with them so
        // that the totals agree with the pairs.
        w.closedPairCount = w.pairCount;
        w.drawCallCounter += calls;
    }
    void render(const DebuggerView& view = {}) {
        RenderWorkloadsInput input;
        input.debuggerView = view;
        render(input);
    }
    // Takes the input by value because it fills in the frame, the previous frame and the
    // configuration itself. The frame is collected again from slot 0 on each call, which discards
    // nothing the callers of this helper rely on.
    void render(RenderWorkloadsInput input) {
        const std::uint32_t index = 0;
        frame.collect(queue.workloads, &index, 1);
        input.frame = &frame;
        input.previousFrame = &previous;
        input.configuration = &configuration;
        queue.renderWorkloads(input);
    }
    // Frame 1 of an interpolated pair of frames showing the first pair's
    // 16-bit 320-wide image at 0x100000, drawn for interpolation slot 1.
    RenderWorkloadsInput interpolatedFrame(RenderTarget& slotTarget) {
        RenderWorkloadsInput input;
        input.presentKey = {0x100000, 320, 2, 1};
        input.presentPairIndex = 0;
        input.interpolatedTarget = &slotTarget;
        input.targetSlot = 1;
        return input;
    }
    // Two 320 x 240 pairs, the first displayed; the entry drawing it.
    const RenderFramebufferEntry* renderTwoPairsInterpolated(RenderTarget& slotTarget) {
        addPair(0x100000, 320, 240, 1);
        addPair(0x200000, 320, 240, 1);
        render(interpolatedFrame(slotTarget));
        return entryDrawing(0x100000);
    }
    // Returns a pointer into the cache's own entries, so it is good only while that entry stays
    // there. Null means no framebuffer draws to the address.
    const RenderFramebufferEntry* entryDrawing(std::uint32_t address) {
        for (const auto& [digest, entry] : queue.framebufferStorage->entries)
            if (entry.colorTarget != nullptr && entry.colorTarget->address == address) return &entry;
        return nullptr;
    }
    int count(const std::string& prefix) {
        const auto& calls = fakes::log().calls;
        // rfind with position 0 tests the start of the string only. A trailing space in the prefix
        // keeps an index such as 0 from being confused with a longer number.
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    testbench::RecordingRenderDevice device;
    RendererSharedState shared;
    WorkloadQueue queue;
    TransformGroupMatcher frame;
    TransformGroupMatcher previous;
    WorkloadConfiguration configuration;
};

TEST_F(RenderRoutine, AHighResolutionPairUnderALowVIRendersAtHalfTheScale) {
    configuration.resolutionScale[0] = configuration.resolutionScale[1] = 3.0f;
    configuration.downsampleMultiplier = 4;
    workload().viewRect[0] = 320;
    workload().viewRect[1] = 240;
    addPair(0x100000, 640, 480, 1);
    RenderWorkloadsInput input;
    PairContext c;
    ASSERT_TRUE(queue.prepareTargets(workload(), 0, configuration, input, c));
    // The 480 lines reach the threshold, so the scale 3 is halved to 1.5 and the downsampling 4 to
    // 2. The target is then 640 x 1.5 = 960 by 480 x 1.5 = 720.
    EXPECT_FLOAT_EQ(c.resolutionScale[0], 1.5f);
    EXPECT_FLOAT_EQ(c.resolutionScale[1], 1.5f);
    EXPECT_EQ(c.downsampleMultiplier, 2);
    EXPECT_EQ(c.scaledWidth, 960u);
    EXPECT_EQ(c.scaledHeight, 720u);
    // Under the threshold (359 lines) the scale stays.
    workload().reset(0);
    // The view height is set again after the reset; the last case leaves it out on purpose to get
    // a workload without one.
    workload().viewRect[1] = 240;
    addPair(0x200000, 640, 359, 1);
    ASSERT_TRUE(queue.prepareTargets(workload(), 0, configuration, input, c));
    EXPECT_FLOAT_EQ(c.resolutionScale[1], 3.0f);
    EXPECT_EQ(c.downsampleMultiplier, 4);
    // Without a VI height the threshold is 360.
    workload().reset(0);
    addPair(0x300000, 640, 360, 1);
    ASSERT_TRUE(queue.prepareTargets(workload(), 0, configuration, input, c));
    EXPECT_FLOAT_EQ(c.resolutionScale[1], 1.5f);
}

TEST_F(RenderRoutine, APairThatDrawsNothingIsNotPrepared) {
    workload().addFramebufferPair(0x100000, 0, 2, 320, 0);
    PairContext c;
    // The pair has neither a draw rectangle nor draw calls, and the false result tells the caller
    // to skip it.
    EXPECT_FALSE(queue.prepareTargets(workload(), 0, configuration, RenderWorkloadsInput(), c));
}

TEST_F(RenderRoutine, PairsWithoutDepthShareOneDepthTargetOfTheLargestColourSize) {
    configuration.resolutionScale[0] = configuration.resolutionScale[1] = 2.0f;
    addPair(0x100000, 320, 240, 1);
    addPair(0x200000, 640, 200, 1);
    addPair(0x300000, 160, 120, 1);
    render();
    ASSERT_NE(queue.sharedDepthTarget, nullptr);
    // Width and height are maximised separately: 640 comes from the second pair and 240 from the
    // first, and the scale 2 makes them 1280 x 480. No single pair has that size, so taking the
    // largest pair whole would leave the target too small for another.
    EXPECT_EQ(queue.sharedDepthTarget->width, 1280u);
    EXPECT_EQ(queue.sharedDepthTarget->height, 480u);
    // One framebuffer object per pair, each over the shared depth target.
    const auto& entries = queue.framebufferStorage->entries;
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& [digest, entry] : entries) EXPECT_EQ(entry.depthTarget, queue.sharedDepthTarget.get());
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const auto& e) { return e.second.colorTarget->address == 0x200000; }),
              1);
    EXPECT_EQ(count("recordRenderPass"), 3);
    // Each drawn pair stamps its framebuffer with a new write id.
    EXPECT_EQ(shared.framebufferManager.find(0x100000)->writeId, 1u);
    EXPECT_EQ(shared.framebufferManager.find(0x300000)->writeId, 3u);
}

TEST_F(RenderRoutine, TheDebuggerViewLimitsPairsAndDrawCalls) {
    addPair(0x100000, 320, 240, 4);
    addPair(0x200000, 320, 240, 4);
    addPair(0x300000, 320, 240, 4);
    DebuggerView firstPair;
    // The value is a pair index, so 0 keeps the first pair only.
    firstPair.viewFramebuffer = 0;
    render(firstPair);
    EXPECT_EQ(count("addFramebuffer"), 1);
    EXPECT_EQ(count("addFramebuffer 0 "), 1);
    EXPECT_EQ(count("recordRenderPass"), 1);

    fakes::log().calls.clear();
    DebuggerView sixCalls;
    // The index counts from 0 across all pairs, so 5 allows six calls: four for the first pair,
    // two for the second and none for the third, which is still added with a budget of 0.
    sixCalls.viewDrawCall = 5;
    render(sixCalls);
    EXPECT_EQ(count("addFramebuffer"), 3);
    EXPECT_EQ(count("drawCallBudget 0 4"), 1);
    EXPECT_EQ(count("drawCallBudget 1 2"), 1);
    EXPECT_EQ(count("drawCallBudget 2 0"), 1);
}

TEST_F(RenderRoutine, WithoutMultisamplingTheDisplayedImageIsDrawnStraightIntoTheInterpolationTarget) {
    RenderTarget slotTarget(0x100000, 1, torvid::RenderMultisampling(), false);
    const RenderFramebufferEntry* shown = renderTwoPairsInterpolated(slotTarget);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->colorTarget, &slotTarget);
    EXPECT_EQ(shown->key.extra, 1u);  // the slot keeps its own framebuffer object
    EXPECT_EQ(slotTarget.width, 320u);
    // The other pair draws into its own target, and the substitute is gone
    // after the frame: the displayed image's own target is made on request.
    const RenderFramebufferEntry* other = entryDrawing(0x200000);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->colorTarget, &slotTarget);
    EXPECT_TRUE(shared.renderTargetManager.overrides.empty());
    // With the override gone, the same key leads to the manager's own target again. An override
    // left behind would let later frames draw into the slot's target.
    EXPECT_NE(shared.renderTargetManager.get({0x100000, 320, 2, 1}), &slotTarget);
    EXPECT_EQ(count("resolveFromTarget"), 0);
}

TEST_F(RenderRoutine, WithMultisamplingTheDisplayedPairIsResolvedIntoTheInterpolationTarget) {
    torvid::RenderMultisampling fourSamples;
    fourSamples.sampleCount = torvid::RenderSampleCounts::COUNT_4;
    // Set before the first render, so the manager's targets are multisampled while the slot's
    // target has a single sample. That difference is why the pair can't be drawn straight into the
    // slot.
    shared.renderTargetManager.setMultisampling(fourSamples);
    configuration.resolutionScale[0] = configuration.resolutionScale[1] = 2.0f;
    RenderTarget slotTarget(0x100000, 1, torvid::RenderMultisampling(), false);
    const RenderFramebufferEntry* shown = renderTwoPairsInterpolated(slotTarget);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->colorTarget, &slotTarget);
    // Only the displayed pair is resolved, after its pass, at the target's size.
    EXPECT_EQ(count("resolveFromTarget"), 1);
    const auto& calls = fakes::log().calls;
    const auto resolved = std::find(calls.begin(), calls.end(), "resolveFromTarget 0x00100000 0x00100000");
    ASSERT_NE(resolved, calls.end());
    // Both searches stop at the resolve. Finding pass 0 in that range proves it came earlier,
    // while getting the end of the range for pass 1 proves it had not run yet.
    EXPECT_NE(std::find(calls.begin(), resolved, "recordRenderPass 0"), resolved);
    EXPECT_EQ(std::find(calls.begin(), resolved, "recordRenderPass 1"), resolved);
    EXPECT_EQ(slotTarget.width, 640u);
    EXPECT_EQ(slotTarget.height, 480u);
}

TEST_F(RenderRoutine, GuestRowsNotYetInATargetAreUploadedFromTheSnapshotBeforeItsPass) {
    addPair(0x100000, 320, 240, 1);
    // Two bytes for each of the 320 x 240 pixels, 153600 in all, so the snapshot covers the whole
    // image.
    std::vector<std::uint8_t> guest(320 * 240 * 2, 0x33);
    workload().rdramSnapshot.capture(0, 0x100000, guest.data(), static_cast<std::uint32_t>(guest.size()));
    render();
    const auto& calls = fakes::log().calls;
    const auto upload = std::find(calls.begin(), calls.end(), "copyFromScratchTexture 0x00100000 0 240");
    ASSERT_NE(upload, calls.end());
    // The search starts at the upload, so it succeeds only if the pass comes later; an upload
    // after the pass would cover what was drawn.
    EXPECT_NE(std::find(upload, calls.end(), "recordRenderPass 0"), calls.end());
    // This row count is what spares the next frame the upload: all 240 rows are already recorded
    // as present.
    EXPECT_EQ(shared.framebufferManager.find(0x100000)->rdramRows, 240u);
    // The next frame finds every row there and uploads nothing.
    fakes::log().calls.clear();
    render();
    EXPECT_EQ(count("copyFromScratchTexture"), 0);
}

}  // namespace

namespace {

TEST_F(RenderRoutine, MovedTilesAndMatchedLookAtsAreInterpolatedAndWaitedForBeforeTheFrameRuns) {
    addPair(0x100000, 320, 240, 1);
    workload().rdpTiles.resize(1);
    workload().rdpTiles[0].uls = 40.0f;
    workload().lookAts.resize(1);
    workload().lookAts[0].x[0] = 1.0f;
    queue.tileInterpolationStage.setup(&device);
    queue.lookAtInterpolationStage.setup(&device);
    const std::uint32_t index = 0;
    // Collected by hand because the matches below are written into this frame. The render helper
    // would collect it again, so the test calls renderWorkloads directly.
    frame.collect(queue.workloads, &index, 1);
    WorkloadMatch& match = frame.workloadMatches[0];
    match.matched = true;
    match.tileMatches.resize(1);
    match.tileMatches[0] = {{4, 0, 0, 0}, {36, 0, 0, 0}, true};
    match.lookAtMatches.resize(1);
    match.lookAtMatches[0] = {{0.5f, 0, 0, 0}, {}, true};
    RenderWorkloadsInput input;
    input.frame = &frame;
    input.previousFrame = &previous;
    input.configuration = &configuration;
    input.currentWeight = 0.5f;

    queue.renderWorkloads(input);  // neither flag: the stages do not run
    EXPECT_TRUE(workload().interpRdpTiles.empty());
    EXPECT_EQ(count("recordSetup 0"), 1);

    fakes::log().calls.clear();
    input.tilesMoved = true;
    input.lookAtsMatched = true;
    queue.renderWorkloads(input);
    ASSERT_EQ(workload().interpRdpTiles.size(), 1u);
    // The tile stands at 40 and moved by 4 from 36, so at weight 0.5 it lies halfway, at 38.
    EXPECT_EQ(workload().interpRdpTiles[0].uls, 38.0f);
    ASSERT_EQ(workload().interpLookAts.size(), 1u);
    // The same halfway step for the look-at: it is 1.0 now and changed by 0.5, so half of the
    // change is still to come and the result is 0.75.
    EXPECT_EQ(workload().interpLookAts[0].x[0], 0.75f);
    EXPECT_EQ(count("recordSetup 2"), 1);  // both stages' uploaders
}

}  // namespace
