// The video-interface pass on the software device with the validation layer
// on: a 4 x 4 source drawn into a 16 x 12 target with each filter (nearest
// compared exactly, linear and pixel-sharp against a reviewed golden image
// within 2/255), and into the swap chain of a 320 x 180 window on the test
// X server, read back with xwd. The golden image is rewritten only when the
// program runs with --update-golden.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "lumbrix/video_interface_pass.h"
#include "ntsc_vi.h"
#include "shader_device_fixture.h"
#include "x11_test_window.h"

namespace {

using namespace shader_device;

// Runs the presentation pass on a device and checks the pixels it leaves, both in an offscreen
// target and in a window. The two filter tests share the fixture's present, which uploads the
// small source, draws it and returns the target's bytes; the window test records its own list
// because it goes through a swap chain. The flag below is set in main before the tests start, and
// it turns the golden image comparison into a rewrite of the file.
bool updateGolden = false;

using presentation_tests::ntscVI;

// A 4 x 4 source with a different colour in every texel.
std::vector<std::uint8_t> sourceTexels() {
    // Red rises by 60 per column, green by 80 per row and blue falls by 40 per step either way.
    // The extremes are 180, 240 and 255 - 40 * 6 = 15, so no value wraps in its byte, and a
    // swapped axis or channel changes the result.
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            texels.insert(texels.end(), {static_cast<std::uint8_t>(60 * x), static_cast<std::uint8_t>(80 * y),
                                         static_cast<std::uint8_t>(255 - 40 * (x + y)), 255});
    return texels;
}

class VideoInterfaceDevice : public ShaderDevice {
protected:
    // Draws the source with `filter` into a cleared 16 x 12 target and
    // returns its B8G8R8A8 pixels. The picture is the top three rows of the
    // source: the VI's 320 x 240 scaled by 1/80 is 4 x 3.
    std::vector<std::uint8_t> present(std::uint32_t filter) {
        const std::vector<std::uint8_t> texels = sourceTexels();
        auto input = texture(RenderFormat::R8G8B8A8_UNORM, 4, 4, RenderTextureFlags{});
        auto target = texture(RenderFormat::B8G8R8A8_UNORM, 16, 12, RenderTextureFlags::RENDER_TARGET);
        // The description holds only a pointer to this array, so the array has to live until
        // createFramebuffer has returned.
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(framebufferDesc);
        VideoInterfaceDraw draw;
        draw.device = device.get();
        draw.texture = input.get();
        draw.destination = framebuffer.get();
        draw.shaderLibrary = library.get();
        // The picture is 4 x 3 although the texture is 4 x 4, so the bottom source row is not
        // shown. Fitting 4 x 3 into 16 x 12 gives a factor of 4 both ways, which is why a texel
        // covers whole pixels.
        draw.resolutionScale[0] = draw.resolutionScale[1] = 1.0f / 80.0f;
        draw.textureSize[0] = draw.textureSize[1] = 4;
        draw.filterMode = filter;
        draw.vi = ntscVI();
        // Set while the list is being recorded, but read only after run has returned.
        RenderBuffer* pixels = nullptr;
        run([&](RenderCommandList& list) {
            upload(list, input.get(), RenderFormat::R8G8B8A8_UNORM, 4, 4, texels.data(), texels.size(),
                   RenderTextureLayout::SHADER_READ);
            const RenderTextureBarrier toColor{target.get(), RenderTextureLayout::COLOR_WRITE};
            // The target has to be in the colour-write layout before it is cleared and drawn to.
            list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
            list.setFramebuffer(framebuffer.get());
            list.clearColor(0, RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
            // The command list exists only inside this callback, so the draw gets it here and not
            // with the other fields.
            draw.commandList = &list;
            pass.record(draw);
            // The framebuffer is let go before the download, because a copy cannot be recorded
            // inside a render pass.
            list.setFramebuffer(nullptr);
            pixels = download(list, target.get(), RenderFormat::B8G8R8A8_UNORM, 16, 12, 4);
        });
        return contents<std::uint8_t>(*pixels, 16 * 12 * 4);
    }

    // Being a member, the pass outlives the lists recorded with it, and with it the descriptor set
    // those lists refer to.
    VideoInterfacePass pass;
};

TEST_F(VideoInterfaceDevice, NearestShowsEachTexelOnFourByFourPixels) {
    const std::vector<std::uint8_t> texels = sourceTexels();
    const std::vector<std::uint8_t> shown = present(0);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 16; x++) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            // Pixel (9, 6) belongs to texel (2, 1), which starts at byte 4 * (4 * 1 + 2) = 24.
            // Target rows 0 to 11 reach source rows 0 to 2 only.
            const std::uint8_t* texel = &texels[4 * (4 * (y / 4) + x / 4)];
            const std::uint8_t* pixel = &shown[4 * (16 * y + x)];
            // The source stores red first and the target blue first, so indices 0 and 2 change
            // places.
            EXPECT_EQ(pixel[2], texel[0]);
            EXPECT_EQ(pixel[1], texel[1]);
            EXPECT_EQ(pixel[0], texel[2]);
            EXPECT_EQ(pixel[3], 255);
        }
}

