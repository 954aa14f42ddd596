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
#include "x11_test_window.h"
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

// The golden frames over a dark background, drawn by the engine: a rounded,
// bordered, semi-transparent box with text, and a line of text with an emoji
// that the text's face lacks.
constexpr torvid::RenderColor golden_background{0.1f, 0.1f, 0.1f, 1};

const char* const rounded_box_document =
    "<rml><head></head><body><div style='display: block; position: absolute; left: 4px; top: 4px; width: 48px; "
    "height: 28px; padding: 2px; border: 3px #ffcc00; border-radius: 9px; background-color: #3366ffa0; "
    "font-family: DejaVu Sans; font-size: 14px; color: #ffffff;'>Hi!</div></body></rml>";

// The program's faces in their roles: the UI's text face, and the emoji
// face (the one copied beside the program as NotoEmoji-Regular.ttf) as a
// fallback. U+1F4BE is a floppy disk.
const char* const lato = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
const char* const emoji_face = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
const char* const emoji_line_document =
    "<rml><head></head><body><div style='display: block; position: absolute; left: 2px; top: 8px; "
    "font-family: Lato; font-size: 20px; color: #ffffff;'>Ok \xF0\x9F\x92\xBE</div></body></rml>";

class GoldenScene {
public:
    GoldenScene(Rml::RenderInterface* render, const char* markup,
                std::vector<std::pair<const char*, bool>> faces = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false}}) {
        Rml::Initialise();
        loaded = true;
        for (const auto& [face, fallback] : faces) loaded = Rml::LoadFontFace(face, fallback) && loaded;
        Rml::SetRenderInterface(render);
        context = Rml::CreateContext("golden", {static_cast<int>(width), static_cast<int>(height)});
        document = context->LoadDocumentFromMemory(markup);
        if (document) document->Show();
        context->Update();
    }
    ~GoldenScene() {
        Rml::SetRenderInterface(nullptr);
        Rml::Shutdown();
    }
    void record(zephrui::RmlRenderInterface_Lumbrix& ui, torvid::RenderCommandList& list,
                torvid::RenderFramebuffer& framebuffer) {
        ui.start(&list, width, height);
        context->Render();
        ui.end(&list, &framebuffer);
    }
    bool loaded = false;
    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
};

const std::filesystem::path golden_file = std::filesystem::path(VQ_UI_GOLDEN_DIR) / "rounded_box.png";
const std::filesystem::path emoji_golden_file = std::filesystem::path(VQ_UI_GOLDEN_DIR) / "emoji_line.png";

// Pixels of a golden image (RGBA8); empty when it cannot be read.
std::vector<std::uint8_t> GoldenPixels(const std::filesystem::path& file = golden_file) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* expected = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!expected || w != static_cast<int>(width) || h != static_cast<int>(height)) {
        stbi_image_free(expected);
        return {};
    }
    std::vector<std::uint8_t> pixels(expected, expected + std::size_t{width} * height * 4);
    stbi_image_free(expected);
    return pixels;
}

// Pixels differing by more than 2 in a channel (`channels` of each 4).
std::size_t Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t channels) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        bool off = false;
        for (std::size_t c = 0; c < channels; ++c) off |= std::abs(a[i + c] - b[i + c]) > 2;
        count += off;
    }
    return count;
}

// At most 0.5 % of the pixels may differ.
bool CloseEnough(std::size_t differing) { return differing * 1000 <= std::size_t{width} * height * 5; }

class UiGolden : public UiPixels {
protected:
    // Keeps the frame under the artifacts and, with VQ_UPDATE_GOLDEN, writes
    // it as the golden image (false then: nothing to compare).
    static bool keep(const std::vector<std::uint8_t>& pixels, const std::filesystem::path& golden) {
        const std::filesystem::path artifact = std::filesystem::path(VQ_UI_ARTIFACT_DIR) / golden.filename();
        std::filesystem::create_directories(artifact.parent_path());
        stbi_write_png(artifact.c_str(), width, height, 4, pixels.data(), width * 4);
        if (!std::getenv("VQ_UPDATE_GOLDEN")) return true;
        stbi_write_png(golden.c_str(), width, height, 4, pixels.data(), width * 4);
        return false;
    }
    static void expectGolden(const std::vector<std::uint8_t>& pixels, const std::filesystem::path& golden) {
        const std::vector<std::uint8_t> expected = GoldenPixels(golden);
        ASSERT_FALSE(expected.empty()) << golden;
        const std::size_t differing = Differing(pixels, expected, 4);
        EXPECT_TRUE(CloseEnough(differing)) << differing << " pixels differ; see the artifact " << golden.filename();
    }
};

TEST_F(UiGolden, ARoundedBorderedBoxWithTextMatchesTheGoldenImage) {
    GoldenScene scene(rml, rounded_box_document);
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.document, nullptr);
    const auto pixels = bench->frame(golden_background, [&](torvid::RenderCommandList& list, torvid::RenderFramebuffer& fb) {
        scene.record(ui, list, fb);
    });
    if (!keep(pixels, golden_file)) GTEST_SKIP() << "golden image written to " << golden_file;
    expectGolden(pixels, golden_file);
    // Sanity on the picture itself: the border's colour, the box's blend
    // over the background, and white text inside.
    EXPECT_EQ(At(pixels, 4 + 24, 5), (std::array<int, 4>{255, 204, 0, 255}));
    const std::array<int, 4> fill = At(pixels, 10, 28);
    EXPECT_NEAR(fill[2], 0.1 * 255 * (1 - 160.0 / 255) + 255 * 160.0 / 255, 2);
    int white = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) white += pixels[i] > 240 && pixels[i + 1] > 240 && pixels[i + 2] > 240;
    EXPECT_GT(white, 10);
}

