// The UI event queue and the capture queries from the main thread while the
// present thread runs UI frames that show and hide contexts: no race, no
// lost event (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "rml/Input.h"
#include "test_menus.h"
#include "testbench/fake_ui_device.h"
#include "velquora/cursor_state.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_hooks.h"

namespace {

using uitest::test_menus;

TEST(UiHookThreads, QueuedEventsAndCaptureQueriesRunBesideTheDrawHook) {
    zephrui::set_message_box_presenter_for_tests([](const char*) {});
    uitest::start_ui_test();
    testbench::RecordingRenderInterface render_interface{torvid::RenderShaderFormat::SPIRV};
    uitest::FakeUiDevice device;
    uitest::FrameList list;
    uitest::FakeFramebuffer framebuffer{640, 360};

    // The renderer's set-up and frames run on their own thread, as they do
    // in the program; the main thread pumps.
    constexpr int events = 400;
    std::atomic<bool> pumping_done{false};
    std::atomic<int> captured_seen{0};
    std::thread present([&] {
        zephrui::init_hook(&render_interface, &device);
        int frames = 0;
        while (!pumping_done.load() || zephrui::queued_event_count() > 0) {
            list.clear();
            zephrui::draw_hook(&list, &framebuffer);
            // Every few frames the launcher goes and comes back with the next.
            if (++frames % 7 == 0) zephrui::hide_all_contexts();
        }
        list.clear();
        zephrui::draw_hook(&list, &framebuffer);
    });
    for (int i = 0; i < events; ++i) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_A;
        e.key.keysym.sym = SDLK_a;
        zephrui::queue_event(e);
        captured_seen += zephrui::any_shown_context_captures_input() ? 1 : 0;
        captured_seen += zephrui::any_shown_context_captures_mouse() ? 1 : 0;
        (void)velquora::input::is_cursor_visible();
        if (i % 50 == 0) std::this_thread::yield();
    }
    pumping_done.store(true);
    present.join();

    EXPECT_EQ(zephrui::queued_event_count(), 0u);
    // Keys that came while the launcher was hidden reached no document; the
    // launcher heard the rest, and nothing else.
    const std::vector<int>& heard = test_menus().launcher->keys.keys;
    EXPECT_LE(heard.size(), static_cast<size_t>(events));
    for (int k : heard) EXPECT_EQ(k, Rml::Input::KI_A);
    zephrui::shutdown();
    uitest::end_ui_test();
    zephrui::set_message_box_presenter_for_tests(nullptr);
}

}  // namespace
