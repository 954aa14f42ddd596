// The raster shader cache with an injected build (also under
// ThreadSanitizer): each description is built once, in the background;
// discarding, forgetting, stopping; the thread counts; and the ubershader's
// pipeline threads on the recording double.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/raster_shader_uber.h"
#include "lumbrix/shader_compiler.h"
#include "lumbrix/shader_library.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;
using namespace std::chrono_literals;

// A build that counts its calls and can be held until released.
struct Builds {
    // Guards `started` and `held`, which the cache's worker threads and the test thread share.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool held = false;

    // The returned callable keeps a pointer to this object, so a `Builds` must outlive the cache
    // that calls it; the tests declare it first for that reason. A call raises the count before it
    // waits, so a held build is already visible to waitStarted. Waiting gives up the mutex, which
    // lets release and other builds in.
    RasterShaderCache::Builder builder() {
        return [this](const ShaderDescription& d, ShaderCompiler&) {
            std::unique_lock lock(mutex);
            started++;
            changed.notify_all();
            changed.wait(lock, [this] { return !held; });
            static const RasterSpirvSources noSources;
            // No format: a shader of the description without code.
            return std::make_unique<RasterShader>(nullptr, d, nullptr, torvid::RenderShaderFormat::UNKNOWN,
                                                  torvid::RenderMultisampling{}, nullptr, noSources);
        };
    }
    void release() {
        {
            // Clearing the flag under the mutex means a build cannot test it, find it still set
            // and then fall asleep after the notification has passed.
            std::lock_guard lock(mutex);
            held = false;
        }
        // Builds and waitStarted sleep on the same condition variable, so waking only one thread
        // could pick the wrong one.
        changed.notify_all();
    }
    // The count covers all builds since construction, so this returns at once if that many have
    // already started. There is no time limit.
    void waitStarted(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= count; });
    }
};

// Waits (bounded) until the cache holds `count` shaders.
bool builtCount(RasterShaderCache& cache, std::uint32_t count) {
    // Up to 2000 sleeps of 1 ms, so a missing build fails the test after some seconds instead of
    // hanging it. Overshooting also ends the loop, and the equality below then gives false.
    for (int i = 0; i < 2000 && cache.specializedShaderCount() < count; i++) std::this_thread::sleep_for(1ms);
    return cache.specializedShaderCount() == count;
}

// The two descriptions differ in the last value alone, so a lookup that ignored it would confuse
// them.
const ShaderDescription first{1, 2, 3, 4, 5};
const ShaderDescription second{1, 2, 3, 4, 6};

// Half of 16 is 8, and 16 - 2 is 14. Small counts are raised to 1: half of 1 rounds down to 0, and
// 1 - 2 would wrap around in unsigned arithmetic. Zero is covered because the standard library may
// report it when the hardware count is unknown.
TEST(RasterShaderCacheThreads, HalfTheHardwareThreadsBuildAndTheUbershaderTakesAllButTwo) {
    EXPECT_EQ(RasterShaderCache::workerThreadsFor(16), 8u);
    EXPECT_EQ(RasterShaderCache::uberThreadsFor(16), 14u);
    EXPECT_EQ(RasterShaderCache::workerThreadsFor(1), 1u);
    EXPECT_EQ(RasterShaderCache::uberThreadsFor(1), 1u);
    EXPECT_EQ(RasterShaderCache::workerThreadsFor(0), 1u);
    EXPECT_EQ(RasterShaderCache::uberThreadsFor(3), 1u);
    EXPECT_EQ(RasterShaderCache::uberThreadsFor(4), 2u);
}

TEST(RasterShaderCache, ADescriptionSubmittedTwiceIsBuiltOnce) {
    Builds builds;
    RasterShaderCache cache(2, 1, builds.builder());
    cache.submit(first);
    cache.submit(first);
    ASSERT_TRUE(builtCount(cache, 1));
    // Waits out any running build, so `started` can be read below without its mutex.
    cache.discardPendingAndWait();
    EXPECT_EQ(builds.started, 1);
    ASSERT_NE(cache.getSpecializedShader(first), nullptr);
    EXPECT_EQ(cache.getSpecializedShader(first)->description, first);
    EXPECT_EQ(cache.getSpecializedShader(second), nullptr);
    // Discarding does not stop the cache: a description it has not seen is still accepted and
    // built.
    cache.submit(second);
    EXPECT_TRUE(builtCount(cache, 2));
}

