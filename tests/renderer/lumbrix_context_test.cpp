// The game's renderer context: what it answers the graphics thread, the
// settings comparison, and the frame governor applied for every display list.
#include <cstdlib>
#include <cstdint>

#include <gtest/gtest.h>

#include "frame_governor.h"
#include "testbench/guest_memory.h"
#include "vantrel/renderer_context.h"
#include "velquora/renderer/lumbrix_context.h"
#include "zephr/env_switch.h"
#include "zephr/guest_base.h"

namespace renderer_test {
namespace {

using velquora::renderer::LumbrixContext;
using vantrel::renderer::GraphicsConfig;

TEST(LumbrixContext, ReportsAStartedVulkanRendererAtScaleOne) {
    vantrel::WindowHandle window;
    window.window = 0x1234;
    LumbrixContext context(nullptr, window, true, 144);
    vantrel::renderer::RendererContext& base = context;
    EXPECT_TRUE(base.is_valid());
    EXPECT_EQ(base.get_setup_result(), 0);
    EXPECT_EQ(base.get_chosen_api(), static_cast<int>(vantrel::renderer::GraphicsApi::Vulkan));
    EXPECT_EQ(base.get_display_refresh_rate(), 144);
    EXPECT_EQ(base.get_resolution_scale(), 1.0f);
    EXPECT_TRUE(context.developer_mode());
    EXPECT_EQ(context.window().window, 0x1234u);
    EXPECT_FALSE(context.game_presentation_enabled());
    base.enable_game_presentation(true);
    EXPECT_TRUE(context.game_presentation_enabled());
    base.present_screen();
    base.shut_down();
}

TEST(LumbrixContext, AnUnknownRefreshRateIs60) {
    for (int unknown : {0, -1}) {
        LumbrixContext context(nullptr, {}, false, unknown);
        EXPECT_EQ(context.get_display_refresh_rate(), 60) << unknown;
    }
}

using Field = void (*)(GraphicsConfig&);
class SettingsChange : public ::testing::TestWithParam<Field> {};

TEST_P(SettingsChange, OfAnyFieldIsAccepted) {
    LumbrixContext context(nullptr, {}, false, 60);
    GraphicsConfig old_config;
    GraphicsConfig new_config;
    EXPECT_FALSE(context.update_config(old_config, new_config));
    GetParam()(new_config);
    EXPECT_FALSE(velquora::renderer::same_settings(old_config, new_config));
    EXPECT_TRUE(context.update_config(old_config, new_config));
    EXPECT_FALSE(context.update_config(new_config, new_config));
}

INSTANTIATE_TEST_SUITE_P(
    EveryField, SettingsChange,
    ::testing::Values([](GraphicsConfig& c) { c.developer_mode = true; },
                      [](GraphicsConfig& c) { c.res_option = vantrel::renderer::Resolution{1}; },
                      [](GraphicsConfig& c) { c.wm_option = vantrel::renderer::WindowMode{1}; },
                      [](GraphicsConfig& c) { c.hr_option = vantrel::renderer::HUDRatioMode{1}; },
                      [](GraphicsConfig& c) { c.api_option = vantrel::renderer::GraphicsApi{2}; },
                      [](GraphicsConfig& c) { c.ar_option = vantrel::renderer::AspectRatio{1}; },
                      [](GraphicsConfig& c) { c.msaa_option = vantrel::renderer::Antialiasing{4}; },
                      [](GraphicsConfig& c) { c.rr_option = vantrel::renderer::RefreshRate{2}; },
                      [](GraphicsConfig& c) { c.hpfb_option = vantrel::renderer::HighPrecisionFramebuffer{1}; },
                      [](GraphicsConfig& c) { c.fbe_option = vantrel::renderer::FramebufferEffects{1}; },
                      [](GraphicsConfig& c) { c.vsync_option = vantrel::renderer::VSync{1}; },
                      [](GraphicsConfig& c) { c.rr_manual_value = 120; },
                      [](GraphicsConfig& c) { c.ds_option = 1; }));

TEST(LumbrixContext, ADeveloperModeChangeIsTakenOver) {
    LumbrixContext context(nullptr, {}, false, 60);
    GraphicsConfig old_config;
    GraphicsConfig new_config;
    new_config.developer_mode = true;
    EXPECT_TRUE(context.update_config(old_config, new_config));
    EXPECT_TRUE(context.developer_mode());
}

class DisplayLists : public testbench::GuestTest {
protected:
    void SetUp() override {
        setenv("VQ_FRAME_GOVERNOR_OFF", "1", 1);
        zephr::reset_env_switches_for_tests();
    }
    void TearDown() override {
        zephr::exchange_host_rdram_base(nullptr);
        unsetenv("VQ_FRAME_GOVERNOR_OFF");
        zephr::reset_env_switches_for_tests();
    }
    const uint32_t task[16] = {1};
};

TEST_F(DisplayLists, EachOneAppliesTheFrameGovernor) {
    zephr::exchange_host_rdram_base(rdram());
    LumbrixContext context(rdram(), {}, false, 60);
    for (int list = 0; list < 3; ++list) {
        mem.write_u32(velquora::host::frame_interval_address, 2);
        context.run_display_list(task);
        EXPECT_EQ(mem.u32(velquora::host::frame_interval_address), 0u) << list;
    }
    mem.write_u32(velquora::host::frame_interval_address, 3);
    context.run_display_list(task);
    EXPECT_EQ(mem.u32(velquora::host::frame_interval_address), 3u);
}

TEST_F(DisplayLists, ChangeNothingWhileTheHostHasNoGuestMemoryBase) {
    LumbrixContext context(rdram(), {}, false, 60);
    mem.write_u32(velquora::host::frame_interval_address, 2);
    context.run_display_list(task);
    EXPECT_EQ(mem.u32(velquora::host::frame_interval_address), 2u);
}

}  // namespace
}  // namespace renderer_test
