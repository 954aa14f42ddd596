// The game's renderer context over a recording renderer application: the
// core record and configuration it sets the renderer up with, the settings
// mapping, set-up results and API numbers, configuration changes, the game's
// presentation, and the frame governor and task hand-over of every display
// list.
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame_governor.h"
#include "testbench/guest_memory.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/graphics_config.h"
#include "vantrel/renderer_context.h"
#include "velquora/renderer/lumbrix_context.h"
#include "zephr/env_switch.h"
#include "zephr/guest_base.h"

namespace renderer_test {
namespace {

using vantrel::renderer::GraphicsConfig;
using velquora::renderer::LumbrixContext;
namespace vr = vantrel::renderer;

// Puts a renderer that only writes down its calls behind LumbrixContext and checks what the
// context asks of it. The factory installed in Context::SetUp gives a new context a
// RecordingApplication, and that object, the factory and the tests all meet in the single
// Recording returned by recording(). Tests put the answers they want into it, make a context, and
// then read the calls and the copies taken at set-up. SetUp has to come before the context, since
// it clears the record and installs the factory. The mapping and number tests call free functions
// and need no context.
class RecordingApplication;

// What the recording application was asked, in order.
struct Recording {
    // Not an owner: the factory fills it in and the application's destructor clears it, so a null
    // pointer here means the application is gone.
    RecordingApplication* app = nullptr;
    std::vector<std::string> calls;
    Lumbrix::ApplicationCore core;
    Lumbrix::ApplicationConfiguration config;
    // The three copies taken when setup is called. They show what the renderer was given at that
    // moment, as the live settings can be changed afterwards.
    Lumbrix::UserConfiguration userAtSetup;
    Lumbrix::EmulatorConfiguration emulatorAtSetup;
    Lumbrix::EnhancementConfiguration enhancementAtSetup;
    // From here on these are the answers the application gives. They are read at the time of the
    // call, so a test may change one while the context is alive.
    Lumbrix::SetupResult result = Lumbrix::SetupResult::Success;
    Lumbrix::GraphicsAPI chosen = Lumbrix::GraphicsAPI::Vulkan;
    int refreshRate = 0;
    float scale = 1.0f;
    int msaaLevel = 2;
    bool samplePositions = false;
};

// A local static, so there is one record for the whole program and it outlives the applications
// that write to it. SetUp assigns over it rather than replacing it, which keeps references to it
// good.
Recording& recording() {
    static Recording r;
    return r;
}

class RecordingApplication final : public velquora::renderer::RendererApplication {
public:
    // Noting its own end lets a test see that a context dropped the application, and whether a
    // shutdown came first.
    ~RecordingApplication() override {
        add("destroyed");
        recording().app = nullptr;
    }
    // Returned by reference: the context writes its settings straight into these members, and the
    // tests read them back through recording().app.
    Lumbrix::UserConfiguration& user_config() override { return user; }
    Lumbrix::EmulatorConfiguration& emulator_config() override { return emulator; }
    Lumbrix::EnhancementConfiguration& enhancement_config() override { return enhancement; }
    Lumbrix::SetupResult setup(std::uint32_t thread_id) override {
        // The thread number is unsigned, so a handle with all 32 bits set shows up as 4294967295.
        add("setup " + std::to_string(thread_id));
        recording().userAtSetup = user;
        recording().emulatorAtSetup = emulator;
        recording().enhancementAtSetup = enhancement;
        return recording().result;
    }
    Lumbrix::GraphicsAPI chosen_graphics_api() override { return recording().chosen; }
    void begin_task(std::uint32_t text, std::uint32_t data) override {
        add("begin_task " + hex(text) + " " + hex(data));
    }
    void process_display_lists(std::uint8_t*, std::uint32_t start, std::uint32_t end, bool hle) override {
        // The start is written in hexadecimal and the end in decimal. The memory pointer is left
        // out of the entry, so the text is the same in each run.
        add("process_display_lists " + hex(start) + " " + std::to_string(end) + (hle ? " hle" : " rdp"));
    }
    void update_screen() override { add("update_screen"); }
    void update_user_config(bool discard) override { add(std::string("update_user_config ") + (discard ? "1" : "0")); }
    void update_multisampling() override { add("update_multisampling"); }
    void update_enhancement_config() override {
        // The mode is read from the live settings during the call, so the entry also proves that
        // the field was changed before the renderer was told.
        add("update_enhancement_config " + std::to_string(enhancement.presentationMode));
    }
    void set_full_screen(bool on) override { add(std::string("set_full_screen ") + (on ? "1" : "0")); }
    void set_framebuffer_sync_enabled(bool on) override { add(std::string("sync ") + (on ? "1" : "0")); }
    void shutdown() override { add("shutdown"); }
    int display_refresh_rate() override { return recording().refreshRate; }
    float resolution_scale() override { return recording().scale; }
    int max_msaa_level() override { return recording().msaaLevel; }
    bool sample_positions_supported() override { return recording().samplePositions; }