TEST(RasterShaderCache, AfterDestroyAllNothingIsFoundAndASubmissionBuildsAgain) {
    Builds builds;
    RasterShaderCache cache(1, 1, builds.builder());
    cache.submit(first);
    ASSERT_TRUE(builtCount(cache, 1));
    cache.discardPendingAndWait();
    // This has to forget the submitted marks along with the shaders. If a mark stayed, the next
    // submission of the same description would be ignored and the count would remain 0.
    cache.destroyAll();
    EXPECT_EQ(cache.getSpecializedShader(first), nullptr);
    EXPECT_EQ(cache.specializedShaderCount(), 0u);
    cache.submit(first);
    EXPECT_TRUE(builtCount(cache, 1));
    cache.discardPendingAndWait();
    EXPECT_EQ(builds.started, 2);
}

TEST(RasterShaderCache, DiscardingReturnsAtOnceWhenIdleAndAfterTheRunningBuildOtherwise) {
    Builds builds;
    RasterShaderCache cache(1, 1, builds.builder());
    const auto start = std::chrono::steady_clock::now();
    cache.discardPendingAndWait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

    // Written without the mutex, which is fine only because nothing has been submitted yet and so
    // no worker reads it.
    builds.held = true;
    cache.submit(first);
    // Without this wait the discard could drop the first description while it is still queued, and
    // the count below would be 0.
    builds.waitStarted(1);
    cache.submit(second);  // queued behind the held build, then dropped
    // The release must come from another thread, because the discard blocks this one until the
    // held build ends. The 20 ms let the discard empty the queue first; otherwise the single
    // worker could go on to the second description.
    std::thread releaser([&] {
        std::this_thread::sleep_for(20ms);
        builds.release();
    });
    cache.discardPendingAndWait();
    releaser.join();
    EXPECT_EQ(cache.specializedShaderCount(), 1u);  // the running build finished and was kept
    EXPECT_EQ(builds.started, 1);
    cache.submit(second);  // still marked submitted: not queued again
    cache.discardPendingAndWait();
    EXPECT_EQ(builds.started, 1);
}

TEST(RasterShaderCache, AFailedBuildMakesNoEntryAndIsReportedOnce) {
    RasterShaderCache cache(1, 1, [](const ShaderDescription&, ShaderCompiler&) -> std::unique_ptr<RasterShader> {
        throw RasterShaderBuildError("no shaders");
    });
    testing::internal::CaptureStderr();
    cache.submit(first);
    cache.submit(first);
    // A failed build never changes the shader count, so there is nothing to poll. The fixed wait
    // lets the worker reach the exception before the discard could drop the submission.
    for (int i = 0; i < 200; i++) std::this_thread::sleep_for(1ms);
    cache.discardPendingAndWait();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cache.getSpecializedShader(first), nullptr);
    EXPECT_NE(printed.find("was not built: no shaders"), std::string::npos) << printed;
    // Searches again from one character past the first match, so a second report would be found.
    EXPECT_EQ(printed.find("was not built", printed.find("was not built") + 1), std::string::npos);
}

