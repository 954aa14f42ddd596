// A recording device whose buffers have memory, whose textures and
// framebuffers exist and whose 8-sample support is switchable, and a frame
// command list that keeps every command the UI render interface records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testbench/recording_command_list.h"
#include "testbench/recording_render_device.h"

namespace uitest {

// Stands in for a graphics device so that tests can check what was created, destroyed and recorded
// without a GPU. The device's create calls append a line to its log and hand ownership of the new
// object to the caller, while the device keeps raw pointers for tests to inspect. Buffers and
// textures hold a reference to that same log and write to it when destroyed, so the device must
// outlive them. Separately, the command list turns each overridden call into a Command record,
// appended in call order, and the test reads the records back by name or in sequence.
class FakeBuffer final : public torvid::RenderBuffer {
public:
    FakeBuffer(std::vector<std::string>& log, const torvid::RenderBufferDesc& made)
        : log_(log), desc(made), memory(made.size) {}
    ~FakeBuffer() override { log_.push_back("~RenderBuffer " + std::to_string(desc.size)); }
    // Returns the start of the whole storage whatever subresource or range is asked for. The
    // vector is never resized here, so the pointer stays the same across map calls, and bytes
    // written remain readable through memory after unmap.
    void* map(std::uint32_t, const torvid::RenderRange*) override {
        maps++;
        return memory.data();
    }
    void unmap(std::uint32_t, const torvid::RenderRange*) override { unmaps++; }
    std::unique_ptr<torvid::RenderBufferFormattedView> createBufferFormattedView(torvid::RenderFormat) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
    std::uint64_t getDeviceAddress() const override { return 0; }

    std::vector<std::string>& log_;
    torvid::RenderBufferDesc desc;
    std::vector<std::uint8_t> memory;
    // Counted separately so a test can check that each map was paired with an unmap.
    int maps = 0, unmaps = 0;
};

class FakeTexture final : public torvid::RenderTexture {
public:
    FakeTexture(std::vector<std::string>& log, const torvid::RenderTextureDesc& made) : log_(log), desc(made) {}
    ~FakeTexture() override { log_.push_back("~RenderTexture"); }
    std::unique_ptr<torvid::RenderTextureView> createTextureView(const torvid::RenderTextureViewDesc&) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
    std::vector<std::string>& log_;
    torvid::RenderTextureDesc desc;
};

class FakeFramebuffer final : public torvid::RenderFramebuffer {
public:
    explicit FakeFramebuffer(std::uint32_t w, std::uint32_t h) : width(w), height(h) {}
    std::uint32_t getWidth() const override { return width; }
    std::uint32_t getHeight() const override { return height; }
    std::uint32_t width, height;
};

class FakeUiDevice : public testbench::RecordingRenderDevice {
public:
    std::unique_ptr<torvid::RenderBuffer> createBuffer(const torvid::RenderBufferDesc& desc) override {
        log.push_back("createBuffer " + std::to_string(desc.size));
        auto buffer = std::make_unique<FakeBuffer>(log, desc);
        buffers.push_back(buffer.get());
        return buffer;
    }
    std::unique_ptr<torvid::RenderTexture> createTexture(const torvid::RenderTextureDesc& desc) override {
        log.push_back("createTexture " + std::to_string(desc.width) + "x" + std::to_string(desc.height));
        // The request is logged before this check, so a refused texture still leaves its
        // createTexture line but adds nothing to textures.
        if (fail_textures) return nullptr;
        auto texture = std::make_unique<FakeTexture>(log, desc);
        textures.push_back(texture.get());
        return texture;
    }
    std::unique_ptr<torvid::RenderFramebuffer> createFramebuffer(const torvid::RenderFramebufferDesc& desc) override {
        log.push_back("createFramebuffer");
        // The cast is unchecked: the attachment must be null or a texture made by this device's
        // createTexture. The attachment array itself is read even when its first entry is null,
        // which gives a 0 x 0 framebuffer.
        const auto* texture = static_cast<const FakeTexture*>(desc.colorAttachments[0]);
        return std::make_unique<FakeFramebuffer>(texture ? texture->desc.width : 0, texture ? texture->desc.height : 0);
    }
    torvid::RenderSampleCounts getSampleCountsSupported(torvid::RenderFormat format) const override {
        formats_asked.push_back(format);
        // The answer is the same for every format. Switching eight_samples on replaces 4 samples
        // with 8 rather than adding to it, so the two cases offer 1 and 8, or 1 and 4.
        return eight_samples ? torvid::RenderSampleCounts::COUNT_1 | torvid::RenderSampleCounts::COUNT_8
                             : torvid::RenderSampleCounts::COUNT_1 | torvid::RenderSampleCounts::COUNT_4;
    }

