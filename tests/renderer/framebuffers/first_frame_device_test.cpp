// The first whole frame on the GPU: the synthetic F3DEX2 frame decoded by the
// display-list interpreter into a State set up on the software Vulkan
// device (validation layer on, one sample, scale 1), rendered to RAM through
// the framebuffer renderer (the RSP vertex work, then the ubershader's
// pipelines) and written back into guest memory by the framebuffer
// downloads. Guest pixels worked by hand are checked, and both colour images
// against a reviewed golden image (within 2/255 on 99.5 % of the pixels; the
// actual image and a difference image are written on failure). The same
// workload is then drawn by the test through the renderer's protocol into
// targets twice the size and widened to 16:9, against a second golden image.
// Goldens are rewritten only when the program runs with --update-golden.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "first_frame_rig.h"
#include "lumbrix/color_conversions.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/workload_queue.h"
#include "testbench/f3dex2_frame.h"
#include "testbench/paletted_rectangles_frame.h"
#include "testbench/rsp_guest_records.h"
#include "testbench/guest_memory.h"
#include "testbench/vulkan_device_fixture.h"

namespace {

using namespace Lumbrix;
using testbench::F3DEX2Frame;

constexpr std::uint32_t flatImage = 0x00500000;

bool updateGolden = false;

// An RGB image of `width` x `height`.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};

// The 16-bit colour image at `address` in guest memory, as RGB.
Image guestImage(const testbench::GuestMemory& mem, std::uint32_t address, std::uint32_t width, std::uint32_t height) {
    Image image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
    for (std::uint32_t y = 0; y < height; y++) {
        for (std::uint32_t x = 0; x < width; x++) {
            const std::uint16_t word = mem.u16(0x80000000u + address + 2 * (y * width + x));
            const float4 c = unpackColor5551(word);
            std::uint8_t* out = &image.rgb[3 * (std::size_t{y} * width + x)];
            out[0] = std::uint8_t(std::lround(c.x * 255.0f));
            out[1] = std::uint8_t(std::lround(c.y * 255.0f));
            out[2] = std::uint8_t(std::lround(c.z * 255.0f));
        }
    }
    return image;
}

Image sideBySide(const Image& a, const Image& b) {
    Image out{a.width + b.width, std::max(a.height, b.height), {}};
    out.rgb.assign(std::size_t{out.width} * out.height * 3, 0);
    for (std::uint32_t y = 0; y < out.height; y++) {
        if (y < a.height) std::memcpy(&out.rgb[3 * y * out.width], &a.rgb[3 * y * a.width], 3 * a.width);
        if (y < b.height)
            std::memcpy(&out.rgb[3 * (y * out.width + a.width)], &b.rgb[3 * y * b.width], 3 * b.width);
    }
    return out;
}

// Compares `actual` with the golden image `name`: every channel within 2/255
// on 99.5 % of the pixels. Writes the actual and a difference image on
// failure; rewrites the golden with --update-golden.
void expectGolden(const Image& actual, const std::string& name) {
    const std::string golden = std::string(VQ_FIRST_FRAME_GOLDEN_DIR) + "/" + name + ".png";
    if (updateGolden) {
        ASSERT_NE(stbi_write_png(golden.c_str(), int(actual.width), int(actual.height), 3, actual.rgb.data(),
                                 int(actual.width) * 3),
                  0);
        std::printf("golden image rewritten: %s\n", golden.c_str());
        return;
    }
    int width = 0, height = 0, channels = 0;
    std::uint8_t* expected = stbi_load(golden.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(expected, nullptr) << golden;
    ASSERT_EQ(std::uint32_t(width), actual.width);
    ASSERT_EQ(std::uint32_t(height), actual.height);
    std::size_t off = 0;
    std::vector<std::uint8_t> diff(actual.rgb.size());
    for (std::size_t p = 0; p < std::size_t{actual.width} * actual.height; p++) {
        bool close = true;
        for (int c = 0; c < 3; c++) {
            const int d = std::abs(int(actual.rgb[3 * p + c]) - int(expected[3 * p + c]));
            diff[3 * p + c] = std::uint8_t(std::min(255, d * 16));
            close = close && d <= 2;
        }
        off += close ? 0 : 1;
    }
    stbi_image_free(expected);
    const std::size_t allowed = std::size_t{actual.width} * actual.height / 200;  // 0.5 %
    if (off > allowed) {
        const std::filesystem::path folder = VQ_FIRST_FRAME_FAILURES;
        std::filesystem::create_directories(folder);
        const std::string base = (folder / name).string();
        stbi_write_png((base + ".actual.png").c_str(), int(actual.width), int(actual.height), 3, actual.rgb.data(),
                       int(actual.width) * 3);
        stbi_write_png((base + ".diff.png").c_str(), int(actual.width), int(actual.height), 3, diff.data(),
                       int(actual.width) * 3);
        ADD_FAILURE() << off << " pixels differ by more than 2/255 (" << allowed << " allowed); see " << base
                      << ".actual.png and .diff.png";
    }
}

class FirstFrame : public torvid::testing_support::VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        rig = std::make_unique<first_frame::Rig>(renderInterface.get(), device.get());
    }
    void TearDown() override {
        rig.reset();
        VulkanDeviceTest::TearDown();
    }

