// The UI render interface against a recording device: what a scripted frame
// records, how its buffers grow, the 8x path and the named images.
#include <gtest/gtest.h>

#include <cstring>

#include "testbench/fake_ui_device.h"
#include "testbench/recording_render_device.h"
#include "torvid/render_enums.h"
#include "rml/Core.h"
#include "zephrui/rml_render_interface.h"

namespace {

using torvid::RenderTextureLayout;
using uitest::Command;

// Corners run clockwise from the top left in a y-down space, with texture coordinates from 0 to 1.
// Each vertex takes 20 bytes (8 position, 4 colour, 8 texture coordinate), so one quad is 80
// bytes. The buffer offsets and growth sizes checked below rest on that figure.
std::vector<Rml::Vertex> quad(float x, float y, float size) {
    const Rml::Colourb c{255, 0, 0, 255};
    return {{{x, y}, c, {0, 0}}, {{x + size, y}, c, {1, 0}}, {{x + size, y + size}, c, {1, 1}}, {{x, y + size}, c, {0, 1}}};
}

class UiRenderInterface : public testing::Test {
protected:
    // The draw statistics come from a free function rather than from `ui`, so they carry over from
    // one fixture to the next. Taking them also resets them, which is the only purpose here; the
    // two values are thrown away.
    void SetUp() override {
        std::uint64_t b = 0, v = 0;
        zephrui::take_render_stats(b, v);  // earlier tests' draws
    }
    // Kept out of SetUp so that a test can pick the sample count, use another render interface or
    // skip initialisation. The device flag has to be set before `ui.init`, because the pipelines
    // are created there. A failed ASSERT leaves only this helper, not the test that called it.
    void Init(bool eight_samples = false) {
        device.eight_samples = eight_samples;
        ui.init(&render_interface, &device);
        rml = ui.get_rml_interface();
        ASSERT_NE(rml, nullptr);
    }
    // Records one draw with a chosen amount of data rather than a meaningful shape: extra vertices
    // are copies of the first corner and every index is 0. Pass a multiple of 4 that is at least
    // 4. The index count is vertices / 4 * 6, so 4 vertices give 6 indices and 400 give 600, while
    // fewer than 4 would give none.
    void Draw(Rml::TextureHandle texture, int vertices = 4, Rml::Vector2f translation = {0, 0}) {
        std::vector<Rml::Vertex> v = quad(0, 0, 10);
        v.resize(static_cast<size_t>(vertices), v[0]);
        std::vector<int> indices(static_cast<size_t>(vertices / 4 * 6), 0);
        rml->RenderGeometry(v.data(), vertices, indices.data(), static_cast<int>(indices.size()), texture, translation);
    }
    // Matches whole log lines, arguments included, so "~RenderBuffer 10240" counts only buffers of
    // that size. The log belongs to the device and is not emptied by `list.clear()`, so counts run
    // over the whole test.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(device.log.begin(), device.log.end(), line));
    }
    // Selects barriers that move exactly one texture to the shader-read layout. The size is tested
    // first so that `textures[0]` is not read from a barrier that names no texture.
    std::vector<Command> ShaderReadBarriers() const {
        std::vector<Command> found;
        for (const Command& c : list.of("barriers"))
            if (c.textures.size() == 1 && c.textures[0].layout == RenderTextureLayout::SHADER_READ) found.push_back(c);
        return found;
    }

    testbench::RecordingRenderInterface render_interface{torvid::RenderShaderFormat::SPIRV};
    // Declared before `ui` on purpose: members are destroyed in reverse order, and buffers and
    // textures that `ui` releases write their destruction into this device's log.
    uitest::FakeUiDevice device;
    uitest::FrameList list;
    zephrui::RmlRenderInterface_Lumbrix ui;
    // Borrowed from `ui` and null until Init has run, so Draw must not be called earlier.
    Rml::RenderInterface* rml = nullptr;
};

TEST_F(UiRenderInterface, AnEmptyHandleHasNoEngineInterface) {
    // A separate object that is never given a device. Its sample count of 0 sets it apart from an
    // initialised interface, which reports 1 or 8.
    zephrui::RmlRenderInterface_Lumbrix empty;
    EXPECT_EQ(empty.get_rml_interface(), nullptr);
    empty.queue_image_from_bytes_file("dropped", {1, 2, 3});  // nothing to queue into
    EXPECT_EQ(empty.sample_count(), 0u);
}

