// The shader library on the software device with the validation layer on
// (any message it prints stops the test): every pipeline is created, and the
// shaders compute what they should on tiny fixtures read back from the GPU.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shader_device_fixture.h"
#include "vulkan_pipeline.h"

namespace {

using namespace shader_device;

// Small hand-made fixtures go through one shader pipeline at a time, and the results are compared
// with values worked out by hand. A typical test creates textures and buffers, binds them to
// descriptor sets, and records uploads, layout changes and dispatches inside `run`; it reads the
// results with `contents` after `run` has returned. Integer and byte results are compared exactly,
// while computed floats mostly get a tolerance. The fixture classes wrap this path for framebuffer
// reads, guest writes and the vertex pipeline, so their tests mainly supply inputs and expected
// numbers. The first test dispatches nothing and checks that the pipelines exist.
TEST_F(ShaderDevice, EveryOneOfTheThirtySixPipelinesIsCreated) {
    // Both streams captured during setup must be empty. These are EXPECTs, so the pipelines below
    // are still checked when something was printed, and one run reports both problems.
    EXPECT_EQ(setupOutput.err, "");
    EXPECT_EQ(setupOutput.out, "");
    // The arrays hold pointers to the library's members, so an empty member is found by the null
    // check in the loop before it is dereferenced.
    const ShaderLibrary::Pipeline* compute[] = {
        &library->bicubicScaling,  &library->boxFilter,        &library->idle,
        &library->fbChangesClear,  &library->fbReadAnyChanges, &library->fbReadAnyFull,
        &library->fbReinterpret,   &library->fbWriteColor,     &library->fbWriteDepth,
        &library->fbWriteDepthMS,  &library->gaussianFilter,   &library->histogramAverage,
        &library->histogramClear,  &library->histogramSet,     &library->luminanceHistogram,
        &library->rspModify,       &library->rspProcess,       &library->rspSmoothNormal,
        &library->rspWorld,        &library->textureDecode,    &library->rspVertexTestZ,
        &library->rspVertexTestZMS};
    const ShaderLibrary::Pipeline* graphics[] = {&library->compose,
                                                 &library->textureCopy,
                                                 &library->videoInterfaceNearest,
                                                 &library->videoInterfaceLinear,
                                                 &library->videoInterfacePixel,
                                                 &library->fbChangesDrawColor,
                                                 &library->fbChangesDrawDepth,
                                                 &library->rtCopyDepthToColor,
                                                 &library->rtCopyDepthToColorMS,
                                                 &library->rtCopyColorToDepth,
                                                 &library->rtCopyColorToDepthMS,
                                                 &library->postProcess,
                                                 &library->debug,
                                                 &library->textureCopyMS};
    // 22 compute and 14 graphics pipelines make 36. The sum checks the two lists written here, not
    // the library: a pipeline added to the library has to be entered in the right list by hand and
    // the number raised.
    EXPECT_EQ(std::size(compute) + std::size(graphics), 36u);
    for (const ShaderLibrary::Pipeline* pipeline : compute) {
        // ASSERT rather than EXPECT, because the next line dereferences the pointer and must not
        // run on null.
        ASSERT_NE(*pipeline, nullptr);
        // The static_cast is unchecked, so a pipeline must stand in the array that matches its
        // kind; a graphics pipeline listed under compute would be read through the wrong type.
        EXPECT_NE(static_cast<const VulkanComputePipeline&>(**pipeline).vk, VK_NULL_HANDLE);
    }
    for (const ShaderLibrary::Pipeline* pipeline : graphics) {
        ASSERT_NE(*pipeline, nullptr);
        EXPECT_NE(static_cast<const VulkanGraphicsPipeline&>(**pipeline).vk, VK_NULL_HANDLE);
    }
}

// The three change images of a framebuffer read, in a set, in the general
// layout once `prepare` is recorded.
class FramebufferRead : public ShaderDevice {
protected:
    // Call this before `run`, since `prepare` and the downloads use the images made here. The set
    // is told that the images are in the GENERAL layout, which becomes true when `prepare` is
    // recorded.
    void makeChangeImages(std::uint32_t width, std::uint32_t height) {
        // A download has to name the same format and the matching pixel size: four floats make 16
        // bytes here, one float 4 bytes for the depth, and the flags take 1 byte.
        color = texture(RenderFormat::R32G32B32A32_FLOAT, width, height, storageFlags);
        depth = texture(RenderFormat::R32_FLOAT, width, height, storageFlags);
        flags = texture(RenderFormat::R8_UINT, width, height, storageFlags);
        changes = std::make_unique<FbChangesDescriptorSet>(device.get());
        changes->set->setTexture(changes->gOutputChangeColor, color.get(), RenderTextureLayout::GENERAL, nullptr);
        changes->set->setTexture(changes->gOutputChangeDepth, depth.get(), RenderTextureLayout::GENERAL, nullptr);
        changes->set->setTexture(changes->gOutputChangeBoolean, flags.get(), RenderTextureLayout::GENERAL, nullptr);
    }

    // Record this ahead of the dispatch that writes the images. The depth image is included
    // although no test here downloads it, because the set binds the three together and promises
    // the same layout for each.
    void prepare(RenderCommandList& list) {
        storageImage(list, color.get());
        storageImage(list, depth.get());
        storageImage(list, flags.get());
    }

