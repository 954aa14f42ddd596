// More of the fixed shaders on the software device: the image filters, the
// video interface, the render-target and changed-pixel draws, the lighting
// compose, the luminance histogram and the remaining vertex stages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "shader_device_fixture.h"

namespace {

using namespace shader_device;

// Runs the fixed shaders one or a few at a time on very small inputs and compares what comes back
// with values worked out by hand. A test usually creates its textures and buffers, binds them in a
// descriptor set and gives run a function that records the uploads, the draw or dispatch and the
// downloads; the results are read only after run returns. Device and shader library come from the
// fixture, except in two tests that build a second library without multisampling. FourSamples adds
// a partly covered 4-sample target, which its two tests then read through different shaders.
std::vector<float> solid(std::uint32_t texels, std::initializer_list<float> rgba) {
    std::vector<float> values;
    for (std::uint32_t i = 0; i < texels; i++)
        values.insert(values.end(), rgba);
    return values;
}

// Compares component by component with an absolute tolerance. The size check is an ASSERT, so a
// mismatch leaves this function before the loop can index past the shorter vector; the calling
// test still carries on with its next line.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-5f) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); i++)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// Draws the same picture twice into one target, with gamma 1 and then gamma 2. The first pass must
// reproduce the colours byte for byte, the second shows that the exponent is applied.
TEST_F(ShaderDevice, TheVideoInterfaceShowsTheVideoAreaWithItsGamma) {
    constexpr std::uint32_t size = 4;
    std::vector<std::uint8_t> texels(size * size * 4);
    // The channels differ in how they change: red climbs from 0 to 240, green stays at 128 and
    // blue falls from 255 to 240. A swapped channel or a shifted texel therefore shows up. The
    // source alpha of 7 must not reach the target, where 255 is expected.
    for (std::uint32_t i = 0; i < size * size; i++) {
        texels[4 * i] = static_cast<std::uint8_t>(16 * i);
        texels[4 * i + 1] = 128;
        texels[4 * i + 2] = static_cast<std::uint8_t>(255 - i);
        texels[4 * i + 3] = 7;
    }
    auto input = texture(RenderFormat::R8G8B8A8_UNORM, size, size, RenderTextureFlags{});
    auto target = texture(RenderFormat::B8G8R8A8_UNORM, size, size, RenderTextureFlags::RENDER_TARGET);
    VideoInterfaceDescriptorSet set(library->nearestSamplers.borderBorder.get(), device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    // The constants go to the shader as raw bytes, so the member order is part of the interface.
    // Video and texture resolution both equal the 4 x 4 target, which puts one texel on one pixel.
    const struct {
        float videoResolution[2] = {4, 4};
        float textureResolution[2] = {4, 4};
        float gamma = 1.0f;
    } plain;
    // Five floats of 4 bytes with no padding; a changed member would move gamma away from byte 16.
    static_assert(sizeof(plain) == 20);
    // auto drops the const of plain, so the copy can take another gamma while both resolutions
    // stay as they are.
    auto squared = plain;
    squared.gamma = 2.0f;
    RenderBuffer* first = nullptr;
    RenderBuffer* second = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R8G8B8A8_UNORM, size, size, texels.data(), texels.size(),
               RenderTextureLayout::SHADER_READ);
        drawFullScreen(list, library->videoInterfaceNearest, library->videoInterfaceNearestLayout, &plain,
                       set.set.get(), target.get(), size, size);
        // Has to be recorded before the second draw, because that draw covers the same target and
        // would replace the pixels of the first.
        first = download(list, target.get(), RenderFormat::B8G8R8A8_UNORM, size, size, 4);
        drawFullScreen(list, library->videoInterfaceNearest, library->videoInterfaceNearestLayout, &squared,
                       set.set.get(), target.get(), size, size);
        second = download(list, target.get(), RenderFormat::B8G8R8A8_UNORM, size, size, 4);
    });
    // The target is stored blue, green, red, alpha, while the input was red first. That is why
    // byte 2 of a pixel is compared with byte 0 of its texel, and the other way round.
    const std::vector<std::uint8_t> shown = contents<std::uint8_t>(*first, texels.size());
    for (std::uint32_t i = 0; i < size * size; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[4 * i + 2], texels[4 * i]);      // red
        EXPECT_EQ(shown[4 * i + 1], texels[4 * i + 1]);  // green
        EXPECT_EQ(shown[4 * i + 0], texels[4 * i + 2]);  // blue
        EXPECT_EQ(shown[4 * i + 3], 255);                // alpha 1
    }
    // (128 / 255)^2 x 255 = 64.25
    EXPECT_EQ(contents<std::uint8_t>(*second, texels.size())[1], 64);
}