TEST_F(UiRenderInterface, ConstructionMakesTheSamplerShadersLayoutAndPipeline) {
    Init();
    EXPECT_EQ(ui.sample_count(), 1u);
    ASSERT_EQ(device.formats_asked.size(), 1u);
    EXPECT_EQ(device.formats_asked[0], torvid::RenderFormat::B8G8R8A8_UNORM);
    // Dynamic buffers of 10240 and 4096 bytes.
    ASSERT_GE(device.buffers.size(), 2u);
    EXPECT_EQ(device.buffers[0]->desc.size, 10240u);
    EXPECT_EQ(device.buffers[0]->desc.flags, torvid::RenderBufferFlags::VERTEX);
    EXPECT_EQ(device.buffers[0]->desc.heapType, torvid::RenderHeapType::UPLOAD);
    EXPECT_EQ(device.buffers[1]->desc.size, 4096u);
    EXPECT_EQ(device.buffers[1]->desc.flags, torvid::RenderBufferFlags::INDEX);
    // Sampler: linear, clamped.
    ASSERT_EQ(device.samplers.size(), 1u);
    EXPECT_EQ(device.samplers[0].minFilter, torvid::RenderFilter::LINEAR);
    EXPECT_EQ(device.samplers[0].addressW, torvid::RenderTextureAddressMode::CLAMP);
    // Shaders with their entry points.
    ASSERT_EQ(device.shaders.size(), 2u);
    EXPECT_EQ(device.shaders[0].entryPoint, "VSMain");
    EXPECT_EQ(device.shaders[1].entryPoint, "PSMain");
    EXPECT_EQ(device.shaders[0].format, torvid::RenderShaderFormat::SPIRV);
    std::uint32_t magic = 0;
    // A SPIR-V module opens with a fixed magic word, so this shows that real module data reached
    // the device. Copying the four bytes avoids assuming that the data pointer is aligned for a
    // 32-bit read.
    std::memcpy(&magic, device.shaders[0].data, 4);
    EXPECT_EQ(magic, 0x07230203u);
    // Layout: 72 push-constant bytes for the vertex stage; sampler set 0
    // (binding 1, immutable), texture set 1 (binding 2).
    ASSERT_EQ(device.layouts.size(), 1u);
    const auto& layout = device.layouts[0];
    ASSERT_EQ(layout.pushConstants.size(), 1u);
    // 72 bytes are 18 floats: a 4x4 matrix in the first 64 bytes and the two components of the
    // draw's translation in the last 8. The scripted frame below reads them back in that order.
    EXPECT_EQ(layout.pushConstants[0].size, 72u);
    EXPECT_EQ(layout.pushConstants[0].stageFlags, torvid::RenderShaderStageFlags::VERTEX);
    ASSERT_EQ(layout.sets.size(), 2u);
    EXPECT_EQ(layout.sets[0].ranges[0].type, torvid::RenderDescriptorRangeType::SAMPLER);
    EXPECT_EQ(layout.sets[0].ranges[0].binding, 1u);
    EXPECT_EQ(layout.sets[0].ranges[0].immutableSamplers.size(), 1u);
    EXPECT_EQ(layout.sets[1].ranges[0].type, torvid::RenderDescriptorRangeType::TEXTURE);
    EXPECT_EQ(layout.sets[1].ranges[0].binding, 2u);
    // One pipeline, blending colour over the target.
    ASSERT_EQ(device.pipelines.size(), 1u);
    const auto& p = device.pipelines[0].graphics;
    EXPECT_EQ(p.renderTargetFormat[0], torvid::RenderFormat::B8G8R8A8_UNORM);
    EXPECT_EQ(p.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);
    EXPECT_EQ(p.renderTargetBlend[0].srcBlend, torvid::RenderBlend::SRC_ALPHA);
    EXPECT_EQ(p.renderTargetBlend[0].dstBlend, torvid::RenderBlend::INV_SRC_ALPHA);
    // Alpha uses ONE where colour uses SRC_ALPHA, so coverage accumulates instead of being
    // multiplied by itself. Drawing alpha 0.5 over an opaque target gives 0.5 + 1 * (1 - 0.5) = 1,
    // and the target stays opaque.
    EXPECT_EQ(p.renderTargetBlend[0].srcBlendAlpha, torvid::RenderBlend::ONE);
    EXPECT_EQ(p.renderTargetBlend[0].dstBlendAlpha, torvid::RenderBlend::INV_SRC_ALPHA);
    EXPECT_FALSE(p.depthEnabled);
    EXPECT_EQ(p.inputSlotsCount, 1u);
    EXPECT_EQ(Count("createCommandQueue 3"), 1);
    // No texture yet: handles 0 and 1 come on first use.
    EXPECT_TRUE(device.textures.empty());
}

