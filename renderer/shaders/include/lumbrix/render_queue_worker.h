// One renderer component's own GPU queue: a named command queue of one type,
// the one command list recorded into it and the fence each submission
// signals. The owner records, ends, executes and waits before recording
// again, so at most one submission of a worker is in flight. Used by one
// thread at a time.
#pragma once

#include <memory>
#include <string>

#include "torvid/render_objects.h"

namespace Lumbrix {

struct RenderQueueWorker {
    // Creates the queue, its command list and the fence, in that order. If
    // one of them throws, those made already are released in reverse order
    // and the exception goes on. A member the back end fails to make is kept
    // as it returned it (the back end has printed its line).
    RenderQueueWorker(torvid::RenderDevice* device, const std::string& name,
                      torvid::RenderCommandListType commandListType);
    // Releases the fence, the command list, the queue, then the name.
    ~RenderQueueWorker();
    RenderQueueWorker(const RenderQueueWorker&) = delete;
    RenderQueueWorker& operator=(const RenderQueueWorker&) = delete;

    // Submits the command list alone, with no semaphores, signalling the
    // worker's fence.
    void execute();
    // Blocks until the GPU has reached the fence of the last execute.
    void wait();

    torvid::RenderDevice* device = nullptr;
    std::string name;
    std::unique_ptr<torvid::RenderCommandQueue> commandQueue;
    std::unique_ptr<torvid::RenderCommandList> commandList;
    std::unique_ptr<torvid::RenderCommandFence> commandFence;
};

// A scoped recording: begins the worker's list; at the end of the scope ends
// it, executes and waits, even when nothing was recorded. A failure inside
// the destruction ends the program (the destructor does not throw).
class RenderQueueWorkerScope {
public:
    explicit RenderQueueWorkerScope(RenderQueueWorker* worker);
    ~RenderQueueWorkerScope();
    RenderQueueWorkerScope(const RenderQueueWorkerScope&) = delete;
    RenderQueueWorkerScope& operator=(const RenderQueueWorkerScope&) = delete;

private:
    RenderQueueWorker* worker;
};

// The workers of the renderer, by name and command-list type.
namespace worker_names {
inline constexpr const char* framebufferGraphics = "Framebuffer Graphics";
inline constexpr const char* textureDirect = "Texture Direct";
inline constexpr const char* textureCopy = "Texture Copy";
inline constexpr const char* workloadGraphics = "Workload Graphics";
inline constexpr const char* presentGraphics = "Present Graphics";
inline constexpr const char* streamWorker = "Lumbrix Stream Worker";
}  // namespace worker_names

struct RenderQueueWorkerKind {
    const char* name;
    torvid::RenderCommandListType type;
};

// The five the renderer application makes at start, then the one each
// texture-replacement stream worker makes.
inline constexpr RenderQueueWorkerKind renderQueueWorkerKinds[] = {
    {worker_names::framebufferGraphics, torvid::RenderCommandListType::DIRECT},
    {worker_names::textureDirect, torvid::RenderCommandListType::DIRECT},
    {worker_names::textureCopy, torvid::RenderCommandListType::COPY},
    {worker_names::workloadGraphics, torvid::RenderCommandListType::DIRECT},
    {worker_names::presentGraphics, torvid::RenderCommandListType::DIRECT},
    {worker_names::streamWorker, torvid::RenderCommandListType::COPY},
};

}  // namespace Lumbrix
