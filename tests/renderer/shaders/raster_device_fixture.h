// The raster shaders on the software device: the raster pipeline layout (the
// push constants and the four sets), one ubershader pipeline, and one draw of
// a few vertices with its buffers, tiles, texture memory and textures, read
// back as float colours and depths.
//
// The pipeline blends by the second output (source x factor + target x
// (1 - factor)), so a factor of 1 writes the colour as it is, and writes
// every fragment's depth into a D32 target: one pipeline serves every case,
// since the software device takes seconds to compile the ubershader.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumbrix/raster_interface.h"
#include "lumbrix/raster_shader.h"
#include "lumbrix/raster_shader_uber.h"
#include "lumbrix/shader_description.h"
#include "prebuilt_shaders.h"
#include "shader_device_fixture.h"
#include "testbench/rdp_other_mode.h"

namespace raster_device {

using namespace shader_device;
namespace raster = Lumbrix::raster;

// Draws vertices through the raster pipeline and hands the target back as plain floats that a test
// can compare. A test fills a DrawInput, often through rectangle, oneCycle or tmemDraw, and passes
// it to RasterDevice::draw. That call fills in missing sizes, creates the descriptor sets and
// images with makeSets, and records uploadSets, the draws and the downloads into one command list.
// The layout, shaders and pipeline are static and made once for the suite, while images and
// buffers are made anew for each draw. Slot numbers, strides and render indices have to agree
// between the input, the sets and the recorded draws.
struct Vertex {
    float position[4];
    float uv[2];
    float color[4];
};

// One combiner cycle, by the fields' raw values.
struct Cycle {
    std::uint32_t colorA, colorB, colorC, colorD, alphaA, alphaB, alphaC, alphaD;
};

// The combine command's two words from cycle 0 and cycle 1 fields.
inline std::pair<std::uint32_t, std::uint32_t> combinerWords(const Cycle& c0, const Cycle& c1) {
    // Each cycle's fields are spread over both words: a and c of colour and alpha go into the
    // first, b and d into the second. For passing(1, 1) as cycle 1, the low bits of the first word
    // are (15 << 5) | 31 = 0x1FF, and those of the second are (1 << 6) | (7 << 3) | 1 = 0x79.
    const std::uint32_t ccL = (c0.colorA << 20) | (c0.colorC << 15) | (c0.alphaA << 12) | (c0.alphaC << 9) |
                              (c1.colorA << 5) | c1.colorC;
    const std::uint32_t ccH = (c0.colorB << 28) | (c0.colorD << 15) | (c0.alphaB << 12) | (c0.alphaD << 9) |
                              (c1.colorB << 24) | (c1.alphaA << 21) | (c1.alphaC << 18) | (c1.colorD << 6) |
                              (c1.alphaB << 3) | c1.alphaD;
    return {ccL, ccH};
}

// Colour and alpha of a cycle that passes one input: (0 - 0) x 0 + d.
inline Cycle passing(std::uint32_t colorD, std::uint32_t alphaD) {
    return {15, 15, 31, colorD, 7, 7, 7, alphaD};
}

namespace mode = testbench::other_mode;

// Everything a draw depends on. The defaults give a single-sampled 4x4 float target with one
// default tile, so a simple case needs only the parameters and the vertices.
struct DrawInput {
    Lumbrix::ShaderDescription params;
    raster::RDPParams rdp;
    std::vector<raster::RDPTile> tiles{raster::RDPTile{}};
    std::vector<raster::GPUTile> gpuTiles{raster::GPUTile{}};
    std::vector<Vertex> vertices;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    // The viewport (and, unless set, the framebuffer resolution) when larger
    // than the target; the scissor stays the target.
    std::uint32_t viewportWidth = 0;
    // Counts only when viewportWidth is not 0: with a width of 0, draw replaces both with the
    // target's size.
    std::uint32_t viewportHeight = 0;
    // When left empty, slot 1 gets the zeroed dummy memory. When filled, it must really hold 4096
    // bytes, because uploadSets passes that length whatever the vector's size.
    std::vector<std::uint8_t> tmem;  // 4096 bytes, bound at gTMEM[1]
    // An RGBA8 texture bound at gTextures[1] (textureIndex 1).
    std::vector<std::uint8_t> texture;
    // Both sizes must be set whenever texture or moreTextures is filled, and each texture's bytes
    // must match them at four bytes a texel.
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    // More RGBA8 textures of the texture's size, bound at gTextures[2], [3], ...
    std::vector<std::vector<std::uint8_t>> moreTextures;
    // Further draws of the same frame after the input's own, in order: each
    // with its own vertices and render index, whose instance is the draw's
    // (its parameters) and whose one tile is tiles[`tile`].
    struct FurtherDraw {
        std::vector<Vertex> vertices;
        // An index into the input's tiles, so it must be below tiles.size().
        std::uint32_t tile = 0;
    };
    // The first entry here is drawn with render index 1, the second with 2, and so on; index 0 is
    // the input's own draw.
    std::vector<FurtherDraw> further;
    raster::FrameParams frame;
    // A resolution whose first component is 0 counts as unset, and draw then fills both components
    // from the viewport.
    raster::FramebufferParams framebuffer;
    // Pushed for every draw with renderIndex overwritten by the draw's number, so a value set
    // there has no effect.
    raster::RasterParams push;
    // Goes into the render index of the input's own draw only; further draws keep the default.
    std::uint32_t highlightColor = 0;
    std::array<float, 4> clear{0.0f, 0.0f, 0.0f, 0.0f};
    // The value of every texel in the gBackgroundDepth texture that the shader reads. It is
    // separate from the depth target, which draw clears to 1.
    float backgroundDepth = 0.0f;
    // The colour target's format: float colours, or the renderer's own
    // RGBA8 targets (read back as bytes / 255).
    RenderFormat targetFormat = RenderFormat::R32G32B32A32_FLOAT;
    // More than one sample: multisampled colour, depth and background
    // depth; the colour is resolved before it is read, the depth not read.
    RenderSampleCounts samples = RenderSampleCounts::COUNT_1;
};

struct DrawOutput {
    std::vector<float> colors;  // RGBA per pixel, row-major
    // One value per pixel in the same order as the colours. Empty after a multisampled draw.
    std::vector<float> depths;