    Lumbrix::UserConfiguration user;
    Lumbrix::EmulatorConfiguration emulator;
    Lumbrix::EnhancementConfiguration enhancement;

private:
    static void add(const std::string& call) { recording().calls.push_back(call); }
    static std::string hex(std::uint32_t v) {
        char text[16];
        // The longest text is 0x and eight digits, 11 bytes with the terminator, which fits in 16.
        std::snprintf(text, sizeof(text), "0x%X", v);
        return text;
    }
};

// Adds the recording renderer to the guest memory that GuestTest brings. Derived fixtures that
// override SetUp or TearDown have to call these two as well.
class Context : public testbench::GuestTest {
protected:
    void SetUp() override {
        // Clears the calls and puts the default answers back, so one test's settings do not reach
        // the next.
        recording() = Recording{};
        // The context takes its settings from this program-wide record when it is made, so it has
        // to be back at its defaults first.
        vantrel::reset_graphics_config_for_tests();
        velquora::renderer::set_renderer_application_factory(
            [](const Lumbrix::ApplicationCore& core, const Lumbrix::ApplicationConfiguration& config) {
                // Copies of both arguments are kept, as they are only references for the length of
                // this call.
                recording().core = core;
                recording().config = config;
                auto app = std::make_unique<RecordingApplication>();
                // The plain pointer is noted before ownership passes to the caller with the
                // return.
                recording().app = app.get();
                return app;
            });
    }
    // The contexts are locals of the test bodies and are gone by now, so the factory can be taken
    // out and the program-wide settings put back.
    void TearDown() override {
        velquora::renderer::set_renderer_application_factory(nullptr);
        vantrel::reset_graphics_config_for_tests();
        vantrel::reset_gfx_thread_for_tests();
    }
    std::vector<std::string>& calls() { return recording().calls; }
};

TEST_F(Context, SetsTheRendererUpOverGuestMemoryTheScreenRegistersAndItsOwnCells) {
    vantrel::WindowHandle window;
    window.window = 0x1234;
    window.display = reinterpret_cast<void*>(0x50);
    window.thread_id = 42;
    // These answers have to be in place before the context is made, because it asks for them
    // during set-up.
    recording().msaaLevel = 3;
    recording().samplePositions = true;
    LumbrixContext context(rdram(), window, true);
    EXPECT_TRUE(context.is_valid());
    EXPECT_EQ(context.get_setup_result(), 0);
    const Lumbrix::ApplicationCore& core = recording().core;
    EXPECT_EQ(core.RDRAM, rdram());
    EXPECT_EQ(core.window.window, 0x1234u);
    EXPECT_EQ(core.window.display, reinterpret_cast<void*>(0x50));
    // Each pointer must lead to the matching cell of one array kept outside the context, so the
    // renderer sees new register values without a copy.
    for (int i = 0; i < 14; i++) EXPECT_EQ(core.VI[i], vantrel::get_vi_registers() + i) << i;
    // For the remaining registers and memories it is enough that there is something to point to,
    // since the context supplies these itself.
    EXPECT_NE(core.MI_INTR_REG, nullptr);
    EXPECT_NE(core.DPC_START_REG, nullptr);
    EXPECT_NE(core.DPC_TMEM_REG, nullptr);
    EXPECT_NE(core.header, nullptr);
    EXPECT_NE(core.DMEM, nullptr);
    EXPECT_NE(core.IMEM, nullptr);
    ASSERT_NE(core.checkInterrupts, nullptr);
    core.checkInterrupts();  // does nothing: the graphics thread sends SP and DP
    EXPECT_EQ(recording().config.appId, "lumbrix");
    EXPECT_TRUE(recording().config.detectDataPath);
    EXPECT_FALSE(recording().config.useConfigurationFile);
    EXPECT_FALSE(recording().emulatorAtSetup.copyWithGPU);
    EXPECT_TRUE(recording().enhancementAtSetup.forceBranch);
    EXPECT_TRUE(recording().enhancementAtSetup.scaleLOD);
    // Comes from the true passed as the context's last argument, not from the stored settings.
    EXPECT_TRUE(recording().userAtSetup.developerMode);
    // Set-up comes first, with the window's thread number, and only then the window mode and the
    // framebuffer sync. With the default settings that means windowed and sync on.
    EXPECT_EQ(calls(), (std::vector<std::string>{"setup 42", "set_full_screen 0", "sync 1"}));
    // What the renderer said it supports has been passed on to the game's side, where the settings
    // can look it up.
    EXPECT_EQ(vantrel::get_max_msaa_level(), 3);
    EXPECT_TRUE(vantrel::get_sample_positions_supported());
}

TEST_F(Context, TheLiveSettingsAreMappedBeforeSetUpAndFullScreenAndSyncFollowThem) {
    GraphicsConfig live;
    live.res_option = vr::Resolution::Original4x;
    live.wm_option = vr::WindowMode::Fullscreen;
    live.fbe_option = vr::FramebufferEffects::Off;
    live.msaa_option = vr::Antialiasing::MSAA4X;
    // Stored before the context exists, since the values checked below were copied during setup
    // and a later mapping would miss them.
    vantrel::set_graphics_config(live);
    LumbrixContext context(rdram(), {}, false);
    // The renderer has no value of its own for four times the original, so the option becomes the
    // manual mode with a multiplier of 4.
    EXPECT_EQ(recording().userAtSetup.resolution, Lumbrix::Resolution::Manual);
    EXPECT_EQ(recording().userAtSetup.resolutionMultiplier, 4.0);
    EXPECT_EQ(recording().userAtSetup.antialiasing, Lumbrix::Antialiasing::MSAA4X);
    // The handle was left empty, and its default thread number is 2^32 - 1. Full screen gives the
    // 1, and framebuffer effects off gives the 0 after sync.
    EXPECT_EQ(calls(), (std::vector<std::string>{"setup 4294967295", "set_full_screen 1", "sync 0"}));
}

// A set-up failure with the API the renderer had chosen, the number the game should be told for
// it, and the message made from the two.
struct ResultCase {
    Lumbrix::SetupResult result;
    Lumbrix::GraphicsAPI chosen;
    int game_api;
    const char* text;
};

class SetupResults : public Context, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(SetupResults, LeaveTheContextInvalidWithTheCodeAndTheGamesAPINumber) {
    recording().result = GetParam().result;
    recording().chosen = GetParam().chosen;
    LumbrixContext context(rdram(), {}, false);
    // Goes through the base class, the way a caller that knows only the game's interface would use
    // the context.
    vantrel::renderer::RendererContext& base = context;
    EXPECT_FALSE(base.is_valid());
    EXPECT_EQ(base.get_setup_result(), static_cast<int>(GetParam().result));
    EXPECT_EQ(base.get_chosen_api(), GetParam().game_api);
    // Destroyed at once, never shut down.
    EXPECT_EQ(calls(), (std::vector<std::string>{"setup 4294967295", "destroyed"}));
    // The message is made from the two numbers alone, so both have to be right for the text to
    // match.
    EXPECT_EQ(vantrel::startup_error_text(base.get_setup_result(), base.get_chosen_api()), GetParam().text);
    // With the application gone these calls have to do nothing, and the null task must not be
    // read. The count below stays at the set-up and the destruction.
    base.present_screen();
    base.run_display_list(nullptr);
    base.shut_down();
    EXPECT_EQ(calls().size(), 2u);
}

// The second and third texts name an API, so they also check the numbering: Vulkan has to arrive
// as 2 and D3D12 as 1, while the renderer's own number for Vulkan is 1.
INSTANTIATE_TEST_SUITE_P(
    OneToFour, SetupResults,
    ::testing::Values(
        ResultCase{Lumbrix::SetupResult::LibrariesMissing, Lumbrix::GraphicsAPI::Vulkan, 2,
                   "Failed to load dynamic libraries. Make sure the DLLs are next to the zephr executable."},
        ResultCase{Lumbrix::SetupResult::UnsupportedGraphicsApi, Lumbrix::GraphicsAPI::Vulkan, 2,
                   "Vulkan is not supported on this platform. Please select a different graphics API."},
        ResultCase{Lumbrix::SetupResult::GraphicsApiFailed, Lumbrix::GraphicsAPI::D3D12, 1,
                   "Unable to initialize D3D12.\nPlease make sure your GPU drivers and your OS are up to date."},
        ResultCase{Lumbrix::SetupResult::NoCompatibleDevice, Lumbrix::GraphicsAPI::Metal, 3,
                   "Unable to find compatible graphics device.\nPlease make sure your GPU drivers and your OS are "
                   "up to date."}));

TEST(GraphicsApiNumbers, MapBothWays) {
    const std::pair<vr::GraphicsApi, Lumbrix::GraphicsAPI> pairs[] = {
        {vr::GraphicsApi::Auto, Lumbrix::GraphicsAPI::Automatic},
        {vr::GraphicsApi::D3D12, Lumbrix::GraphicsAPI::D3D12},
        {vr::GraphicsApi::Vulkan, Lumbrix::GraphicsAPI::Vulkan},
        {vr::GraphicsApi::Metal, Lumbrix::GraphicsAPI::Metal},
    };
    // Both directions are checked against one table, so for these four pairs each function undoes
    // the other.
    for (const auto& [game, renderer] : pairs) {
        EXPECT_EQ(velquora::renderer::renderer_api_of(game), renderer) << static_cast<int>(game);
        EXPECT_EQ(velquora::renderer::game_api_of(renderer), game) << static_cast<int>(renderer);
    }
    // The numbers themselves: the renderer's Vulkan 1 is the game's 2.
    EXPECT_EQ(static_cast<int>(velquora::renderer::game_api_of(static_cast<Lumbrix::GraphicsAPI>(1))), 2);
    // The game's 0 has to come out as the renderer's 3, so a plain cast between the two enums
    // would be wrong at this end too.
    EXPECT_EQ(static_cast<int>(velquora::renderer::renderer_api_of(static_cast<vr::GraphicsApi>(0))), 3);
}

// A row sets one option and checks the field it should end up in. Plain function pointers are
// enough, as the lambdas in the table capture nothing.
struct MappingCase {
    const char* name;
    void (*set)(GraphicsConfig&);
    void (*check)(const Lumbrix::UserConfiguration&);
};

class SettingsMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(SettingsMapping, GivesTheRenderersValue) {
    // Starts from the defaults, so only the option under test differs from them.
    GraphicsConfig config;
    GetParam().set(config);
    Lumbrix::UserConfiguration user;
    velquora::renderer::map_graphics_config(config, user);
    GetParam().check(user);
}

void resolutionIs(const Lumbrix::UserConfiguration& u, Lumbrix::Resolution r, double multiplier) {
    EXPECT_EQ(u.resolution, r);
    // The multiplier has a meaning only in manual mode. The rows for other modes pass 0, which is
    // not compared.
    if (r == Lumbrix::Resolution::Manual) {
        EXPECT_EQ(u.resolutionMultiplier, multiplier);
    }
}

// Options 1 to 5 give the multipliers 2, 3, 4, 6 and 8. Adding one to the option would be right up
// to 3 and wrong from 4 on, so the mapping cannot be a simple sum.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsMapping,
    ::testing::Values(
        MappingCase{"res0", [](GraphicsConfig& c) { c.res_option = vr::Resolution::Original; },
                    [](const Lumbrix::UserConfiguration& u) { resolutionIs(u, Lumbrix::Resolution::Original, 0); }},
        MappingCase{"res1", [](GraphicsConfig& c) { c.res_option = vr::Resolution{1}; },
                    [](const Lumbrix::UserConfiguration& u) { resolutionIs(u, Lumbrix::Resolution::Manual, 2); }},
        MappingCase{"res2", [](GraphicsConfig& c) { c.res_option = vr::Resolution{2}; },
                    [](const Lumbrix::UserConfiguration& u) { resolutionIs(u, Lumbrix::Resolution::Manual, 3); }},
        MappingCase{"res3", [](GraphicsConfig& c) { c.res_option = vr::Resolution{3}; },
                    [](const Lumbrix::UserConfiguration& u) { resolutionIs(u, Lumbrix::Resolution::Manual, 4); }},
        MappingCase{"res4", [](GraphicsConfig& c) { c.res_option = vr::Resolution{4}; },
                    [](const Lumbrix::UserConfiguration& u) { resolutionIs(u, Lumbrix::Resolution::Manual, 6); }},
        MappingCase{"res5", [](GraphicsConfig& c) { c.res_option = vr::Resolution{5}; },
                    [](const Lumbrix::UserConfiguration& u) { resolutionIs(u, Lumbrix::Resolution::Manual, 8); }},
        MappingCase{"res6", [](GraphicsConfig& c) { c.res_option = vr::Resolution::Auto; },
                    [](const Lumbrix::UserConfiguration& u) {
                        // Auto follows the window in whole steps, so there is no fixed multiplier
                        // to check.
                        resolutionIs(u, Lumbrix::Resolution::WindowIntegerScale, 0);
                    }},
        MappingCase{"hudOriginal", [](GraphicsConfig& c) { c.hr_option = vr::HUDRatioMode::Original; },
                    [](const Lumbrix::UserConfiguration& u) {
                        // The HUD's ratio goes to the extended aspect fields. The picture's own
                        // ratio has a separate field, checked in the aspect rows further down.
                        EXPECT_EQ(u.extAspectRatio, Lumbrix::AspectRatio::Original);
                    }},
        MappingCase{"hudClamp", [](GraphicsConfig& c) { c.hr_option = vr::HUDRatioMode::Clamp16x9; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.extAspectRatio, Lumbrix::AspectRatio::Manual);
                        // The clamp becomes a manual ratio of about 1.7778. The tolerance leaves
                        // room for a value that has passed through single precision.
                        EXPECT_NEAR(u.extAspectTarget, 16.0 / 9.0, 1e-6);
                    }},
        MappingCase{"hudFull", [](GraphicsConfig& c) { c.hr_option = vr::HUDRatioMode::Full; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.extAspectRatio, Lumbrix::AspectRatio::Expand);
                    }},
        MappingCase{"hpfbAuto", [](GraphicsConfig& c) { c.hpfb_option = vr::HighPrecisionFramebuffer::Auto; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.internalColorFormat, Lumbrix::InternalColorFormat::Automatic);
                    }},
        MappingCase{"hpfbOn", [](GraphicsConfig& c) { c.hpfb_option = vr::HighPrecisionFramebuffer::On; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.internalColorFormat, Lumbrix::InternalColorFormat::High);
                    }},
        MappingCase{"hpfbOff", [](GraphicsConfig& c) { c.hpfb_option = vr::HighPrecisionFramebuffer::Off; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.internalColorFormat, Lumbrix::InternalColorFormat::Standard);
                    }},
        MappingCase{"msaa8", [](GraphicsConfig& c) { c.msaa_option = vr::Antialiasing::MSAA8X; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.antialiasing, Lumbrix::Antialiasing::MSAA8X);
                    }},
        MappingCase{"msaa2", [](GraphicsConfig& c) { c.msaa_option = vr::Antialiasing::MSAA2X; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.antialiasing, Lumbrix::Antialiasing::MSAA2X);
                    }},
        MappingCase{"aspectExpand", [](GraphicsConfig& c) { c.ar_option = vr::AspectRatio::Expand; },
                    [](const Lumbrix::UserConfiguration& u) { EXPECT_EQ(u.aspectRatio, Lumbrix::AspectRatio::Expand); }},
        MappingCase{"aspectManual", [](GraphicsConfig& c) { c.ar_option = vr::AspectRatio::Manual; },
                    [](const Lumbrix::UserConfiguration& u) { EXPECT_EQ(u.aspectRatio, Lumbrix::AspectRatio::Manual); }},
        MappingCase{"rateDisplay", [](GraphicsConfig& c) { c.rr_option = vr::RefreshRate::Display; },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.refreshRate, Lumbrix::RefreshRate::Display);
                    }},
        MappingCase{"rateManual",
                    [](GraphicsConfig& c) {
                        // The mode and the number are two separate options, and both have to get
                        // through for a manual rate of 144.
                        c.rr_option = vr::RefreshRate::Manual;
                        c.rr_manual_value = 144;
                    },
                    [](const Lumbrix::UserConfiguration& u) {
                        EXPECT_EQ(u.refreshRate, Lumbrix::RefreshRate::Manual);
                        EXPECT_EQ(u.refreshRateTarget, 144);
                    }},
        MappingCase{"vsyncOn", [](GraphicsConfig& c) { c.vsync_option = vr::VSync::On; },
                    [](const Lumbrix::UserConfiguration& u) { EXPECT_TRUE(u.vsync); }},
        MappingCase{"vsyncOff", [](GraphicsConfig& c) { c.vsync_option = vr::VSync::Off; },
                    [](const Lumbrix::UserConfiguration& u) { EXPECT_FALSE(u.vsync); }},
        MappingCase{"downsample4", [](GraphicsConfig& c) { c.ds_option = 4; },
                    [](const Lumbrix::UserConfiguration& u) { EXPECT_EQ(u.downsampleMultiplier, 4); }},
        MappingCase{"apiVulkan", [](GraphicsConfig& c) { c.api_option = vr::GraphicsApi::Vulkan; },
                    [](const Lumbrix::UserConfiguration& u) { EXPECT_EQ(u.graphicsAPI, Lumbrix::GraphicsAPI::Vulkan); }},
        MappingCase{"developer", [](GraphicsConfig& c) { c.developer_mode = true; },
                    [](const Lumbrix::UserConfiguration& u) { EXPECT_TRUE(u.developerMode); }}),
    [](const ::testing::TestParamInfo<MappingCase>& c) { return std::string(c.param.name); });