    std::unique_ptr<first_frame::Rig> rig;
};

TEST_F(FirstFrame, TheFixtureFrameIsRenderedIntoGuestMemory) {
    ASSERT_EQ(rig->renderFrame(), "");
    EXPECT_EQ(rig->interrupt & 0x20u, 0x20u);
    const testbench::GuestMemory& mem = rig->mem;
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        return mem.u16(0x80000000u + F3DEX2Frame::colorA + 2 * (y * 320 + x));
    };
    // The fill rectangle (0, 0)-(16, 16): fill mode includes its right and
    // bottom edges, so 17 x 17 pixels hold the fill colour's 16-bit word.
    for (std::uint32_t y : {0u, 7u, 16u})
        for (std::uint32_t x : {0u, 9u, 16u}) EXPECT_EQ(pixel(x, y), 0x0001) << x << "," << y;
    EXPECT_EQ(pixel(17, 0), 0x0000);
    EXPECT_EQ(pixel(0, 17), 0x0000);

    // The copy-mode texture rectangle (32, 32)-(39, 39) with its edges:
    // pixel (32 + x, 32 + y) is texel (x, y) of the 8 x 8 RGBA 5551 texture
    // the block load put in TMEM at 0, 16 bytes a row, odd rows read with
    // their 32-bit words swapped. Each channel comes back through the 8-bit
    // target: bit-replicated to 8 bits, then written back to 16 bits with
    // the pair's dither pattern, the magic square (its 1-cycle, copy and
    // fill draws tie, and the first counter wins): min(c8 + d, 255) >> 3.
    // The alpha bit is the coverage of the write-back, not the texel's.
    static constexpr std::uint32_t magicSquare[16] = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
    for (std::uint32_t y = 0; y < 8; y++) {
        for (std::uint32_t x = 0; x < 8; x++) {
            std::uint32_t at = y * 16 + 2 * x;
            if ((y & 1) != 0) at ^= 4;
            const std::uint32_t texel =
                (std::uint32_t{F3DEX2Frame::textureByte(at)} << 8) | F3DEX2Frame::textureByte(at + 1);
            const std::uint32_t d = magicSquare[((y & 3) << 2) | (x & 3)];
            std::uint32_t expected = 0;
            for (const std::uint32_t shift : {11u, 6u, 1u}) {
                const std::uint32_t c5 = (texel >> shift) & 31;
                const std::uint32_t c8 = (c5 << 3) | (c5 >> 2);
                expected |= (std::min(c8 + d, 255u) >> 3) << shift;
            }
            EXPECT_EQ(pixel(32 + x, 32 + y) & 0xFFFEu, expected) << "texel " << x << "," << y;
        }
    }
    for (std::uint32_t i = 31; i <= 40; i++) {
        EXPECT_EQ(pixel(31, i), 0x0000) << i;
        EXPECT_EQ(pixel(40, i), 0x0000) << i;
        EXPECT_EQ(pixel(i, 31), 0x0000) << i;
        EXPECT_EQ(pixel(i, 40), 0x0000) << i;
    }

    const Image frame = sideBySide(guestImage(mem, F3DEX2Frame::colorA, 320, 240),
                                   guestImage(mem, F3DEX2Frame::colorB, 320, 240));
    expectGolden(frame, "fixture_frame_scale1");
}