// Only red varies, and the four reds 0.1, 0.2, 0.4 and 0.8 are all different, so giving a weight
// to the wrong tap changes the sum.
TEST_F(ShaderDevice, TheGaussianFilterWeighsItsTapsByTheTexelsPlace) {
    // A 2 x 2 image: each texel is both a corner and an edge.
    const std::vector<float> texels = {0.1f, 0, 0, 1, 0.2f, 0, 0, 1, 0.4f, 0, 0, 1, 0.8f, 0, 0, 1};
    auto input = texture(RenderFormat::R32G32B32A32_FLOAT, 2, 2, RenderTextureFlags{});
    // Float texels keep the weighted sum unrounded, which is what allows a tolerance of 1e-5
    // below.
    auto output = texture(RenderFormat::R32G32B32A32_FLOAT, 2, 2, storageFlags);
    GaussianFilterDescriptorSet set(library.get(), device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gOutput, output.get(), RenderTextureLayout::GENERAL, nullptr);
    // The size in texels and its reciprocal must agree: 1 / 2 = 0.5 in both directions.
    const struct {
        std::uint32_t textureSize[2] = {2, 2};
        float texelSize[2] = {0.5f, 0.5f};
    } constants;
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        // The upload size is in bytes: 16 floats x 4 = 64, or 16 bytes for each of the four
        // texels.
        upload(list, input.get(), RenderFormat::R32G32B32A32_FLOAT, 2, 2, texels.data(), texels.size() * 4,
               RenderTextureLayout::SHADER_READ);
        storageImage(list, output.get());
        compute(list, library->gaussianFilter, library->gaussianFilterLayout, &constants, {set.set.get()}, 1, 1);
        result = download(list, output.get(), RenderFormat::R32G32B32A32_FLOAT, 2, 2, 16);
    });
    // Four floats per texel, row by row: index 0 is the red of the top left texel and index 12, 4
    // x 3, that of the bottom right. The four weights add up to 1, and the expected top left value
    // comes to about 0.2997.
    const std::vector<float> filtered = contents<float>(*result, 16);
    // Top left: s0 = (0,0), s1 = (1,0), s2 = (0,1), s3 = (1,1).
    EXPECT_NEAR(filtered[0], 0.375790f * 0.1f + 0.237227f * 0.2f + 0.237227f * 0.4f + 0.149756f * 0.8f, 1e-5f);
    // Bottom right outputs s0 alone.
    EXPECT_NEAR(filtered[12], 0.8f, 1e-6f);
}

// Halves a 16 x 16 image whose texels hold their own coordinates. The average of a block then
// tells which columns and rows were read.
TEST_F(ShaderDevice, TheBoxFilterAveragesEachBlockAndClampsAtTheEdge) {
    std::vector<float> texels;
    // Red is the column and green the row, as i % 16 and i / 16. Texel 18, for example, is (2, 1).
    for (int i = 0; i < 16 * 16; i++)
        texels.insert(texels.end(), {float(i % 16), float(i / 16), 0, 1});
    auto input = texture(RenderFormat::R32G32B32A32_FLOAT, 16, 16, RenderTextureFlags{});
    auto output = texture(RenderFormat::R32G32B32A32_FLOAT, 8, 8, storageFlags);
    BoxFilterDescriptorSet set(device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gOutput, output.get(), RenderTextureLayout::GENERAL, nullptr);
    // The image is 16 x 16, a block 2 x 2, and the blocks start one column to the right, at (1,
    // 0). Output column c therefore reads columns 2c + 1 and 2c + 2: 1 and 2 for the first, 15 and
    // 16 for the eighth.
    const std::int32_t constants[6] = {16, 16, 2, 2, 1, 0};
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R32G32B32A32_FLOAT, 16, 16, texels.data(), texels.size() * 4,
               RenderTextureLayout::SHADER_READ);
        storageImage(list, output.get());
        compute(list, library->boxFilter, library->boxFilterLayout, constants, {set.set.get()}, 1, 1);
        result = download(list, output.get(), RenderFormat::R32G32B32A32_FLOAT, 8, 8, 16);
    });
    // In the first block the columns average to (1 + 2) / 2 = 1.5 and the rows to (0 + 1) / 2 =
    // 0.5.
    const std::vector<float> box = contents<float>(*result, 8 * 8 * 4);
    // Columns 1 and 2 of rows 0 and 1.
    expectNear({box.begin(), box.begin() + 4}, {1.5f, 0.5f, 0, 1});
    // The last block reads columns 15 and 16, which clamps to 15.
    const std::size_t last = 4 * (7 * 8 + 7);
    // Block (7, 7) starts at float 252. Its rows are 14 and 15, so green is 14.5; red is (15 + 15)
    // / 2 = 15 because the column past the edge repeats the last one.
    expectNear({box.begin() + last, box.begin() + last + 4}, {15, 14.5f, 0, 1});
}

// When the filter weights add up to 1, a flat image stays flat at every sampling position. The
// test thus needs no weights of its own, and it also covers the border texels, where part of the
// filter lies outside the image.
TEST_F(ShaderDevice, TheBicubicScalingOfAConstantImageIsThatConstant) {
    const std::vector<float> texels = solid(16, {0.25f, 0.5f, 0.75f, 1});
    auto input = texture(RenderFormat::R32G32B32A32_FLOAT, 4, 4, RenderTextureFlags{});
    auto output = texture(RenderFormat::R32G32B32A32_FLOAT, 8, 8, storageFlags);
    BicubicScalingDescriptorSet set(library.get(), device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gOutput, output.get(), RenderTextureLayout::GENERAL, nullptr);
    // Input size first, then output size: 4 x 4 is enlarged to 8 x 8. Both must match the textures
    // created above.
    const std::uint32_t constants[4] = {4, 4, 8, 8};
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R32G32B32A32_FLOAT, 4, 4, texels.data(), texels.size() * 4,
               RenderTextureLayout::SHADER_READ);
        storageImage(list, output.get());
        compute(list, library->bicubicScaling, library->bicubicScalingLayout, constants, {set.set.get()}, 1, 1);
        result = download(list, output.get(), RenderFormat::R32G32B32A32_FLOAT, 8, 8, 16);
    });
    // All 64 output texels are compared, not a sample of them, so a region left unwritten by the
    // dispatch would be noticed.
    expectNear(contents<float>(*result, 8 * 8 * 4), solid(64, {0.25f, 0.5f, 0.75f, 1}));
}