TEST_F(UiRenderInterface, AScriptedFrameRecordsItsDraws) {
    Init();
    Rml::TextureHandle generated = 0;
    const std::uint8_t pixels[16] = {};
    ASSERT_TRUE(rml->GenerateTexture(generated, pixels, {2, 2}));
    // Handles 0 and 1 are reserved for the white and the transparent texture, so the first
    // generated one is 2.
    EXPECT_EQ(generated, 2u);
    Rml::TextureHandle missing = 0;
    Rml::Vector2i size;
    // A missing image writes a warning. It is captured and dropped here to keep the test output
    // quiet; its wording is checked in the test for misses.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rml->LoadTexture(missing, size, "?/scripted/not-registered"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing, 1u);

    ui.start(&list, 640, 480);
    // Only the first three commands are compared: `start` binds the pipeline, the layout and the
    // sampler set before any draw, and what it records after them is left open.
    const auto opening = list.ops();
    EXPECT_EQ((std::vector<std::string>(opening.begin(), opening.begin() + 3)),
              (std::vector<std::string>{"setPipeline", "setLayout", "setSet"}));
    // The three draws use three different textures (0, 2 and 1) and change the scissor state
    // between them. That is why barriers, texture sets, scissors and push constants each have to
    // be recorded anew per draw.
    Draw(0);
    rml->EnableScissorRegion(true);
    rml->SetScissorRegion(10, 20, 30, 40);
    Draw(generated, 4, {5, 6});
    rml->EnableScissorRegion(false);
    Draw(missing);
    ui.end(&list, nullptr);

    // One shader-read barrier for each texture's first draw.
    EXPECT_EQ(ShaderReadBarriers().size(), 3u);
    const auto pushes = list.of("pushConstants");
    ASSERT_EQ(pushes.size(), 3u);
    float floats[18];
    // The second draw is examined because it is the one with a translation that is not zero, {5,
    // 6}.
    std::memcpy(floats, pushes[1].data.data(), 72);
    EXPECT_EQ(pushes[1].size, 72u);
    EXPECT_EQ(pushes[1].offset, 0u);
    // The matrix maps pixels to clip space with y pointing up: x * 2 / 640 - 1 takes 0 to -1 and
    // 640 to 1, and 1 - y * 2 / 480 takes 0 to 1 and 480 to -1. Elements 12 and 13 hold the
    // constant parts, -1 and 1.
    EXPECT_FLOAT_EQ(floats[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(floats[5], -2.0f / 480);
    EXPECT_FLOAT_EQ(floats[12], -1);
    EXPECT_FLOAT_EQ(floats[13], 1);
    EXPECT_FLOAT_EQ(floats[15], 1);
    EXPECT_FLOAT_EQ(floats[16], 5);
    EXPECT_FLOAT_EQ(floats[17], 6);
    // Slices of one vertex and one index buffer.
    const auto vertices = list.of("setVertexBuffers");
    const auto indices = list.of("setIndexBuffer");
    ASSERT_EQ(vertices.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each draw's data follows directly on the previous one: 4 vertices of 20 bytes advance
        // the vertex offset by 80, and 6 indices of 4 bytes advance the index offset by 24. The
        // third draw therefore starts at 160 and 48.
        EXPECT_EQ(vertices[static_cast<size_t>(i)].vertex_view.buffer.offset, 80u * static_cast<unsigned>(i));
        EXPECT_EQ(vertices[static_cast<size_t>(i)].vertex_view.size, 80u);
        EXPECT_EQ(indices[static_cast<size_t>(i)].index_view.buffer.offset, 24u * static_cast<unsigned>(i));
        EXPECT_EQ(indices[static_cast<size_t>(i)].index_view.format, torvid::RenderFormat::R32_UINT);
        EXPECT_EQ(vertices[static_cast<size_t>(i)].vertex_view.buffer.ref, device.buffers[0]);
    }
    // Scissor: the frame, the stored rectangle, the frame again.
    const auto scissors = list.of("setScissors");
    ASSERT_EQ(scissors.size(), 3u);
    EXPECT_EQ(scissors[0].rect.right, 640);
    EXPECT_EQ(scissors[0].rect.bottom, 480);
    // SetScissorRegion takes a position and a size, while the recorded rectangle holds edges:
    // right is 10 + 30 = 40 and bottom is 20 + 40 = 60.
    EXPECT_EQ((std::vector<int>{scissors[1].rect.left, scissors[1].rect.top, scissors[1].rect.right, scissors[1].rect.bottom}),
              (std::vector<int>{10, 20, 40, 60}));
    EXPECT_EQ(scissors[2].rect.right, 640);
    EXPECT_EQ(list.of("setViewports")[0].viewport.width, 640.0f);
    EXPECT_EQ(list.of("drawIndexed").size(), 3u);
    // The texture sets go at index 1, one per texture.
    const auto sets = list.of("setSet");
    // One set comes from `start`, the sampler's, and three from the draws, so the texture sets
    // begin at entry 1 of this list.
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[1].index, 1u);
    EXPECT_NE(sets[1].object, sets[2].object);
    EXPECT_NE(sets[2].object, sets[3].object);
    // Unmapped at the end.
    EXPECT_EQ(device.buffers[0]->unmaps, 1);

    std::uint64_t batches = 0, vertex_total = 0;
    // Three draws of four vertices make 12. The second call shows that reading the totals sets
    // them back to zero.
    zephrui::take_render_stats(batches, vertex_total);
    EXPECT_EQ(batches, 3u);
    EXPECT_EQ(vertex_total, 12u);
    zephrui::take_render_stats(batches, vertex_total);
    EXPECT_EQ(batches, 0u);
    EXPECT_EQ(vertex_total, 0u);

    // The next frame moves no texture again.
    list.clear();
    ui.start(&list, 640, 480);
    Draw(0);
    Draw(generated);
    ui.end(&list, nullptr);
    EXPECT_TRUE(ShaderReadBarriers().empty());
}

// At 20 bytes a vertex, the first draw fills 8000 of the 10240 bytes and the second needs 4000
// more, which does not fit. The indices of both draws come to 900 * 4 = 3600 bytes and stay within
// the 4096-byte index buffer, so only the vertex buffer is replaced.
TEST_F(UiRenderInterface, TheVertexBufferGrowsMidFrameAndTheOldOneGoesAtTheNextStart) {
    Init();
    ui.start(&list, 100, 100);
    Draw(0, 400);  // 8000 bytes
    // A plain pointer to a buffer that the interface owns. It is usable only until the next
    // `start`, which destroys that buffer.
    uitest::FakeBuffer* first = device.buffers[0];
    Draw(0, 200);  // needs 12000
    const auto views = list.of("setVertexBuffers");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].vertex_view.buffer.ref, first);
    EXPECT_EQ(views[0].vertex_view.buffer.offset, 0u);
    const auto* grown = static_cast<const uitest::FakeBuffer*>(views[1].vertex_view.buffer.ref);
    ASSERT_NE(grown, first);
    EXPECT_EQ(grown->desc.size, 18000u);  // 12000 + 12000 / 2
    EXPECT_EQ(grown->desc.flags, torvid::RenderBufferFlags::VERTEX);
    EXPECT_EQ(views[1].vertex_view.buffer.offset, 0u);
    // The first draw's data is still in the retired buffer.
    Rml::Vertex kept;
    std::memcpy(&kept, first->memory.data(), sizeof kept);
    EXPECT_EQ(kept.colour, (Rml::Colourb{255, 0, 0, 255}));
    // Commands already recorded still refer to the old buffer, so it has to outlive both the
    // growth and `end`. The next `start` is the point at which it may go.
    EXPECT_EQ(Count("~RenderBuffer 10240"), 0);
    ui.end(&list, nullptr);
    EXPECT_EQ(Count("~RenderBuffer 10240"), 0);
    ui.start(&list, 100, 100);
    EXPECT_EQ(Count("~RenderBuffer 10240"), 1);
    ui.end(&list, nullptr);
}