TEST_F(VideoInterfaceDevice, LinearAndPixelSharpMatchTheirGoldenImage) {
    // The two results side by side: linear left, pixel-sharp right.
    const std::vector<std::uint8_t> linear = present(1);
    const std::vector<std::uint8_t> sharp = present(2);
    std::vector<std::uint8_t> image(32 * 12 * 3);
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 16; x++)
            for (int c = 0; c < 3; c++) {
                // 2 - c turns the target's blue-first order into the red-first order of the PNG,
                // and alpha is dropped. The second half starts 16 pixels further along the same
                // 32-pixel row.
                image[3 * (32 * y + x) + c] = linear[4 * (16 * y + x) + 2 - c];
                image[3 * (32 * y + 16 + x) + c] = sharp[4 * (16 * y + x) + 2 - c];
            }
    const std::string golden = VQ_VIDEO_INTERFACE_GOLDEN;
    if (updateGolden) {
        ASSERT_NE(stbi_write_png(golden.c_str(), 32, 12, 3, image.data(), 32 * 3), 0);
        // A rewrite is reported as skipped, since nothing was compared.
        GTEST_SKIP() << "golden image rewritten: " << golden;
    }
    int width = 0, height = 0, channels = 0;
    // Three channels are asked for whatever the file holds. Together with the two size checks this
    // gives 32 * 12 * 3 = 1152 bytes, the length the loop below runs over in both images.
    std::uint8_t* expected = stbi_load(golden.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(expected, nullptr) << golden;
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 12);
    int worst = 0;
    for (std::size_t i = 0; i < image.size(); i++) worst = std::max(worst, std::abs(int(image[i]) - int(expected[i])));
    stbi_image_free(expected);
    // A difference of 2 in a channel still passes and 3 fails. The drawn image is then saved so
    // that it can be looked at beside the golden one.
    if (worst > 2) {
        const std::filesystem::path folder = VQ_VIDEO_INTERFACE_FAILURES;
        std::filesystem::create_directories(folder);
        stbi_write_png((folder / "video_interface_filters.actual.png").c_str(), 32, 12, 3, image.data(), 32 * 3);
        ADD_FAILURE() << "largest difference " << worst << "/255; the actual image is in " << folder;
    }
}