    std::unique_ptr<RenderTexture> color, depth, flags;
    // Declared after the images it refers to. Members are destroyed in reverse order, so the set
    // goes first and does not outlive its textures.
    std::unique_ptr<FbChangesDescriptorSet> changes;
};

TEST_F(FramebufferRead, AFullReadTurnsThe16BitPixel01F8IntoOpaqueRed) {
    // The guest stores the high byte first. The host word 0x01F8 lies in memory as F8 01, which
    // the guest reads as 0xF801 = 11111 00000 00000 1: red 31, green 0, blue 0, alpha 1. The
    // second pixel is zero and so must come out transparent, with alpha 0.
    const std::uint16_t pixels[2] = {0x01F8, 0x0000};
    auto input = hostBuffer(pixels, sizeof(pixels), formattedStorage);
    auto view = input->createBufferFormattedView(RenderFormat::R16_UINT);
    auto count = hostBuffer(nullptr, 4, RenderBufferFlags::STORAGE);
    FbReadAnyDescriptorSet readSet(device.get());
    // New and current input are the same buffer, so a comparison of the two would find no change.
    // The flags expected below are 1 for both pixels, which shows that the full read marks pixels
    // without comparing.
    readSet.set->setBuffer(readSet.gNewInput, input.get(), 0, nullptr, view.get());
    readSet.set->setBuffer(readSet.gCurInput, input.get(), 0, nullptr, view.get());
    readSet.set->setBuffer(readSet.gOutputCount, count.get(), 0, nullptr, nullptr);
    makeChangeImages(2, 1);
    // The pair {2, 1} has to agree with the size of the change images. The 2 after the format goes
    // with 16-bit pixels, where the 32-bit test below passes 3 and the 8-bit one 1. The 3 after
    // that is the dither pattern.
    const FbCommonCB constants{{0, 0}, {2, 1}, 0, 2, 3, 0, 0};
    // `download` sets these pointers while the list is being recorded. The buffers hold the pixels
    // once the recorded work has run, so they are read after `run` returns.
    RenderBuffer* colors = nullptr;
    RenderBuffer* flagBytes = nullptr;
    run([&](RenderCommandList& list) {
        prepare(list);
        // The last two arguments are the group counts. One group has to cover the whole fixture; a
        // larger image would need more groups.
        compute(list, library->fbReadAnyFull, library->fbReadAnyFullLayout, &constants,
                {readSet.set.get(), changes->set.get()}, 1, 1);
        colors = download(list, color.get(), RenderFormat::R32G32B32A32_FLOAT, 2, 1, 16);
        flagBytes = download(list, flags.get(), RenderFormat::R8_UINT, 2, 1, 1);
    });
    const std::vector<float> rgba = contents<float>(*colors, 8);
    // Exact comparison is possible because the channels are at the ends of their range: 31 of 31
    // is 1 and 0 stays 0.
    EXPECT_EQ(rgba, (std::vector<float>{1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(contents<std::uint8_t>(*flagBytes, 2), (std::vector<std::uint8_t>{1, 1}));
}

TEST_F(FramebufferRead, AChangesReadCountsExactlyTheChangedPixels) {
    const std::uint32_t current[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Differs from `current` at positions 1, 4 and 7. The last one changes to 0, so a changed
    // pixel is found even when its new value is zero.
    const std::uint32_t fresh[8] = {1, 9, 3, 4, 0xFF0000FF, 6, 7, 0};
    auto newInput = hostBuffer(fresh, sizeof(fresh), formattedStorage);
    auto curInput = hostBuffer(current, sizeof(current), formattedStorage);
    auto newView = newInput->createBufferFormattedView(RenderFormat::R32_UINT);
    auto curView = curInput->createBufferFormattedView(RenderFormat::R32_UINT);
    // A value other than zero proves that the clear pass runs. If it did nothing and the read
    // added its 3 changes on top, the count would be 80.
    const std::uint32_t stale = 77;
    auto count = hostBuffer(&stale, 4, RenderBufferFlags::STORAGE);
    FbChangesClearDescriptorSet clearSet(device.get());
    clearSet.set->setBuffer(clearSet.gOutputCount, count.get(), 0, nullptr, nullptr);
    FbReadAnyDescriptorSet readSet(device.get());
    readSet.set->setBuffer(readSet.gNewInput, newInput.get(), 0, nullptr, newView.get());
    readSet.set->setBuffer(readSet.gCurInput, curInput.get(), 0, nullptr, curView.get());
    readSet.set->setBuffer(readSet.gOutputCount, count.get(), 0, nullptr, nullptr);
    makeChangeImages(4, 2);
    const FbCommonCB constants{{0, 0}, {4, 2}, 0, 3, 3, 0, 0};
    RenderBuffer* flagBytes = nullptr;
    RenderBuffer* colors = nullptr;
    run([&](RenderCommandList& list) {
        prepare(list);
        // The clear takes no constants, hence the null pointer.
        compute(list, library->fbChangesClear, library->fbChangesClearLayout, nullptr, {clearSet.set.get()}, 1, 1);
        // The clear and the read both write the counter. Without this barrier the second dispatch
        // could start before the cleared value is visible and count on from the stale 77.
        afterCompute(list, count.get());
        compute(list, library->fbReadAnyChanges, library->fbReadAnyChangesLayout, &constants,
                {readSet.set.get(), changes->set.get()}, 1, 1);
        // This one makes the final count visible to the host. `count` is a host buffer and is read
        // directly, whereas the two images need a download.
        afterCompute(list, count.get());
        flagBytes = download(list, flags.get(), RenderFormat::R8_UINT, 4, 2, 1);
        colors = download(list, color.get(), RenderFormat::R32G32B32A32_FLOAT, 4, 2, 16);
    });
    EXPECT_EQ(contents<std::uint32_t>(*count, 1)[0], 3u);
    // One flag a pixel, row by row in a 4 x 2 image: 1 at the changed positions 1, 4 and 7, and 0
    // elsewhere.
    EXPECT_EQ(contents<std::uint8_t>(*flagBytes, 8), (std::vector<std::uint8_t>{0, 1, 0, 0, 1, 0, 0, 1}));
    // 0xFF0000FF in guest byte order is the word 0xFF0000FF reversed: red 0xFF, alpha 0xFF.
    const std::vector<float> rgba = contents<float>(*colors, 32);
    // Four floats a pixel, so 16 to 19 belong to pixel 4, the first of the second row, whose fresh
    // value is 0xFF0000FF.
    EXPECT_EQ(std::vector<float>(rgba.begin() + 16, rgba.begin() + 20), (std::vector<float>{1, 0, 0, 1}));
}

// Runs fbWriteColor or fbWriteDepth over an input texture into a formatted
// buffer of `bytesPerPixel`, returning the buffer's bytes.
class GuestWrite : public ShaderDevice {
protected:
    // `width` and `height` size both the input texture and the output buffer, and must agree with
    // the resolution in `constants`. `bytesPerPixel` must match `outputFormat`; nothing here
    // checks either. The resources are locals, so the recorded work has to be finished when `run`
    // returns, and the bytes are handed back as a vector because the buffer is destroyed on
    // return.
    std::vector<std::uint8_t> write(const ShaderLibrary::Pipeline& pipeline, const ShaderLibrary::Layout& layout,
                                    RenderFormat inputFormat, const void* texels, std::size_t texelBytes,
                                    std::uint32_t width, std::uint32_t height, const FbCommonCB& constants,
                                    RenderFormat outputFormat, std::uint32_t bytesPerPixel) {
        auto input = texture(inputFormat, width, height, RenderTextureFlags{});
        // Widening `width` first makes the whole product a std::size_t calculation instead of a
        // 32-bit one.
        const std::size_t outputSize = std::size_t{width} * height * bytesPerPixel;
        // The buffer is at least 4 bytes long, but the result is still cut to `outputSize`. A 1 x
        // 1 output of one byte would allocate 4 and return 1.
        auto output = hostBuffer(nullptr, outputSize < 4 ? 4 : outputSize, formattedStorage);
        auto view = output->createBufferFormattedView(outputFormat);
        FbWriteDescriptorSet writeSet(device.get());
        writeSet.set->setBuffer(writeSet.gOutput, output.get(), 0, nullptr, view.get());
        FbWriteInputDescriptorSet inputSet(device.get());
        inputSet.set->setTexture(inputSet.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
        run([&](RenderCommandList& list) {
            // The upload leaves the texture in SHADER_READ, the layout named when it was bound
            // above. It has to be recorded before the dispatch that samples the texture.
            upload(list, input.get(), inputFormat, width, height, texels, texelBytes, RenderTextureLayout::SHADER_READ);
            compute(list, pipeline, layout, &constants, {writeSet.set.get(), inputSet.set.get()}, 1, 1);
            // The output is host memory, so this barrier takes the place of a download and makes
            // the shader's writes visible to `contents`.
            afterCompute(list, output.get());
        });
        return contents<std::uint8_t>(*output, outputSize);
    }
};

TEST_F(GuestWrite, EightBitIntensityTakesRedOnEvenColumnsAndGreenOnOdd) {
    // The four texels are equal, so a difference between neighbouring output bytes can only come
    // from the column. Red 51 and green 204 are far apart, and the values 0 and 255 in blue and
    // alpha would show up at once if the wrong channel were taken.
    const std::uint8_t texels[4][4] = {{51, 204, 0, 255}, {51, 204, 0, 255}, {51, 204, 0, 255}, {51, 204, 0, 255}};
    const FbCommonCB constants{{0, 0}, {4, 1}, 4, 1, 3, 0, 0};
    EXPECT_EQ(write(library->fbWriteColor, library->fbWriteColorLayout, RenderFormat::R8G8B8A8_UNORM, texels,
                    sizeof(texels), 4, 1, constants, RenderFormat::R8_UINT, 1),
              (std::vector<std::uint8_t>{51, 204, 51, 204}));
}

TEST_F(GuestWrite, Depth1Becomes0xFFFCInGuestByteOrder) {
    // The farthest depth sets the upper 14 bits of the 16-bit word and leaves the lower two clear:
    // 0x3FFF << 2 = 0xFFFC. The expected bytes are FF then FC, high byte first, so the
    // little-endian element written through the R16_UINT view is 0xFCFF.
    const float depths[2] = {1.0f, 1.0f};
    const FbCommonCB constants{{0, 0}, {2, 1}, 5, 2, 3, 0, 0};
    EXPECT_EQ(write(library->fbWriteDepth, library->fbWriteDepthLayout, RenderFormat::R32_FLOAT, depths, sizeof(depths),
                    2, 1, constants, RenderFormat::R16_UINT, 2),
              (std::vector<std::uint8_t>{0xFF, 0xFC, 0xFF, 0xFC}));
}

TEST_F(GuestWrite, DitherPattern3AddsNothingWhereTheBayerPatternDoes) {
    // Red 13: 13 >> 3 = 1 without dither; the Bayer value 4 at column 1 makes it 17 >> 3 = 2.
    const std::uint8_t texels[4][4] = {{13, 0, 0, 255}, {13, 0, 0, 255}, {13, 0, 0, 255}, {13, 0, 0, 255}};
    // Puts the 16-bit pixel together from its two bytes, high byte first, and returns the top five
    // bits, which hold red. The bytes 08 01 give 0x0801 >> 11 = 1.
    auto red = [](const std::vector<std::uint8_t>& bytes, int pixel) {
        const std::uint16_t value = static_cast<std::uint16_t>((bytes[2 * pixel] << 8) | bytes[2 * pixel + 1]);
        return value >> 11;
    };
    // Pattern 3, the run without dither. `bayer` below differs from it in this one field, so a
    // different result is due to the pattern alone.
    const FbCommonCB none{{0, 0}, {4, 1}, 0, 2, 3, 0, 0};
    const std::vector<std::uint8_t> plain =
        write(library->fbWriteColor, library->fbWriteColorLayout, RenderFormat::R8G8B8A8_UNORM, texels, sizeof(texels),
              4, 1, none, RenderFormat::R16_UINT, 2);
    // With nothing added, red is 13 >> 3 = 1 in the four columns alike.
    for (int pixel = 0; pixel < 4; pixel++)
        EXPECT_EQ(red(plain, pixel), 1) << pixel;
    const FbCommonCB bayer{{0, 0}, {4, 1}, 0, 2, 1, 0, 0};
    const std::vector<std::uint8_t> dithered =
        write(library->fbWriteColor, library->fbWriteColorLayout, RenderFormat::R8G8B8A8_UNORM, texels, sizeof(texels),
              4, 1, bayer, RenderFormat::R16_UINT, 2);
    // Column 0 stays at 1, so the pattern adds less than 3 there: 13 + 3 = 16 would already give
    // 2. Together with column 1 this shows that the amount depends on the position and is not a
    // constant offset.
    EXPECT_EQ(red(dithered, 0), 1);
    EXPECT_EQ(red(dithered, 1), 2);
}

// The colour (8, 0, 16, 255) is packed to 5551 first: 8 >> 3 = 1, 0, 16 >> 3 = 2 and alpha 1 give
// 00001 00000 00010 1 = 0x0805. Both texels are equal, so the column alone decides which byte
// becomes the palette index.
TEST_F(ShaderDevice, AReinterpretationThroughAnRGBA16PaletteReadsTheEntryAt2048Plus8TimesTheIndex) {
    // The colour's 16-bit word is 0x0805: index 0x08 on even columns, 0x05 on odd ones.
    const std::uint8_t texels[2][4] = {{8, 0, 16, 255}, {8, 0, 16, 255}};
    // Zero everywhere except for two entries, so a lookup at a wrong address gives transparent
    // black. Index 8 lies at 2048 + 64 = 2112 and holds 0xF801, with red 31 and alpha 1; index 5
    // lies at 2048 + 40 = 2088 and holds 0x07C1, with green 31 and alpha 1.
    std::vector<std::uint8_t> tmem(4096, 0);
    tmem[2048 + 8 * 8] = 0xF8;
    tmem[2049 + 8 * 8] = 0x01;  // opaque red
    tmem[2048 + 8 * 5] = 0x07;
    tmem[2049 + 8 * 5] = 0xC1;  // opaque green
    auto color = texture(RenderFormat::R8G8B8A8_UNORM, 2, 1, RenderTextureFlags{});
    // One texel a byte in a one-dimensional texture, so a byte address in texture memory is
    // directly the texel coordinate.
    auto tlut = texture(RenderFormat::R8_UINT, 4096, 1, RenderTextureFlags{}, RenderTextureDimension::TEXTURE_1D);
    auto output = texture(RenderFormat::R32G32B32A32_FLOAT, 2, 1, storageFlags);
    FbReinterpretDescriptorSet set(device.get());
    set.set->setTexture(set.gInputColor, color.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gInputTLUT, tlut.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.gOutput, output.get(), RenderTextureLayout::GENERAL, nullptr);
    // The struct is passed to the shader as raw bytes, so the order of the members is the layout
    // and must not change. Size 2 with format 0 is the 16-bit RGBA source; size 1 with format 2 is
    // the 8-bit colour index it is read as.
    struct {
        std::uint32_t resolution[2] = {2, 1};
        float sampleScale = 1.0f;
        std::uint32_t srcSiz = 2, srcFmt = 0, dstSiz = 1, dstFmt = 2, tlutFormat = 0x8001, ditherPattern = 3,
                      ditherRandomSeed = 0;
        std::uint32_t ditherOffset[2] = {0, 0};
        std::uint32_t usesHDR = 0;
    } constants;
    // Thirteen 4-byte values. The check catches padding or a missing member, but not two members
    // that have changed places.
    static_assert(sizeof(constants) == 52);
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, color.get(), RenderFormat::R8G8B8A8_UNORM, 2, 1, texels, sizeof(texels),
               RenderTextureLayout::SHADER_READ);
        upload(list, tlut.get(), RenderFormat::R8_UINT, 4096, 1, tmem.data(), tmem.size(),
               RenderTextureLayout::SHADER_READ);
        // The inputs get their layout from the upload. The output has no upload, so it is moved to
        // the general layout explicitly before the shader writes it.
        storageImage(list, output.get());
        compute(list, library->fbReinterpret, library->fbReinterpretLayout, &constants, {set.set.get()}, 1, 1);
        result = download(list, output.get(), RenderFormat::R32G32B32A32_FLOAT, 2, 1, 16);
    });
    EXPECT_EQ(contents<float>(*result, 8), (std::vector<float>{1, 0, 0, 1, 0, 1, 0, 1}));
}

TEST_F(ShaderDevice, TheFullScreenTriangleCopiesTexelZeroToPixelZero) {
    constexpr std::uint32_t size = 4;
    std::vector<std::uint8_t> texels(size * size * 4);
    // Red encodes the column, green the row and blue the running index, so no two texels are equal
    // and a flip, a shift or a swap of the axes shows up. Texel (1, 2) has index 9 and is (16, 32,
    // 9, 255). The largest coordinate value is 16 x 3 = 48 and fits a byte.
    for (std::uint32_t i = 0; i < size * size; i++) {
        texels[4 * i] = static_cast<std::uint8_t>(16 * (i % size));
        texels[4 * i + 1] = static_cast<std::uint8_t>(16 * (i / size));
        texels[4 * i + 2] = static_cast<std::uint8_t>(i);
        texels[4 * i + 3] = 255;
    }
    auto input = texture(RenderFormat::R8G8B8A8_UNORM, size, size, RenderTextureFlags{});
    auto target = texture(RenderFormat::R8G8B8A8_UNORM, size, size, RenderTextureFlags::RENDER_TARGET);
    TextureDescriptorSet set(device.get());
    set.set->setTexture(set.gInput, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const float constants[4] = {0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size)};
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, input.get(), RenderFormat::R8G8B8A8_UNORM, size, size, texels.data(), texels.size(),
               RenderTextureLayout::SHADER_READ);
        drawFullScreen(list, library->textureCopy, library->textureCopyLayout, constants, set.set.get(), target.get(),
                       size, size);
        result = download(list, target.get(), RenderFormat::R8G8B8A8_UNORM, size, size, 4);
    });
    // Source and target have the same size and the same 8-bit format, so a copy has to be exact to
    // the byte. Sampling between two texels, for instance after a shift by half a pixel, would
    // blend neighbours and fail here.
    EXPECT_EQ(contents<std::uint8_t>(*result, texels.size()), texels);
}

