// The renderer's part in UI pixel tests: an off-screen B8G8R8A8 target of
// the swap chain's format with a framebuffer, a direct queue and a readback
// buffer. A frame clears the target, lets the test record the UI into the
// list between the framebuffer's set-up and the copy-out, runs it and
// returns the pixels as RGBA8, rows top first.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "testbench/texture_readback.h"
#include "torvid/render_objects.h"

namespace testbench {

// Renders one UI frame at a time into an off-screen texture and hands its pixels back to the host.
// The constructor makes one set of GPU objects, and each frame() call records into the same list,
// target and readback buffer. That reuse works because frame() blocks on the fence before it
// returns, so calls run strictly one after another. The device is held by reference and must
// outlive the bench.
class UiBench {
public:
    UiBench(torvid::RenderDevice& device, std::uint32_t width, std::uint32_t height)
        : device_(device), width_(width), height_(height) {
        using namespace torvid;
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = width;
        desc.height = height;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.flags = RenderTextureFlags::RENDER_TARGET;
        target_ = device.createTexture(desc);
        const RenderTexture* attachments[] = {target_.get()};
        RenderFramebufferDesc framebuffer;
        framebuffer.colorAttachments = attachments;
        framebuffer.colorAttachmentsCount = 1;
        framebuffer_ = device.createFramebuffer(framebuffer);
        RenderBufferDesc readback;
        // Four bytes per pixel with no row padding, matching the row width that
        // recordTextureReadback gives the copy; 320 x 240 needs 307200 bytes. Widening first keeps
        // the product from wrapping at 32 bits.
        readback.size = std::uint64_t{width} * height * 4;
        readback.heapType = RenderHeapType::READBACK;
        readback_ = device.createBuffer(readback);
        queue_ = device.createCommandQueue(RenderCommandListType::DIRECT);
        list_ = queue_->createCommandList();
        fence_ = device.createCommandFence();
    }

    torvid::RenderFramebuffer* framebuffer() const { return framebuffer_.get(); }

    template <typename Record>
    std::vector<std::uint8_t> frame(torvid::RenderColor clear, Record&& record) {
        using namespace torvid;
        list_->begin();
        // From the second frame on, the target is still in the copy-source layout the previous
        // readback left, so it must return to colour-write before the clear.
        const RenderTextureBarrier toColor{target_.get(), RenderTextureLayout::COLOR_WRITE};
        list_->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
        list_->setFramebuffer(framebuffer_.get());
        list_->clearColor(0, clear, nullptr, 0);
        // The callback gets an open list with the framebuffer set and cleared; it must not end the
        // list, as the copy-out is still to be recorded.
        record(*list_, *framebuffer_);
        recordTextureReadback(*list_, target_.get(), readback_.get(), RenderFormat::B8G8R8A8_UNORM, width_, height_);
        list_->end();
        const RenderCommandList* lists[] = {list_.get()};
        queue_->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence_.get());
        // The copy must have finished before the buffer is mapped, and the list before the next
        // frame begins it again.
        queue_->waitForCommandFence(fence_.get());
        std::vector<std::uint8_t> pixels(std::size_t{width_} * height_ * 4);
        const auto* bgra = static_cast<const std::uint8_t*>(readback_->map(0, nullptr));
        // Swaps blue and red: stored bytes 10, 20, 30, 255 come out as 30, 20, 10, 255.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = bgra[i + 2];
            pixels[i + 1] = bgra[i + 1];
            pixels[i + 2] = bgra[i];
            pixels[i + 3] = bgra[i + 3];
        }
        readback_->unmap(0, nullptr);
        return pixels;
    }

private:
    torvid::RenderDevice& device_;
    std::uint32_t width_, height_;
    // Members are destroyed in reverse order, so the framebuffer goes before the texture it was
    // made from.
    std::unique_ptr<torvid::RenderTexture> target_;
    std::unique_ptr<torvid::RenderFramebuffer> framebuffer_;
    std::unique_ptr<torvid::RenderBuffer> readback_;
    std::unique_ptr<torvid::RenderCommandQueue> queue_;
    std::unique_ptr<torvid::RenderCommandList> list_;
    std::unique_ptr<torvid::RenderCommandFence> fence_;
};

}  // namespace testbench