    // The width must be the one the input was drawn with, since the output does not keep it. In a
    // target 4 wide, pixel (2, 1) starts at float 4 x (1 x 4 + 2) = 24.
    std::array<float, 4> at(std::uint32_t x, std::uint32_t y, std::uint32_t width) const {
        const std::size_t i = 4 * (std::size_t{y} * width + x);
        return {colors[i], colors[i + 1], colors[i + 2], colors[i + 3]};
    }
};

// Two triangles covering pixels [x0, x1) x [y0, y1) in framebuffer pixels,
// texture coordinates uv0 at the top left to uv1 at the bottom right.
inline std::vector<Vertex> rectangle(float x0, float y0, float x1, float y1, std::array<float, 2> uv0,
                                     std::array<float, 2> uv1, std::array<float, 4> color, float z = 0.5f) {
    const Vertex a{{x0, y0, z, 1}, {uv0[0], uv0[1]}, {color[0], color[1], color[2], color[3]}};
    const Vertex b{{x1, y0, z, 1}, {uv1[0], uv0[1]}, {color[0], color[1], color[2], color[3]}};
    const Vertex c{{x0, y1, z, 1}, {uv0[0], uv1[1]}, {color[0], color[1], color[2], color[3]}};
    const Vertex d{{x1, y1, z, 1}, {uv1[0], uv1[1]}, {color[0], color[1], color[2], color[3]}};
    // The triangles share the diagonal from b to c and wind the same way, so a pixel centre on the
    // diagonal is covered once and not blended twice.
    return {a, b, c, b, d, c};
}

// A tile over texture memory (or a native texture) of w x h texels at
// address 0, `stride` bytes a row, clamped at its lower right.
inline raster::RDPTile tmemTile(std::int32_t fmt, std::int32_t siz, std::int32_t stride, std::uint32_t w,
                                std::uint32_t h) {
    raster::RDPTile tile;
    tile.fmt = fmt;
    tile.siz = siz;
    tile.stride = stride;
    // Tile corners count four units to a texel and name the last texel, not the one after it: a
    // width of 8 gives 4 x 7 = 28. Both w and h must be at least 1, as the unsigned subtraction
    // wraps at 0.
    tile.lrs = float(4 * (w - 1));
    tile.lrt = float(4 * (h - 1));
    return tile;
}

// A solid 4x4 RGBA8 texture.
inline std::vector<std::uint8_t> solidTexture(std::array<std::uint8_t, 4> texel) {
    std::vector<std::uint8_t> bytes;
    // Sixteen texels, so the input's textureWidth and textureHeight must both be 4.
    for (int i = 0; i < 16; i++)
        bytes.insert(bytes.end(), texel.begin(), texel.end());
    return bytes;
}

// One cycle over the whole 4x4 target, blender passing the combined colour,
// full coverage (7/255 in alpha).
inline DrawInput oneCycle(const Cycle& cycle) {
    DrawInput input;
    // The caller's cycle goes into the cycle 1 fields, which are the ones the hardware uses in
    // one-cycle mode; cycle 0 gets a plain passing cycle.
    const auto [ccL, ccH] = combinerWords(passing(15, 7), cycle);
    input.params = {ccL, ccH, 2u << 8, mode::oneCycle | mode::perspective, raster::RenderFlag::smoothShade};
    // The texture coordinates advance by one for each pixel, so pixel (0, 0) has its centre at
    // (0.5, 0.5). The four colour components all differ, so a swapped channel shows up in the
    // result.
    input.vertices = rectangle(0, 0, 4, 4, {0, 0}, {4, 4}, {0.2f, 0.6f, 1.0f, 0.25f});
    return input;
}

constexpr std::uint32_t sampleTMEM = raster::RenderFlag::smoothShade | raster::RenderFlag::sampleTexture0;

// A draw over a `width` x `height` target whose texture coordinates are the
// pixel coordinates, sampling tile 0 from texture memory slot 1.
inline DrawInput tmemDraw(std::vector<std::uint8_t> tmem, raster::RDPTile tile, std::uint32_t width, std::uint32_t height,
                   std::uint32_t omH) {
    DrawInput input;
    input.width = width;
    input.height = height;
    input.tmem = std::move(tmem);
    input.tiles[0] = tile;
    // Slot 1 is where makeSets binds the input's texture memory; the other slots of that array
    // hold zeros.
    input.gpuTiles[0].textureIndex = 1;
    // The combiner words stay 0 here. combineTexel0 can fill them in afterwards without disturbing
    // the rest of the draw.
    input.params = {0, 0, 2u << 8, omH | mode::perspective, sampleTMEM};
    input.vertices = rectangle(0, 0, float(width), float(height), {0, 0}, {float(width), float(height)},
                               {1.0f, 1.0f, 1.0f, 1.0f});
    return input;
}

// One cycle whose colour is texel 0 (d = 1), or texel 0's alpha broadcast
// ((1 - 0) x texel-0 alpha + 0).
inline void combineTexel0(DrawInput& input, bool alphaAsColor) {
    const auto [ccL, ccH] = combinerWords(passing(15, 7), alphaAsColor ? Cycle{6, 8, 8, 7, 7, 7, 7, 6}
                                                                       : passing(1, 1));
    input.params.ccL = ccL;
    input.params.ccH = ccH;
    // The two cycle type bits are cleared before the new type is put in, since OR alone would keep
    // bits of the old one. The other mode bits passed to tmemDraw survive.
    input.params.omH = (input.params.omH & ~(3u << 20)) | mode::oneCycle;
}

// Fills texture memory with pseudo-random bytes from a linear congruential generator. The seed is
// fixed, so every run sees the same bytes, starting with 220, and a failing texel can be
// reproduced.
inline std::vector<std::uint8_t> noiseMemory() {
    std::vector<std::uint8_t> tmem(4096);
    std::uint32_t r = 12345;
    for (std::uint8_t& byte : tmem) {
        r = r * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of a generator modulo 2^32 repeat after
        // very short periods.
        byte = static_cast<std::uint8_t>(r >> 16);
    }
    return tmem;
}

// Keeps the costly objects for the whole suite and gives each test draw(). Descriptor sets and
// textures last for one draw; host buffers and framebuffers are handed to the lists named bound
// and framebuffers, so raw pointers to them stay usable while the commands run.
class RasterDevice : public ShaderDevice {
protected:
    static void SetUpTestSuite() {
        ShaderDevice::SetUpTestSuite();
        // Without a device nothing below can be created, so the static members stay null.
        if (device == nullptr)
            return;
        // makeSets sizes both texture arrays with this count and fills that many slots in each.
        textureCount = TextureArrayDescriptorSet::textureCountFor(device->getCapabilities());
        // The layout has to exist before makePipeline, which stores a pointer to it in the
        // description.
        pipelineLayout = Lumbrix::createRasterPipelineLayout(device.get(), library.get());
        const ShaderBlob vertex = prebuilt::rasterUberVS.forFormat(RenderShaderFormat::SPIRV);
        const ShaderBlob pixel = prebuilt::rasterUberPS.forFormat(RenderShaderFormat::SPIRV);
        vertexShader = device->createShader(vertex.data, vertex.size, "VSMain", RenderShaderFormat::SPIRV);
        pixelShader = device->createShader(pixel.data, pixel.size, "PSMain", RenderShaderFormat::SPIRV);
        pipeline = makePipeline(vertexShader.get(), pixelShader.get());
    }