// One changed option and the exact calls it should cause, in order. An empty list means that the
// change is accepted but nothing is applied.
struct ChangeCase {
    const char* name;
    void (*change)(GraphicsConfig&);
    std::vector<std::string> calls;
};

class ConfigChanges : public Context, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ConfigChanges, AcceptTheChangeWithItsCalls) {
    LumbrixContext context(rdram(), {}, false);
    // Drops the entries made during set-up, so the comparison at the end sees only what
    // update_config did.
    calls().clear();
    GraphicsConfig old_config;
    GraphicsConfig new_config;
    // Two equal records are no change: the answer is false and the renderer is not touched.
    EXPECT_FALSE(context.update_config(old_config, new_config));
    EXPECT_TRUE(calls().empty());
    // Only the new record is altered, so the two differ in just the one field of the row.
    GetParam().change(new_config);
    EXPECT_TRUE(context.update_config(old_config, new_config));
    EXPECT_EQ(calls(), GetParam().calls);
}

// The 1 is the discard argument, which is true for these changes.
const std::vector<std::string> userConfigOnly = {"update_user_config 1"};

// Most options go through one settings update. Multisampling needs a second call after it, since
// the settings have to hold the new level first. The window mode and framebuffer effects have
// calls of their own and skip the settings update. The API and the precision are accepted without
// a call.
INSTANTIATE_TEST_SUITE_P(
    EveryField, ConfigChanges,
    ::testing::Values(
        ChangeCase{"resolution", [](GraphicsConfig& c) { c.res_option = vr::Resolution{1}; }, userConfigOnly},
        ChangeCase{"aspect", [](GraphicsConfig& c) { c.ar_option = vr::AspectRatio::Expand; }, userConfigOnly},
        ChangeCase{"hud", [](GraphicsConfig& c) { c.hr_option = vr::HUDRatioMode::Full; }, userConfigOnly},
        ChangeCase{"rate", [](GraphicsConfig& c) { c.rr_option = vr::RefreshRate::Display; }, userConfigOnly},
        ChangeCase{"rateValue", [](GraphicsConfig& c) { c.rr_manual_value = 120; }, userConfigOnly},
        ChangeCase{"downsampling", [](GraphicsConfig& c) { c.ds_option = 2; }, userConfigOnly},
        ChangeCase{"vsync", [](GraphicsConfig& c) { c.vsync_option = vr::VSync::Off; }, userConfigOnly},
        ChangeCase{"developer", [](GraphicsConfig& c) { c.developer_mode = true; }, userConfigOnly},
        ChangeCase{"msaa", [](GraphicsConfig& c) { c.msaa_option = vr::Antialiasing::MSAA4X; },
                   {"update_user_config 1", "update_multisampling"}},
        ChangeCase{"windowMode", [](GraphicsConfig& c) { c.wm_option = vr::WindowMode::Fullscreen; },
                   {"set_full_screen 1"}},
        ChangeCase{"framebufferEffects", [](GraphicsConfig& c) { c.fbe_option = vr::FramebufferEffects::Off; },
                   {"sync 0"}},
        ChangeCase{"api", [](GraphicsConfig& c) { c.api_option = vr::GraphicsApi::Vulkan; }, {}},
        ChangeCase{"precision", [](GraphicsConfig& c) { c.hpfb_option = vr::HighPrecisionFramebuffer::On; }, {}}),
    [](const ::testing::TestParamInfo<ChangeCase>& c) { return std::string(c.param.name); });