TEST_F(ShaderDevice, TheVertexDepthTestCollapsesTheTrianglesWhenTheBackgroundIsNotBehind) {
    // Vertex 0 at depth 0.5 over background 0.5 collapses; vertex 1 at 0.25 over 0.5 keeps its triangles.
    const float positions[2][4] = {{0.5f, 0.5f, 0.5f, 1.0f}, {1.5f, 0.5f, 0.25f, 1.0f}};
    // The indices are distinct and start at 3, so a zero in the destination cannot be a copied
    // index.
    const std::uint32_t faces[6] = {3, 4, 5, 6, 7, 8};
    const float background[2] = {0.5f, 0.5f};
    auto screen = hostBuffer(positions, sizeof(positions), RenderBufferFlags::STORAGE);
    auto source = hostBuffer(faces, sizeof(faces), RenderBufferFlags::STORAGE);
    // Room for 12 indices: the first dispatch writes the entries 0 to 5 and the second 6 to 11.
    auto destination = hostBuffer(nullptr, 2 * sizeof(faces), RenderBufferFlags::STORAGE);
    auto depth = texture(RenderFormat::R32_FLOAT, 2, 1, RenderTextureFlags{});
    auto parameters = hostBuffer(nullptr, 256, RenderBufferFlags::CONSTANT);
    RSPVertexTestZDescriptorSet testSet(device.get());
    // The first number is the record size in bytes: 16 for a position of four floats, and 4 for an
    // index below.
    const RenderBufferStructuredView positionView{16, 0};
    const RenderBufferStructuredView indexView{4, 0};
    testSet.set->setBuffer(testSet.screenPos, screen.get(), 0, &positionView, nullptr);
    testSet.set->setBuffer(testSet.srcFaceIndices, source.get(), 0, &indexView, nullptr);
    testSet.set->setBuffer(testSet.dstFaceIndices, destination.get(), 0, &indexView, nullptr);
    FramebufferDescriptorSet framebufferSet(device.get());
    framebufferSet.set->setBuffer(framebufferSet.FbParams, parameters.get(), 0, nullptr, nullptr);
    framebufferSet.set->setTexture(framebufferSet.gBackgroundDepth, depth.get(), RenderTextureLayout::SHADER_READ,
                                   nullptr);
    struct {
        float resolutionScale[2] = {1.0f, 1.0f};
        std::uint32_t vertexIndex = 0, srcIndexStart = 0, dstIndexStart = 0, indexCount = 6;
    } first;
    static_assert(sizeof(first) == 24);
    // The copy keeps the source range and the count. Both dispatches read the same six indices and
    // differ in the vertex tested and in where the result goes.
    auto second = first;
    second.vertexIndex = 1;
    second.dstIndexStart = 6;
    run([&](RenderCommandList& list) {
        upload(list, depth.get(), RenderFormat::R32_FLOAT, 2, 1, background, sizeof(background),
               RenderTextureLayout::SHADER_READ);
        compute(list, library->rspVertexTestZ, library->rspVertexTestZLayout, &first,
                {testSet.set.get(), framebufferSet.set.get()}, 1, 1);
        // No barrier is needed between the two dispatches: they share nothing but inputs, and
        // their output ranges do not overlap.
        compute(list, library->rspVertexTestZ, library->rspVertexTestZLayout, &second,
                {testSet.set.get(), framebufferSet.set.get()}, 1, 1);
        afterCompute(list, destination.get());
    });
    // A rejected vertex still writes its six entries, as zeros. Three equal indices make a
    // triangle without area, which draws nothing, so the index count of a later draw can stay the
    // same. Equal depths count as rejected: the background has to be strictly farther than the
    // vertex.
    EXPECT_EQ(contents<std::uint32_t>(*destination, 12),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ShaderDevice, TheHistogramAverageWithEveryPixelInBin0DividesByOne) {
    std::uint32_t bins[64] = {};
    // The same number as `pixelCount`, so 100 - 100 = 0 pixels are left outside bin 0. The average
    // would then divide by zero if the divisor were not held at 1 or more.
    bins[0] = 100;
    auto histogram = hostBuffer(bins, sizeof(bins), RenderBufferFlags::STORAGE);
    auto luminance = texture(RenderFormat::R32_FLOAT, 1, 1, storageFlags);
    HistogramAverageDescriptorSet set(device.get());
    set.set->setBuffer(set.LuminanceHistogram, histogram.get(), 0, nullptr, nullptr);
    set.set->setTexture(set.LuminanceOutput, luminance.get(), RenderTextureLayout::GENERAL, nullptr);
    // mean = (0 / 1 - 1) / 62; target = mean x 6.2 + 1 = 0.9; the step reaches it at once.
    const struct {
        // Five 4-byte values, with `minLuminance` as the + 1 and `luminanceRange` as the factor
        // 6.2 above: -1 / 62 x 6.2 = -0.1, and 1 - 0.1 = 0.9.
        std::uint32_t pixelCount = 100;
        float minLuminance = 1.0f, luminanceRange = 6.2f, timeDelta = 1.0f, tau = 1000.0f;
    } constants;
    static_assert(sizeof(constants) == 20);
    // Well away from the expected 0.9, so a result that still leaned on the previous luminance
    // would miss the tolerance.
    const float previous = 0.5f;
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        // The shader reads the previous value from this image and writes the new one to it. The
        // upload therefore leaves it in GENERAL, and no separate `storageImage` call is needed.
        upload(list, luminance.get(), RenderFormat::R32_FLOAT, 1, 1, &previous, 4, RenderTextureLayout::GENERAL);
        compute(list, library->histogramAverage, library->histogramAverageLayout, &constants, {set.set.get()}, 1, 1);
        result = download(list, luminance.get(), RenderFormat::R32_FLOAT, 1, 1, 4);
    });
    EXPECT_NEAR(contents<float>(*result, 1)[0], 0.9f, 1e-5f);
}