    static void TearDownTestSuite() {
        // Static members would otherwise live until the program ends, so everything created from
        // the device is released here, ahead of the base class's own teardown.
        pipeline.reset();
        vertexShader.reset();
        pixelShader.reset();
        pipelineLayout.reset();
        ShaderDevice::TearDownTestSuite();
    }

    // Builds a pipeline with the shared layout and state from any pair of shaders, so a test can
    // compare another pair by passing the result as draw's second argument. It must run after the
    // layout is made. The colour format is fixed to 32-bit floats, so an input with another
    // targetFormat or more samples needs a pipeline built for that.
    static std::unique_ptr<RenderPipeline> makePipeline(const RenderShader* vertex, const RenderShader* pixel) {
        constexpr bool blend = true;
        constexpr bool depth = true;
        RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = pipelineLayout.get();
        desc.vertexShader = vertex;
        desc.pixelShader = pixel;
        // No fragment is rejected by its depth, so where draws overlap, the later one's depth is
        // what the target holds.
        desc.depthFunction = depth ? RenderComparisonFunction::ALWAYS : RenderComparisonFunction::NEVER;
        desc.depthEnabled = depth;
        desc.depthWriteEnabled = depth;
        desc.depthClipEnabled = false;
        desc.depthTargetFormat = depth ? RenderFormat::D32_FLOAT : RenderFormat::UNKNOWN;
        desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
        desc.cullMode = RenderCullMode::NONE;
        desc.frontFace = RenderFrontFace::CLOCKWISE;
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = RenderFormat::R32G32B32A32_FLOAT;
        RenderBlendDesc& b = desc.renderTargetBlend[0];
        b.blendEnabled = blend;
        // The factor is the fragment shader's second colour output, applied per channel. A source
        // of 0.8 with a factor of 0.25 over a target of 0.4 gives 0.2 + 0.3 = 0.5.
        b.srcBlend = blend ? RenderBlend::SRC1_COLOR : RenderBlend::ONE;
        b.dstBlend = blend ? RenderBlend::INV_SRC1_COLOR : RenderBlend::ZERO;
        b.blendOp = RenderBlendOperation::ADD;
        // Alpha is not blended: the shader's value replaces the target's, so a test reads it back
        // as it was written.
        b.srcBlendAlpha = RenderBlend::ONE;
        b.dstBlendAlpha = RenderBlend::ZERO;
        b.blendOpAlpha = RenderBlendOperation::ADD;
        Lumbrix::setRasterInputLayout(desc);
        return device->createGraphicsPipeline(desc);
    }