// An emoji in a line of text comes from the emoji face at the text's size:
// it has an advance and covers pixels right of the text, in the text's
// colour.
TEST_F(UiGolden, AnEmojiInALineOfTextDrawsAtTheTextsSize) {
    GoldenScene scene(rml, emoji_line_document, {{lato, false}, {emoji_face, true}});
    ASSERT_TRUE(scene.loaded);
    ASSERT_NE(scene.document, nullptr);
    Rml::FontFaceHandle* face = Rml::GetFontFaceHandle({"Lato", Rml::Style::FontStyle::Normal, 400, 20});
    ASSERT_NE(face, nullptr);
    const Rml::GlyphPlacement disk = Rml::FontEngine::GetGlyph(face, 0x1F4BE);
    EXPECT_TRUE(disk.from_fallback);
    EXPECT_FALSE(disk.notdef);
    EXPECT_GT(disk.advance, 12.0f);
    EXPECT_GT(disk.size.x, 12);
    EXPECT_GT(disk.size.y, 12);
    EXPECT_LE(disk.size.y, 30);
    const float before = Rml::FontEngine::GetStringWidth(face, "Ok ");

    const auto pixels = bench->frame(golden_background, [&](torvid::RenderCommandList& list, torvid::RenderFramebuffer& fb) {
        scene.record(ui, list, fb);
    });
    if (!keep(pixels, emoji_golden_file)) GTEST_SKIP() << "golden image written to " << emoji_golden_file;
    expectGolden(pixels, emoji_golden_file);
    // The emoji's own pixels: white ones right of "Ok ".
    int emoji_white = 0;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = static_cast<std::uint32_t>(2 + before) + 1; x < width; ++x) {
            const std::array<int, 4> p = At(pixels, x, y);
            emoji_white += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(emoji_white, 30);
}

// The same frame drawn into a window's swap-chain image and presented: the
// X server shows the golden picture (read with xwd; the window is opaque, so
// only colour is compared).
TEST_F(UiGolden, TheSameFrameAppearsInTheWindow) {
    if (!torvid::testing_support::haveDisplay()) GTEST_SKIP() << "no X display";
    const std::vector<std::uint8_t> expected = GoldenPixels();
    ASSERT_FALSE(expected.empty()) << golden_file;
    torvid::testing_support::TestWindow window(static_cast<int>(width), static_cast<int>(height));
    ASSERT_TRUE(window.valid());
    auto queue = device->createCommandQueue(torvid::RenderCommandListType::DIRECT);
    torvid::RenderSwapChainDesc desc;
    desc.window = window.handle();
    desc.format = torvid::RenderFormat::B8G8R8A8_UNORM;
    desc.textureCount = 2;
    desc.maxFrameLatency = 1;
    auto chain = queue->createSwapChain(desc);
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(chain->resize());
    ASSERT_EQ(chain->getWidth(), width);

    GoldenScene scene(rml, rounded_box_document);
    const auto acquired = device->createCommandSemaphore();
    const auto rendered = device->createCommandSemaphore();
    const auto fence = device->createCommandFence();
    std::uint32_t index = 0;
    ASSERT_TRUE(chain->acquireTexture(acquired.get(), &index));
    torvid::RenderTexture* texture = chain->getTexture(index);
    const torvid::RenderTexture* attachments[] = {texture};
    torvid::RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    const auto framebuffer = device->createFramebuffer(framebufferDesc);
    const auto list = queue->createCommandList();
    list->begin();
    const torvid::RenderTextureBarrier toColor{texture, torvid::RenderTextureLayout::COLOR_WRITE};
    list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
    list->setFramebuffer(framebuffer.get());
    list->clearColor(0, golden_background, nullptr, 0);
    scene.record(ui, *list, *framebuffer);
    const torvid::RenderTextureBarrier toPresent{texture, torvid::RenderTextureLayout::PRESENT};
    list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, &toPresent, 1);
    list->end();
    EXPECT_TRUE(torvid::testing_support::submitAndPresent(*queue, *chain, *list, index, *acquired, *rendered, *fence));

    // The server shows the image once the present reaches it.
    std::size_t differing = std::size_t{width} * height;
    for (int attempt = 0; attempt < 100 && !CloseEnough(differing); ++attempt) {
        window.pump();
        const auto shown = torvid::testing_support::windowScreenshot(window.handle().window);
        if (shown && shown->width == width && shown->height == height) {
            std::vector<std::uint8_t> rgba;
            for (const auto& p : shown->pixels) rgba.insert(rgba.end(), {p[0], p[1], p[2], 255});
            differing = Differing(rgba, expected, 3);
        }
        if (!CloseEnough(differing)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(CloseEnough(differing)) << differing << " pixels differ";
}

}  // namespace