// Draws a depth image into a colour target. The expected bytes come from splitting the 16-bit
// depth word into three five-bit channels and one alpha bit.
TEST_F(ShaderDevice, DepthOneCopiedToColourIsTheDepthWordsFiveBitChannels) {
    // All four pixels hold the far end of the depth range, so every pixel must give the same
    // colour.
    const float depths[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    auto input = texture(RenderFormat::R32_FLOAT, 2, 2, RenderTextureFlags{});
    auto target = texture(RenderFormat::R8G8B8A8_UNORM, 2, 2, RenderTextureFlags::RENDER_TARGET);
    RenderTargetCopyDescriptorSet set(device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const std::uint32_t usesHDR = 0;
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R32_FLOAT, 2, 2, depths, sizeof(depths),
               RenderTextureLayout::SHADER_READ);
        drawFullScreen(list, library->rtCopyDepthToColor, library->rtCopyDepthToColorLayout, &usesHDR, set.set.get(),
                       target.get(), 2, 2);
        result = download(list, target.get(), RenderFormat::R8G8B8A8_UNORM, 2, 2, 4);
    });
    // 0xFFFC: red 31, green 31, blue 30 (widened to 247), alpha bit 0.
    const std::vector<std::uint8_t> pixels = contents<std::uint8_t>(*result, 16);
    // A five-bit 30 is 30 / 31 of full scale, or 246.8 of 255, which rounds to 247. The 31s become
    // 255.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + 4 * i, pixels.begin() + 4 * i + 4),
                  (std::vector<std::uint8_t>{255, 255, 247, 0}));
}

// Composes a single pixel twice with the same lights and extra buffers; only the diffuse alpha
// differs, and it decides which of the two formulas applies.
TEST_F(ShaderDevice, ComposeLightsTheDiffuseWhereItsAlphaIsSetAndGammaCorrectsItElsewhere) {
    auto one = [&] { return texture(RenderFormat::R32G32B32A32_FLOAT, 1, 1, RenderTextureFlags{}); };
    auto diffuse = one();
    auto direct = one();
    auto indirect = one();
    auto reflection = one();
    auto refraction = one();
    auto transparent = one();
    // A float target keeps values above 1. The lit blue result is 1.1 and would be cut to 1 in an
    // 8-bit format.
    auto target = texture(RenderFormat::R32G32B32A32_FLOAT, 1, 1, RenderTextureFlags::RENDER_TARGET);
    ComposeDescriptorSet set(library.get(), device.get());
    set.set->setTexture(set.gDiffuse, diffuse.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gDirectLight, direct.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gIndirectLight, indirect.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gReflection, reflection.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gRefraction, refraction.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gTransparent, transparent.get(), RenderTextureLayout::SHADER_READ, nullptr);
    // Each call uploads all six inputs again and records its own draw, so two calls do not depend
    // on each other although they share textures, descriptor set and target.
    auto compose = [&](std::initializer_list<float> diffuseValue) {
        // Direct and indirect light add up to 1, which leaves the diffuse unscaled. Reflection
        // adds 0.1 to red only, refraction to green only and the transparent buffer to blue only,
        // so a missing buffer shows in one channel.
        const std::vector<float> values[6] = {diffuseValue,    {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1},
                                              {0.1f, 0, 0, 1}, {0, 0.1f, 0, 1},       {0, 0, 0.1f, 1}};
        // Must stay in the same order as values, since the upload loop pairs them by index.
        RenderTexture* textures[6] = {diffuse.get(),    direct.get(),     indirect.get(),
                                      reflection.get(), refraction.get(), transparent.get()};
        RenderBuffer* result = nullptr;
        run([&](RenderCommandList& list) {
            for (int i = 0; i < 6; i++)
                upload(list, textures[i], RenderFormat::R32G32B32A32_FLOAT, 1, 1, values[i].data(), 16,
                       RenderTextureLayout::SHADER_READ);
            drawFullScreen(list, library->compose, library->composeLayout, nullptr, set.set.get(), target.get(), 1, 1);
            result = download(list, target.get(), RenderFormat::R32G32B32A32_FLOAT, 1, 1, 16);
        });
        return contents<float>(*result, 4);
    };
    // This is 1 / 2.2 in single precision. For the lit pixel red is 0.25 to this power, about
    // 0.5325, plus 0.1. The unlit pixel omits the 0.1, and its alpha still comes out as 1 although
    // the diffuse alpha is 0.
    const float gamma = 0.4545454680919647f;
    // Lit: pow(d x (direct + indirect), 1/2.2) plus the three extra buffers.
    expectNear(compose({0.25f, 0.5f, 1.0f, 1.0f}),
               {std::pow(0.25f, gamma) + 0.1f, std::pow(0.5f, gamma) + 0.1f, 1.0f + 0.1f, 1.0f}, 1e-4f);
    // Unlit: only the diffuse, gamma corrected.
    expectNear(compose({0.25f, 0.5f, 1.0f, 0.0f}), {std::pow(0.25f, gamma), std::pow(0.5f, gamma), 1.0f, 1.0f}, 1e-4f);
}