// A flat quad over the whole of a 320 x 240 colour image: shade only
// (G_CC_SHADE in both cycles), one cycle, no depth, no antialiasing, every
// vertex of colour (0xF8, 0x80, 0x40, 0xFF).
testbench::DisplayListBuilder writeFlatQuad(testbench::GuestMemory& mem) {
    using namespace testbench::gbi;
    constexpr std::uint32_t base = F3DEX2Frame::segmentBase;
    testbench::writeFixedMatrix(mem.rdram(), base + F3DEX2Frame::projection, identity());
    testbench::writeFixedMatrix(mem.rdram(), base + F3DEX2Frame::modelView, identity());
    const std::int16_t corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    testbench::writeQuadVertices(mem, 0x80000000u + base + F3DEX2Frame::vertices, corners, 0xF88040FFu);
    testbench::writeFullViewport(mem, 0x80000000u + base + F3DEX2Frame::viewport);
    testbench::DisplayListBuilder list(mem, F3DEX2Frame::mainList);
    const auto seg = F3DEX2Frame::seg;
    list.command(segment(6, base))
        .command(setColorImage(0, 2, 320, flatImage))
        .command(setScissor(0, 0, 0, 320 * 4, 240 * 4))
        .command(moveMemory(8, 0, 16, seg(F3DEX2Frame::viewport)))
        .command(matrix(seg(F3DEX2Frame::projection), 4 | 2))
        .command(matrix(seg(F3DEX2Frame::modelView), 2))
        .command(setOtherModeH(20, 2, 0))
        .command(setOtherModeL(3, 29, 0))
        .command(setCombine(0xFFFFFF, 0xFFFE793C))
        .command(vertex(seg(F3DEX2Frame::vertices), 4, 4))
        .command(triangle2(0, 1, 2, 0, 2, 3))
        .command(fullSync())
        .command(endDisplayList());
    return list;
}

TEST_F(FirstFrame, AFlatQuadsInteriorHoldsItsShadeColour) {
    ASSERT_EQ(rig->renderFrame(&writeFlatQuad), "");
    // (0xF8, 0x80, 0x40) in 5551 is (31, 16, 8) whatever the dither adds
    // below 8; the coverage bit is the renderer's.
    for (const auto& [x, y] : {std::pair{100u, 100u}, {250u, 60u}, {30u, 200u}, {300u, 20u}, {160u, 200u}})
        EXPECT_EQ(rig->mem.u16(0x80000000u + flatImage + 2 * (y * 320 + x)) & 0xFFFEu, 0xFC10u) << x << "," << y;
}

// Two paletted texture rectangles, each after its own TLUT and texel loads
// into the same TMEM words: each shows its own texels through its own
// palette.
TEST_F(FirstFrame, TwoRectanglesSampleTheirOwnTexelsAndPalettes) {
    using testbench::PalettedRectanglesFrame;
    // Each pixel probed: (x, y) in the image and the palette word it shows.
    // Channels of 0 or 31 come back through the 8-bit target unchanged by
    // the dither; the low bit is the renderer's coverage. At half a texel a
    // pixel each band of 8 texel rows is 16 pixel rows; its first and last
    // rows are probed.
    struct Probe {
        std::uint32_t x, y;
        std::uint16_t colour;
    };
    constexpr std::uint16_t bands[4] = {0x003F, 0xFFC1, 0xFFFF, 0xF83F};  // blue, yellow, white, magenta
    constexpr std::uint16_t red = 0xF801;
    std::vector<Probe> probes;
    for (std::uint32_t band = 0; band < 4; band++)
        for (const std::uint32_t dy : {16 * band, 16 * band + 15})
            for (const std::uint32_t dx : {1u, 64u, 126u}) probes.push_back({32 + dx, 32 + dy, bands[band]});
    for (const auto& [dx, dy] : {std::pair{1u, 0u}, {64u, 32u}, {126u, 63u}}) probes.push_back({240 + dx, 112 + dy, red});
    // The same frame held: every frame shows both textures.
    for (int frame = 0; frame < 3; frame++) {
        ASSERT_EQ(rig->renderFrame(&PalettedRectanglesFrame::write), "");
        for (const Probe& p : probes)
            EXPECT_EQ(rig->mem.u16(0x80000000u + 0x00400000u + 2 * (p.y * 640 + p.x)) & 0xFFFEu, p.colour & 0xFFFEu)
                << "frame " << frame << " pixel " << p.x << "," << p.y;
    }
}