// The RSP vertex pipeline over single vertices, with the viewport scale
// (2, 3, 4), translation (10, 20, 30) and an identity view-projection.
class RspProcess : public ShaderDevice {
protected:
    // Copied to the GPU byte for byte: nine floats and three integers, 48 bytes, which is also the
    // stride used to bind them. In these fixtures a light with `kc` 0 is directional and `posDir`
    // is its direction; with `kc` set it is a point light and `posDir` its position.
    struct Light {
        float posDir[3];
        float col[3];
        float colc[3];
        std::uint32_t kc, kl, kq;
    };
    static_assert(sizeof(Light) == 48);

    // Flat arrays with 4, 2 and 4 floats a vertex; `part` cuts out the values of one vertex.
    struct Outputs {
        std::vector<float> positions, texcoords, colors;
    };

    static constexpr float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // One dispatch: per vertex 3 position and velocity floats, 2 texture
    // coordinate and velocity floats, 4 colour bytes, 4 normal bytes and the
    // four indices; then the records they index. Every vertex uses view
    // projection 0 and world 0, `world` stored row-major with its
    // translation in the last row.
    struct Batch {
        std::vector<float> positions, velocities, texcoords, texcoordVelocities;
        std::vector<std::uint8_t> colors;
        std::vector<std::int8_t> normals;
        // Fog index 0 means no fog and 1 the first record. A light count includes the ambient
        // light, which comes last in its range; count 0 keeps the vertex colour. In the look-at
        // index, bit 0 turns texture generation on and bit 1 selects the acos form, so 1 and 3 use
        // the same record.
        std::vector<std::uint32_t> fogIndices, lightIndices, lightCounts, lookAtIndices;
        // One record of two floats, a factor and an offset, in the 0 to 255 range of an alpha
        // byte.
        std::vector<float> fogs{102, 51};
        std::vector<Light> lights;
        std::vector<float> lookAts{1, 0, 0, 0, 1, 0};
        // Not owned. The 16 floats have to stay alive until `process` returns.
        const float* world = identity;
    };