// Runs three compute shaders in one list: the clear, the count into the same buffer, and the one
// that writes a given value into the luminance texture. The last is independent of the counts.
TEST_F(ShaderDevice, TheLuminanceHistogramCountsDarkPixelsInBin0AndBrightOnesInTheLastBin) {
    std::vector<float> texels;
    // Even texels are black and odd ones white, 32 of each among the 64.
    for (int i = 0; i < 64; i++)
        texels.insert(texels.end(), {float(i % 2), float(i % 2), float(i % 2), 1});
    // Every bin starts at 5, so the clear has to do real work: without it the first bin would end
    // at 37 instead of 32.
    std::vector<std::uint32_t> stale(64, 5);
    auto image = texture(RenderFormat::R32G32B32A32_FLOAT, 8, 8, RenderTextureFlags{});
    // The 256 bytes are 64 bins of 4 bytes. This buffer is bound to both the clearing and the
    // counting set and is read directly at the end, without a download.
    auto histogram = hostBuffer(stale.data(), 256, RenderBufferFlags::STORAGE);
    auto luminance = texture(RenderFormat::R32_FLOAT, 1, 1, storageFlags);
    HistogramClearDescriptorSet clearSet(device.get());
    clearSet.set->setBuffer(clearSet.LuminanceHistogram, histogram.get(), 0, nullptr, nullptr);
    LuminanceHistogramDescriptorSet countSet(device.get());
    countSet.set->setTexture(countSet.HDRTexture, image.get(), RenderTextureLayout::SHADER_READ, nullptr);
    countSet.set->setBuffer(countSet.LuminanceHistogram, histogram.get(), 0, nullptr, nullptr);
    HistogramSetDescriptorSet setSet(device.get());
    setSet.set->setTexture(setSet.LuminanceOutput, luminance.get(), RenderTextureLayout::GENERAL, nullptr);
    // With a minimum of 0 and a range of 1, luminance 0 and 1 are the two ends of the scale, which
    // the expected counts place in bins 0 and 63.
    const struct {
        std::uint32_t inputWidth = 8, inputHeight = 8;
        float minLuminance = 0.0f, oneOverLuminanceRange = 1.0f;
    } constants;
    const float fixed = 0.75f;
    RenderBuffer* value = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, image.get(), RenderFormat::R32G32B32A32_FLOAT, 8, 8, texels.data(), texels.size() * 4,
               RenderTextureLayout::SHADER_READ);
        compute(list, library->histogramClear, library->histogramClearLayout, nullptr, {clearSet.set.get()}, 1, 1);
        // The count adds to what the clear leaves in the buffer, so the clear's writes have to be
        // complete before the next dispatch begins.
        afterCompute(list, histogram.get());
        compute(list, library->luminanceHistogram, library->luminanceHistogramLayout, &constants, {countSet.set.get()},
                1, 1);
        afterCompute(list, histogram.get());
        storageImage(list, luminance.get());
        compute(list, library->histogramSet, library->histogramSetLayout, &fixed, {setSet.set.get()}, 1, 1);
        value = download(list, luminance.get(), RenderFormat::R32_FLOAT, 1, 1, 4);
    });
    std::vector<std::uint32_t> expected(64, 0);
    expected[0] = 32;
    expected[63] = 32;
    // The whole array is compared, which also proves that the 62 bins in between are back at 0.
    EXPECT_EQ(contents<std::uint32_t>(*histogram, 64), expected);
    EXPECT_EQ(contents<float>(*value, 1)[0], 0.75f);
}