    // Set 0's buffers, sets 1 and 2 (slot 1 holds the draw's texture and
    // texture memory, every other slot a dummy) and set 3.
    struct Sets {
        // This struct owns all that the descriptors refer to, so it must outlive the execution of
        // the command list. The texture and memory pointers stay null when the input brings none.
        std::unique_ptr<FramebufferRendererDescriptorSet> renderer;
        std::unique_ptr<TextureArrayDescriptorSet> textures, textureMemory;
        std::unique_ptr<FramebufferDescriptorSet> framebuffer;
        std::unique_ptr<RenderTexture> dummyTexture, dummyMemory, texture, memory, background;
        std::vector<std::unique_ptr<RenderTexture>> moreTextures;  // at gTextures[2], [3], ...
    };

    // Pads the data with zeros to 256 bytes, the range its callers bind, so size may be at most
    // 256. The buffer belongs to the bound list and the returned pointer only borrows it.
    RenderBuffer* constantBuffer(const void* data, std::size_t size) {
        std::vector<std::uint8_t> padded(256, 0);
        std::memcpy(padded.data(), data, size);
        bound.push_back(hostBuffer(padded.data(), padded.size(), RenderBufferFlags::CONSTANT));
        return bound.back().get();
    }

    // Creates and binds everything the four sets need, but the images have no contents yet:
    // uploadSets has to be recorded before the draw. The descriptors already name the SHADER_READ
    // layout, which is the one the uploads leave the images in.
    Sets makeSets(const DrawInput& input, const std::vector<raster::RenderIndices>& indices,
                  const std::vector<Lumbrix::ShaderDescription>& params) {
        Sets sets;
        sets.renderer = std::make_unique<FramebufferRendererDescriptorSet>(
            library.get(), device->getCapabilities().raytracing, device.get());
        RenderDescriptorSet& set0 = *sets.renderer->set;
        set0.setBuffer(sets.renderer->FrParams, constantBuffer(&input.frame, sizeof(input.frame)), 256, nullptr,
                       nullptr);
        bindStructured(set0, sets.renderer->instanceRDPParams, &input.rdp, sizeof(input.rdp),
                       sizeof(raster::RDPParams));
        bindStructured(set0, sets.renderer->RDPTiles, input.tiles.data(), input.tiles.size() * sizeof(raster::RDPTile),
                       sizeof(raster::RDPTile));
        bindStructured(set0, sets.renderer->GPUTiles, input.gpuTiles.data(),
                       input.gpuTiles.size() * sizeof(raster::GPUTile), sizeof(raster::GPUTile));
        bindStructured(set0, sets.renderer->instanceRenderIndices, indices.data(),
                       indices.size() * sizeof(raster::RenderIndices), sizeof(raster::RenderIndices));
        bindStructured(set0, sets.renderer->DynamicRenderParams, params.data(),
                       params.size() * sizeof(Lumbrix::ShaderDescription), sizeof(Lumbrix::ShaderDescription));

        sets.dummyTexture = texture(RenderFormat::R8G8B8A8_UNORM, 1, 1, RenderTextureFlags{});
        sets.dummyMemory =
            texture(RenderFormat::R8_UINT, 4096, 1, RenderTextureFlags{}, RenderTextureDimension::TEXTURE_1D);
        if (!input.texture.empty())
            sets.texture =
                texture(RenderFormat::R8G8B8A8_UNORM, input.textureWidth, input.textureHeight, RenderTextureFlags{});
        if (!input.tmem.empty())
            sets.memory =
                texture(RenderFormat::R8_UINT, 4096, 1, RenderTextureFlags{}, RenderTextureDimension::TEXTURE_1D);
        for (std::size_t k = 0; k < input.moreTextures.size(); k++)
            sets.moreTextures.push_back(
                texture(RenderFormat::R8G8B8A8_UNORM, input.textureWidth, input.textureHeight, RenderTextureFlags{}));
        sets.textures = std::make_unique<TextureArrayDescriptorSet>(0, device.get(), textureCount);
        sets.textureMemory = std::make_unique<TextureArrayDescriptorSet>(0, device.get(), textureCount);
        // Every slot gets a valid image, so a shader that indexes an unused one reads zeros. With
        // two extra textures, slots 2 and 3 hold them, and slot 0 and those from 4 on hold the
        // dummy. Testing i >= 2 first keeps the unsigned i - 2 from wrapping.
        for (std::uint32_t i = 0; i < textureCount; i++) {
            const RenderTexture* color = i == 1 && sets.texture ? sets.texture.get() : sets.dummyTexture.get();
            if (i >= 2 && i - 2 < sets.moreTextures.size())
                color = sets.moreTextures[i - 2].get();
            const RenderTexture* memory = i == 1 && sets.memory ? sets.memory.get() : sets.dummyMemory.get();
            sets.textures->set->setTexture(sets.textures->gTextures + i, color, RenderTextureLayout::SHADER_READ,
                                           nullptr);
            sets.textureMemory->set->setTexture(sets.textureMemory->gTextures + i, memory,
                                                RenderTextureLayout::SHADER_READ, nullptr);
        }
        // The multisampled image must be a render target because uploadSets fills it by a clear;
        // the single-sampled one is filled by a copy.
        sets.background = multisampled(input)
                              ? samplesTexture(RenderFormat::R32_FLOAT, input, RenderTextureFlags::RENDER_TARGET)
                              : texture(RenderFormat::R32_FLOAT, input.width, input.height, RenderTextureFlags{});
        sets.framebuffer = std::make_unique<FramebufferDescriptorSet>(device.get());
        sets.framebuffer->set->setBuffer(sets.framebuffer->FbParams,
                                         constantBuffer(&input.framebuffer, sizeof(input.framebuffer)), 256, nullptr,
                                         nullptr);
        sets.framebuffer->set->setTexture(sets.framebuffer->gBackgroundDepth, sets.background.get(),
                                          RenderTextureLayout::SHADER_READ, nullptr);
        return sets;
    }

