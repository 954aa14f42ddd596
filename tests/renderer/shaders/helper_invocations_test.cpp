// The smallest Vulkan case behind filtered textures beside triangle edges
// on lavapipe: one triangle and a storage buffer's word
// (probes/helper_probe.vert and .frag). On a conforming device every
// invocation of a 2 x 2 quad, helper invocations included, reads the word as
// it is stored. Lavapipe's helper invocations read it as 0: in the quads a
// triangle edge crosses, the word's derivative is not 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shader_device_fixture.h"
#include "torvid/render_builders.h"

namespace {

using namespace shader_device;

constexpr std::uint32_t side = 16;
constexpr float storedShift = 8.0f;

std::vector<std::uint8_t> spirv(const char* name) {
    std::ifstream file(std::string(VQ_HELPER_PROBE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

class HelperInvocations : public ShaderDevice {
protected:
    // The probe drawn with the triangle's extent (16: an edge across the
    // target, 32: none) in a viewport of twice the target, read back as RGBA8.
    std::vector<std::uint8_t> draw(float extent) {
        const std::vector<std::uint8_t> vertexCode = spirv("helper_probe.vert.spv"), pixelCode = spirv("helper_probe.frag.spv");
        const auto vertex = device->createShader(vertexCode.data(), vertexCode.size(), "main", RenderShaderFormat::SPIRV);
        const auto pixel = device->createShader(pixelCode.data(), pixelCode.size(), "main", RenderShaderFormat::SPIRV);
        DescriptorSetBuilder setBuilder;
        setBuilder.begin();
        const std::uint32_t word = setBuilder.addRange(RenderDescriptorRangeType::STRUCTURED_BUFFER, 0, 1);
        const std::uint32_t sampler = setBuilder.addRange(RenderDescriptorRangeType::SAMPLER, 1, 1);
        const std::uint32_t ramp = setBuilder.addRange(RenderDescriptorRangeType::TEXTURE, 2, 1);
        setBuilder.end();
        PipelineLayoutBuilder layoutBuilder;
        layoutBuilder.begin();
        layoutBuilder.addPushConstant({0, 0, 0, 4, RenderShaderStageFlags::VERTEX});
        layoutBuilder.addDescriptorSet(setBuilder.getDescriptorSetDesc());
        layoutBuilder.end();
        const auto layout = device->createPipelineLayout(layoutBuilder.getPipelineLayoutDesc());
        RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = layout.get();
        desc.vertexShader = vertex.get();
        desc.pixelShader = pixel.get();
        desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
        desc.cullMode = RenderCullMode::NONE;
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        const auto pipeline = device->createGraphicsPipeline(desc);

        const auto set = device->createDescriptorSet(setBuilder.getDescriptorSetDesc());
        bindStructured(*set, word, &storedShift, sizeof storedShift, sizeof storedShift);
        RenderSamplerDesc samplerDesc;
        samplerDesc.minFilter = samplerDesc.magFilter = RenderFilter::LINEAR;
        samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = RenderTextureAddressMode::CLAMP;
        const auto linearClamp = device->createSampler(samplerDesc);
        set->setSampler(sampler, linearClamp.get());
        // Red rising by 17 a texel across.
        std::vector<std::uint8_t> texels;
        for (std::uint32_t y = 0; y < 2; y++)
            for (std::uint32_t x = 0; x < side; x++) texels.insert(texels.end(), {std::uint8_t(x * 17), 0, 0, 255});
        const auto rampTexture = texture(RenderFormat::R8G8B8A8_UNORM, side, 2, RenderTextureFlags{});
        set->setTexture(ramp, rampTexture.get(), RenderTextureLayout::SHADER_READ, nullptr);
        const auto target = texture(RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlags::RENDER_TARGET);
        RenderBuffer* result = nullptr;
        run([&](RenderCommandList& list) {
            upload(list, rampTexture.get(), RenderFormat::R8G8B8A8_UNORM, side, 2, texels.data(), texels.size(),
                   RenderTextureLayout::SHADER_READ);
            const RenderTexture* attachments[] = {target.get()};
            RenderFramebufferDesc framebufferDesc;
            framebufferDesc.colorAttachments = attachments;
            framebufferDesc.colorAttachmentsCount = 1;
            framebuffers.push_back(device->createFramebuffer(framebufferDesc));
            const RenderTextureBarrier toColor{target.get(), RenderTextureLayout::COLOR_WRITE};
            list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
            list.setFramebuffer(framebuffers.back().get());
            const RenderViewport viewport{0.0f, 0.0f, float(2 * side), float(2 * side), 0.0f, 1.0f};
            const RenderRect scissor{0, 0, std::int32_t(side), std::int32_t(side)};
            list.setViewports(&viewport, 1);
            list.setScissors(&scissor, 1);
            list.clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, nullptr, 0);
            list.setPipeline(pipeline.get());
            list.setGraphicsPipelineLayout(layout.get());
            list.setGraphicsPushConstants(0, &extent, 0, 4);
            list.setGraphicsDescriptorSet(set.get(), 0);
            list.drawInstanced(3, 1, 0, 0);
            list.setFramebuffer(nullptr);
            result = download(list, target.get(), RenderFormat::R8G8B8A8_UNORM, side, side, 4);
        });
        return contents<std::uint8_t>(*result, std::size_t{side} * side * 4);
    }
    static std::array<int, 4> at(const std::vector<std::uint8_t>& pixels, std::uint32_t x, std::uint32_t y) {
        const std::size_t i = 4 * (std::size_t{y} * side + x);
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

// The covering triangle: every word read alike, each sample the ramp's
// texel 8 on (the last one from x = 8). The half triangle, at the pixels
// whose centres lie inside it: the same samples; the word read alike away
// from the edge, and (lavapipe only) not in some quads the edge crosses,
// whose helper invocations read 0 there. Other devices read it alike
// everywhere.
TEST_F(HelperInvocations, ReadTheStoredWordAsEveryInvocationOfTheirQuadDoes) {
    const std::vector<std::uint8_t> covering = draw(2.0f * side), half = draw(float(side));
    const bool lavapipe = device->getDescription().name.find("llvmpipe") != std::string::npos;
    int misread = 0;
    for (std::uint32_t y = 0; y < side; y++)
        for (std::uint32_t x = 0; x < side; x++) {
            const int sample = int(std::min(x + 8, side - 1) * 17);
            EXPECT_EQ(at(covering, x, y), (std::array<int, 4>{sample, 0, 0, 255})) << x << ", " << y;
            if (x + y + 1 >= side) continue;  // the centre on or past the edge
            const std::array<int, 4> seen = at(half, x, y);
            EXPECT_EQ(seen[0], sample) << x << ", " << y;
            if (seen[1] == 0) continue;
            ++misread;
            // The quad's lower right pixel lies past the edge: a helper invocation.
            EXPECT_GT((x | 1) + (y | 1) + 1, side) << x << ", " << y;
            EXPECT_TRUE(seen[1] == 64 || seen[1] == 128) << "a difference of 8 or 16: " << seen[1];
        }
    if (lavapipe)
        EXPECT_GT(misread, 0) << "lavapipe's helper invocations now read storage buffers: its note in renderer/README.md can go";
    else
        EXPECT_EQ(misread, 0);
}

}  // namespace