// Applies two edits to a list of positions in place, one of each kind: a new x and y for vertex 0
// and a new z for vertex 1.
TEST_F(ShaderDevice, TheVertexEditsMoveScreenPositionsAndDepths) {
    // All components start at 1, so any component an edit must leave alone is still 1 afterwards.
    const float positions[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    // Vertex 0: x = 8 / 4, y = -4 / 4; vertex 1: z = 32768 / 65536.
    const std::uint32_t edits[4] = {0 << 1, (8u << 16) | 0xFFFCu, (1 << 1) | 1, 32768};
    // The positions are read and written as a structured buffer, the edits through a typed view of
    // 32-bit words; hence the different buffer flags.
    auto screen = hostBuffer(positions, sizeof(positions), RenderBufferFlags::STORAGE);
    auto modify = hostBuffer(edits, sizeof(edits), RenderBufferFlags::FORMATTED);
    auto view = modify->createBufferFormattedView(RenderFormat::R32_UINT);
    RSPModifyDescriptorSet set(device.get());
    set.set->setBuffer(set.srcModifyPos, modify.get(), 0, nullptr, view.get());
    // The stride is 16 bytes, one position of four floats.
    const RenderBufferStructuredView positionView{16, 0};
    set.set->setBuffer(set.screenPos, screen.get(), 0, &positionView, nullptr);
    // Counts edits, not words. An edit is two words: first the vertex index shifted left by one,
    // with the low bit set for a depth edit, then the value. For a screen edit the value holds x
    // in the upper half and y in the lower, both signed, so 0xFFFC is -4.
    const std::uint32_t modifyCount = 2;
    run([&](RenderCommandList& list) {
        compute(list, library->rspModify, library->rspModifyLayout, &modifyCount, {set.set.get()}, 1, 1);
        afterCompute(list, screen.get());
    });
    expectNear(contents<float>(*screen, 8), {2, -1, 1, 1, 1, 1, 0.5f, 1});
}

TEST_F(ShaderDevice, TheWorldStageTransformsPositionsNormalsAndMotion) {
    // Vertex 0 has a normal along x, vertex 1 none.
    const float positions[2][3] = {{1, 2, 3}, {0, 0, 0}};
    // Velocity is taken off the position to get the previous one: (1, 2, 3) - (1, 0, 0) = (0, 2,
    // 3) for vertex 0.
    const float velocities[2][3] = {{1, 0, 0}, {0, 0, 0}};
    const std::int8_t normals[2][4] = {{64, 0, 0, 0}, {0, 0, 0, 0}};
    // Stored row-major with the translation in the last row, as the
    // console's matrices are: (p, 1) · M moves x by 5.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    // Swaps x and y, unlike the world matrix. The normal along x must come out along y, which
    // shows that normals go through this matrix and not through the other one.
    const float inverseTransposed[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float previous[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const WorldStageOutputs out =
        worldStage(2, &positions[0][0], &velocities[0][0], &normals[0][0], world, inverseTransposed, previous);
    expectNear(out.positions, {6, 2, 3, 1, 5, 0, 0, 1});
    // The stored 64 comes back as a vector of length 1. The vertex without a normal must stay at
    // zero, which a plain division by its length would turn into NaN.
    expectNear(out.normals, {0, 1, 0, 1, 0, 0, 0, 1});
    // The previous frame's position is (0, 2, 3) under the identity.
    expectNear(out.velocities, {6, 0, 0, 0, 5, 0, 0, 0});
}

// With a single face there is nothing to average, so each vertex must get the normal of that face.
// The edges (10, 0, 0) and (0, 10, 0) have the cross product (0, 0, 100), which normalizes to (0,
// 0, 1).
TEST_F(ShaderDevice, SmoothNormalsOfALoneTriangleAreItsFaceNormal) {
    const float positions[3][4] = {{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}};
    const std::uint32_t colors[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    // The order sets the direction of the normal; listing the vertices the other way round would
    // make it point along -z.
    const std::uint32_t faces[3] = {0, 1, 2};
    auto world = hostBuffer(positions, sizeof(positions), RenderBufferFlags::STORAGE);
    auto color = hostBuffer(colors, sizeof(colors), RenderBufferFlags::STORAGE);
    auto face = hostBuffer(faces, sizeof(faces), RenderBufferFlags::STORAGE);
    // Room for three normals of four floats, 3 x 16 = 48 bytes, with no initial data supplied.
    auto normals = hostBuffer(nullptr, 48, RenderBufferFlags::STORAGE);
    RSPSmoothNormalDescriptorSet set(device.get());
    set.set->setBuffer(set.srcWorldPos, world.get(), 0, nullptr, nullptr);
    set.set->setBuffer(set.srcCol, color.get(), 0, nullptr, nullptr);
    set.set->setBuffer(set.srcFaceIndices, face.get(), 0, nullptr, nullptr);
    set.set->setBuffer(set.dstWorldNorm, normals.get(), 0, nullptr, nullptr);
    const std::uint32_t constants[2] = {0, 3};
    run([&](RenderCommandList& list) {
        compute(list, library->rspSmoothNormal, library->rspSmoothNormalLayout, constants, {set.set.get()}, 1, 1);
        afterCompute(list, normals.get());
    });
    expectNear(contents<float>(*normals, 12), {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1});
}

// The changed-pixel draw at one sample: a library of its own set up without
// multisampling.
TEST_F(ShaderDevice, TheChangedPixelDrawKeepsTheTargetWhereNothingChanged) {
    // The target here has one sample, and a pipeline's sample count has to match its target, so
    // this library is set up with a default RenderMultisampling.
    ShaderLibrary single(false, false);
    const PrintedOutput printed = printedBy([&] {
        single.setupCommonShaders(renderInterface.get(), device.get());
        single.setupMultisamplingShaders(renderInterface.get(), device.get(), RenderMultisampling{});
    });
    // The setup's error output must be empty, so a complaint while the pipelines are created fails
    // the test here and not only through wrong pixels.
    EXPECT_EQ(printed.err, "");
    const std::uint8_t colors[2][4] = {{255, 0, 0, 255}, {255, 0, 0, 255}};
    // Both source pixels are red, but only the first is marked as changed. The second one must
    // keep what the target held before.
    const std::uint8_t changed[2] = {1, 0};
    auto color = texture(RenderFormat::R8G8B8A8_UNORM, 2, 1, RenderTextureFlags{});
    auto depth = texture(RenderFormat::R32_FLOAT, 2, 1, RenderTextureFlags{});
    auto mask = texture(RenderFormat::R8_UINT, 2, 1, RenderTextureFlags{});
    auto target = texture(RenderFormat::R8G8B8A8_UNORM, 2, 1, RenderTextureFlags::RENDER_TARGET);
    FbChangesDrawDescriptorSet set(device.get());
    set.set->setTexture(set.gColor, color.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gDepth, depth.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gBoolean, mask.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const std::uint32_t resolution[2] = {2, 1};
    const float zeros[2] = {0, 0};
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, color.get(), RenderFormat::R8G8B8A8_UNORM, 2, 1, colors, sizeof(colors),
               RenderTextureLayout::SHADER_READ);
        upload(list, depth.get(), RenderFormat::R32_FLOAT, 2, 1, zeros, sizeof(zeros),
               RenderTextureLayout::SHADER_READ);
        upload(list, mask.get(), RenderFormat::R8_UINT, 2, 1, changed, sizeof(changed),
               RenderTextureLayout::SHADER_READ);
        // Blue is in neither source pixel, so a blue result can only come from the target's
        // earlier contents.
        const std::uint8_t blue[2][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}};
        upload(list, target.get(), RenderFormat::R8G8B8A8_UNORM, 2, 1, blue, sizeof(blue),
               RenderTextureLayout::COLOR_WRITE);
        drawFullScreen(list, single.fbChangesDrawColor, single.fbChangesDrawColorLayout, resolution, set.set.get(),
                       target.get(), 2, 1);
        result = download(list, target.get(), RenderFormat::R8G8B8A8_UNORM, 2, 1, 4);
    });
    // The left pixel takes the red of the source, the right one keeps its blue.
    EXPECT_EQ(contents<std::uint8_t>(*result, 8), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

// A 4-sample target where the changed-pixel draw, its viewport moved right
// by `shift` pixels, covered only the samples right of the shift in pixel 0
// (the standard 4-sample positions have x = 0.375, 0.875, 0.125, 0.625).
class FourSamples : public ShaderDevice {
protected:
    // Records the shifted draw into the list and returns its target, ready to be read by a shader.
    // The list is executed only after this function has returned, so the caller must keep the
    // returned texture alive until then. Call it once per list: a second call would replace the
    // textures and the descriptor set that the first draw still refers to.
    std::unique_ptr<RenderTexture> drawRed(RenderCommandList& list, float shift) {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = 2;
        desc.height = 1;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.multisampling.sampleCount = RenderSampleCounts::COUNT_4;
        desc.format = RenderFormat::R8G8B8A8_UNORM;
        desc.flags = RenderTextureFlags::RENDER_TARGET;
        auto target = device->createTexture(desc);
        red = texture(RenderFormat::R8G8B8A8_UNORM, 2, 1, RenderTextureFlags{});
        mask = texture(RenderFormat::R8_UINT, 2, 1, RenderTextureFlags{});
        depth = texture(RenderFormat::R32_FLOAT, 2, 1, RenderTextureFlags{});
        // Kept in a member, like the three textures it points to, because the recorded draw uses
        // it after this function is left.
        drawSet = std::make_unique<FbChangesDrawDescriptorSet>(device.get());
        drawSet->set->setTexture(drawSet->gColor, red.get(), RenderTextureLayout::SHADER_READ, nullptr);
        drawSet->set->setTexture(drawSet->gDepth, depth.get(), RenderTextureLayout::SHADER_READ, nullptr);
        drawSet->set->setTexture(drawSet->gBoolean, mask.get(), RenderTextureLayout::SHADER_READ, nullptr);
        const std::uint8_t reds[2][4] = {{255, 0, 0, 255}, {255, 0, 0, 255}};
        // Both pixels are marked as changed, so the mask removes nothing and coverage depends on
        // the shifted viewport alone.
        const std::uint8_t changed[2] = {1, 1};
        const float zeros[2] = {0, 0};
        upload(list, red.get(), RenderFormat::R8G8B8A8_UNORM, 2, 1, reds, sizeof(reds),
               RenderTextureLayout::SHADER_READ);
        upload(list, mask.get(), RenderFormat::R8_UINT, 2, 1, changed, sizeof(changed),
               RenderTextureLayout::SHADER_READ);
        upload(list, depth.get(), RenderFormat::R32_FLOAT, 2, 1, zeros, sizeof(zeros),
               RenderTextureLayout::SHADER_READ);

        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        framebuffers.push_back(device->createFramebuffer(framebufferDesc));
        // The target has to be in the colour-write layout before it is cleared and drawn to.
        const RenderTextureBarrier toColor{target.get(), RenderTextureLayout::COLOR_WRITE};
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
        list.setFramebuffer(framebuffers.back().get());
        // The scissor stays on the full target while the viewport moves, so the part of the
        // viewport that sticks out on the right is cut off.
        const RenderRect scissor{0, 0, 2, 1};
        list.setScissors(&scissor, 1);
        // Samples the triangle misses keep this zero in all four channels, so they lower the
        // averaged alpha as well as the red.
        list.clearColor(0, RenderColor{0, 0, 0, 0}, nullptr, 0);
        // The drawn area begins at x = shift. A shift of 0.25 misses only the sample at 0.125; a
        // shift of 0.5 also misses the one at 0.375, which is sample 0. Pixel 1 is fully covered
        // in both cases.
        const RenderViewport viewport{shift, 0.0f, 2.0f, 1.0f, 0.0f, 1.0f};
        list.setViewports(&viewport, 1);
        // Taken from the fixture's own library, since the pipeline must be built for the same four
        // samples as this target.
        list.setPipeline(library->fbChangesDrawColor.get());
        list.setGraphicsPipelineLayout(library->fbChangesDrawColorLayout.get());
        const std::uint32_t resolution[2] = {2, 1};
        list.setGraphicsPushConstants(0, resolution, 0, 0);
        list.setGraphicsDescriptorSet(drawSet->set.get(), 0);
        list.drawInstanced(3, 1, 0, 0);
        // Releases the target as an attachment before the barrier below changes its layout.
        list.setFramebuffer(nullptr);
        const RenderTextureBarrier toRead{target.get(), RenderTextureLayout::SHADER_READ};
        // Both stages are named because one test reads the samples in a draw and the other in a
        // compute dispatch.
        list.barriers(RenderBarrierStages::GRAPHICS | RenderBarrierStages::COMPUTE, nullptr, 0, &toRead, 1);
        return target;
    }

    // Owned by the fixture so that they outlive drawRed and are still there when the list runs.
    std::unique_ptr<RenderTexture> red, mask, depth;
    std::unique_ptr<FbChangesDrawDescriptorSet> drawSet;
};

// Resolves the 4-sample target into an ordinary one. Pixel 0 mixes covered and uncovered samples,
// so its value reveals how many samples were averaged and with what weight.
TEST_F(FourSamples, TheMultisampledTextureCopyAveragesExactlyFourSamples) {
    auto output = texture(RenderFormat::R8G8B8A8_UNORM, 2, 1, RenderTextureFlags::RENDER_TARGET);
    TextureDescriptorSet copySet(device.get());
    std::unique_ptr<RenderTexture> samples;
    const float constants[4] = {0.0f, 0.0f, 2.0f, 1.0f};
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        samples = drawRed(list, 0.25f);
        // The texture exists only once drawRed has been recorded, so the descriptor can't be
        // filled before this point.
        copySet.set->setTexture(copySet.gInput, samples.get(), RenderTextureLayout::SHADER_READ, nullptr);
        drawFullScreen(list, library->textureCopyMS, library->textureCopyMSLayout, constants, copySet.set.get(),
                       output.get(), 2, 1);
        // Three red samples of four give 191.25, stored as 191. Alpha takes the same value because
        // the cleared sample has alpha 0.
        result = download(list, output.get(), RenderFormat::R8G8B8A8_UNORM, 2, 1, 4);
    });
    // Pixel 0: three of four samples red, 0.75 x 255; pixel 1: all four.
    EXPECT_EQ(contents<std::uint8_t>(*result, 8), (std::vector<std::uint8_t>{191, 0, 0, 191, 255, 0, 0, 255}));
}

// Writes 16-bit depth words from the red channel of the 4-sample target. Pixel 0 has samples that
// disagree, so reading another covered sample or the average, 0.5, would not give the expected
// zero.
TEST_F(FourSamples, TheMultisampledDepthWriterReadsSampleZero) {
    // Shifted by half a pixel, sample 0 of pixel 0 (x = 0.375) stays 0 while samples 1 and 3 are 1.
    auto output = hostBuffer(nullptr, 4, formattedStorage);
    auto view = output->createBufferFormattedView(RenderFormat::R16_UINT);
    FbWriteDescriptorSet writeSet(device.get());
    writeSet.set->setBuffer(writeSet.gOutput, output.get(), 0, nullptr, view.get());
    FbWriteInputDescriptorSet inputSet(device.get());
    std::unique_ptr<RenderTexture> samples;
    const FbCommonCB constants{{0, 0}, {2, 1}, 5, 2, 3, 0, 0};
    run([&](RenderCommandList& list) {
        samples = drawRed(list, 0.5f);
        inputSet.set->setTexture(inputSet.gInput, samples.get(), RenderTextureLayout::SHADER_READ, nullptr);
        // The sets are passed in binding order, the output first and the input second.
        compute(list, library->fbWriteDepthMS, library->fbWriteDepthMSLayout, &constants,
                {writeSet.set.get(), inputSet.set.get()}, 1, 1);
        afterCompute(list, output.get());
    });
    // Pixel 1 is red 1 in all samples, the word 0xFFFC. Its high byte comes first in memory, so
    // the bytes are FF FC.
    EXPECT_EQ(contents<std::uint8_t>(*output, 4), (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFC}));
}

