// The game's renderer context over the real renderer application on the
// software Vulkan device, in a window of the test X server: what set-up
// stores of the device, and how multisampling, window-mode and resolution
// changes reach the running renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testbench/fill_rectangle_list.h"
#include "testbench/forwarding_renderer_application.h"
#include "testbench/gbi_records.h"
#include "testbench/guest_memory.h"
#include "vantrel/graphics_config.h"
#include "velquora/renderer/lumbrix_context.h"
#include "x11_test_window.h"

namespace renderer_test {
namespace {

using vantrel::renderer::GraphicsConfig;
using velquora::renderer::LumbrixContext;
using velquora::renderer::RendererApplication;
namespace vr = vantrel::renderer;

// The program's application with its entry points noted on the way through.
class NotingApplication final : public testbench::ForwardingRendererApplication {
public:
    NotingApplication(std::unique_ptr<RendererApplication> real, std::vector<std::string>& notes)
        : ForwardingRendererApplication(std::move(real)), calls(notes) {}
    void update_user_config(bool discard) override {
        calls.push_back("update_user_config");
        inner().update_user_config(discard);
    }
    void update_multisampling() override {
        calls.push_back("update_multisampling");
        inner().update_multisampling();
    }
    void set_full_screen(bool on) override {
        calls.push_back(on ? "full_screen" : "windowed");
        inner().set_full_screen(on);
    }

private:
    std::vector<std::string>& calls;
};

class ContextOnDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_VIDEO); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        vantrel::reset_graphics_config_for_tests();
        velquora::renderer::set_renderer_application_factory(
            [this](const Lumbrix::ApplicationCore& core, const Lumbrix::ApplicationConfiguration& config) {
                Lumbrix::ApplicationConfiguration own = config;
                own.detectDataPath = false;  // no folder in the user's data home
                return std::make_unique<NotingApplication>(velquora::renderer::make_lumbrix_application(core, own),
                                                           calls);
            });
    }
    void TearDown() override {
        velquora::renderer::set_renderer_application_factory(nullptr);
        vantrel::reset_graphics_config_for_tests();
    }

    // Polls `done` for up to 10 s, pumping the window's events.
    template <typename Done>
    bool eventually(torvid::testing_support::TestWindow& window, Done done) {
        for (int i = 0; i < 500; i++) {
            window.pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::vector<std::string> calls;
    testbench::GuestMemory mem;
};

TEST_F(ContextOnDevice, SetUpStoresTheDevicesSupportAndChangesReachTheRenderer) {
    torvid::testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.valid());
    vantrel::WindowHandle handle;
    handle.window = window.handle().window;
    handle.display = window.handle().display;
    LumbrixContext context(mem.rdram(), handle, false);
    ASSERT_TRUE(context.is_valid()) << context.get_setup_result();
    EXPECT_EQ(context.get_chosen_api(), static_cast<int>(vr::GraphicsApi::Vulkan));
    // The software device: 1 and 4 samples, no programmable sample positions.
    EXPECT_EQ(vantrel::get_max_msaa_level(), 2);
    EXPECT_FALSE(vantrel::get_sample_positions_supported());
    EXPECT_GT(context.get_display_refresh_rate(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"windowed"}));

    // Multisampling: the change reaches the renderer, which keeps one
    // sample on a device without sample positions.
    GraphicsConfig before;
    GraphicsConfig after = before;
    after.msaa_option = vr::Antialiasing::MSAA4X;
    calls.clear();
    EXPECT_TRUE(context.update_config(before, after));
    EXPECT_EQ(calls, (std::vector<std::string>{"update_user_config", "update_multisampling"}));

    // Full screen covers the screen; windowed gives the window back.
    int screenWidth = 0, screenHeight = 0;
    {
        SDL_DisplayMode mode;
        ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
        screenWidth = mode.w;
        screenHeight = mode.h;
    }
    auto windowIs = [&](int w, int h) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        return width == w && height == h;
    };
    before = after;
    after.wm_option = vr::WindowMode::Fullscreen;
    EXPECT_TRUE(context.update_config(before, after));
    EXPECT_TRUE(eventually(window, [&] { return windowIs(screenWidth, screenHeight); }));
    before = after;
    after.wm_option = vr::WindowMode::Windowed;
    EXPECT_TRUE(context.update_config(before, after));
    EXPECT_TRUE(eventually(window, [&] { return windowIs(320, 240); }));

    // A resolution change: the next frame is drawn at four times the lines.
    EXPECT_EQ(context.get_resolution_scale(), 1.0f);
    before = after;
    after.res_option = vr::Resolution::Original4x;
    EXPECT_TRUE(context.update_config(before, after));
    constexpr std::uint32_t text = 0x00300000, data = 0x00301000, list = 0x00302000;
    ASSERT_NE(testbench::plantMicrocode(mem, "F3DEX2.fifo 2.05", text, data), nullptr);
    namespace fill = testbench::fill_rectangle_list;
    std::uint32_t at = 0x80000000u | list;
    for (std::uint32_t word : fill::rdpCommands) mem.write_u32((at += 4) - 4, word);
    for (std::uint32_t word : fill::displayListEnd) mem.write_u32((at += 4) - 4, word);
    const std::uint32_t task[16] = {1, 0, 0, 0, 0x80000000u | text, 0x800, 0x80000000u | data, 0x800,
                                    0, 0, 0, 0, 0x80000000u | list, 0x40, 0, 0};
    EXPECT_TRUE(eventually(window, [&] {
        context.run_display_list(task);
        return context.get_resolution_scale() == 4.0f;
    }));
    EXPECT_EQ(fill::pixelAt(mem.rdram(), 160, 120), fill::fillPixel);
    context.shut_down();
}

}  // namespace
}  // namespace renderer_test
