// The framebuffer GPU code over the recording double of the render
// interface: a device that makes textures, buffers (host memory) and
// framebuffers as logged objects, the shader library at four samples on it
// and one worker, with helpers that read the command log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumbrix/render_queue_worker.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/shader_library.h"
#include "testbench/recording_render_device.h"

namespace framebuffer_double {

class FramebufferDouble : public testing::Test {
protected:
    FramebufferDouble() : renderInterface(torvid::RenderShaderFormat::SPIRV) {
        device.makesResources = true;
        library.setupCommonShaders(&renderInterface, &device);
        library.setupMultisamplingShaders(&renderInterface, &device, fourSamples());
        worker = std::make_unique<Lumbrix::RenderQueueWorker>(&device, "Framebuffer Graphics",
                                                              torvid::RenderCommandListType::DIRECT);
        targets.setMultisampling(fourSamples());
        device.log.clear();
        device.pushConstants.clear();
        device.viewports.clear();
    }

    static torvid::RenderMultisampling fourSamples() {
        torvid::RenderMultisampling multisampling;
        multisampling.sampleCount = torvid::RenderSampleCounts::COUNT_4;
        return multisampling;
    }

    // Log lines that start with `prefix`, counted from `from` on.
    int count(const std::string& prefix, std::size_t from = 0) const {
        return int(std::count_if(device.log.begin() + std::ptrdiff_t(from), device.log.end(),
                                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    template <typename T>
    T lastPushConstants() const {
        T value{};
        const std::vector<std::uint8_t>& bytes = device.pushConstants.back();
        EXPECT_EQ(bytes.size(), sizeof(T));
        std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof(T)));
        return value;
    }

    testbench::RecordingRenderInterface renderInterface;
    testbench::RecordingRenderDevice device;
    Lumbrix::ShaderLibrary library{false, false};
    std::unique_ptr<Lumbrix::RenderQueueWorker> worker;
    Lumbrix::RenderTargetManager targets;
};

}  // namespace framebuffer_double