TEST_F(UiRenderInterface, EightSamplesDrawIntoTargetsOfTheFrameSizeAndCompositeAtTheEnd) {
    Init(true);
    EXPECT_EQ(ui.sample_count(), 8u);
    ASSERT_EQ(device.pipelines.size(), 3u);
    EXPECT_EQ(device.pipelines[1].graphics.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_8);
    // The composite adds premultiplied colour.
    const auto& composite = device.pipelines[2].graphics.renderTargetBlend[0];
    EXPECT_EQ(composite.srcBlend, torvid::RenderBlend::ONE);
    EXPECT_EQ(composite.dstBlend, torvid::RenderBlend::INV_SRC_ALPHA);
    EXPECT_EQ(device.buffers.back()->desc.size, 60u);
    // Three vertices of 20 bytes, seen as five floats each: x, y, the packed colour, then the
    // texture coordinate. Positions thus sit at 0 and 1, 5 and 6, 10 and 11. The corners (-1, 1),
    // (-1, -3) and (3, 1) form one triangle whose long edge passes through (1, -1), so it covers
    // the whole clip-space square without a seam.
    float fullscreen[15];
    std::memcpy(fullscreen, device.buffers.back()->memory.data(), 60);
    EXPECT_EQ((std::vector<float>{fullscreen[0], fullscreen[1], fullscreen[5], fullscreen[6], fullscreen[10], fullscreen[11]}),
              (std::vector<float>{-1, 1, -1, -3, 3, 1}));
    EXPECT_TRUE(device.textures.empty());  // the targets come with the first start

    uitest::FakeFramebuffer swap_chain(640, 480);
    ui.start(&list, 640, 480);
    ASSERT_EQ(device.textures.size(), 2u);
    EXPECT_EQ(device.textures[0]->desc.width, 640u);
    EXPECT_EQ(device.textures[0]->desc.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);
    EXPECT_EQ(device.textures[1]->desc.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_8);
    EXPECT_EQ(device.textures[1]->desc.flags, torvid::RenderTextureFlags::RENDER_TARGET);
    const auto starts = list.ops();
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "clearColor"), 1);
    ui.end(&list, &swap_chain);  // an empty frame still composites
    const auto ops = list.ops();
    // The composite changes the framebuffer and pipeline, so everything it depends on is bound
    // again after the resolve: layout, both sets, viewport, scissor, vertex buffer and push
    // constants. The order matters: the second barrier has to follow the resolve and precede the
    // draw that samples its result.
    const std::vector<std::string> tail(ops.end() - 13, ops.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"barriers", "resolveTexture", "barriers", "setFramebuffer", "setPipeline",
                                              "setLayout", "setSet", "setSet", "setViewports", "setScissors",
                                              "setVertexBuffers", "pushConstants", "draw"}));
    EXPECT_EQ(list.of("draw")[0].count, 3u);
    EXPECT_EQ(list.of("setFramebuffer").back().object, &swap_chain);
    EXPECT_EQ(list.of("setViewports").back().viewport.width, 640.0f);
    // Index 1, because `start` has recorded a barrier of its own before this one. The 8-sample
    // texture is the source and the single-sample texture the destination, both moved in one call.
    const auto resolve = list.of("barriers")[1];
    ASSERT_EQ(resolve.textures.size(), 2u);
    EXPECT_EQ(resolve.textures[0].layout, RenderTextureLayout::RESOLVE_SOURCE);
    EXPECT_EQ(resolve.textures[1].layout, RenderTextureLayout::RESOLVE_DEST);
    EXPECT_EQ(resolve.stages, torvid::RenderBarrierStages::COPY);

    // The same size keeps the targets; a new size remakes them.
    list.clear();
    ui.start(&list, 640, 480);
    ui.end(&list, &swap_chain);
    EXPECT_EQ(device.textures.size(), 2u);
    list.clear();
    ui.start(&list, 800, 600);
    // The device's list counts every texture it has created, including replaced ones, so remaking
    // the pair takes it from 2 to 4 and puts the new 8-sample target at index 3. This is checked
    // before Draw(0), which creates the white texture as well.
    EXPECT_EQ(device.textures.size(), 4u);
    EXPECT_EQ(device.textures[3]->desc.width, 800u);
    Draw(0);
    ui.end(&list, &swap_chain);
    EXPECT_EQ(list.of("setViewports").back().viewport.width, 800.0f);
    // Draw(0) records "drawIndexed", so the single plain "draw" is the composite.
    EXPECT_EQ(list.of("draw").size(), 1u);
}

