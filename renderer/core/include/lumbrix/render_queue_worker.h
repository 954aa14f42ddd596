// A render queue worker bundles one command queue with one command list and
// one fence: its owner begins the list, records, ends it, executes and waits
// before it records again, so at most one submission is in flight.
#pragma once

#include <memory>
#include <string>

#include "torvid/render_objects.h"

namespace Lumbrix {

struct RenderQueueWorker {
    torvid::RenderDevice* device = nullptr;  // not owned
    std::string name;
    std::unique_ptr<torvid::RenderCommandQueue> commandQueue;
    std::unique_ptr<torvid::RenderCommandList> commandList;
    std::unique_ptr<torvid::RenderCommandFence> commandFence;

    // Creates the queue of `type`, its command list, then the fence. A member
    // the back end fails to create stays as returned (the back end prints
    // its line).
    RenderQueueWorker(torvid::RenderDevice* device, const std::string& name, torvid::RenderCommandListType type);
    // Releases the fence, the command list, then the queue.
    ~RenderQueueWorker();
    RenderQueueWorker(const RenderQueueWorker&) = delete;
    RenderQueueWorker& operator=(const RenderQueueWorker&) = delete;

    // Submits the command list alone, no semaphores, signalling the fence.
    void execute();
    // Blocks until the fence is reached.
    void wait();
};

// A scoped recording: begins the worker's list; at the end of the scope ends
// it, executes and waits, even when nothing was recorded.
class RenderQueueWorkerScope {
public:
    explicit RenderQueueWorkerScope(RenderQueueWorker* worker);
    ~RenderQueueWorkerScope();
    RenderQueueWorkerScope(const RenderQueueWorkerScope&) = delete;
    RenderQueueWorkerScope& operator=(const RenderQueueWorkerScope&) = delete;

private:
    RenderQueueWorker* worker;
};

}  // namespace Lumbrix