// The frame's first pair drawn again by the test through the renderer's
// protocol, from the workload the full sync handed over (its draw data and
// vertex work are on the GPU already), into targets of scale 2 widened to
// 16:9: 854 x 480, anchored elements moved to the widened edges.
TEST_F(FirstFrame, TheFirstPairAtScale2In16By9MatchesItsGolden) {
    ASSERT_EQ(rig->renderFrame(), "");
    Workload& w = rig->state->workloadQueue().workloads[rig->state->lastWorkloadIndex];
    ASSERT_GE(w.pairCount, 1u);
    RenderQueueWorker* worker = rig->worker.get();

    const float nativeAspect = 4.0f / 3.0f;
    const float targetAspect = 16.0f / 9.0f;
    const float scale[2] = {2.0f * targetAspect / nativeAspect, 2.0f};
    std::uint32_t width = 0, height = 0, misalignment = 0;
    RenderTarget::computeDimensions(320, 240, scale, width, height, misalignment);
    EXPECT_EQ(width, 853u);
    EXPECT_EQ(height, 480u);
    RenderTargetManager targets;
    targets.setMultisampling(rig->multisampling);
    const FramebufferPair& pair = w.framebufferPairs[0];
    const RenderTargetKey colourKey{pair.colorAddress, pair.colorWidth, pair.colorSiz, RenderTarget::colorUsage};
    const RenderTargetKey depthKey{pair.depthAddress, pair.colorWidth, 2, RenderTarget::depthUsage};
    RenderTarget* colour = targets.get(colourKey);
    RenderTarget* depth = targets.get(depthKey);
    colour->resize(worker, width, height);
    depth->resize(worker, width, height);
    RenderFramebufferCache cache(device.get());
    RenderFramebufferEntry& entry = cache.get({colourKey, depthKey, 0}, colour, depth);

    FramebufferRenderer renderer(worker, rig->library.get());
    renderer.updateTextureTable(rig->textures.get());
    renderer.begin(worker, false, 1.0f, rig->multisampling);
    FramebufferRenderer::AddFramebufferParams params;
    params.worker = worker;
    params.targets = &entry;
    params.workload = &w;
    params.pairIndex = 0;
    params.nativeWidth = pair.colorWidth;
    params.targetWidth = width;
    params.targetHeight = height;
    params.rasterShaderCache = rig->rasterCache.get();
    params.resolutionScale[0] = scale[0];
    params.resolutionScale[1] = scale[1];
    params.nativeAspect = nativeAspect;
    params.targetAspect = targetAspect;
    params.extendedFraction = 1.0f;
    params.horizontalMisalignment = float(misalignment);
    renderer.addFramebuffer(params);
    ASSERT_FALSE(renderer.instances.empty());

    const std::uint32_t rowTexels = (width + 63) / 64 * 64;
    torvid::RenderBufferDesc readbackDesc;
    readbackDesc.size = std::uint64_t{rowTexels} * height * 4;
    readbackDesc.heapType = torvid::RenderHeapType::READBACK;
    std::unique_ptr<torvid::RenderBuffer> readback = device->createBuffer(readbackDesc);

    torvid::RenderCommandList* list = worker->commandList.get();
    list->begin();
    colour->clearColorTarget(worker);
    depth->clearDepthTarget(worker);
    renderer.upload(worker, w.drawBuffers, w.outputBuffers);
    renderer.recordSetup(worker, {}, nullptr, nullptr, w.outputBuffers);
    renderer.recordRenderPass(worker, 0);
    const torvid::RenderTextureBarrier toCopy{colour->texture.get(), torvid::RenderTextureLayout::COPY_SOURCE};
    list->barriers(torvid::RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
    torvid::RenderTextureCopyLocation to;
    to.buffer = readback.get();
    to.type = torvid::RenderTextureCopyType::PLACED_FOOTPRINT;
    to.placedFootprint = {colour->format, width, height, 1, rowTexels, 0};
    torvid::RenderTextureCopyLocation from;
    from.texture = colour->texture.get();
    from.type = torvid::RenderTextureCopyType::SUBRESOURCE;
    list->copyTextureRegion(to, from, 0, 0, 0, nullptr);
    list->end();
    renderer.waitForUploads();
    worker->execute();
    worker->wait();

    Image image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 3)};
    const auto* texels = static_cast<const std::uint8_t*>(readback->map(0, nullptr));
    for (std::uint32_t y = 0; y < height; y++)
        for (std::uint32_t x = 0; x < width; x++)
            std::memcpy(&image.rgb[3 * (std::size_t{y} * width + x)], &texels[4 * (std::size_t{y} * rowTexels + x)], 3);
    readback->unmap(0, nullptr);

    // The fill rectangle (0, 0)-(16, 16) is anchored at the centre and
    // squeezed by 0.75: its left edge lands at floor((160 - 160 * 0.75) * 8/3)
    // = 106, 17 guest pixels wide (34 rows of the target tall).
    EXPECT_EQ(renderer.instances[1].type, FramebufferRenderer::Fill);
    EXPECT_EQ(renderer.instances[1].clearRect, (ScissorRect{106, 0, 141, 34}));
    expectGolden(image, "fixture_frame_scale2_16x9");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--update-golden") == 0) updateGolden = true;
    return RUN_ALL_TESTS();
}