TEST_F(ShaderDevice, AtTwiceTheSizeThePixelSharpVideoInterfaceKeepsTexelsWhereTheLinearOneBlends) {
    // One row of four texels, red 0, 64, 128, 192, shown on eight pixels.
    std::vector<std::uint8_t> texels;
    // All four rows are the same, so blending between rows can't change a value and only the
    // horizontal filtering is seen.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            texels.insert(texels.end(), {static_cast<std::uint8_t>(64 * x), 0, 0, 255});
    auto input = texture(RenderFormat::R8G8B8A8_UNORM, 4, 4, RenderTextureFlags{});
    auto target = texture(RenderFormat::B8G8R8A8_UNORM, 8, 8, RenderTextureFlags::RENDER_TARGET);
    // Both draws share this set and its linear sampler; any difference between the two pictures
    // therefore comes from the shaders.
    VideoInterfaceDescriptorSet set(library->linearSamplers.borderBorder.get(), device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const struct {
        float videoResolution[2] = {4, 4};
        float textureResolution[2] = {4, 4};
        float gamma = 1.0f;
    } constants;
    RenderBuffer* linear = nullptr;
    RenderBuffer* sharp = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R8G8B8A8_UNORM, 4, 4, texels.data(), texels.size(),
               RenderTextureLayout::SHADER_READ);
        drawFullScreen(list, library->videoInterfaceLinear, library->videoInterfaceLinearLayout, &constants,
                       set.set.get(), target.get(), 8, 8);
        // Recorded between the draws, since the second one overwrites the same target.
        linear = download(list, target.get(), RenderFormat::B8G8R8A8_UNORM, 8, 8, 4);
        drawFullScreen(list, library->videoInterfacePixel, library->videoInterfacePixelLayout, &constants,
                       set.set.get(), target.get(), 8, 8);
        sharp = download(list, target.get(), RenderFormat::B8G8R8A8_UNORM, 8, 8, 4);
    });
    // Takes the red bytes of row 3, which lies away from the upper and lower border. Red is byte 2
    // of a pixel, so pixel 2 of that row is byte 4 x (24 + 2) + 2 = 106.
    auto reds = [&](RenderBuffer& pixels) {
        const std::vector<std::uint8_t> bytes = contents<std::uint8_t>(pixels, 8 * 8 * 4);
        std::vector<int> row;
        for (int x = 0; x < 8; x++)
            row.push_back(bytes[4 * (8 * 3 + x) + 2]);
        return row;
    };
    // Inside the picture the pixel-sharp form shows each texel on two whole
    // pixels, where the plain linear form blends neighbours (pixel 2 lies a
    // quarter texel left of texel 1's centre, pixel 3 a quarter right; the
    // exact blend depends on the device's anisotropic filter). The
    // two edge pixels are left out: there the clamp bends the coordinate, and
    // lavapipe's anisotropic filter (on for the linear samplers) widens its
    // footprint.
    const std::vector<int> linearRow = reds(*linear);
    const std::vector<int> sharpRow = reds(*sharp);
    EXPECT_EQ(std::vector<int>(sharpRow.begin() + 2, sharpRow.begin() + 6), (std::vector<int>{64, 64, 128, 128}));
    // Plain bilinear weights of a quarter and three quarters would give 48 for pixel 2 and 80 for
    // pixel 3. Only the open ranges between neighbouring texels are checked, as the exact values
    // vary with the device.
    EXPECT_GT(linearRow[2], 0);
    EXPECT_LT(linearRow[2], 64);
    EXPECT_GT(linearRow[3], 64);
    EXPECT_LT(linearRow[3], 128);
}

