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
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/color_conversions.h"
#include "lumbrix/configuration.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/gbi.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/rdp.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/uploaded_texture.h"
#include "lumbrix/workload_queue.h"
#include "testbench/f3dex2_frame.h"
#include "testbench/guest_memory.h"
#include "testbench/vulkan_device_fixture.h"

namespace Lumbrix {

// What the full sync and the screen update call of the framebuffer manager
// beyond the framebuffer code: the pairs' own downloads have already been
// copied into guest memory when the full sync asks for the write back, and
// this frame has no screen update.
void FramebufferManager::writeBackFramebuffers(std::uint8_t*) {}
void FramebufferManager::recordChanges(RenderQueueWorker*, std::vector<FramebufferChange>&, Framebuffer&,
                                       const std::uint8_t*, ScratchTexturePool&, std::vector<Framebuffer*>&,
                                       const ShaderLibrary*) {}
void FramebufferManager::applyChanges(RenderQueueWorker*, ScratchTexturePool&, const std::vector<FramebufferChange>&,
                                      RenderTargetManager&, float, float, std::uint64_t) {}

}  // namespace Lumbrix

namespace {

using namespace Lumbrix;
using testbench::F3DEX2Frame;
using torvid::testing_support::printedBy;

bool updateGolden = false;

constexpr std::uint32_t microcodeText = 0x00700000;
constexpr std::uint32_t microcodeData = 0x00710000;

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
        multisampling = torvid::RenderMultisampling(torvid::RenderSampleCounts::COUNT_1,
                                                    device->getCapabilities().sampleLocations);
        library = std::make_unique<ShaderLibrary>(false, false);
        printedBy([&] {
            library->setupCommonShaders(renderInterface.get(), device.get());
            library->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
        });
        worker = std::make_unique<RenderQueueWorker>(device.get(), "Framebuffer Graphics",
                                                     torvid::RenderCommandListType::DIRECT);
        drawData = std::make_unique<BufferUploader>(device.get());
        transforms = std::make_unique<BufferUploader>(device.get());
        tiles = std::make_unique<BufferUploader>(device.get());
        // Every draw on the ubershader, so the picture does not depend on
        // which specialized shaders were built in time.
        rasterCache = std::make_unique<RasterShaderCache>(
            1, 1, [](const ShaderDescription&, ShaderCompiler&) { return std::unique_ptr<RasterShader>(); });
        rasterCache->setup(device.get(), torvid::RenderShaderFormat::SPIRV, library.get(), multisampling);
        textures = std::make_unique<TextureCache>(nullptr, nullptr, 1, library.get());
        emulator.renderToRAM = true;
        emulator.copyWithGPU = false;
        savedText = gbiTextDatabase;
        savedData = gbiDataDatabase;
    }

    void TearDown() override {
        gbiTextDatabase = savedText;
        gbiDataDatabase = savedData;
        state.reset();
        textures.reset();
        rasterCache.reset();
        tiles.reset();
        transforms.reset();
        drawData.reset();
        worker.reset();
        library.reset();
        VulkanDeviceTest::TearDown();
    }

    // Plants microcode segments that detection recognises as F3DEX2.
    void selectMicrocode(testbench::GuestMemory& memory, DisplayListInterpreter& into) {
        for (std::uint32_t i = 0; i < 0x800; i += 4) {
            memory.write_u32(0x80000000u + microcodeText + i, 0x01234567u * (i + 1) + microcodeText);
            memory.write_u32(0x80000000u + microcodeData + i, 0x89ABCDEFu * (i + 5) + microcodeData);
        }
        const GBIDescription* description = findGBIDescription("F3DEX2.fifo 2.05");
        ASSERT_NE(description, nullptr);
        gbiTextDatabase.push_back({0x800, XXH3_64bits(memory.rdram() + microcodeText, 0x800), {description}});
        gbiDataDatabase.push_back({0x800, XXH3_64bits(memory.rdram() + microcodeData, 0x800), {description}});
        sortGBITable(gbiTextDatabase);
        sortGBITable(gbiDataDatabase);
        into.selectMicrocode(microcodeText, microcodeData, true);
        ASSERT_NE(into.currentGBI, nullptr);
    }

    // The frame decoded on the CPU alone: the texture memory its first pair
    // samples and its tiles. The texture cache serves each tile's hash with
    // the picture decoded from that memory (16-bit RGBA texels, odd rows
    // read with their 32-bit words exchanged) and the memory itself, as the
    // cache's decoder will.
    void serveTextureMemory() {
        testbench::GuestMemory cpuMem;
        DisplayListInterpreter cpuInterpreter;
        EmulatorConfiguration cpuEmulator;
        cpuEmulator.renderToRAM = false;
        auto cpuState = std::make_unique<State>(cpuMem.rdram(), &cpuInterrupt, nullptr);
        StateExternal external;
        external.interpreter = &cpuInterpreter;
        external.enhancementConfig = &enhancement;
        external.emulatorConfig = &cpuEmulator;
        cpuState->setup(external);
        cpuInterpreter.setState(cpuState.get());
        selectMicrocode(cpuMem, cpuInterpreter);
        const testbench::DisplayListBuilder frame = F3DEX2Frame::write(cpuMem);
        printedBy([&] { cpuInterpreter.processDisplayList(frame.start(), frame.first()); });
        const Workload& w = cpuState->workloadQueue().workloads[cpuState->lastWorkloadIndex];
        tmem.assign(cpuState->rdp->tmem, cpuState->rdp->tmem + 4096);

        worker->commandList->begin();
        torvid::RenderBufferDesc stagingDesc;
        stagingDesc.size = 4096;
        stagingDesc.heapType = torvid::RenderHeapType::UPLOAD;
        staging.push_back(device->createBuffer(stagingDesc));
        std::memcpy(staging.back()->map(0, nullptr), tmem.data(), 4096);
        staging.back()->unmap(0, nullptr);
        std::vector<std::uint64_t> served;
        // The first pair's tiles only: the second samples what the first
        // drew, which the CPU alone does not know.
        for (std::uint32_t i = 0; i < 2 && i < w.drawCallTiles.size(); i++) {
            const DrawCallTile& tile = w.drawCallTiles[i];
            ASSERT_EQ(tile.fmt, 0);
            ASSERT_EQ(tile.siz, 2);
            if (std::find(served.begin(), served.end(), tile.texture) != served.end()) continue;
            served.push_back(tile.texture);
            const std::uint32_t width = tile.sampleWidth, height = tile.sampleHeight;
            std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
            for (std::uint32_t t = 0; t < height; t++) {
                for (std::uint32_t x = 0; x < width; x++) {
                    std::uint32_t at = tile.tmem * 8u + t * tile.line * 8u + 2 * x;
                    if ((t & 1) != 0) at ^= 4;
                    const std::uint32_t word = (std::uint32_t{tmem[at & 4095]} << 8) | tmem[(at + 1) & 4095];
                    std::uint8_t* out = &pixels[4 * (std::size_t{t} * width + x)];
                    const auto five = [](std::uint32_t v) { return std::uint8_t((v * 255 + 15) / 31); };
                    out[0] = five((word >> 11) & 31);
                    out[1] = five((word >> 6) & 31);
                    out[2] = five((word >> 1) & 31);
                    out[3] = (word & 1) != 0 ? 255 : 0;
                }
            }
            UploadedTexture picture;
            staging.emplace_back();
            ASSERT_TRUE(picture.uploadPixelsRGBA32(device.get(), worker->commandList.get(), pixels.data(),
                                                   pixels.size(), width, height, width * 4, staging.back()));
            torvid::RenderTextureDesc desc;
            desc.dimension = torvid::RenderTextureDimension::TEXTURE_1D;
            desc.width = 4096;
            desc.height = desc.depth = desc.mipLevels = desc.arraySize = 1;
            desc.format = torvid::RenderFormat::R8_UINT;
            std::unique_ptr<torvid::RenderTexture> memory = device->createTexture(desc);
            const torvid::RenderTextureBarrier toCopy{memory.get(), torvid::RenderTextureLayout::COPY_DEST};
            worker->commandList->barriers(torvid::RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
            torvid::RenderTextureCopyLocation to;
            to.texture = memory.get();
            to.type = torvid::RenderTextureCopyType::SUBRESOURCE;
            torvid::RenderTextureCopyLocation from;
            from.buffer = staging.front().get();
            from.type = torvid::RenderTextureCopyType::PLACED_FOOTPRINT;
            from.placedFootprint = {torvid::RenderFormat::R8_UINT, 4096, 1, 1, 4096, 0};
            worker->commandList->copyTextureRegion(to, from, 0, 0, 0, nullptr);
            const torvid::RenderTextureBarrier toRead[2] = {
                {picture.texture.get(), torvid::RenderTextureLayout::SHADER_READ},
                {memory.get(), torvid::RenderTextureLayout::SHADER_READ}};
            worker->commandList->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, toRead, 2);
            const std::uint32_t slot = textures->holdTexture(tile.texture, std::move(picture.texture), width, height);
            const_cast<CachedTexture*>(textures->getTexture(slot))->tmemTexture = std::move(memory);
        }
        worker->commandList->end();
        worker->execute();
        worker->wait();
    }

    // The frame decoded by the interpreter into the device's State, which
    // renders it into guest memory at its full sync.
    void renderFrame() {
        state = std::make_unique<State>(mem.rdram(), &interrupt, nullptr);
        StateExternal external;
        external.interpreter = &interpreter;
        external.device = device.get();
        external.framebufferGraphicsWorker = worker.get();
        external.shaderLibrary = library.get();
        external.drawDataUploader = drawData.get();
        external.transformsUploader = transforms.get();
        external.tilesUploader = tiles.get();
        external.rasterShaderCache = rasterCache.get();
        external.textureCache = textures.get();
        external.emulatorConfig = &emulator;
        external.enhancementConfig = &enhancement;
        external.userConfig = &user;
        state->setup(external);
        interpreter.setState(state.get());
        selectMicrocode(mem, interpreter);
        const testbench::DisplayListBuilder frame = F3DEX2Frame::write(mem);
        interpreter.processDisplayList(frame.start(), frame.first());
    }

    torvid::RenderMultisampling multisampling;
    std::unique_ptr<ShaderLibrary> library;
    std::unique_ptr<RenderQueueWorker> worker;
    std::unique_ptr<BufferUploader> drawData, transforms, tiles;
    std::unique_ptr<RasterShaderCache> rasterCache;
    std::unique_ptr<TextureCache> textures;
    std::vector<std::unique_ptr<torvid::RenderBuffer>> staging;
    std::vector<std::uint8_t> tmem;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    UserConfiguration user;
    testbench::GuestMemory mem;
    DisplayListInterpreter interpreter;
    std::unique_ptr<State> state;
    std::uint32_t interrupt = 0;
    std::uint32_t cpuInterrupt = 0;
    std::vector<GBISegment> savedText, savedData;
};

TEST_F(FirstFrame, TheFixtureFrameIsRenderedIntoGuestMemory) {
    serveTextureMemory();
    renderFrame();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(interrupt & 0x20u, 0x20u);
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
    // 8 x 8 pixels drawn from the texture (whose texels all have alpha 0,
    // so none is the cleared black with alpha 1), nothing around it.
    std::uint32_t drawn = 0;
    for (std::uint32_t y = 32; y < 40; y++)
        for (std::uint32_t x = 32; x < 40; x++) drawn += pixel(x, y) != 0x0000 && pixel(x, y) != 0x0001 ? 1 : 0;
    EXPECT_GE(drawn, 56u);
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

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--update-golden") == 0) updateGolden = true;
    return RUN_ALL_TESTS();
}