TEST(RasterShaderCache, DestroyingItWhileTheWorkersWaitReturnsPromptly) {
    const auto start = std::chrono::steady_clock::now();
    {
        RasterShaderCache cache(8, 1);
        // Gives the eight workers time to go to sleep on the empty queue. The closing brace then
        // runs the destructor inside the measured time.
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// The ubershader's pipelines through an injected factory that logs the
// order and whether pipeline 0 existed when each other one started.
class UberPipelines : public testing::Test {
protected:
    UberPipelines() : renderInterface(torvid::RenderShaderFormat::SPIRV) {}

    // The factory runs on the pipeline threads and writes to this fixture, so the result must be
    // destroyed before the fixture is. A local variable in the test body ensures that.
    std::unique_ptr<RasterShaderUber> make(std::uint32_t threads) {
        return std::make_unique<RasterShaderUber>(
            &device, torvid::RenderShaderFormat::SPIRV, torvid::RenderMultisampling{}, &library, threads,
            [this](const PipelineCreation& c) {
                const std::uint32_t index = RasterShaderUber::pipelineIndex(c.zCmp, c.zUpd, c.cvgAdd);
                // Delays pipeline 0 before the lock is taken, so a thread that did not wait for it
                // would get in first and set `startedEarly`.
                if (index == 0) std::this_thread::sleep_for(20ms);
                std::lock_guard lock(mutex);
                order.push_back(index);
                if (index == 0) firstMade = true;
                if (index != 0 && !firstMade) startedEarly = true;
                EXPECT_TRUE(c.alphaBlend);
                EXPECT_TRUE(c.disableDepthClip);
                EXPECT_FALSE(c.culling);
                return std::unique_ptr<torvid::RenderPipeline>(new Pipeline(index));
            });
    }

    // Remembers just its index, so a test can tell which creation ended up in which place.
    struct Pipeline : torvid::RenderPipeline {
        explicit Pipeline(std::uint32_t index_) : index(index_) {}
        void setName(const std::string&) override {}
        torvid::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
        std::uint32_t index;
    };

    testbench::RecordingRenderInterface renderInterface;
    testbench::RecordingRenderDevice device;
    ShaderLibrary library{false, false};
    std::mutex mutex;
    std::vector<std::uint32_t> order;
    bool firstMade = false;
    bool startedEarly = false;
};

TEST_F(UberPipelines, OneThreadMakesThemInIndexOrder) {
    auto uber = make(1);
    uber->waitForPipelineCreation();
    EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (std::uint32_t i = 0; i < 8; i++) EXPECT_EQ(static_cast<Pipeline*>(uber->pipelines[i].get())->index, i);
    EXPECT_EQ(uber->getPipeline(true, true, true), uber->pipelines[7].get());
    EXPECT_EQ(uber->getPipeline(false, false, false), uber->pipelines[0].get());
    // 5 is 7 without 2: leaving out the middle flag removes the 2 from the index.
    EXPECT_EQ(uber->getPipeline(true, false, true), uber->pipelines[5].get());
    uber->waitForPipelineCreation();  // again: returns at once
}

TEST_F(UberPipelines, ThreeThreadsShareTheIndicesAndNoneStartsBeforePipelineZero) {
    auto uber = make(3);
    // The lists must be read before waiting, since waitForPipelineCreation empties them.
    ASSERT_EQ(uber->threadLists.size(), 3u);
    const auto indices = [&](std::size_t thread) {
        std::vector<std::uint32_t> list;
        for (const auto& planned : uber->threadLists[thread]) list.push_back(planned.index);
        return list;
    };
    // Index i goes to thread i % 3, for example 7 % 3 = 1.
    EXPECT_EQ(indices(0), (std::vector<std::uint32_t>{0, 3, 6}));
    EXPECT_EQ(indices(1), (std::vector<std::uint32_t>{1, 4, 7}));
    EXPECT_EQ(indices(2), (std::vector<std::uint32_t>{2, 5}));
    uber->waitForPipelineCreation();
    EXPECT_FALSE(startedEarly);
    ASSERT_EQ(order.size(), 8u);
    // Only the first place is certain; the order of the rest depends on how the threads
    // interleave.
    EXPECT_EQ(order[0], 0u);
    EXPECT_TRUE(uber->threadLists.empty());
}

TEST_F(UberPipelines, AtMostEightThreadsAndTheLayoutHasThePushConstantsAndFourSets) {
    auto uber = make(14);
    // 14 threads are asked for, but with eight pipelines more than eight would have nothing to do.
    EXPECT_EQ(uber->threadLists.size(), 8u);
    uber->waitForPipelineCreation();
    ASSERT_FALSE(device.layouts.empty());
    const testbench::RecordedLayout& layout = device.layouts.back();
    ASSERT_EQ(layout.pushConstants.size(), 1u);
    EXPECT_EQ(layout.pushConstants[0].size, 32u);
    EXPECT_EQ(layout.sets.size(), 4u);
}

TEST_F(UberPipelines, AMissingFirstPipelineStillLetsTheOthersBeMade) {
    testing::internal::CaptureStderr();
    RasterShaderUber uber(&device, torvid::RenderShaderFormat::SPIRV, torvid::RenderMultisampling{}, &library, 3,
                          [](const PipelineCreation& c) -> std::unique_ptr<torvid::RenderPipeline> {
                              if (RasterShaderUber::pipelineIndex(c.zCmp, c.zUpd, c.cvgAdd) == 0) return nullptr;
                              return std::unique_ptr<torvid::RenderPipeline>(new Pipeline(1));
                          });
    // Would not return if the other threads waited for pipeline 0 to exist rather than for its
    // attempt to end.
    uber.waitForPipelineCreation();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("first pipeline was not created"), std::string::npos);
    EXPECT_EQ(uber.pipelines[0], nullptr);
    // With three threads, index 7 is the last on the second thread's list, so a thread other than
    // the failing one ran to its end.
    EXPECT_NE(uber.pipelines[7], nullptr);
}

}  // namespace