// The reverse of the depth-to-colour copy: the colour is packed into its 16-bit word and decoded
// to a depth. The pass is recorded by hand because it needs a depth attachment next to the colour
// one.
TEST_F(ShaderDevice, AColourCopiedToDepthIsTheDepthOfItsSixteenBitWord) {
    // (255, 255, 247, 0) is the word 0xFFFC, depth 1; (0, 8, 0, 0) is 0x0040,
    // exponent 0 and mantissa 16: 1024 / 262143.
    const std::uint8_t colors[2][4] = {{255, 255, 247, 0}, {0, 8, 0, 0}};
    auto input = texture(RenderFormat::R8G8B8A8_UNORM, 2, 1, RenderTextureFlags{});
    auto color = texture(RenderFormat::R8G8B8A8_UNORM, 2, 1, RenderTextureFlags::RENDER_TARGET);
    auto depth = texture(RenderFormat::D32_FLOAT, 2, 1, RenderTextureFlags::DEPTH_TARGET);
    RenderTargetCopyDescriptorSet set(device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const RenderTexture* attachments[] = {color.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    framebufferDesc.depthAttachment = depth.get();
    auto framebuffer = device->createFramebuffer(framebufferDesc);
    const std::uint32_t usesHDR = 0;
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R8G8B8A8_UNORM, 2, 1, colors, sizeof(colors),
               RenderTextureLayout::SHADER_READ);
        // Both attachments are moved to their writing layouts before the framebuffer is set.
        const RenderTextureBarrier targets[] = {{color.get(), RenderTextureLayout::COLOR_WRITE},
                                                {depth.get(), RenderTextureLayout::DEPTH_WRITE}};
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, targets, 2);
        list.setFramebuffer(framebuffer.get());
        const RenderViewport viewport{0.0f, 0.0f, 2.0f, 1.0f, 0.0f, 1.0f};
        const RenderRect scissor{0, 0, 2, 1};
        list.setViewports(&viewport, 1);
        list.setScissors(&scissor, 1);
        // Clears depth but not stencil. The value 0.5 matches neither expected depth, so a draw
        // that wrote nothing would fail both checks.
        list.clearDepth(true, false, 0.5f, 0, nullptr, 0);
        list.setPipeline(library->rtCopyColorToDepth.get());
        list.setGraphicsPipelineLayout(library->rtCopyColorToDepthLayout.get());
        list.setGraphicsPushConstants(0, &usesHDR, 0, 0);
        list.setGraphicsDescriptorSet(set.set.get(), 0);
        list.drawInstanced(3, 1, 0, 0);
        list.setFramebuffer(nullptr);
        // Only the depth attachment is read back; the colour one is bound for the pass but its
        // contents are not checked.
        result = download(list, depth.get(), RenderFormat::D32_FLOAT, 2, 1, 4);
    });
    const std::vector<float> depths = contents<float>(*result, 2);
    // Depth 1 has to be exact. The other is a quotient, about 0.0039, and is allowed the few units
    // in the last place that EXPECT_FLOAT_EQ grants.
    EXPECT_EQ(depths[0], 1.0f);
    EXPECT_FLOAT_EQ(depths[1], 1024.0f / 262143.0f);
}