    // The vertex count comes from the positions alone. The other per-vertex vectors must have
    // matching lengths, because the shader reads them for `count` vertices and nothing here
    // compares the sizes.
    Outputs process(const Batch& b, float curFrameWeight) {
        const std::uint32_t count = static_cast<std::uint32_t>(b.positions.size() / 3);
        // Stands in for both the view-projection and the world index, so the vertices share the
        // one matrix bound for each.
        const std::vector<std::uint32_t> zeros(count, 0);
        // Scale first, then translation. The shader negates y: a y of 3 becomes 3 x -3 + 20 = 11.
        const float viewport[6] = {2, 3, 4, 10, 20, 30};
        RSPProcessDescriptorSet set(device.get());
        // The byte size follows from the element type of the vector, so `format` must describe
        // that same type, one component an element.
        const auto formatted = [&](std::uint32_t index, const auto& values, RenderFormat format) {
            bindFormatted(*set.set, index, values.data(), values.size() * sizeof(values[0]), format);
        };
        formatted(set.srcPos, b.positions, RenderFormat::R32_FLOAT);
        formatted(set.srcVel, b.velocities, RenderFormat::R32_FLOAT);
        formatted(set.srcTc, b.texcoords, RenderFormat::R32_FLOAT);
        formatted(set.srcTcVel, b.texcoordVelocities, RenderFormat::R32_FLOAT);
        formatted(set.srcCol, b.colors, RenderFormat::R8_UINT);
        formatted(set.srcNorm, b.normals, RenderFormat::R8_SINT);
        formatted(set.srcViewProjIndices, zeros, RenderFormat::R32_UINT);
        formatted(set.srcWorldIndices, zeros, RenderFormat::R32_UINT);
        formatted(set.srcFogIndices, b.fogIndices, RenderFormat::R32_UINT);
        formatted(set.srcLightIndices, b.lightIndices, RenderFormat::R32_UINT);
        formatted(set.srcLightCounts, b.lightCounts, RenderFormat::R32_UINT);
        formatted(set.srcLookAtIndices, b.lookAtIndices, RenderFormat::R32_UINT);
        bindStructured(*set.set, set.rspViewportVector, viewport, sizeof(viewport), 24);
        bindStructured(*set.set, set.rspFogVector, b.fogs.data(), b.fogs.size() * 4, 8);
        bindStructured(*set.set, set.rspLightVector, b.lights.data(), b.lights.size() * sizeof(Light), 48);
        bindStructured(*set.set, set.rspLookAtVector, b.lookAts.data(), b.lookAts.size() * 4, 24);
        bindStructured(*set.set, set.viewProjTransforms, identity, sizeof(identity), 64);
        bindStructured(*set.set, set.worldTransforms, b.world, 64, 64);
        RenderBuffer* dstPos = bindStructured(*set.set, set.dstPos, nullptr, count * 16, 16);
        RenderBuffer* dstTc = bindStructured(*set.set, set.dstTc, nullptr, count * 8, 8);
        RenderBuffer* dstCol = bindStructured(*set.set, set.dstCol, nullptr, count * 16, 16);
        // `prevFrameWeight` stays 0, so a test controls the result through `curFrameWeight` alone.
        // Members and initialisers are in shader order, 16 bytes in total.
        const struct {
            std::uint32_t vertexStart = 0, vertexCount;
            float prevFrameWeight = 0.0f, curFrameWeight;
        } constants{0, count, 0.0f, curFrameWeight};
        static_assert(sizeof(constants) == 16);
        run([&](RenderCommandList& list) {
            compute(list, library->rspProcess, library->rspProcessLayout, &constants, {set.set.get()}, 1, 1);
            afterCompute(list, dstCol);
        });
        return {contents<float>(*dstPos, count * 4), contents<float>(*dstTc, count * 2),
                contents<float>(*dstCol, count * 4)};
    }

