// The render queue worker over the recording device: what it makes, in which
// order, and what it releases when a member cannot be made.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lumbrix/render_queue_worker.h"
#include "testbench/recording_render_device.h"

namespace {

using Lumbrix::RenderQueueWorker;
using Strings = std::vector<std::string>;

// Checks the worker by the text log of a device that records each call instead of doing work. The
// tests build a worker, often clear the log to drop the creation lines, act, and compare the whole
// log, so an extra, missing or reordered call fails. The last suite makes one creation throw and
// looks at what is released.
TEST(RenderQueueWorkers, TheSixWorkersHaveTheirNamesAndTypes) {
    const Strings names = {"Framebuffer Graphics", "Texture Direct",   "Texture Copy",
                           "Workload Graphics",    "Present Graphics", "Lumbrix Stream Worker"};
    const std::vector<std::uint32_t> types = {1, 1, 3, 1, 1, 3};
    // An ASSERT, because the loop below indexes the kinds by the length of the expected names.
    ASSERT_EQ(std::size(Lumbrix::renderQueueWorkerKinds), names.size());
    for (std::size_t i = 0; i < names.size(); i++) {
        const Lumbrix::RenderQueueWorkerKind& kind = Lumbrix::renderQueueWorkerKinds[i];
        EXPECT_EQ(kind.name, names[i]);
        EXPECT_EQ(static_cast<std::uint32_t>(kind.type), types[i]);
        // A new device for each kind, so its log starts empty.
        testbench::RecordingRenderDevice device;
        const RenderQueueWorker worker(&device, kind.name, kind.type);
        EXPECT_EQ(worker.name, names[i]);
        EXPECT_EQ(worker.device, &device);
        EXPECT_NE(worker.commandQueue, nullptr);
        EXPECT_NE(worker.commandList, nullptr);
        EXPECT_NE(worker.commandFence, nullptr);
        // The worker is still alive here, so the log holds the three creations and no release
        // lines.
        EXPECT_EQ(device.log, (Strings{"createCommandQueue " + std::to_string(types[i]), "createCommandList",
                                       "createCommandFence"}));
    }
}

TEST(RenderQueueWorkers, ExecuteSubmitsTheListAloneSignallingTheFenceAndWaitWaitsOnIt) {
    testbench::RecordingRenderDevice device;
    RenderQueueWorker worker(&device, "Texture Copy", torvid::RenderCommandListType::COPY);
    device.log.clear();
    worker.execute();
    worker.wait();
    EXPECT_EQ(device.log, (Strings{"executeCommandLists 1 0 0 fence", "waitForCommandFence"}));
}

TEST(RenderQueueWorkers, AScopeBeginsTheListAndAtItsEndEndsExecutesAndWaits) {
    testbench::RecordingRenderDevice device;
    RenderQueueWorker worker(&device, "Framebuffer Graphics", torvid::RenderCommandListType::DIRECT);
    device.log.clear();
    {
        Lumbrix::RenderQueueWorkerScope scope(&worker);
        // Taken inside the block: opening the scope begins the list and submits nothing yet.
        EXPECT_EQ(device.log, (Strings{"begin"}));
        worker.commandList->dispatch(1, 2, 3);
    }
    EXPECT_EQ(device.log,
              (Strings{"begin", "dispatch 1 2 3", "end", "executeCommandLists 1 0 0 fence", "waitForCommandFence"}));
}

TEST(RenderQueueWorkers, ReleaseTheFenceTheListThenTheQueue) {
    testbench::RecordingRenderDevice device;
    {
        // The inner block ends the worker's life before the log is read, while the device outlives
        // it.
        const RenderQueueWorker worker(&device, "Present Graphics", torvid::RenderCommandListType::DIRECT);
        device.log.clear();
    }
    EXPECT_EQ(device.log, (Strings{"~RenderCommandFence", "~RenderCommandList", "~RenderCommandQueue"}));
}

struct FailedMember {
    std::string creation;
    // Release lines expected in the log, in order; empty when nothing had been built.
    Strings released;
};

class AFailedMember : public testing::TestWithParam<FailedMember> {};

TEST_P(AFailedMember, ReleasesTheBuiltOnesInReverseOrderAndPassesTheExceptionOn) {
    testbench::RecordingRenderDevice device;
    // The hook is called with the creation's name, and throwing from it stands for a member that
    // cannot be made.
    device.beforeCreate = [&](const std::string& creation) {
        if (creation == GetParam().creation)
            throw std::runtime_error("no " + creation);
    };
    // The constructor never finishes, so the worker's destructor does not run; C++ destroys the
    // members already built, last one first.
    EXPECT_THROW(RenderQueueWorker(&device, "Workload Graphics", torvid::RenderCommandListType::DIRECT),
                 std::runtime_error);
    Strings released;
    // The log also holds the creations that succeeded, so the lines starting with "~" are picked
    // out.
    for (const std::string& line : device.log) {
        if (line.starts_with("~"))
            released.push_back(line);
    }
    EXPECT_EQ(released, GetParam().released);
}

// The creation's name doubles as the test's name, so it must stay unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Each, AFailedMember,
    testing::Values(FailedMember{"createCommandQueue", {}}, FailedMember{"createCommandList", {"~RenderCommandQueue"}},
                    FailedMember{"createCommandFence", {"~RenderCommandList", "~RenderCommandQueue"}}),
    [](const testing::TestParamInfo<FailedMember>& named) { return named.param.creation; });

}  // namespace