// The post-process pass at one sample: a library of its own set up without
// multisampling.
TEST_F(ShaderDevice, PostProcessingMapsTheColourThroughExposureBlackAndWhite) {
    // A library for one sample per pixel, as the target below has; the common shaders are set up
    // before those that depend on the sample count.
    ShaderLibrary single(false, false);
    const PrintedOutput printed = printedBy([&] {
        single.setupCommonShaders(renderInterface.get(), device.get());
        single.setupMultisamplingShaders(renderInterface.get(), device.get(), RenderMultisampling{});
    });
    EXPECT_EQ(printed.err, "");
    // Blue is 2, above the displayable range, to show the clamp at white. That is why the input is
    // a float texture.
    const std::vector<float> inputTexels = solid(4, {0.5f, 0.25f, 2.0f, 1.0f});
    // Zero flow means no motion, so no neighbouring pixel should be mixed in.
    const std::vector<float> flowTexels = solid(4, {0, 0, 0, 0});
    const float luma[4] = {1.0f, 0, 0, 0};
    auto input = texture(RenderFormat::R32G32B32A32_FLOAT, 2, 2, RenderTextureFlags{});
    auto flow = texture(RenderFormat::R32G32B32A32_FLOAT, 2, 2, RenderTextureFlags{});
    auto lumaAvg = texture(RenderFormat::R32G32B32A32_FLOAT, 1, 1, RenderTextureFlags{});
    auto target = texture(RenderFormat::R8G8B8A8_UNORM, 2, 2, RenderTextureFlags::RENDER_TARGET);
    // The ray-tracing parameters in their constant-buffer layout: the tone map
    // at 560 (exposure), 564 (white), 568 (black); motion blur at 556 and 596.
    std::vector<std::uint8_t> parameters(640, 0);
    const float exposure = 2.0f, white = 2.0f, black = 0.0f;
    std::memcpy(&parameters[560], &exposure, 4);
    std::memcpy(&parameters[564], &white, 4);
    std::memcpy(&parameters[568], &black, 4);
    auto rtParams = hostBuffer(parameters.data(), parameters.size(), RenderBufferFlags::CONSTANT);
    // The set is given the single-sample library, the same one whose pipeline is drawn with below.
    PostProcessDescriptorSet set(&single, device.get());
    set.set->setBuffer(set.RtParams, rtParams.get(), 0, nullptr, nullptr);
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gFlow, flow.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gLumaAvg, lumaAvg.get(), RenderTextureLayout::SHADER_READ, nullptr);
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R32G32B32A32_FLOAT, 2, 2, inputTexels.data(), 64,
               RenderTextureLayout::SHADER_READ);
        upload(list, flow.get(), RenderFormat::R32G32B32A32_FLOAT, 2, 2, flowTexels.data(), 64,
               RenderTextureLayout::SHADER_READ);
        upload(list, lumaAvg.get(), RenderFormat::R32G32B32A32_FLOAT, 1, 1, luma, 16, RenderTextureLayout::SHADER_READ);
        drawFullScreen(list, single.postProcess, single.postProcessLayout, nullptr, set.set.get(), target.get(), 2, 2);
        result = download(list, target.get(), RenderFormat::R8G8B8A8_UNORM, 2, 2, 4);
    });
    // (0.5, 0.25, 2) x 2 / 2, clamped: (0.5, 0.25, 1), alpha 1 over the target.
    const std::vector<std::uint8_t> pixels = contents<std::uint8_t>(*result, 16);
    // Red is 127.5 and rounds to 128, green is 63.75 and rounds to 64, and blue is clamped to 255.
    // Looking at the first pixel is enough for a uniform input.
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 4),
              (std::vector<std::uint8_t>{128, 64, 255, 255}));
}

}  // namespace