TEST_F(UiRenderInterface, GeneratedTexturesOfNoSizeAreTheWhiteTextureAndFailuresUseUpTheirHandle) {
    Init();
    // Starts at a value the interface would not hand out here, so that reading 0 afterwards proves
    // the handle was written.
    Rml::TextureHandle handle = 99;
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_TRUE(rml->GenerateTexture(handle, pixel, {0, 5}));
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(device.textures.empty());
    device.fail_textures = true;
    // The handle is written even though the call fails, and its number is not given out again: the
    // failure takes 2 and the next success gets 3. The counts of one below also show that the
    // failed attempt submitted nothing to the queue.
    EXPECT_FALSE(rml->GenerateTexture(handle, pixel, {1, 1}));
    EXPECT_EQ(handle, 2u);
    device.fail_textures = false;
    EXPECT_TRUE(rml->GenerateTexture(handle, pixel, {1, 1}));
    EXPECT_EQ(handle, 3u);
    // Uploads run on the copy queue and are waited for.
    EXPECT_EQ(Count("executeCommandLists 1 0 0 fence"), 1);
    EXPECT_EQ(Count("waitForCommandFence"), 1);
    EXPECT_EQ(Count("copyTextureRegion"), 1);
}

TEST_F(UiRenderInterface, ReleasedTexturesGoAtTheNextStartAndHandlesZeroAndOneStay) {
    Init();
    Rml::TextureHandle handle = 0;
    const std::uint8_t pixel[4] = {};
    ASSERT_TRUE(rml->GenerateTexture(handle, pixel, {1, 1}));
    ui.start(&list, 10, 10);
    Draw(0);
    Draw(handle);
    rml->ReleaseTexture(handle);
    // Releasing the two reserved handles has no effect, even for handle 1, whose texture has not
    // been drawn yet. The single destruction counted after the next `start` is that of handle 2.
    rml->ReleaseTexture(0);
    rml->ReleaseTexture(1);
    ui.end(&list, nullptr);
    EXPECT_EQ(Count("~RenderTexture"), 0);  // this frame's list may still sample it
    ui.start(&list, 10, 10);
    EXPECT_EQ(Count("~RenderTexture"), 1);
    testing::internal::CaptureStderr();
    Draw(0);  // still there
    Draw(handle);
    Draw(handle);
    const std::string err = testing::internal::GetCapturedStderr();
    ui.end(&list, nullptr);
    // A released handle draws transparent, said once.
    EXPECT_EQ(err, "[ui] texture 2 is not loaded -- drawing it transparent\n");
    // The list is not cleared between the two frames: two draws in the first and three in the
    // second. Draws with the released handle are recorded too, not skipped.
    EXPECT_EQ(list.of("drawIndexed").size(), 5u);
}

