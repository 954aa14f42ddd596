// The UI on the software Vulkan device, with a present thread of the test's
// own in the renderer's place: the renderer bridge registers the UI's hooks,
// the thread calls the set-up hook, then clears, draws the UI through the
// draw hook and reads each frame back, then the shut-down hook. Keys pushed
// into SDL on the main thread and drained by the real event pump reach the
// launcher drawn on that thread.
#include <SDL.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "lumbrix/render_hooks.h"
#include "render_context_factory.h"
#include "sdl_events.h"
#include "test_menus.h"
#include "testbench/idle_renderer_application.h"
#include "testbench/ui_bench.h"
#include "testbench/vulkan_device_fixture.h"
#include "velquora/config/config_files.h"
#include "velquora/renderer/lumbrix_context.h"
#include "zephr/guest_base.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_hooks.h"
#include "input.h"

namespace {

using torvid::testing_support::VulkanDeviceTest;
using uitest::test_menus;

constexpr std::uint32_t width = 640, height = 360;

std::array<int, 3> At(const std::vector<std::uint8_t>& pixels, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t{y} * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

class UiPresent : public VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        zephrui::set_message_box_presenter_for_tests([](const char*) {});
        velquora::host::reset_sdl_events_for_tests();
        velquora::host::poll_sdl_events();
        uitest::start_ui_test();
    }
    void TearDown() override {
        Lumbrix::setRenderHooks(nullptr, nullptr, nullptr);
        velquora::renderer::set_renderer_application_factory(nullptr);
        uitest::end_ui_test();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        velquora::input::reset_input_for_tests();
        velquora::host::reset_sdl_events_for_tests();
        zephrui::set_message_box_presenter_for_tests(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

TEST_F(UiPresent, KeysPumpedOnTheMainThreadMoveTheFocusInTheLauncherDrawnOnThePresentThread) {
    // The renderer bridge registers the hooks when it makes the context;
    // the test's thread presents in the renderer's place.
    velquora::renderer::set_renderer_application_factory(
        [](const Lumbrix::ApplicationCore&, const Lumbrix::ApplicationConfiguration&) {
            return std::make_unique<testbench::IdleRendererApplication>();
        });
    std::unique_ptr<vantrel::renderer::RendererContext> context;
    uint8_t* const base = zephr::host_rdram_base();
    velquora::host::create_render_context(context, base, vantrel::WindowHandle{}, false);
    const Lumbrix::RenderHooks hooks = Lumbrix::renderHooks();
    EXPECT_EQ(hooks.setup, &zephrui::init_hook);
    EXPECT_EQ(hooks.draw, &zephrui::draw_hook);
    EXPECT_EQ(hooks.shutdown, &zephrui::shutdown);

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::atomic<bool> focus_moved{false};
    std::mutex pixels_mutex;
    std::vector<std::uint8_t> last_pixels;
    std::thread present([&] {
        Lumbrix::callSetupHook(renderInterface.get(), device.get());
        testbench::UiBench bench(*device, width, height);
        while (!stop.load()) {
            auto pixels = bench.frame({0, 0, 0, 1}, [](torvid::RenderCommandList& list, torvid::RenderFramebuffer& fb) {
                Lumbrix::callDrawHook(&list, &fb);
            });
            {
                std::lock_guard lock(pixels_mutex);
                last_pixels = std::move(pixels);
                std::lock_guard ui(zephrui::ui_mutex());
                Rml::Element* leaf = test_menus().launcher->document->GetFocusLeafNode();
                if (leaf && leaf->GetId() == "third") focus_moved.store(true);
            }
            frames.fetch_add(1);
        }
        Lumbrix::callShutdownHook();
    });

    while (frames.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.scancode = SDL_SCANCODE_DOWN;
    down.key.keysym.sym = SDLK_DOWN;
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    velquora::host::poll_sdl_events();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!focus_moved.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int seen = frames.load();
    while (frames.load() < seen + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.store(true);
    present.join();

    EXPECT_TRUE(focus_moved.load());
    EXPECT_EQ(zephrui::ui_state(), nullptr) << "the shut-down hook ended the UI";
    // The launcher's window over the cleared target, its rows inside it.
    EXPECT_EQ(At(last_pixels, 300, 250), (std::array<int, 3>{0x10, 0x20, 0x30}));
    EXPECT_EQ(At(last_pixels, 10, 50), (std::array<int, 3>{0x20, 0x50, 0xa0}));
    EXPECT_EQ(At(last_pixels, 500, 340), (std::array<int, 3>{0, 0, 0}));
    zephr::exchange_host_rdram_base(base);
}

}  // namespace
