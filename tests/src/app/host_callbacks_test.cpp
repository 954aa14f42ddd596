// The host's callback-table members: the message line and the UI's message
// box on the runtime's fatal path, and the guest threads' host thread names.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_output.h"
#include "audio_output_rsp.h"
#include "host_callbacks.h"
#include "input.h"
#include "render_context_factory.h"
#include "update_screen.h"
#include "velquora/menu/config_menu_models.h"
#include "velquora/renderer/lumbrix_context.h"
#include "window.h"
#include "zephr/guest_base.h"
#include "testbench/guest_memory.h"
#include "testbench/idle_renderer_application.h"
#include "vantrel/callbacks.h"
#include "vantrel/threads.h"
#include "zephr/error_report.h"
#include "zephrui/ui_services.h"

namespace host_test {
namespace {

// Global because the presenter is a plain function and has no object to store its texts in.
std::vector<std::string> g_boxes;
void record_box(const char* text) { g_boxes.emplace_back(text); }

class HostCallbacks : public testbench::GuestTest {
protected:
    void SetUp() override {
        g_boxes.clear();
        // Takes the place of the real message box, which could wait for someone to close it.
        zephrui::set_message_box_presenter_for_tests(record_box);
    }
    void TearDown() override {
        zephrui::set_message_box_presenter_for_tests(nullptr);
        // The callback tables registered by a test stay in the runtime until this reset, so they
        // would serve the next test too.
        vantrel::reset_callbacks_for_tests();
    }
};

TEST_F(HostCallbacks, AnErrorMessageIsWrittenThenTaggedAsAMessageAndShownInOneUiBox) {
    const velquora::host::HostCallbackTables tables = velquora::host::host_callback_tables();
    // The tables are passed by position, and an empty one stands for a group the test does not
    // need.
    vantrel::preinit_callbacks({}, tables.renderer, tables.audio, tables.input, tables.gfx, tables.events,
                               tables.errors, tables.threads);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // Both output streams are captured around this one call, so nothing from the registration
    // above appears in the compared text.
    zephr::show_error_message("The renderer could not start.");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "The renderer could not start.\n[message] The renderer could not start.\n");
    // Compares the whole list, so a second box would fail the test as well as a wrong text.
    EXPECT_EQ(g_boxes, std::vector<std::string>{"The renderer could not start."});
    // The UI's box, which notes every message it shows on standard output.
    EXPECT_EQ(out, "[ERROR] The renderer could not start.\n");
}

TEST_F(HostCallbacks, GuestThreadsAreNamedAfterTheirIds) {
    // Any address inside the guest memory would do, as the test fills in only the id field of the
    // thread.
    constexpr uint32_t thread = 0x80380000;
    mem.write_u32(thread + vantrel::os_thread::id, 7);
    const velquora::host::HostCallbackTables tables = velquora::host::host_callback_tables();
    vantrel::preinit_callbacks({}, {}, {}, {}, {}, {}, {}, tables.threads);
    // Goes through the runtime and the registered table, whereas the check below calls the host's
    // function directly.
    EXPECT_EQ(vantrel::build_thread_name(rdram(), thread), "[Game] 7");
    // Stored as 0xFFFFFFFD; the name shows -3, so the id is read as a signed number.
    mem.write_u32(thread + vantrel::os_thread::id, static_cast<uint32_t>(-3));
    EXPECT_EQ(velquora::host::game_thread_name(rdram(), thread), "[Game] -3");
}

// Compares addresses only and calls none of the functions, so it needs neither guest memory nor a
// fixture. An entry wired to the wrong function of the same signature would compile, and only a
// check like this one notices it.
TEST(HostCallbackTables, HoldTheHostFunctions) {
    namespace h = velquora::host;
    namespace a = velquora::audio;
    namespace in = velquora::input;
    const h::HostCallbackTables t = h::host_callback_tables();
    EXPECT_EQ(t.rsp.get_rsp_microcode, &a::get_rsp_microcode);
    EXPECT_EQ(t.renderer.create_render_context, &h::create_render_context);
    // This entry is left null, and the test pins that too.
    EXPECT_EQ(t.renderer.get_graphics_api_name, nullptr);
    EXPECT_EQ(t.audio.queue_samples, &a::queue_samples);
    EXPECT_EQ(t.audio.get_frames_remaining, &a::get_frames_remaining);
    EXPECT_EQ(t.audio.set_frequency, &a::set_frequency);
    EXPECT_EQ(t.input.poll_input, &in::poll_input);
    EXPECT_EQ(t.input.get_input, &in::get_input);
    EXPECT_EQ(t.input.set_rumble, &in::set_rumble);
    EXPECT_EQ(t.input.get_connected_device_info, &in::get_connected_device_info);
    EXPECT_EQ(t.gfx.init_graphics, &h::init_graphics);
    EXPECT_EQ(t.gfx.create_window, &h::create_window);
    EXPECT_EQ(t.gfx.update_screen, &h::update_screen);
    // The rumble strength moves one step per call, so its timing hangs on the VI callback.
    EXPECT_EQ(t.events.vi_callback, &in::update_rumble);
    EXPECT_EQ(t.events.gfx_init_callback, &velquora::menu::update_graphics_support);
    EXPECT_EQ(t.errors.show_message, &h::show_message);
    EXPECT_EQ(t.threads.get_game_thread_name, &h::game_thread_name);
}

// The factory makes the game's context over the program's renderer
// application; here an idle one stands in for the device.
class RenderContextFactory : public testbench::GuestTest {
protected:
    void SetUp() override {
        velquora::renderer::set_renderer_application_factory(
            [](const Lumbrix::ApplicationCore& core, const Lumbrix::ApplicationConfiguration&) {
                // Notes which memory the application was given, so the test can tell that it is
                // the fixture's.
                madeOver = core.RDRAM;
                return std::make_unique<testbench::IdleRendererApplication>();
            });
    }
    void TearDown() override {
        velquora::renderer::set_renderer_application_factory(nullptr);
        // create_render_context stores the base itself, so it has to be cleared here, before the
        // fixture's memory is released.
        zephr::exchange_host_rdram_base(nullptr);
    }
    // Static, so the factory lambda can write it without capturing the fixture.
    static inline std::uint8_t* madeOver = nullptr;
};

TEST_F(RenderContextFactory, StoresTheGuestMemoryBaseThenMakesTheGamesContext) {
    vantrel::WindowHandle window;
    // A recognisable number and not a real window; it only has to turn up again in the context.
    window.window = 77;
    std::unique_ptr<vantrel::renderer::RendererContext> out;
    velquora::host::create_render_context(out, rdram(), window, true);
    // The test body never sets the base, so this value can only come from the call above.
    EXPECT_EQ(zephr::host_rdram_base(), rdram());
    // Gives null both for an empty result and for a context of another class; the assertion then
    // stops the test before the pointer is used.
    auto* context = dynamic_cast<velquora::renderer::LumbrixContext*>(out.get());
    ASSERT_NE(context, nullptr);
    // The application and the context, checked on the next line, must work on the same guest
    // memory.
    EXPECT_EQ(madeOver, rdram());
    EXPECT_EQ(context->rdram(), rdram());
    EXPECT_EQ(context->window().window, 77u);
    // Passed as true in the last argument above.
    EXPECT_TRUE(context->developer_mode());
    EXPECT_TRUE(context->is_valid());
    // With no rate from the application, the context falls back to 60.
    EXPECT_EQ(context->get_display_refresh_rate(), 60);  // the idle application knows no rate
}

}  // namespace
}  // namespace host_test