// Builds width * height opaque pixels in RGBA order. The tests that use it tell images apart by
// their width, not by the red value.
std::vector<std::uint8_t> rgba(int width, int height, std::uint8_t red) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {red, 0, 0, 255});
    return pixels;
}

// Widths 2, 3 and 4 identify the three registrations. A size of 2x1 after the last one shows that
// the first registration also survives being loaded, so a name cannot be given new content by
// queueing it again.
TEST_F(UiRenderInterface, TheFirstImageRegisteredUnderANameWins) {
    Init();
    ui.queue_image_from_bytes_rgba32("?/test/first", rgba(2, 1, 10), 2, 1);
    ui.queue_image_from_bytes_rgba32("?/test/first", rgba(3, 1, 20), 3, 1);
    Rml::TextureHandle handle = 0;
    Rml::Vector2i size;
    ASSERT_TRUE(rml->LoadTexture(handle, size, "?/test/first"));
    EXPECT_EQ(size, (Rml::Vector2i{2, 1}));
    EXPECT_EQ(handle, 2u);
    // Queued later, still the first; loading again makes another texture.
    ui.queue_image_from_bytes_rgba32("?/test/first", rgba(4, 1, 30), 4, 1);
    ASSERT_TRUE(rml->LoadTexture(handle, size, "?/test/first"));
    EXPECT_EQ(size, (Rml::Vector2i{2, 1}));
    EXPECT_EQ(handle, 3u);
}