TEST_F(VideoInterfaceDevice, AFourThreePictureStandsBetweenBlackBarsInAWideWindow) {
    if (!torvid::testing_support::haveDisplay()) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
    torvid::testing_support::TestWindow window(320, 180);
    ASSERT_TRUE(window.valid()) << SDL_GetError();
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    RenderSwapChainDesc desc;
    desc.window = window.handle();
    desc.format = RenderFormat::B8G8R8A8_UNORM;
    desc.textureCount = 2;
    desc.maxFrameLatency = 1;
    auto chain = queue->createSwapChain(desc);
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->resize());
    ASSERT_EQ(chain->getWidth(), 320u);
    ASSERT_EQ(chain->getHeight(), 180u);

    // A 320 x 240 source of one colour, shown at scale 1.
    std::vector<std::uint8_t> texels(320 * 240 * 4);
    // Three different channel values, so that a picture with red and blue swapped would not match.
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = 200;
        texels[i + 1] = 100;
        texels[i + 2] = 50;
        texels[i + 3] = 255;
    }
    auto input = texture(RenderFormat::R8G8B8A8_UNORM, 320, 240, RenderTextureFlags{});
    const auto acquired = device->createCommandSemaphore();
    const auto rendered = device->createCommandSemaphore();
    const auto fence = device->createCommandFence();
    std::uint32_t index = ~0u;
    ASSERT_TRUE(chain->acquireTexture(acquired.get(), &index));
    RenderTexture* image = chain->getTexture(index);
    const RenderTexture* attachments[] = {image};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    const auto framebuffer = device->createFramebuffer(framebufferDesc);
    const auto list = queue->createCommandList();
    list->begin();
    upload(*list, input.get(), RenderFormat::R8G8B8A8_UNORM, 320, 240, texels.data(), texels.size(),
           RenderTextureLayout::SHADER_READ);
    const RenderTextureBarrier toColor{image, RenderTextureLayout::COLOR_WRITE};
    list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
    list->setFramebuffer(framebuffer.get());
    list->clearColor(0, RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
    VideoInterfaceDraw draw;
    draw.device = device.get();
    draw.commandList = list.get();
    draw.texture = input.get();
    draw.destination = framebuffer.get();
    draw.shaderLibrary = library.get();
    draw.textureSize[0] = 320;
    draw.textureSize[1] = 240;
    draw.filterMode = 0;
    draw.vi = ntscVI();
    pass.record(draw);
    list->setFramebuffer(nullptr);
    // The image has to be in the present layout before it is handed to the window, and the change
    // is recorded after the last drawing to it.
    const RenderTextureBarrier toPresent{image, RenderTextureLayout::PRESENT};
    list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toPresent, 1);
    list->end();
    EXPECT_TRUE(torvid::testing_support::submitAndPresent(*queue, *chain, *list, index, *acquired, *rendered, *fence));

    // k = 180 / 240: a 240 x 180 picture from x 40 to 280.
    std::optional<torvid::testing_support::WindowImage> shot;
    // The window shows the picture some time after the present, so the centre pixel is polled for
    // up to 100 * 20 ms = 2 s. If it never matches, the last screenshot stays in shot and the
    // checks below report on it.
    for (int attempt = 0; attempt < 100; attempt++) {
        shot = torvid::testing_support::windowScreenshot(window.handle().window);
        if (shot && shot->width == 320 && shot->at(160, 90) == std::array<std::uint8_t, 3>{200, 100, 50}) break;
        window.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 320u);
    ASSERT_EQ(shot->height, 180u);
    const std::array<std::uint8_t, 3> black{0, 0, 0};
    const std::array<std::uint8_t, 3> picture{200, 100, 50};
    // The bars are (320 - 240) / 2 = 40 pixels wide. Columns 39 and 40, and 279 and 280, lie on
    // either side of the picture's edges, and the first and last rows show that it fills the
    // height.
    for (std::uint32_t y : {0u, 90u, 179u}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(shot->at(0, y), black);
        EXPECT_EQ(shot->at(39, y), black);
        EXPECT_EQ(shot->at(40, y), picture);
        EXPECT_EQ(shot->at(160, y), picture);
        EXPECT_EQ(shot->at(279, y), picture);
        EXPECT_EQ(shot->at(280, y), black);
        EXPECT_EQ(shot->at(319, y), black);
    }
    // Destroyed here by hand, because the semaphores, fence, framebuffer and list were declared
    // later and would otherwise be destroyed before it.
    chain.reset();
}

}  // namespace

int main(int argc, char** argv) {
    // GoogleTest removes the flags it knows and lowers argc, so the loop looks only at what is
    // left. Arguments it does not recognise are passed over.
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
        if (std::strcmp(argv[i], "--update-golden") == 0) updateGolden = true;
    return RUN_ALL_TESTS();
}