    // Fills the images made by makeSets. It has to be recorded before draw binds its own
    // framebuffer, since copies are not allowed inside a render pass and the multisampled case
    // binds a framebuffer itself.
    void uploadSets(RenderCommandList& list, const DrawInput& input, const Sets& sets) {
        const std::uint8_t dummyTexel[4] = {0, 0, 0, 0};
        const std::vector<std::uint8_t> zeroMemory(4096, 0);
        upload(list, sets.dummyTexture.get(), RenderFormat::R8G8B8A8_UNORM, 1, 1, dummyTexel, 4,
               RenderTextureLayout::SHADER_READ);
        upload(list, sets.dummyMemory.get(), RenderFormat::R8_UINT, 4096, 1, zeroMemory.data(), 4096,
               RenderTextureLayout::SHADER_READ);
        if (sets.texture)
            upload(list, sets.texture.get(), RenderFormat::R8G8B8A8_UNORM, input.textureWidth, input.textureHeight,
                   input.texture.data(), input.texture.size(), RenderTextureLayout::SHADER_READ);
        for (std::size_t k = 0; k < sets.moreTextures.size(); k++)
            upload(list, sets.moreTextures[k].get(), RenderFormat::R8G8B8A8_UNORM, input.textureWidth,
                   input.textureHeight, input.moreTextures[k].data(), input.moreTextures[k].size(),
                   RenderTextureLayout::SHADER_READ);
        if (sets.memory)
            upload(list, sets.memory.get(), RenderFormat::R8_UINT, 4096, 1, input.tmem.data(), 4096,
                   RenderTextureLayout::SHADER_READ);
        if (multisampled(input)) {
            // A multisampled image takes no copies: its samples are cleared
            // to the background depth.
            const RenderTextureBarrier toColor{sets.background.get(), RenderTextureLayout::COLOR_WRITE};
            list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
            const RenderTexture* attachments[] = {sets.background.get()};
            RenderFramebufferDesc desc;
            desc.colorAttachments = attachments;
            desc.colorAttachmentsCount = 1;
            framebuffers.push_back(device->createFramebuffer(desc));
            list.setFramebuffer(framebuffers.back().get());
            // The format has one channel, so only the red component reaches the samples.
            list.clearColor(0, RenderColor{input.backgroundDepth, 0.0f, 0.0f, 0.0f}, nullptr, 0);
            // The framebuffer is unbound first, so that the barrier to the layout the descriptor
            // expects is recorded outside the render pass.
            list.setFramebuffer(nullptr);
            const RenderTextureBarrier toRead{sets.background.get(), RenderTextureLayout::SHADER_READ};
            list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toRead, 1);
            return;
        }
        // One float for each pixel, all equal, in the target's size.
        const std::vector<float> depth(std::size_t{input.width} * input.height, input.backgroundDepth);
        upload(list, sets.background.get(), RenderFormat::R32_FLOAT, input.width, input.height, depth.data(),
               depth.size() * 4, RenderTextureLayout::SHADER_READ);
    }