// The API and the colour precision take effect at the next start: the
// record holds them, nothing is applied now.
TEST_F(Context, AChangedAPIOrPrecisionIsKeptForTheNextStart) {
    LumbrixContext context(rdram(), {}, false);
    GraphicsConfig old_config;
    GraphicsConfig new_config;
    new_config.api_option = vr::GraphicsApi::D3D12;
    new_config.hpfb_option = vr::HighPrecisionFramebuffer::Off;
    // Changed along with the other two to show that one update can carry several fields, and that
    // the context's own developer flag, false until now, follows the new record.
    new_config.developer_mode = true;
    EXPECT_TRUE(context.update_config(old_config, new_config));
    EXPECT_TRUE(context.developer_mode());
    // The pointer is null once the application is destroyed, so it is checked before the live
    // settings are read through it.
    ASSERT_NE(recording().app, nullptr);
    EXPECT_EQ(recording().app->user.graphicsAPI, Lumbrix::GraphicsAPI::D3D12);
    EXPECT_EQ(recording().app->user.internalColorFormat, Lumbrix::InternalColorFormat::Standard);
    EXPECT_TRUE(recording().app->user.developerMode);
}

TEST_F(Context, TheGamesPresentationTurnsOnPresentEarlyOnce) {
    LumbrixContext context(rdram(), {}, false);
    calls().clear();
    EXPECT_FALSE(context.game_presentation_enabled());
    context.enable_game_presentation(true);
    // The second request changes nothing, so the list below holds a single entry. The 2 in it is
    // the presentation mode found in the settings at the time of the call.
    context.enable_game_presentation(true);
    EXPECT_TRUE(context.game_presentation_enabled());
    EXPECT_EQ(calls(), (std::vector<std::string>{"update_enhancement_config 2"}));
}

