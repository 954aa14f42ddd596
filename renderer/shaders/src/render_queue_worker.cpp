#include "lumbrix/render_queue_worker.h"

namespace Lumbrix {

// The members are unique pointers declared in creation order, so a throw
// from a later creation releases the earlier ones in reverse order.
RenderQueueWorker::RenderQueueWorker(torvid::RenderDevice* device_, const std::string& name_,
                                     torvid::RenderCommandListType commandListType)
    : device(device_), name(name_) {
    commandQueue = device->createCommandQueue(commandListType);
    if (commandQueue != nullptr)
        commandList = commandQueue->createCommandList();
    commandFence = device->createCommandFence();
}

RenderQueueWorker::~RenderQueueWorker() {
    commandFence.reset();
    commandList.reset();
    commandQueue.reset();
}

void RenderQueueWorker::execute() {
    const torvid::RenderCommandList* lists[] = {commandList.get()};
    commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, commandFence.get());
}

void RenderQueueWorker::wait() {
    commandQueue->waitForCommandFence(commandFence.get());
}

RenderQueueWorkerScope::RenderQueueWorkerScope(RenderQueueWorker* worker_) : worker(worker_) {
    worker->commandList->begin();
}

RenderQueueWorkerScope::~RenderQueueWorkerScope() {
    worker->commandList->end();
    worker->execute();
    worker->wait();
}

}  // namespace Lumbrix
