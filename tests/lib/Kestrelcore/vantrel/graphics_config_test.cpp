// Graphics configuration queries, the graphics API names, the renderer's
// start-up error texts and the error table's message callback.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "events_fixture.h"
#include "zephr/error_report.h"
#include "zephr/rsp.h"

namespace vantrel_test {
namespace {

// Checks the configuration, naming and error functions and the handing over of callback tables
// without starting an event thread. Since nothing consumes the graphics action queue, a test can
// pop an action itself and see exactly what a call queued. Each test starts and ends with the
// shared state reset, so a callback registered through preinit_callbacks lasts for one test. The
// last tests use the fixture with a guest queue, because they follow a callback table as far as a
// delivered message.
class GraphicsConfigTest : public ::testing::Test {
protected:
    void SetUp() override { reset_os_event_state(); }
    void TearDown() override { reset_os_event_state(); }
};

// The fixture does not clear this list, so the tests that read it clear it first.
std::vector<std::string> g_shown;
void record_message(const char* text) { g_shown.emplace_back(text); }

class ApiNames : public GraphicsConfigTest, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

// The reset in SetUp leaves no naming callback registered. Numbers outside the known range, such
// as 7 and -1, share one placeholder name.
TEST_P(ApiNames, WithoutANamingCallbackTheRuntimesOwnNamesApply) {
    EXPECT_EQ(vantrel::graphics_api_name(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Values, ApiNames,
                         ::testing::Values(std::make_pair(0, "Auto"), std::make_pair(1, "D3D12"),
                                           std::make_pair(2, "Vulkan"), std::make_pair(3, "Metal"),
                                           std::make_pair(7, "[Unknown graphics API]"),
                                           std::make_pair(-1, "[Unknown graphics API]")));

TEST_F(GraphicsConfigTest, ARegisteredNamingCallbackIsAskedInstead) {
    vantrel::RendererCallbacks renderer;
    // The answer for 2 differs from the runtime's own "Vulkan", so the test can tell which of the
    // two was asked.
    renderer.get_graphics_api_name = [](int api) { return api == 2 ? "Host Vulkan" : "other"; };
    vantrel::preinit_callbacks({}, renderer, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(vantrel::graphics_api_name(2), "Host Vulkan");
}

class FrameRate : public GraphicsConfigTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// The argument 30, the display's 144 and the manual 90 all differ, so the result shows its source.
// Option 0 gives 30, option 1 gives 144 and option 2 gives 90; the unknown option 5 falls back to
// 30.
TEST_P(FrameRate, FollowsTheRefreshRateOption) {
    const auto [rr_option, expected] = GetParam();
    vantrel::renderer::GraphicsConfig config;
    config.rr_option = vantrel::renderer::RefreshRate{rr_option};
    config.rr_manual_value = 90;
    vantrel::set_graphics_config(config);
    // Stands in for the graphics thread, which would otherwise report the refresh rate and the
    // resolution scale.
    vantrel::store_renderer_results(144, 1.5f);
    EXPECT_EQ(vantrel::target_frame_rate(30), expected);
    EXPECT_EQ(vantrel::display_refresh_rate(), 144);
    EXPECT_EQ(vantrel::resolution_scale(), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Options, FrameRate,
                         ::testing::Values(std::make_tuple(0, 30), std::make_tuple(1, 144), std::make_tuple(2, 90),
                                           std::make_tuple(5, 30)));

TEST_F(GraphicsConfigTest, SettingTheConfigurationCopiesEveryFieldAndQueuesOneUpdate) {
    vantrel::renderer::GraphicsConfig config;
    config.developer_mode = true;
    config.res_option = vantrel::renderer::Resolution::Original4x;
    config.ds_option = 4;
    vantrel::set_graphics_config(config);
    const vantrel::renderer::GraphicsConfig copy = vantrel::get_graphics_config();
    EXPECT_TRUE(copy.developer_mode);
    EXPECT_EQ(copy.res_option, vantrel::renderer::Resolution::Original4x);
    EXPECT_EQ(copy.ds_option, 4);
    vantrel::GraphicsAction action;
    ASSERT_TRUE(vantrel::graphics_action_queue().try_pop(action));
    EXPECT_TRUE(std::holds_alternative<vantrel::UpdateConfigAction>(action));
    // The second pop must find the queue empty, which proves that one call queues one update and
    // no more.
    EXPECT_FALSE(vantrel::graphics_action_queue().try_pop(action));
}

class StartupErrors : public GraphicsConfigTest,
                      public ::testing::WithParamInterface<std::tuple<int, int, const char*>> {};

// Results without a text, such as 5 and -1, give an empty string.
TEST_P(StartupErrors, NameTheFailure) {
    const auto [result, api, text] = GetParam();
    EXPECT_EQ(vantrel::startup_error_text(result, api), text);
}

INSTANTIATE_TEST_SUITE_P(
    Results, StartupErrors,
    ::testing::Values(
        std::make_tuple(1, 2, "Failed to load dynamic libraries. Make sure the DLLs are next to the zephr executable."),
        std::make_tuple(2, 2, "Vulkan is not supported on this platform. Please select a different graphics API."),
        std::make_tuple(3, 1,
                        "Unable to initialize D3D12.\nPlease make sure your GPU drivers and your OS are up to date."),
        std::make_tuple(4, 0,
                        "Unable to find compatible graphics device.\nPlease make sure your GPU drivers and your OS "
                        "are up to date."),
        std::make_tuple(5, 2, ""), std::make_tuple(-1, 2, "")));

TEST_F(GraphicsConfigTest, TheStartupErrorReachesTheErrorTablesCallbackAsOneMessage) {
    g_shown.clear();
    vantrel::ErrorCallbacks errors;
    errors.show_message = record_message;
    vantrel::preinit_callbacks({}, {}, {}, {}, {}, {}, errors, {});
    ::testing::internal::CaptureStderr();
    // The text passed in has no introduction; show_startup_error puts "An error has been
    // encountered on startup: " in front of it.
    vantrel::show_startup_error(vantrel::startup_error_text(2, 2));
    const std::string written = ::testing::internal::GetCapturedStderr();
    const std::string expected =
        "An error has been encountered on startup: Vulkan is not supported on this platform. Please select a "
        "different graphics API.";
    EXPECT_EQ(g_shown, std::vector<std::string>{expected});
    // Standard error gets the same message with a line break added, while the callback receives it
    // without one.
    EXPECT_EQ(written, expected + "\n");
}

TEST_F(GraphicsConfigTest, WithoutAnErrorCallbackTheMessageOnlyGoesToStandardError) {
    g_shown.clear();
    ::testing::internal::CaptureStderr();
    // SetUp has cleared the callback table, so there is no callback to receive this message.
    zephr::show_error_message("lost");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "lost\n");
    EXPECT_TRUE(g_shown.empty());
}

}  // namespace
}  // namespace vantrel_test

namespace vantrel_test {
namespace {

uint32_t g_frequency = 0;

class HandedOverTables : public EventsTest {};

TEST_F(HandedOverTables, ReachTheAudioInterfaceAndTheControllersWhoseSiEventGoesThroughTheEvents) {
    vantrel::AudioCallbacks audio;
    audio.set_frequency = [](uint32_t rate) { g_frequency = rate; };
    vantrel::InputCallbacks input;
    // Only controller 0 reports a device; the others answer 0.
    input.get_connected_device_info = [](int controller) -> uint64_t { return controller == 0 ? 1 : 0; };
    vantrel::preinit_callbacks({}, {}, audio, input, {}, {}, {}, {});
    // The SI event must be registered before the query, since the query's completion arrives as
    // this event's message, 0x55.
    vantrel::osSetEventMesg(vantrel::os_event::si, event_queue, 0x55);

    vantrel::osAiSetFrequency(vantrel::ai_start_frequency_hz);
    EXPECT_EQ(g_frequency, vantrel::ai_start_frequency_hz);
    vantrel::osContStartQuery(rdram(), event_queue);
    EXPECT_EQ(take_messages(), std::vector<uint32_t>{0x55});
}

TEST_F(HandedOverTables, TheRuntimesOwnRspRunFillsTheRspTable) {
    const vantrel::RspCallbacks rsp{zephr::init_rsp, zephr::run_rsp_task};
    vantrel::preinit_callbacks(rsp, {}, {}, {}, {}, {}, {}, {});
    // The functions are only compared by address and are not run, so the test shows that the table
    // keeps both entries in their own places.
    EXPECT_EQ(vantrel::rsp_callbacks().init_rsp, &zephr::init_rsp);
    EXPECT_EQ(vantrel::rsp_callbacks().run_rsp_task, &zephr::run_rsp_task);
}

}  // namespace
}  // namespace vantrel_test