TEST_F(Context, RefreshRateScreenAndShutDown) {
    recording().scale = 3.0f;
    LumbrixContext context(rdram(), {}, false);
    // The recording application answers 0 here, which the context turns into 60, so a caller does
    // not get a rate of zero.
    EXPECT_EQ(context.get_display_refresh_rate(), 60);  // unknown
    // Changed after the context was made: the next query returns 144, so the rate is asked for
    // each time and not kept from set-up.
    recording().refreshRate = 144;
    EXPECT_EQ(context.get_display_refresh_rate(), 144);
    EXPECT_EQ(context.get_resolution_scale(), 3.0f);
    calls().clear();
    context.present_screen();
    context.shut_down();
    // A second shutdown must not reach the renderer. There is no entry for the destruction either,
    // because the context is still alive at this point.
    context.shut_down();
    EXPECT_EQ(calls(), (std::vector<std::string>{"update_screen", "shutdown"}));
}

// Runs a graphics task against guest memory with VQ_FRAME_GOVERNOR_OFF set, so the tests see what
// the governor does to the game's frame interval cell in that state.
class DisplayLists : public Context {
protected:
    void SetUp() override {
        Context::SetUp();
        // Set before a test makes its context, and followed by a reset so that a value read by an
        // earlier test is not used again.
        setenv("VQ_FRAME_GOVERNOR_OFF", "1", 1);
        zephr::reset_env_switches_for_tests();
    }
    void TearDown() override {
        // The host's base is cleared before the base class cleans up, so no pointer to this test's
        // guest memory is left behind for the next one.
        zephr::exchange_host_rdram_base(nullptr);
        unsetenv("VQ_FRAME_GOVERNOR_OFF");
        zephr::reset_env_switches_for_tests();
        Context::TearDown();
    }
    // A graphics task: microcode text 0x80100400, data 0x80101000 (both with
    // the segment bits), display list at 0x80200000.
    uint32_t task[16] = {1, 0, 0, 0, 0x80100400, 0x1000, 0x80101000, 0x800, 0, 0, 0, 0, 0x80200000, 0x40};
};