    // Seven vertices, normals along z, under `world`: vertex 0 moves, 1 has
    // fog, 2 to 4 are lit, 5 and 6 have generated texture coordinates.
    Outputs process(float curFrameWeight, const float (&world)[16] = identity) {
        constexpr std::uint32_t count = 7;
        Batch b;
        // Vertex 0 gets a position of its own; the other six sit at the origin with z 0.5, which
        // the fog and point-light numbers rely on.
        b.positions = {2, 3, 0.5f};
        for (std::uint32_t v = 1; v < count; v++) b.positions.insert(b.positions.end(), {0, 0, 0.5f});
        b.velocities.assign(3 * count, 0);
        b.velocities[0] = b.velocities[1] = 1;
        b.texcoords.assign(2 * count, 0);
        b.texcoords[0] = 1;
        b.texcoords[1] = 2;
        // Entries 10 to 13 are the coordinates of vertices 5 and 6. Texture generation multiplies
        // by the coordinate / 65536, so u is scaled by 1 and v by 2, and the two results can be
        // told apart.
        b.texcoords[10] = b.texcoords[12] = 65536;
        b.texcoords[11] = b.texcoords[13] = 131072;
        b.texcoordVelocities.assign(2 * count, 0);
        b.texcoordVelocities[0] = b.texcoordVelocities[1] = 0.5f;
        for (std::uint32_t v = 0; v < count; v++) {
            b.colors.insert(b.colors.end(), {10, 20, 30, 40});
            // 127 along z is the full length, perpendicular to both look-at vectors and in line
            // with the directional light of vertex 3.
            b.normals.insert(b.normals.end(), {0, 0, 127, 0});
        }
        b.fogIndices = {0, 1, 0, 0, 0, 0, 0};
        // Vertex 2 uses light 0 as its ambient light. Vertex 3 takes lights 1 and 2, and vertex 4
        // lights 3 and 4, where the second of the pair is the ambient one.
        b.lightIndices = {0, 0, 0, 1, 3, 0, 0};
        b.lightCounts = {0, 0, 1, 2, 2, 0, 0};
        b.lookAtIndices = {0, 0, 0, 0, 0, 1, 3};
        b.lights = {
            {{0, 0, 0}, {0.1f, 0.2f, 0.3f}, {}, 0, 0, 0},
            {{0, 0, 1}, {0.5f, 0.25f, 0}, {}, 0, 0, 0},
            {{0, 0, 0}, {0.1f, 0.2f, 0.3f}, {}, 0, 0, 0},
            {{0, 0, 0.5f}, {1, 1, 1}, {}, 8, 0, 0},  // at the vertex itself
            {{0, 0, 0}, {0.1f, 0.2f, 0.3f}, {}, 0, 0, 0},
        };
        b.world = world;
        return process(b, curFrameWeight);
    }

    // There is no bounds check: `values` must hold at least (vertex + 1) x width floats.
    static std::vector<float> part(const std::vector<float>& values, std::size_t vertex, std::size_t width) {
        return std::vector<float>(values.begin() + vertex * width, values.begin() + (vertex + 1) * width);
    }
};

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance = 1e-5f) {
    // The size check protects the indexing below. A failing ASSERT leaves this helper only, so the
    // calling test carries on with its next line.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); i++)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

TEST_F(RspProcess, WeightOneKeepsThePositionAndWeightZeroTakesTheVelocityOff) {
    const Outputs current = process(1.0f);
    // (2 x 2 + 10, 3 x -3 + 20, 0.5 x 4 + 30) = (14, 11, 32).
    expectNear(part(current.positions, 0, 4), {14, 11, 32, 1});
    expectNear(part(current.texcoords, 0, 2), {1, 2});
    const Outputs previous = process(0.0f);
    // The velocity (1, 1, 0) is taken off before the viewport is applied: (1, 2, 0.5) becomes (1 x
    // 2 + 10, 2 x -3 + 20, 32) = (12, 14, 32). The texture coordinate loses 0.5 on both axes.
    expectNear(part(previous.positions, 0, 4), {12, 14, 32, 1});
    expectNear(part(previous.texcoords, 0, 2), {0.5f, 1.5f});
}

// Vectors are rows, as on the console: a world transform moves the vertex
// by its last row, (2, 3, 0.5) + (4, 5, 0) = (6, 8, 0.5), and leaves w at 1.
TEST_F(RspProcess, AWorldTranslationInTheLastRowMovesTheVertex) {
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 0, 1};
    const Outputs outputs = process(1.0f, moved);
    expectNear(part(outputs.positions, 0, 4), {6 * 2 + 10, 8 * -3 + 20, 0.5f * 4 + 30, 1});
}

TEST_F(RspProcess, FogIndexZeroKeepsTheColoursAlphaAndIndexOneUsesTheFirstFogRecord) {
    const Outputs outputs = process(1.0f);
    // Vertex 0 has neither fog nor lights, so its four colour bytes come through divided by 255.
    expectNear(part(outputs.colors, 0, 4), {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f});
    // (0.5 / 1 x 102 + 51) / 255
    EXPECT_NEAR(outputs.colors[4 * 1 + 3], 0.4f, 1e-6f);
}

TEST_F(RspProcess, LightCountsZeroOneAndTwoAndAPointLightAtTheVertex) {
    const Outputs outputs = process(1.0f);
    // With light count 0 the vertex keeps its own colour. The lit vertices below lose it and keep
    // just the alpha of 40.
    expectNear(std::vector<float>(outputs.colors.begin(), outputs.colors.begin() + 3),
               {10 / 255.0f, 20 / 255.0f, 30 / 255.0f});
    expectNear(part(outputs.colors, 2, 4), {0.1f, 0.2f, 0.3f, 40 / 255.0f});
    // The normal and the light's direction are both along z, so the light counts in full: (0.1,
    // 0.2, 0.3) + (0.5, 0.25, 0) = (0.6, 0.45, 0.3).
    expectNear(part(outputs.colors, 3, 4), {0.6f, 0.45f, 0.3f, 40 / 255.0f});
    // The point light is at distance 0, where normalising the direction would divide by zero. It
    // must add nothing and leave the ambient colour; a NaN would fail the comparison.
    expectNear(part(outputs.colors, 4, 4), {0.1f, 0.2f, 0.3f, 40 / 255.0f});
}