// A miss counts as success: the caller gets true, a 1x1 size and the shared handle 1. This differs
// from an image that is registered but cannot be decoded, where LoadTexture returns false. Three
// loads of two names produce two warnings.
TEST_F(UiRenderInterface, AMissWarnsOncePerNameAndGivesTheTransparentTexture) {
    Init();
    Rml::TextureHandle handle = 0;
    Rml::Vector2i size;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(rml->LoadTexture(handle, size, "?/test/miss-a"));
    EXPECT_TRUE(rml->LoadTexture(handle, size, "?/test/miss-a"));
    EXPECT_TRUE(rml->LoadTexture(handle, size, "?/test/miss-b"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(size, (Rml::Vector2i{1, 1}));
    EXPECT_EQ(err,
              "[ui] no image registered as \"?/test/miss-a\" -- drawing a 1x1 transparent texture instead. The bytes "
              "must be registered before the document that references them is created.\n"
              "[ui] no image registered as \"?/test/miss-b\" -- drawing a 1x1 transparent texture instead. The bytes "
              "must be registered before the document that references them is created.\n");
}

// Builds an uncompressed 32-bit DDS file with zeroed pixels: 4 signature bytes, a 124-byte header,
// then 4 bytes per pixel. A 3x2 image takes 128 + 24 = 152 bytes. Offsets count from the start of
// the file, and the height field comes before the width.
std::vector<std::uint8_t> dds(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes(128 + width * height * 4, 0);
    auto put = [&](size_t at, std::uint32_t value) {
        // Writes the low byte first whatever the host's byte order, as the format requires.
        // 0x00FF0000 becomes the bytes 00 00 FF 00, which places red in the third byte of a pixel.
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    std::memcpy(bytes.data(), "DDS ", 4);
    put(4, 124);
    put(12, height);
    put(16, width);
    put(76, 32);
    put(80, 0x41);  // RGB with alpha
    put(88, 32);
    put(92, 0x00FF0000);
    put(96, 0x0000FF00);
    put(100, 0x000000FF);
    put(104, 0xFF000000);
    return bytes;
}

struct EncodedCase {
    // Used both in the registered image name and as the suffix of the test's name, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool loads;
    // Compared only when `loads` is true; failing cases leave it at its default.
    Rml::Vector2i size;
};

class EncodedImages : public UiRenderInterface, public testing::WithParamInterface<EncodedCase> {};

TEST_P(EncodedImages, LoadOrFail) {
    Init();
    const std::string name = std::string("?/encoded/") + GetParam().name;
    ui.queue_image_from_bytes_file(name, GetParam().bytes);
    Rml::TextureHandle handle = 0;
    Rml::Vector2i size;
    EXPECT_EQ(rml->LoadTexture(handle, size, name), GetParam().loads);
    if (GetParam().loads) {
        EXPECT_EQ(size, GetParam().size);
    }
    // The copy queue ran even when nothing was recorded.
    EXPECT_EQ(Count("executeCommandLists 1 0 0 fence"), 1);
}

// A 1x1 opaque red PNG.
const std::vector<std::uint8_t> red_png = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
    0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
    0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The failing inputs stop at different points: plain text matches no image format, the 20-byte PNG
// ends right after the width in its header, the 128 zero bytes have the length of a DDS header but
// no signature, and the last has no data at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedImages,
    testing::Values(EncodedCase{"png", red_png, true, {1, 1}}, EncodedCase{"dds", dds(3, 2), true, {3, 2}},
                    EncodedCase{"text", {'h', 'e', 'l', 'l', 'o'}, false, {}},
                    EncodedCase{"truncated_png", std::vector<std::uint8_t>(red_png.begin(), red_png.begin() + 20), false, {}},
                    EncodedCase{"truncated_dds", std::vector<std::uint8_t>(128, 0), false, {}},
                    EncodedCase{"empty", {}, false, {}}),
    [](const testing::TestParamInfo<EncodedCase>& param) { return std::string(param.param.name); });

TEST_F(UiRenderInterface, RawImagesWithTooFewBytesFailToLoad) {
    Init();
    // A 2x1 image needs 2 * 1 * 4 = 8 bytes and gets 7. Queueing reports nothing; the shortage
    // shows only when the image is loaded.
    ui.queue_image_from_bytes_rgba32("?/test/short", std::vector<std::uint8_t>(7), 2, 1);
    Rml::TextureHandle handle = 0;
    Rml::Vector2i size;
    EXPECT_FALSE(rml->LoadTexture(handle, size, "?/test/short"));
}

TEST_F(UiRenderInterface, ADxilDeviceGetsNoShaders) {
    testbench::RecordingRenderInterface dxil(torvid::RenderShaderFormat::DXIL);
    testing::internal::CaptureStderr();
    // Calls `ui.init` directly because Init would pass the fixture's SPIR-V interface. The shader
    // format comes from the render interface, not from the device.
    ui.init(&dxil, &device);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(device.shaders.empty());
    EXPECT_EQ(err, "[ui] the UI shaders are not available in shader format 1\n");
}

}  // namespace

namespace {

// The engine asks for images by name through this interface.
class NamedImagesInTheEngine : public UiRenderInterface {
protected:
    // The order matters: Init fills in `rml`, which the engine must be given before the context is
    // created and documents ask for images.
    void SetUp() override {
        UiRenderInterface::SetUp();
        Init();
        ASSERT_TRUE(Rml::Initialise());
        Rml::SetRenderInterface(rml);
        context = Rml::CreateContext("images", {200, 100});
    }
    // Runs before the fixture's members are destroyed, so the engine lets go of the interface
    // while `ui` still exists. The engine is global, and a pointer left behind would dangle in the
    // next test.
    void TearDown() override {
        Rml::SetRenderInterface(nullptr);
        Rml::Shutdown();
    }
    Rml::Context* context = nullptr;
};

TEST_F(NamedImagesInTheEngine, AfterReleaseImageNewBytesUnderTheSameNameStillDrawTheFirstImage) {
    ui.queue_image_from_bytes_rgba32("?/test/released", rgba(2, 1, 10), 2, 1);
    Rml::ElementDocument* document =
        context->LoadDocumentFromMemory("<rml><body><img id='i' src='?/test/released'/></body></rml>");
    ASSERT_NE(document, nullptr);
    document->Show();
    context->Update();
    Rml::Element* image = document->GetElementById("i");
    EXPECT_EQ(image->GetImageTexture(), 2u);
    EXPECT_EQ(image->GetOffsetWidth(), 2.0f);

    // Releasing drops the texture but not the registered bytes. The element falls back to handle 0
    // and loads again on the next Update. That yields a new handle, 3, yet the image is still 2
    // wide, because the 5x1 registration under the same name is ignored.
    zephrui::release_image("?/test/released");
    EXPECT_EQ(image->GetImageTexture(), 0u);
    ui.queue_image_from_bytes_rgba32("?/test/released", rgba(5, 1, 20), 5, 1);
    context->Update();
    EXPECT_EQ(image->GetImageTexture(), 3u);
    EXPECT_EQ(image->GetOffsetWidth(), 2.0f);  // the first image's size
    // The frame has the same size as the context, 200x100. This `start` also destroys texture 2,
    // which was released above, while texture 3 remains for the draw.
    ui.start(&list, 200, 100);
    context->Render();
    ui.end(&list, nullptr);
    EXPECT_EQ(list.of("drawIndexed").size(), 1u);
    // The released texture went at that start.
    EXPECT_EQ(Count("~RenderTexture"), 1);
}

}  // namespace
