// The raster records as the shaders read them: a compute shader over the
// raster sets copies every field back, and each word must be the word the
// CPU wrote at that place.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "raster_device_fixture.h"

namespace {

using namespace raster_device;

// Fills a record of 4-byte fields with distinct words that read as plain
// floats (no NaN, no denormal) as well as integers.
template <typename Record>
Record patterned(std::uint32_t& counter) {
    // The record is built as an array of whole words, so a size that is not a multiple of 4 would
    // leave its last bytes without a pattern.
    static_assert(sizeof(Record) % 4 == 0);
    std::uint32_t words[sizeof(Record) / 4];
    // The counter goes into both halves of the word: 1 gives 0x40010001 and 2 gives 0x40020002.
    // Read as floats these start just above 2.0, so a copy through a float register in the shader
    // keeps the bits.
    for (std::uint32_t& word : words)
        word = 0x40000000u + 0x10001u * counter++;
    Record record;
    std::memcpy(&record, words, sizeof(Record));
    return record;
}

// The reverse of patterned: the record's bytes become words in memory order, appended behind what
// out already holds. The order of the calls is therefore the order of the expected output.
template <typename Record>
void appendWords(std::vector<std::uint32_t>& out, const Record& record) {
    std::uint32_t words[sizeof(Record) / 4];
    std::memcpy(words, &record, sizeof(Record));
    out.insert(out.end(), std::begin(words), std::end(words));
}

class RasterLayout : public RasterDevice {};

TEST_F(RasterLayout, TheShadersReadEveryFieldTheCpuWrote) {
    std::ifstream file(VQ_RASTER_LAYOUT_PROBE, std::ios::binary);
    const std::vector<char> code{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A file that cannot be opened yields no bytes and stops the test here, before a shader is
    // created from nothing.
    ASSERT_FALSE(code.empty());
    auto shader = device->createShader(code.data(), code.size(), "main", RenderShaderFormat::SPIRV);

    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    // The raytracing capability must be the same here and for set0 below, so that the set fits the
    // pipeline layout. These objects have no device and serve only for their descriptions.
    const FramebufferRendererDescriptorSet rendererLayout(library.get(), capabilities.raytracing);
    const TextureArrayDescriptorSet texturesLayout(0, nullptr, textureCount);
    const FramebufferDescriptorSet framebufferLayout;
    PipelineLayoutBuilder builder;
    builder.begin();
    RenderPushConstantRange range;
    range.size = sizeof(raster::RasterParams);
    range.stageFlags = RenderShaderStageFlags::COMPUTE;
    builder.addPushConstant(range);
    builder.addDescriptorSet(rendererLayout.getDescriptorSetDesc());
    // The texture layout is added twice to fill sets 1 and 2, which puts the framebuffer layout at
    // set 3, the index used when set3 is bound.
    builder.addDescriptorSet(texturesLayout.getDescriptorSetDesc());
    builder.addDescriptorSet(texturesLayout.getDescriptorSetDesc());
    builder.addDescriptorSet(framebufferLayout.getDescriptorSetDesc());
    builder.end();
    auto layout = device->createPipelineLayout(builder.getPipelineLayoutDesc());
    RenderComputePipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.computeShader = shader.get();
    desc.threadGroupSizeX = desc.threadGroupSizeY = desc.threadGroupSizeZ = 1;
    auto probePipeline = device->createComputePipeline(desc);

    // One counter runs through all records, so no word occurs twice and a field read from a wrong
    // offset or record cannot match by chance.
    std::uint32_t counter = 1;
    DrawInput input;
    // Each structured buffer gets two elements and only element 1 is expected back. A stride that
    // differs between CPU and shader shows there, while element 0 starts at offset 0 under any
    // stride.
    const raster::RDPParams rdp[2] = {patterned<raster::RDPParams>(counter), patterned<raster::RDPParams>(counter)};
    const raster::RDPTile tiles[2] = {patterned<raster::RDPTile>(counter), patterned<raster::RDPTile>(counter)};
    const raster::GPUTile gpuTiles[2] = {patterned<raster::GPUTile>(counter), patterned<raster::GPUTile>(counter)};
    const raster::RenderIndices indices[2] = {patterned<raster::RenderIndices>(counter),
                                              patterned<raster::RenderIndices>(counter)};
    const Lumbrix::ShaderDescription params[2] = {patterned<Lumbrix::ShaderDescription>(counter),
                                                  patterned<Lumbrix::ShaderDescription>(counter)};
    input.frame = patterned<raster::FrameParams>(counter);
    input.framebuffer = patterned<raster::FramebufferParams>(counter);
    input.push = patterned<raster::RasterParams>(counter);

    FramebufferRendererDescriptorSet set0(library.get(), capabilities.raytracing, device.get());
    set0.set->setBuffer(set0.FrParams, constantBuffer(&input.frame, sizeof(input.frame)), 256, nullptr, nullptr);
    bindStructured(*set0.set, set0.instanceRDPParams, rdp, sizeof(rdp), sizeof(raster::RDPParams));
    bindStructured(*set0.set, set0.RDPTiles, tiles, sizeof(tiles), sizeof(raster::RDPTile));
    bindStructured(*set0.set, set0.GPUTiles, gpuTiles, sizeof(gpuTiles), sizeof(raster::GPUTile));
    bindStructured(*set0.set, set0.instanceRenderIndices, indices, sizeof(indices), sizeof(raster::RenderIndices));
    bindStructured(*set0.set, set0.DynamicRenderParams, params, sizeof(params), sizeof(Lumbrix::ShaderDescription));
    // Room for 1024 words of 4 bytes; the expected list below takes 84 of them.
    RenderBuffer* output = bindStructured(*set0.set, set0.gStructured40, nullptr, 4096, 4);
    FramebufferDescriptorSet set3(device.get());
    set3.set->setBuffer(set3.FbParams, constantBuffer(&input.framebuffer, sizeof(input.framebuffer)), 256, nullptr,
                        nullptr);
    // One texel is enough to fill the depth binding of set 3; its value is not among the expected
    // words.
    auto background = texture(RenderFormat::R32_FLOAT, 1, 1, RenderTextureFlags{});
    set3.set->setTexture(set3.gBackgroundDepth, background.get(), RenderTextureLayout::SHADER_READ, nullptr);

    run([&](RenderCommandList& list) {
        const float depth = 0.0f;
        // The upload comes before the dispatch and leaves the texture in SHADER_READ, the layout
        // named in the descriptor.
        upload(list, background.get(), RenderFormat::R32_FLOAT, 1, 1, &depth, 4, RenderTextureLayout::SHADER_READ);
        list.setPipeline(probePipeline.get());
        list.setComputePipelineLayout(layout.get());
        list.setComputePushConstants(0, &input.push, 0, 0);
        list.setComputeDescriptorSet(set0.set.get(), 0);
        list.setComputeDescriptorSet(set3.set.get(), 3);
        list.dispatch(1, 1, 1);
        afterCompute(list, output);
    });

    // From here the order has to follow the order in which the probe writes its output.
    std::vector<std::uint32_t> expected;
    appendWords(expected, rdp[1]);
    appendWords(expected, tiles[1]);
    appendWords(expected, gpuTiles[1]);
    appendWords(expected, indices[1]);
    appendWords(expected, params[1]);
    appendWords(expected, input.frame);
    appendWords(expected, input.framebuffer);
    expected.push_back(input.push.renderIndex);
    // The four floats are compared by their bits; pushing them as numbers would convert them to
    // integers and lose the fraction.
    for (float value : {input.push.screenScale[0], input.push.screenScale[1], input.push.screenOffset[0],
                        input.push.screenOffset[1]}) {
        std::uint32_t word;
        std::memcpy(&word, &value, 4);
        expected.push_back(word);
    }
    // One term for each record in the order above, 84 words in all. A field added on the CPU side
    // fails here, apart from any mismatch in content.
    EXPECT_EQ(expected.size(), 32u + 16u + 13u + 5u + 5u + 3u + 5u + 5u);
    EXPECT_EQ(contents<std::uint32_t>(*output, expected.size()), expected);
}

}  // namespace
