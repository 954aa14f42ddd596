// The UI render interface on the software Vulkan device: pixels of an
// off-screen target of the swap chain's format.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "rml/Core.h"
#include "rml/FontEngine.h"
#include "testbench/ui_bench.h"
#include "testbench/vulkan_device_fixture.h"
#include "zephrui/rml_render_interface.h"

namespace {

using torvid::testing_support::VulkanDeviceTest;

constexpr std::uint32_t width = 64, height = 48;

class UiPixels : public VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        ui.init(renderInterface.get(), device.get());
        rml = ui.get_rml_interface();
        bench = std::make_unique<testbench::UiBench>(*device, width, height);
    }
    static std::array<int, 4> At(const std::vector<std::uint8_t>& pixels, std::uint32_t x, std::uint32_t y) {
        const std::size_t i = (std::size_t{y} * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    zephrui::RmlRenderInterface_Lumbrix ui;
    Rml::RenderInterface* rml = nullptr;
    std::unique_ptr<testbench::UiBench> bench;
};

TEST_F(UiPixels, LavapipeDrawsUnsampled) {
    // Lavapipe has no 8-sample target, so these frames take the 1x path.
    EXPECT_EQ(ui.sample_count(), 1u);
}

TEST_F(UiPixels, ARedTenByTenQuadLandsOnItsPixels) {
    const Rml::Colourb red{255, 0, 0, 255};
    Rml::Vertex vertices[4] = {{{0, 0}, red, {0, 0}}, {{10, 0}, red, {1, 0}}, {{10, 10}, red, {1, 1}}, {{0, 10}, red, {0, 1}}};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    const auto pixels = bench->frame({0, 0, 1, 1}, [&](torvid::RenderCommandList& list, torvid::RenderFramebuffer& fb) {
        ui.start(&list, width, height);
        rml->RenderGeometry(vertices, 4, indices, 6, 0, {20, 8});
        ui.end(&list, &fb);
    });
    const std::array<int, 4> quad{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(At(pixels, 20, 8), quad);
    EXPECT_EQ(At(pixels, 29, 17), quad);
    EXPECT_EQ(At(pixels, 25, 12), quad);
    EXPECT_EQ(At(pixels, 19, 8), blue);
    EXPECT_EQ(At(pixels, 30, 8), blue);
    EXPECT_EQ(At(pixels, 20, 7), blue);
    EXPECT_EQ(At(pixels, 20, 18), blue);
    int red_pixels = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) red_pixels += pixels[i] == 255 && pixels[i + 2] == 0;
    EXPECT_EQ(red_pixels, 100);
}

TEST_F(UiPixels, AGeneratedTextureIsSampledAndTinted) {
    const std::uint8_t texels[16] = {255, 255, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    Rml::TextureHandle handle = 0;
    ASSERT_TRUE(rml->GenerateTexture(handle, texels, {2, 2}));
    const Rml::Colourb white{255, 255, 255, 255};
    Rml::Vertex vertices[4] = {{{0, 0}, white, {0, 0}}, {{32, 0}, white, {1, 0}}, {{32, 32}, white, {1, 1}}, {{0, 32}, white, {0, 1}}};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    const auto pixels = bench->frame({0, 0, 0, 1}, [&](torvid::RenderCommandList& list, torvid::RenderFramebuffer& fb) {
        ui.start(&list, width, height);
        rml->RenderGeometry(vertices, 4, indices, 6, handle, {0, 0});
        ui.end(&list, &fb);
    });
    // Linear filtering between texel centres: the corners are the texels.
    EXPECT_EQ(At(pixels, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(At(pixels, 31, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(At(pixels, 0, 31), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(At(pixels, 31, 31), (std::array<int, 4>{255, 255, 0, 255}));
}

// The golden frame: a rounded, bordered, semi-transparent box with text
// over a dark background, drawn by the engine.
class UiGolden : public UiPixels {};

TEST_F(UiGolden, ARoundedBorderedBoxWithTextMatchesTheGoldenImage) {
    Rml::Initialise();
    ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    Rml::SetRenderInterface(rml);
    Rml::Context* context = Rml::CreateContext("golden", {static_cast<int>(width), static_cast<int>(height)});
    Rml::ElementDocument* document = context->LoadDocumentFromMemory(
        "<rml><head></head><body><div style='display: block; position: absolute; left: 4px; top: 4px; width: 48px; "
        "height: 28px; padding: 2px; border: 3px #ffcc00; border-radius: 9px; background-color: #3366ffa0; "
        "font-family: DejaVu Sans; font-size: 14px; color: #ffffff;'>Hi!</div></body></rml>");
    ASSERT_NE(document, nullptr);
    document->Show();
    context->Update();
    const auto pixels = bench->frame({0.1f, 0.1f, 0.1f, 1}, [&](torvid::RenderCommandList& list, torvid::RenderFramebuffer& fb) {
        ui.start(&list, width, height);
        context->Render();
        ui.end(&list, &fb);
    });
    Rml::SetRenderInterface(nullptr);
    Rml::Shutdown();

    const std::filesystem::path golden = std::filesystem::path(VQ_UI_GOLDEN_DIR) / "rounded_box.png";
    const std::filesystem::path artifact = std::filesystem::path(VQ_UI_ARTIFACT_DIR) / "rounded_box.png";
    std::filesystem::create_directories(artifact.parent_path());
    stbi_write_png(artifact.c_str(), width, height, 4, pixels.data(), width * 4);
    if (std::getenv("VQ_UPDATE_GOLDEN")) {
        stbi_write_png(golden.c_str(), width, height, 4, pixels.data(), width * 4);
        GTEST_SKIP() << "golden image written to " << golden;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* expected = stbi_load(golden.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(expected, nullptr) << golden;
    ASSERT_EQ(w, static_cast<int>(width));
    ASSERT_EQ(h, static_cast<int>(height));
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        bool off = false;
        for (std::size_t c = 0; c < 4; ++c) off |= std::abs(pixels[i + c] - expected[i + c]) > 2;
        differing += off;
    }
    stbi_image_free(expected);
    EXPECT_LE(differing * 1000, (pixels.size() / 4) * 5) << differing << " pixels differ; see " << artifact;
    // Sanity on the picture itself: the border's colour, the box's blend
    // over the background, and white text inside.
    EXPECT_EQ(At(pixels, 4 + 24, 5), (std::array<int, 4>{255, 204, 0, 255}));
    const std::array<int, 4> fill = At(pixels, 10, 28);
    EXPECT_NEAR(fill[2], 0.1 * 255 * (1 - 160.0 / 255) + 255 * 160.0 / 255, 2);
    int white = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) white += pixels[i] > 240 && pixels[i + 1] > 240 && pixels[i + 2] > 240;
    EXPECT_GT(white, 10);
}

}  // namespace
