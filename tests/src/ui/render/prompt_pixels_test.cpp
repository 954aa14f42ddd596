// The choice prompt drawn by the engine on the software Vulkan device at
// 1280 x 720: the backdrop's tint, the window centred over it and its
// buttons. The frame is kept under the build's artifacts for review.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>

#include "rml/Core.h"
#include "rml/FontEngine.h"
#include "testbench/ui_bench.h"
#include "testbench/vulkan_device_fixture.h"
#include "zephrui/prompt.h"
#include "zephrui/rml_render_interface.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace {

using torvid::testing_support::VulkanDeviceTest;

// The context, the rendered frame, the saved image and the pixel lookup share this size. A lookup
// with another width would read the wrong row.
constexpr std::uint32_t width = 1280, height = 720;

class PromptPixels : public VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        // The order matters: the renderer is initialised before it becomes the render interface,
        // and that happens before CreateContext(), which picks up the default interface.
        ui.init(renderInterface.get(), device.get());
        Rml::Initialise();
        // Only stored here. The test asserts it first, because without the font the prompt would
        // have no text and another layout.
        loaded = Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        Rml::SetRenderInterface(ui.get_rml_interface());
        auto state = std::make_unique<zephrui::UIState>();
        state->context = Rml::CreateContext("main", {static_cast<int>(width), static_cast<int>(height)});
        // Kept as a plain pointer because the state is moved away on the next line.
        context = state->context;
        zephrui::install_ui_state(std::move(state));
        zephrui::reset_prompt_for_tests();
        zephrui::init_prompt_context();
    }
    // Takes things down in reverse: prompt, contexts and UI state go while the library still runs,
    // and the shutdown comes last.
    void TearDown() override {
        zephrui::reset_prompt_for_tests();
        zephrui::destroy_all_contexts();
        zephrui::install_ui_state(nullptr);
        Rml::SetRenderInterface(nullptr);
        Rml::Shutdown();
    }
    // Rows are packed without padding at four bytes per pixel, and fractions are cut off. Position
    // (20, 20) gives (20 * 1280 + 20) * 4 = 102480. Alpha is left out.
    static std::array<int, 3> At(const std::vector<std::uint8_t>& pixels, float x, float y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    zephrui::RmlRenderInterface_Lumbrix ui;
    Rml::Context* context = nullptr;
    bool loaded = false;
};

TEST_F(PromptPixels, AChoicePromptIsDrawnCentredOverItsTintedBackdrop) {
    ASSERT_TRUE(loaded);
    zephrui::open_choice_prompt("Import a save file?", "There is no save here yet, so nothing will be replaced.",
                                "Choose a file", "Cancel", {}, {}, zephrui::ButtonVariant::Success,
                                zephrui::ButtonVariant::Tertiary, 1, "");
    // Both updates must precede the position reads below, which need the finished layout.
    zephrui::update_shown_contexts();
    context->Update();
    const Rml::Element* window = zephrui::prompt_parts().window->get_base();
    const float left = window->GetAbsoluteLeft(), top = window->GetAbsoluteTop();
    // The window is 700 wide, so (1280 - 700) / 2 puts its left edge at 290.
    EXPECT_FLOAT_EQ(left, (width - 700.0f) / 2);

    testbench::UiBench bench(*device, width, height);
    const auto pixels = bench.frame({0.1f, 0.1f, 0.1f, 1}, [&](torvid::RenderCommandList& list,
                                                                 torvid::RenderFramebuffer& framebuffer) {
        ui.start(&list, width, height);
        context->Render();
        ui.end(&list, &framebuffer);
    });
    const std::filesystem::path artifact = std::filesystem::path(VQ_UI_ARTIFACT_DIR) / "prompt_choice.png";
    // The image is written before the colour checks, so a failing run leaves it behind too.
    std::filesystem::create_directories(artifact.parent_path());
    stbi_write_png(artifact.c_str(), width, height, 4, pixels.data(), width * 4);

    // The backdrop (190, 184, 219) at alpha 25 over the background of 25.5.
    const auto blend = [](double under, double over, double alpha) { return under * (1 - alpha) + over * alpha; };
    // Far from the window, so only the backdrop counts. Red is 25.5 * 230 / 255 + 190 * 25 / 255,
    // about 41.6; the tolerance of 2 absorbs rounding.
    const std::array<int, 3> backdrop = At(pixels, 20, 20);
    EXPECT_NEAR(backdrop[0], blend(25.5, 190, 25 / 255.0), 2);
    EXPECT_NEAR(backdrop[2], blend(25.5, 219, 25 / 255.0), 2);
    // Inside the window, above the header's text: (8, 7, 13) at alpha 229.
    const std::array<int, 3> inside = At(pixels, left + 350, top + 8);
    // Blends over the measured backdrop and not over the clear colour, as the window lies on top
    // of it: red comes to about 11.5.
    EXPECT_NEAR(inside[0], blend(backdrop[0], 8, 229 / 255.0), 2);
    EXPECT_NEAR(inside[2], blend(backdrop[2], 13, 229 / 255.0), 2);
    // Left and right of the window the backdrop shows.
    EXPECT_EQ(At(pixels, left - 4, top + 8), backdrop);
    // 704 is the window's width plus 4, matching the 4 pixels left of it.
    EXPECT_EQ(At(pixels, left + 704, top + 8), backdrop);
}

}  // namespace
