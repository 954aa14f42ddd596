// Definitions of what the renderer's tests need of classes that have not
// landed: the scratch texture pool; the framebuffer manager's re-upload of
// CPU writes (it copies the guest bytes on the worker into a readback buffer
// the test can read and logs the call), its present changes and the
// operations of its framebuffer pass; the framebuffer records' copies and
// write backs; render targets, the framebuffer renderer, its framebuffer
// cache and descriptor sets, and the raster shader cache. Every call is
// logged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target.h"
#include "lumbrix/scratch_texture_pool.h"
#include "torvid/render_objects.h"

namespace Lumbrix {
class State;
struct RenderTarget;
}

namespace testbench::lumbrix_fakes {

struct Log {
    bool recording = true;  // off: nothing is added to `calls` (benchmarks)
    std::vector<std::string> calls;                    // in order, e.g. "get 0x00100000 2 320 240"
    std::function<void(const Lumbrix::ScratchTexturePool*)> poolDestroyed;
    std::function<void(const Lumbrix::RenderTarget*)> targetDestroyed;
    // The bytes of each framebuffer's last re-upload from guest memory, by
    // address: a re-upload counts the pixels that differ from them (all
    // without one). Tests may seed an earlier upload.
    std::map<std::uint32_t, std::vector<std::uint8_t>> previousUploads;
    // The kind of the change `recordChanges` records (1 an RDRAM upload).
    std::uint32_t changeKind = 1;
    // What the next `RenderTarget::resize` calls answer (true: new textures).
    bool resizeRecreates = false;
    // Contract hooks a GPU test sets: a resized target gets its textures, a
    // queued pass is kept, a recorded pass draws.
    std::function<void(Lumbrix::RenderTarget&, Lumbrix::RenderQueueWorker*)> targetResized;
    std::function<void(const Lumbrix::FramebufferRenderer::AddFramebufferParams&)> passQueued;
    std::function<void(Lumbrix::RenderQueueWorker*, std::uint32_t)> passRecorded;
    // Runs when the inspector's stand-in is drawn, with the command list.
    std::function<void(torvid::RenderCommandList*)> inspectorDrawn;

    void clear() {
        recording = true;
        calls.clear();
        previousUploads.clear();
        changeKind = 1;
        resizeRecreates = false;
        poolDestroyed = nullptr;
        targetResized = nullptr;
        passQueued = nullptr;
        passRecorded = nullptr;
        targetDestroyed = nullptr;
        inspectorDrawn = nullptr;
    }
};

// The one log every fake writes to.
Log& log();
// Opens `count` framebuffer pairs on 16-bit 320 x 240 colour images 0x40000
// apart from `firstColor` (sharing `depth`), each with a perspective
// projection, one drawn call and a fully drawn colour area; every pair but
// the last is closed.
void drawPairs(Lumbrix::State& state, std::uint32_t count, std::uint32_t firstColor, std::uint32_t depth);

// Adds a printf-formatted line to the log while it records.
void record(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The guest bytes a scratch texture of `pool` received, read back from the
// GPU after the worker ran (empty for an unknown id).
std::vector<std::uint8_t> scratchBytes(Lumbrix::ScratchTexturePool& pool, std::uint64_t id);
// Scratch textures lent out and not released.
std::size_t scratchInUse(const Lumbrix::ScratchTexturePool& pool);

}  // namespace testbench::lumbrix_fakes