TEST_F(RspProcess, ANormalPerpendicularToBothLookAtVectorsGeneratesG512) {
    const Outputs outputs = process(1.0f);
    // Both dot products are 0, so g = (0 + 1) x 512 = 512. Scaled by 1 and by 2 that gives 512 and
    // 1024.
    expectNear(part(outputs.texcoords, 5, 2), {512, 1024});
    // acos(0) x 325.9493103027344 is about 512.
    expectNear(part(outputs.texcoords, 6, 2), {512, 1024}, 0.01f);
}

// ---- On a turned world ----
//
// A quarter turn about z with a translation, stored as the renderer keeps its
// matrices: row-major, a point is a row vector, p' = p x W, and the
// translation is the last row. Its rows are the images of the axes: x goes to
// (0, -1, 0), y to (1, 0, 0), z stays; so p x W = (p.y + 4, 5 - p.x, p.z).
// The matrix is not symmetric, so a product taken with the transpose by
// mistake turns a direction the other way.
constexpr float turnedWorld[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 0, 1};

// One vertex and what it should become. An empty expectation vector skips that comparison, so a
// case states just the outputs it is about.
struct TurnedCase {
    const char* name;
    float position[3];
    std::int8_t normal[3];
    std::uint32_t lightIndex, lightCount, lookAtIndex;
    std::vector<float> screen;    // x, y, z, w; empty: not checked
    std::vector<float> texcoord;  // empty: not checked
    std::vector<float> rgb;       // empty: not checked
    float texcoordTolerance = 1e-4f;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const TurnedCase& c, std::ostream* out) { *out << c.name; }

class RspTurnedWorld : public RspProcess, public testing::WithParamInterface<TurnedCase> {};

// Lights 0 and 1: a directional light along (3, -4, 0) of colour
// (0.5, 0.25, 0) and the ambient (0.1, 0.2, 0.3). Lights 2 and 3: a point
// light at world position (11, 2, 2.5) of colour (1, 0.5, 0.25) with kc 24
// (a = 24 / 16 + 0.5 = 2, so its attenuation is 1 / 2) and the same ambient.
// The look-at vectors are x (1, 0, 0) and y (0, 1, 0).
TEST_P(RspTurnedWorld, LightsAndTextureGenerationSeeTheTurnedNormal) {
    const TurnedCase& c = GetParam();
    Batch b;
    b.positions = {c.position[0], c.position[1], c.position[2]};
    b.velocities = {0, 0, 0};
    // 65536 is a scale of 1, so generated coordinates come out as g itself.
    b.texcoords = {65536, 65536};
    b.texcoordVelocities = {0, 0};
    b.colors = {10, 20, 30, 40};
    b.normals = {c.normal[0], c.normal[1], c.normal[2], 0};
    b.fogIndices = {0};
    b.lightIndices = {c.lightIndex};
    b.lightCounts = {c.lightCount};
    b.lookAtIndices = {c.lookAtIndex};
    const Light ambient{{0, 0, 0}, {0.1f, 0.2f, 0.3f}, {}, 0, 0, 0};
    // The direction (3, -4, 0) has length 5 on purpose: the expected colours hold only if the
    // shader normalises it to (0.6, -0.8, 0). A case starts at light 0 or 2, and its count of 2
    // brings in the ambient light behind it.
    b.lights = {{{3, -4, 0}, {0.5f, 0.25f, 0}, {}, 0, 0, 0},
                ambient,
                {{11, 2, 2.5f}, {1, 0.5f, 0.25f}, {}, 24, 0, 0},
                ambient};
    b.world = turnedWorld;
    const Outputs outputs = process(b, 1.0f);
    if (!c.screen.empty()) expectNear(outputs.positions, c.screen);
    if (!c.texcoord.empty()) expectNear(outputs.texcoords, c.texcoord, c.texcoordTolerance);
    // The fog index is 0, so the alpha must still be the vertex's own 40 / 255, whatever the
    // lights do.
    if (!c.rgb.empty()) expectNear(part(outputs.colors, 0, 4), {c.rgb[0], c.rgb[1], c.rgb[2], 40 / 255.0f});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RspTurnedWorld,
    testing::Values(
        // The normal (1, 0, 0) turns to (0, -1, 0); the light's direction is
        // (0.6, -0.8, 0): n . dir = 0.8, rgb = (0.1, 0.2, 0.3) + 0.8 x (0.5, 0.25, 0).
        TurnedCase{"DirectionalLightOnTheTurnedXNormal", {0, 0, 0}, {127, 0, 0}, 0, 2, 0, {}, {}, {0.5f, 0.4f, 0.3f}},
        // The normal (0, 1, 0) turns to (1, 0, 0): n . dir = 0.6.
        TurnedCase{"DirectionalLightOnTheTurnedYNormal", {0, 0, 0}, {0, 127, 0}, 0, 2, 0, {}, {}, {0.4f, 0.35f, 0.3f}},
        // The turned normal (0, -1, 0) against the look-at x and y: d = (0, -1);
        // linear g = (d + 1) x 512 = (512, 0); t = 65536 / 65536 x g.
        TurnedCase{"LinearTextureGeneration", {0, 0, 0}, {127, 0, 0}, 0, 0, 1, {}, {512, 0}, {}},
        // With bit 1: g = acos(-d) x 325.9493103027344 = (acos(0), acos(1)) x 325.949... = (about 512, 0).
        TurnedCase{"AcosTextureGeneration", {0, 0, 0}, {127, 0, 0}, 0, 0, 3, {}, {512, 0}, {}, 0.01f},
        // The vertex (2, 3, 0.5) lies at (3 + 4, 5 - 2, 0.5) = (7, 3, 0.5) in the
        // world; on the screen (7 x 2 + 10, 3 x -3 + 20, 0.5 x 4 + 30). The light
        // at (11, 2, 2.5) is delta = (4, -1, 2) away: dist = sqrt(16 + 1 + 2 x 4) = 5,
        // dir = (0.8, -0.2, 0.4); against the turned normal (0, -1, 0) that is 0.2,
        // x 4 = 0.8, times the attenuation 0.5: rgb = (0.1, 0.2, 0.3) + 0.4 x (1, 0.5, 0.25).
        TurnedCase{"PointLightAtAKnownWorldPosition", {2, 3, 0.5f}, {127, 0, 0}, 2, 2, 0, {24, 11, 32, 1}, {},
                   {0.5f, 0.4f, 0.4f}}),
    [](const testing::TestParamInfo<TurnedCase>& named) { return std::string(named.param.name); });