TEST_F(DisplayLists, EachOneAppliesTheFrameGovernorThenRunsTheTaskAsAnHLEList) {
    // The governor reaches the interval cell through this base and not through the pointer given
    // to the context.
    zephr::exchange_host_rdram_base(rdram());
    LumbrixContext context(rdram(), {}, false);
    calls().clear();
    for (int list = 0; list < 3; ++list) {
        // Written again for each list, because running one turns the 2 into 0.
        mem.write_u32(velquora::host::frame_interval_address, 2);
        context.run_display_list(task);
        EXPECT_EQ(mem.u32(velquora::host::frame_interval_address), 0u) << list;
    }
    // An interval of 3 is left as it is, so not every value is replaced.
    mem.write_u32(velquora::host::frame_interval_address, 3);
    context.run_display_list(task);
    EXPECT_EQ(mem.u32(velquora::host::frame_interval_address), 3u);
    // Three lists in the loop and one after it, with two calls each.
    ASSERT_EQ(calls().size(), 8u);
    // The segment bits are gone: 0x80100400 has become 0x100400, and in the next entry 0x80200000
    // has become 0x200000. The task is announced before its list is processed.
    EXPECT_EQ(calls()[0], "begin_task 0x100400 0x101000");
    EXPECT_EQ(calls()[1], "process_display_lists 0x200000 0 hle");
}

TEST_F(DisplayLists, ChangeNothingWhileTheHostHasNoGuestMemoryBase) {
    // The context has guest memory here, but the host's base has not been set, so the 2 in the
    // interval cell has to survive the list.
    LumbrixContext context(rdram(), {}, false);
    mem.write_u32(velquora::host::frame_interval_address, 2);
    context.run_display_list(task);
    EXPECT_EQ(mem.u32(velquora::host::frame_interval_address), 2u);
}

TEST(MsaaLevels, TheHighestCountBothFormatsSupport) {
    EXPECT_EQ(velquora::renderer::max_msaa_level_of(0x1), 0);
    // Bit n of the mask stands for 2^n samples and the result is the number of the highest bit
    // set. 0x1 | 0x4 means 1 and 4 samples and gives 2, although the bit for 2 samples is missing
    // between them; 0xF reaches 8 samples and gives 3.
    EXPECT_EQ(velquora::renderer::max_msaa_level_of(0x1 | 0x4), 2);  // the software device
    EXPECT_EQ(velquora::renderer::max_msaa_level_of(0x1 | 0x2), 1);
    EXPECT_EQ(velquora::renderer::max_msaa_level_of(0xF), 3);
}

}  // namespace
}  // namespace renderer_test