    bool eight_samples = false;
    bool fail_textures = false;
    // Every object ever made, in order (addresses may be reused once gone).
    std::vector<FakeBuffer*> buffers;
    // Not owned. Entries stay after their texture is destroyed, so only dereference one whose
    // owner still holds it.
    std::vector<FakeTexture*> textures;
    // Mutable because the sample count query that fills it is const.
    mutable std::vector<torvid::RenderFormat> formats_asked;
};

// One recorded frame command.
struct Command {
    std::string op;
    torvid::RenderBarrierStages stages{};
    std::vector<torvid::RenderTextureBarrier> textures;
    std::vector<std::uint8_t> data;  // push constants
    // Shared between commands: index holds the descriptor set index, the push constant range, the
    // cleared attachment or, for draws, the instance count. count holds the vertices or indices
    // drawn, or the number of vertex buffer views.
    std::uint32_t offset = 0, size = 0, count = 0, index = 0;
    torvid::RenderRect rect;
    torvid::RenderViewport viewport;
    torvid::RenderIndexBufferView index_view;
    torvid::RenderVertexBufferView vertex_view;
    // Kept for comparing identity and not owned; its real type depends on op.
    const void* object = nullptr;
};

class FrameList : public testbench::RecordingCommandList {
public:
    std::vector<Command> commands;
    std::vector<std::string> ops() const {
        std::vector<std::string> names;
        for (const Command& c : commands) names.push_back(c.op);
        return names;
    }
    // Returns copies, so the result stays valid after clear() or further recording.
    std::vector<Command> of(const std::string& op) const {
        std::vector<Command> found;
        for (const Command& c : commands)
            if (c.op == op) found.push_back(c);
        return found;
    }
    void clear() { commands.clear(); }

    void barriers(torvid::RenderBarrierStages stages, const torvid::RenderBufferBarrier*, std::uint32_t,
                  const torvid::RenderTextureBarrier* textureBarriers, std::uint32_t count) override {
        Command c = named("barriers");
        c.stages = stages;
        // Copied, since the caller's array need not outlive the call. Buffer barriers are not
        // kept, so a call with only those records a command with empty textures.
        c.textures.assign(textureBarriers, textureBarriers + count);
        commands.push_back(c);
    }
    void setPipeline(const torvid::RenderPipeline* pipeline) override { push("setPipeline", pipeline); }
    void setGraphicsPipelineLayout(const torvid::RenderPipelineLayout* layout) override { push("setLayout", layout); }
    void setGraphicsDescriptorSet(torvid::RenderDescriptorSet* set, std::uint32_t index) override {
        Command c = named("setSet");
        c.object = set;
        c.index = index;
        commands.push_back(c);
    }
    void setGraphicsPushConstants(std::uint32_t range, const void* data, std::uint32_t offset,
                                  std::uint32_t size) override {
        Command c = named("pushConstants");
        c.index = range;
        c.offset = offset;
        c.size = size;
        // The bytes are copied from the start of the caller's pointer and offset is only noted:
        // with offset 16 and size 8, data has 8 bytes and data[0] is the first byte passed.
        c.data.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        commands.push_back(c);
    }
    void setIndexBuffer(const torvid::RenderIndexBufferView* view) override {
        Command c = named("setIndexBuffer");
        c.index_view = *view;
        commands.push_back(c);
    }
    void setVertexBuffers(std::uint32_t, const torvid::RenderVertexBufferView* views, std::uint32_t count,
                          const torvid::RenderInputSlot*) override {
        Command c = named("setVertexBuffers");
        // Only the first view is kept, though count tells how many were bound; views must point to
        // at least one.
        c.vertex_view = views[0];
        c.count = count;
        commands.push_back(c);
    }
    void setViewports(const torvid::RenderViewport* viewports, std::uint32_t) override {
        Command c = named("setViewports");
        c.viewport = viewports[0];
        commands.push_back(c);
    }
    void setScissors(const torvid::RenderRect* rects, std::uint32_t) override {
        Command c = named("setScissors");
        c.rect = rects[0];
        commands.push_back(c);
    }
    void setFramebuffer(const torvid::RenderFramebuffer* framebuffer) override { push("setFramebuffer", framebuffer); }
    void clearColor(std::uint32_t attachment, torvid::RenderColor, const torvid::RenderRect* rects,
                    std::uint32_t) override {
        Command c = named("clearColor");
        c.index = attachment;
        // Just the pointer is kept, which shows whether rectangles were given; the clear colour
        // and the rectangle count are dropped.
        c.object = rects;
        commands.push_back(c);
    }
    void drawIndexedInstanced(std::uint32_t indices, std::uint32_t instances, std::uint32_t, std::int32_t,
                              std::uint32_t) override {
        Command c = named("drawIndexed");
        c.count = indices;
        // The instance count goes in index because count already holds the indices: 6 indices
        // drawn once give count 6 and index 1. The last three arguments are not recorded.
        c.index = instances;
        commands.push_back(c);
    }
    void drawInstanced(std::uint32_t vertices, std::uint32_t instances, std::uint32_t, std::uint32_t) override {
        Command c = named("draw");
        c.count = vertices;
        c.index = instances;
        commands.push_back(c);
    }
    void resolveTexture(const torvid::RenderTexture* destination, const torvid::RenderTexture*) override {
        // Records the destination only, so a test cannot tell from the command which texture was
        // resolved.
        push("resolveTexture", destination);
    }

private:
    // Numeric fields the caller does not set afterwards read 0, and object stays null.
    static Command named(const char* op) {
        Command c;
        c.op = op;
        return c;
    }
    void push(const char* op, const void* object) {
        Command c = named(op);
        c.object = object;
        commands.push_back(c);
    }
};

}  // namespace uitest