// The world stage on the same turned world. Its normals go through the
// inverse transpose, here written out: the inverse of W is the turn back,
// rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), with the last row -(4, 5, 0) turned
// back, (5, -4, 0); transposed, its rows are (0, -1, 0, 5), (1, 0, 0, -4),
// (0, 0, 1, 0), (0, 0, 0, 1). A normal n as a row vector, (n, 0) times that,
// turns as the world does: (64, 0, 0) to (0, -64, 0), (64, 64, 0) to
// (64, -64, 0). The previous frame's matrix is the identity.
TEST_F(ShaderDevice, TheWorldStageTurnsPositionsAndNormalsWithATurnedWorld) {
    // The first vertex shows the turn and the translation together; the second, at the origin,
    // shows the translation alone.
    const float positions[2][3] = {{1, 2, 3}, {0, 0, 0}};
    const float velocities[2][3] = {};
    const std::int8_t normals[2][4] = {{64, 0, 0, 0}, {64, 64, 0, 0}};
    // The translation ends up in the last column, so it reaches the w of a turned normal, 64 x 5 =
    // 320 for the first one, and leaves x, y and z alone. The expected w is 1 regardless.
    const float inverseTransposed[16] = {0, -1, 0, 5, 1, 0, 0, -4, 0, 0, 1, 0, 0, 0, 0, 1};
    const float previous[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const WorldStageOutputs out = worldStage(2, &positions[0][0], &velocities[0][0], &normals[0][0], turnedWorld,
                                             inverseTransposed, previous);
    // (1, 2, 3) x W = (2 + 4, 5 - 1, 3); (0, 0, 0) x W = (4, 5, 0).
    expectNear(out.positions, {6, 4, 3, 1, 4, 5, 0, 1});
    // 1 / sqrt(2). The turned normal (64, -64, 0) has to come out with unit length.
    const float half = 0.70710678f;
    expectNear(out.normals, {0, -1, 0, 1, half, -half, 0, 1});
    // The vertices have no velocity of their own, so this is the world position now minus the one
    // under the previous matrix: (6, 4, 3) - (1, 2, 3) = (5, 2, 0), and (4, 5, 0) - (0, 0, 0) =
    // (4, 5, 0).
    expectNear(out.velocities, {5, 2, 0, 0, 4, 5, 0, 0});
}

// Texture memory holds its own address's low byte in the low half and that
// byte inverted in the high half; textures start at 0x40, 8 bytes a row.
struct DecodeCase {
    const char* name;
    // `siz` 0 to 3 stands for 4, 8, 16 and 32 bits a texel; `tlut` 0 means no palette. `x` and `y`
    // pick one texel and must stay inside the 4 x 2 output.
    std::uint32_t siz, fmt, tlut, palette, x, y;
    std::uint8_t expected[4];
};

class TextureDecode : public ShaderDevice, public testing::WithParamInterface<DecodeCase> {};

TEST_P(TextureDecode, DecodesTheTexel) {
    const DecodeCase& decode = GetParam();
    // Because a byte tells its own address, an expected colour shows which bytes were read, and
    // the inverted high half tells the two halves apart.
    std::vector<std::uint8_t> tmem(4096);
    for (std::uint32_t i = 0; i < 4096; i++)
        tmem[i] = static_cast<std::uint8_t>(i < 2048 ? (i & 255) : ((i & 255) ^ 0xFF));
    auto memory = texture(RenderFormat::R8_UINT, 4096, 1, RenderTextureFlags{}, RenderTextureDimension::TEXTURE_1D);
    auto output = texture(RenderFormat::R32G32B32A32_FLOAT, 4, 2, storageFlags);
    TextureDecodeDescriptorSet set(device.get());
    set.set->setTexture(set.TMEM, memory.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.RGBA32, output.get(), RenderTextureLayout::GENERAL, nullptr);
    // The initialisers follow the order of the members, format before size, which is the reverse
    // of `DecodeCase`. Swapping the two would still compile.
    const struct {
        std::uint32_t resolution[2] = {4, 2};
        std::uint32_t fmt, siz, address = 0x40, stride = 8, tlut, palette;
    } constants{{4, 2}, decode.fmt, decode.siz, 0x40, 8, decode.tlut, decode.palette};
    static_assert(sizeof(constants) == 32);
    RenderBuffer* result = nullptr;
    run([&](RenderCommandList& list) {
        upload(list, memory.get(), RenderFormat::R8_UINT, 4096, 1, tmem.data(), tmem.size(),
               RenderTextureLayout::SHADER_READ);
        storageImage(list, output.get());
        compute(list, library->textureDecode, library->textureDecodeLayout, &constants, {set.set.get()}, 1, 1);
        result = download(list, output.get(), RenderFormat::R32G32B32A32_FLOAT, 4, 2, 16);
    });
    const std::vector<float> texels = contents<float>(*result, 4 * 2 * 4);
    // Four floats a texel, four texels a row: texel (1, 1) starts at 4 x (4 + 1) = 20.
    const std::size_t at = 4 * (decode.y * 4 + decode.x);
    for (int c = 0; c < 4; c++)
        EXPECT_NEAR(texels[at + c] * 255.0f, decode.expected[c], 1e-3f) << "channel " << c;
}

// Five-bit channels widen by repeating their top bits: 8 becomes 8 << 3 | 8 >> 2 = 66, and 9
// becomes 74. In the odd row 0x4E4F splits into 9, 25, 7 and 1, giving 74, 206, 57 and 255. A
// nibble is doubled, 4 to 0x44 = 68. Palette entry 1 x 16 + 4 = 20 lies 20 x 8 = 160 bytes into
// the high half. Without a palette the index itself is the grey: 3 x 16 + 4 = 52.
INSTANTIATE_TEST_SUITE_P(
    SizAndFmt, TextureDecode,
    testing::Values(
        // 0x4243: 5551 channels 8, 9, 1 and alpha.
        DecodeCase{"Rgba16EvenRow", 2, 0, 0, 0, 1, 0, {66, 74, 8, 255}},
        // The odd row reads 0x4E4F: the two words of its 8-byte unit swapped (straight it would be 0x4A4B).
        DecodeCase{"Rgba16OddRowSwapsTheWords", 2, 0, 0, 0, 1, 1, {74, 206, 57, 255}},
        DecodeCase{"Intensity8", 1, 4, 0, 0, 3, 0, {67, 67, 67, 67}},
        DecodeCase{"Intensity4HighNibble", 0, 4, 0, 0, 0, 0, {68, 68, 68, 68}},
        DecodeCase{"Intensity4LowNibble", 0, 4, 0, 0, 1, 0, {0, 0, 0, 0}},
        // Red and green from the low half of texture memory, blue and alpha from the high half.
        DecodeCase{"Rgba32", 3, 0, 0, 0, 1, 0, {66, 67, 189, 188}},
        // Nibble 4 of palette 1: the entry at 2048 + 128 + 32 holds 0x5F5E.
        DecodeCase{"ColorIndex4ThroughAnRgba16Palette", 0, 2, 0x8000, 1, 0, 0, {90, 239, 123, 0}},
        DecodeCase{"ColorIndex4WithoutAPaletteIsGrey", 0, 2, 0, 3, 0, 0, {52, 52, 52, 52}}),
    [](const testing::TestParamInfo<DecodeCase>& named) { return std::string(named.param.name); });

}  // namespace