    static bool multisampled(const DrawInput& input) {
        return static_cast<std::uint32_t>(input.samples) >= 2;
    }

    // The sample count comes from the input, so the colour, depth and background images made here
    // all agree. Colour and depth must, as they are attachments of one framebuffer.
    std::unique_ptr<RenderTexture> samplesTexture(RenderFormat format, const DrawInput& input,
                                                  RenderTextureFlags flags) {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = input.width;
        desc.height = input.height;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.multisampling.sampleCount = input.samples;
        desc.format = format;
        desc.flags = flags;
        return device->createTexture(desc);
    }

    // Four bytes a float. The buffer is kept in the bound list, so the pointer stays good after
    // this returns.
    RenderBuffer* vertexStream(const std::vector<float>& values) {
        bound.push_back(hostBuffer(values.data(), values.size() * 4, RenderBufferFlags::VERTEX, RenderHeapType::UPLOAD));
        return bound.back().get();
    }

    // Draws the input's vertices with render index 0 (instance 0, tiles
    // from 0), through the ubershader or the pipeline given, and reads the
    // target back.
    DrawOutput draw(const DrawInput& input, const RenderPipeline* with = nullptr) {
        // Missing sizes are filled in on a copy, and the function then calls itself once with it.
        // On the second pass both conditions are false, which requires the input's width not to be
        // 0. A default 4x4 input gets a 4x4 viewport and a resolution of (4, 4).
        if (input.viewportWidth == 0 || input.framebuffer.resolution[0] == 0.0f) {
            DrawInput sized = input;
            if (sized.viewportWidth == 0) {
                sized.viewportWidth = input.width;
                sized.viewportHeight = input.height;
            }
            // Has to come after the viewport is settled, because the resolution is taken from it:
            // a given viewport 32 wide yields a resolution of 32, even over a target 4 wide.
            if (sized.framebuffer.resolution[0] == 0.0f) {
                sized.framebuffer.resolution[0] = float(sized.viewportWidth);
                sized.framebuffer.resolution[1] = float(sized.viewportHeight);
            }
            return draw(sized, with);
        }
        // The entry for render index 0, which covers all of the input's tiles. The order of this
        // list must match that of the ranges below, since the draw loop uses one number for both.
        raster::RenderIndices index;
        index.rdpTileCount = static_cast<std::uint32_t>(input.tiles.size());
        index.highlightColor = input.highlightColor;
        std::vector<raster::RenderIndices> indices{index};
        for (const DrawInput::FurtherDraw& further : input.further) {
            raster::RenderIndices own;
            own.rdpTileIndex = further.tile;
            own.rdpTileCount = 1;
            indices.push_back(own);
        }
        // A single set of shader parameters, shared by the further draws as well.
        const std::vector<Lumbrix::ShaderDescription> params{input.params};
        const Sets sets = makeSets(input, indices, params);

        std::vector<float> positions, uvs, colors;
        // Each draw's first vertex and vertex count, the input's own first.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
        const auto append = [&](const std::vector<Vertex>& vertices) {
            // Recorded before the vertices are added, so the position count is still that of the
            // earlier draws. Two rectangles of six vertices give (0, 6) and (6, 6).
            ranges.emplace_back(static_cast<std::uint32_t>(positions.size() / 4), static_cast<std::uint32_t>(vertices.size()));
            for (const Vertex& v : vertices) {
                positions.insert(positions.end(), std::begin(v.position), std::end(v.position));
                uvs.insert(uvs.end(), std::begin(v.uv), std::end(v.uv));
                colors.insert(colors.end(), std::begin(v.color), std::end(v.color));
            }
        };
        append(input.vertices);
        for (const DrawInput::FurtherDraw& further : input.further) append(further.vertices);
        RenderBuffer* streams[] = {vertexStream(positions), vertexStream(uvs), vertexStream(colors)};
        const RenderVertexBufferView views[] = {{{streams[0], 0}, std::uint32_t(positions.size() * 4)},
                                                {{streams[1], 0}, std::uint32_t(uvs.size() * 4)},
                                                {{streams[2], 0}, std::uint32_t(colors.size() * 4)}};
        // Slots 0, 1 and 2 carry positions, texture coordinates and colours, in the same order as
        // the views and matching the input layout set in makePipeline.
        const RenderInputSlot slots[] = {{0, raster::positionStride, RenderInputSlotClassification::PER_VERTEX_DATA},
                                         {1, raster::texcoordStride, RenderInputSlotClassification::PER_VERTEX_DATA},
                                         {2, raster::colorStride, RenderInputSlotClassification::PER_VERTEX_DATA}};

        // Decides both the size of a pixel, 4 or 16 bytes, and how the result is read. Formats
        // other than RGBA8 are taken to be four floats.
        const bool bytes = input.targetFormat == RenderFormat::R8G8B8A8_UNORM;
        const bool samples = multisampled(input);
        auto target = samples ? samplesTexture(input.targetFormat, input, RenderTextureFlags::RENDER_TARGET)
                              : texture(input.targetFormat, input.width, input.height, RenderTextureFlags::RENDER_TARGET);
        auto depth = samples ? samplesTexture(RenderFormat::D32_FLOAT, input, RenderTextureFlags::DEPTH_TARGET)
                             : texture(RenderFormat::D32_FLOAT, input.width, input.height,
                                       RenderTextureFlags::DEPTH_TARGET);
        // A multisampled image cannot be copied to a buffer, so its colour goes through this
        // single-sampled image first.
        auto resolved = samples ? texture(input.targetFormat, input.width, input.height, RenderTextureFlags{})
                                : nullptr;
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        framebufferDesc.depthAttachment = depth.get();
        framebuffers.push_back(device->createFramebuffer(framebufferDesc));
        // Held by value: uploading the sets may make framebuffers of its own.
        const RenderFramebuffer* drawFramebuffer = framebuffers.back().get();
        RenderBuffer* colorResult = nullptr;
        RenderBuffer* depthResult = nullptr;
        run([&](RenderCommandList& list) {
            uploadSets(list, input, sets);
            const RenderTextureBarrier toColor{target.get(), RenderTextureLayout::COLOR_WRITE};
            list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
            const RenderTextureBarrier toDepth{depth.get(), RenderTextureLayout::DEPTH_WRITE};
            list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toDepth, 1);
            list.setFramebuffer(drawFramebuffer);
            const RenderViewport viewport{0.0f, 0.0f, float(input.viewportWidth), float(input.viewportHeight), 0.0f,
                                          1.0f};
            // Keeps drawing within the target when the viewport is larger, in which case only its
            // upper left part is seen.
            const RenderRect scissor{0, 0, std::int32_t(input.width), std::int32_t(input.height)};
            list.setViewports(&viewport, 1);
            list.setScissors(&scissor, 1);
            list.clearColor(0, RenderColor{input.clear[0], input.clear[1], input.clear[2], input.clear[3]}, nullptr, 0);
            // Pixels that no triangle covers read back as a depth of 1.
            list.clearDepth(true, false, 1.0f, 0, nullptr, 0);
            // A pipeline passed in must be compatible with the shared layout, as the sets and push
            // constants are bound through that one.
            list.setPipeline(with != nullptr ? with : pipeline.get());
            list.setGraphicsPipelineLayout(pipelineLayout.get());
            list.setGraphicsPushConstants(0, &input.push, 0, 0);
            list.setGraphicsDescriptorSet(sets.renderer->set.get(), 0);
            list.setGraphicsDescriptorSet(sets.textures->set.get(), 1);
            list.setGraphicsDescriptorSet(sets.textureMemory->set.get(), 2);
            list.setGraphicsDescriptorSet(sets.framebuffer->set.get(), 3);
            list.setVertexBuffers(0, views, 3, slots);
            for (std::uint32_t d = 0; d < ranges.size(); d++) {
                raster::RasterParams push = input.push;
                // The shader finds its tiles through this index, so it must be pushed anew before
                // each draw. It picks the entry of the same number from the render indices built
                // above.
                push.renderIndex = d;
                list.setGraphicsPushConstants(0, &push, 0, 0);
                // One instance, starting at the draw's first vertex in the shared streams.
                list.drawInstanced(ranges[d].second, 1, ranges[d].first, 0);
            }
            // Ends the render pass, as the resolve and the copies below must be recorded outside
            // one.
            list.setFramebuffer(nullptr);
            if (samples) {
                const RenderTextureBarrier toResolve[] = {{target.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                          {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
                list.barriers(RenderBarrierStages::COPY, nullptr, 0, toResolve, 2);
                list.resolveTexture(resolved.get(), target.get());
                colorResult =
                    download(list, resolved.get(), input.targetFormat, input.width, input.height, bytes ? 4 : 16);
                // The depth download is skipped here, so depthResult stays null and the output's
                // depths stay empty.
                return;
            }
            colorResult = download(list, target.get(), input.targetFormat, input.width, input.height, bytes ? 4 : 16);
            depthResult = download(list, depth.get(), RenderFormat::D32_FLOAT, input.width, input.height, 4);
        });
        // The buffers are read only after run has returned, since recording the downloads does not
        // yet fill them.
        DrawOutput output;
        const std::size_t pixels = std::size_t{input.width} * input.height;
        if (bytes) {
            // Bytes are scaled to 0 to 1 so that tests compare both kinds of target alike: a
            // stored 51 becomes 0.2.
            for (const std::uint8_t value : contents<std::uint8_t>(*colorResult, pixels * 4))
                output.colors.push_back(float(value) / 255.0f);
        } else {
            output.colors = contents<float>(*colorResult, pixels * 4);
        }
        if (depthResult != nullptr)
            output.depths = contents<float>(*depthResult, pixels);
        return output;
    }

public:
    // Public and static, so code outside the fixture can ask for it too. It gives an empty string
    // when there is no device.
    static std::string deviceName() { return device != nullptr ? device->getDescription().name : std::string(); }

protected:
    // Inline static members let this header be included in several source files while the program
    // still has a single copy of each.
    static inline std::uint32_t textureCount = 0;
    static inline std::unique_ptr<RenderPipelineLayout> pipelineLayout;
    static inline std::unique_ptr<RenderShader> vertexShader, pixelShader;
    static inline std::unique_ptr<RenderPipeline> pipeline;
};

}  // namespace raster_device
