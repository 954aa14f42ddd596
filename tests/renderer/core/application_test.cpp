// The renderer application: the set-up's choices as pure tables (driver
// workarounds, thread counts, budgets, swap chains), the API choice with
// interfaces the test makes, and set-up, hot keys, a paused State and
// shut-down on the software device under the test X server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumbrix/application.h"
#include "lumbrix/framebuffer_sync.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_hooks.h"
#include "lumbrix/shader_compiler.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/workload_queue.h"
#include "testbench/fill_rectangle_list.h"
#include "testbench/fill_rectangle_renderer.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/recording_render_device.h"
#include "testbench/temp_folder.h"
#include "testbench/vulkan_test_output.h"
// Last: it brings in X11's macros.
#include "fill_rectangle_window.h"
#undef Success
#undef None

namespace {

using namespace Lumbrix;
using torvid::testing_support::printedBy;
using torvid::testing_support::PrintedOutput;

// ---- Pure choices ----

struct WorkaroundCase {
    // Doubles as the suffix of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    // What the user asked for, as opposed to the API the set-up arrived at in the next field. The
    // pair matters: with driver 0x1E0000000E1D5A on vendor 0x10DE, Automatic falls back to Vulkan
    // but an explicit D3D12 does not.
    GraphicsAPI configured;
    GraphicsAPI chosen;
    std::uint32_t vendor;
    // Four 16-bit parts packed into one number, highest part first. 24.20.11016.5 has the parts
    // 0x18, 0x14, 0x2B08 and 0x5, which gives 0x0018'0014'2B08'0005, so a plain integer comparison
    // orders versions correctly.
    std::uint64_t driver;
    const char* deviceName;
    InternalColorFormat colorFormat;
    bool preferHDR;
    HardwareResolve resolve;
    bool fallBack;
    bool resolveWanted;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the struct. A failure then shows the row's name instead of a dump of its bytes.
void PrintTo(const WorkaroundCase& c, std::ostream* out) { *out << c.name; }

class Workarounds : public testing::TestWithParam<WorkaroundCase> {};

TEST_P(Workarounds, TheDeviceAndDriverChooseTheFallbackAndTheResolve) {
    const WorkaroundCase& c = GetParam();
    torvid::RenderDeviceDescription description;
    // The inputs hold only a pointer to this description, so it has to stay alive until
    // chooseDeviceWorkarounds returns.
    description.vendor = c.vendor;
    description.driverVersion = c.driver;
    description.name = c.deviceName;
    DeviceWorkaroundInputs in;
    in.configured = c.configured;
    in.chosen = c.chosen;
    in.description = &description;
    in.preferHDR = c.preferHDR;
    in.internalColorFormat = c.colorFormat;
    in.hardwareResolve = c.resolve;
    const DeviceWorkarounds out = chooseDeviceWorkarounds(in);
    // The two answers are independent and both are checked for each row: an old AMD driver asks
    // for the fallback and still wants the hardware resolve.
    EXPECT_EQ(out.fallBackToVulkan, c.fallBack);
    EXPECT_EQ(out.hardwareResolveWanted, c.resolveWanted);
}

// Short names that keep the table readable. AutoFormat and AutoResolve tell apart the Automatic
// values of two different enums, which the struct's field types would not let be swapped.
constexpr auto D3D12 = GraphicsAPI::D3D12;
constexpr auto Vulkan = GraphicsAPI::Vulkan;
constexpr auto Automatic = GraphicsAPI::Automatic;
constexpr auto AutoFormat = InternalColorFormat::Automatic;
constexpr auto AutoResolve = HardwareResolve::Automatic;

// Limits are pinned by neighbouring versions. For AMD, a driver ending in 0004 falls back and 0005
// does not; for an automatic choice on NVIDIA, 1D5A still falls back and 1D5B does not. The
// automatic resolve on NVIDIA is wanted at 19BD and no longer at 19BE, while an explicit Enabled
// or Disabled decides it whatever the driver. The RX 7 rows fall back only when the API is
// automatic, HDR is preferred and the colour format is automatic; changing one of the three keeps
// D3D12.
INSTANTIATE_TEST_SUITE_P(
    Table, Workarounds,
    testing::Values(
        // 24.20.11016.5 is 0x1800142B080005.
        WorkaroundCase{"AmdOldDriverExplicitD3D12", D3D12, D3D12, 0x1002, 0x1800142B080004, "AMD Radeon", AutoFormat,
                       false, AutoResolve, true, true},
        WorkaroundCase{"AmdNewDriverExplicitD3D12", D3D12, D3D12, 0x1002, 0x1800142B080005, "AMD Radeon", AutoFormat,
                       false, AutoResolve, false, true},
        WorkaroundCase{"AmdRx7AutomaticPrefersHDR", Automatic, D3D12, 0x1002, 0x1800142B080005,
                       "AMD Radeon(TM) RX 7900 XT", AutoFormat, true, AutoResolve, true, true},
        WorkaroundCase{"AmdRx7PlainName", Automatic, D3D12, 0x1002, 0x1900000000000000, "AMD Radeon RX 7600",
                       AutoFormat, true, AutoResolve, true, true},
        WorkaroundCase{"AmdRx7WithoutHDR", Automatic, D3D12, 0x1002, 0x1800142B080005, "AMD Radeon(TM) RX 7900 XT",
                       AutoFormat, false, AutoResolve, false, true},
        WorkaroundCase{"AmdRx7StandardFormat", Automatic, D3D12, 0x1002, 0x1800142B080005,
                       "AMD Radeon(TM) RX 7900 XT", InternalColorFormat::Standard, true, AutoResolve, false, true},
        WorkaroundCase{"AmdRx7Explicit", D3D12, D3D12, 0x1002, 0x1800142B080005, "AMD Radeon(TM) RX 7900 XT",
                       AutoFormat, true, AutoResolve, false, true},
        WorkaroundCase{"AmdRx6", Automatic, D3D12, 0x1002, 0x1800142B080005, "AMD Radeon RX 6800", AutoFormat, true,
                       AutoResolve, false, true},
        // 31.0.101.2116 is 0x1F000000650844.
        WorkaroundCase{"IntelOldDriver", D3D12, D3D12, 0x8086, 0x1F000000650843, "Intel", AutoFormat, false,
                       AutoResolve, true, true},
        WorkaroundCase{"IntelNewDriver", D3D12, D3D12, 0x8086, 0x1F000000650844, "Intel", AutoFormat, false,
                       AutoResolve, false, true},
        // 30.0.14.7514 is 0x1E0000000E1D5A; 32.0.15.6591 is 0x200000000F19BF.
        WorkaroundCase{"NvidiaAutomaticOldDriver", Automatic, D3D12, 0x10DE, 0x1E0000000E1D5A, "NVIDIA", AutoFormat,
                       false, AutoResolve, true, true},
        WorkaroundCase{"NvidiaAutomaticNewerDriver", Automatic, D3D12, 0x10DE, 0x1E0000000E1D5B, "NVIDIA",
                       AutoFormat, false, AutoResolve, false, true},
        WorkaroundCase{"NvidiaExplicitOldDriver", D3D12, D3D12, 0x10DE, 0x1E0000000E1D5A, "NVIDIA", AutoFormat, false,
                       AutoResolve, false, true},
        WorkaroundCase{"NvidiaResolveBelowTheDriver", D3D12, D3D12, 0x10DE, 0x200000000F19BD, "NVIDIA", AutoFormat,
                       false, AutoResolve, false, true},
        WorkaroundCase{"NvidiaResolveOneBelowTheDriver", D3D12, D3D12, 0x10DE, 0x200000000F19BE, "NVIDIA",
                       AutoFormat, false, AutoResolve, false, false},
        WorkaroundCase{"NvidiaResolveEnabled", D3D12, D3D12, 0x10DE, 0x300000000000000, "NVIDIA", AutoFormat, false,
                       HardwareResolve::Enabled, false, true},
        WorkaroundCase{"NvidiaResolveDisabled", D3D12, D3D12, 0x10DE, 0x1000, "NVIDIA", AutoFormat, false,
                       HardwareResolve::Disabled, false, false},
        WorkaroundCase{"ResolveDisabledElsewhere", D3D12, D3D12, 0x1234, 0, "Other", AutoFormat, false,
                       HardwareResolve::Disabled, false, false},
        // On Vulkan no workaround applies.
        WorkaroundCase{"VulkanAmdOldDriver", Vulkan, Vulkan, 0x1002, 0x1000, "AMD Radeon", AutoFormat, false,
                       AutoResolve, false, true},
        WorkaroundCase{"VulkanNvidiaOldDriver", Automatic, Vulkan, 0x10DE, 0x1000, "NVIDIA", AutoFormat, false,
                       AutoResolve, false, true}),
    [](const testing::TestParamInfo<WorkaroundCase>& named) { return std::string(named.param.name); });

TEST(SetupChoices, ThreadCountsBudgetsSwapChainsAndHDR) {
    // The low end pins a minimum of one thread per kind. At 16 the counts are 8, 14 and 4, so the
    // ubershader threads are two fewer than the argument; the same step from 2 would leave none.
    const RendererThreadCounts two = rendererThreadCounts(2);
    EXPECT_EQ(two.specializedShaders, 1u);
    EXPECT_EQ(two.ubershaders, 1u);
    EXPECT_EQ(two.textures, 1u);
    const RendererThreadCounts sixteen = rendererThreadCounts(16);
    EXPECT_EQ(sixteen.specializedShaders, 8u);
    EXPECT_EQ(sixteen.ubershaders, 14u);
    EXPECT_EQ(sixteen.textures, 4u);

    // 600 MiB comes down to 512 MiB and 3 GiB to 2 GiB. A device that reports no dedicated memory
    // still gets 512 MiB, so the budget never becomes zero for such a device.
    EXPECT_EQ(textureMemoryBudget(600ull << 20), 512ull << 20);
    EXPECT_EQ(textureMemoryBudget(3ull << 30), 2ull << 30);
    EXPECT_EQ(textureMemoryBudget(0), 512ull << 20);

    const torvid::RenderWindow window{};
    // The frame latency depends on the API as well as on present wait: with the same other
    // arguments Vulkan gets 2 and D3D12 gets 1. Without present wait, in the second description,
    // it is left at 0.
    const torvid::RenderSwapChainDesc triple = swapChainDescription(window, 1, true, Vulkan);
    EXPECT_EQ(triple.textureCount, 3u);
    EXPECT_EQ(triple.format, torvid::RenderFormat::B8G8R8A8_UNORM);
    EXPECT_TRUE(triple.presentWaitEnabled);
    EXPECT_EQ(triple.maxFrameLatency, 2u);
    EXPECT_EQ(swapChainDescription(window, 1, true, D3D12).maxFrameLatency, 1u);
    const torvid::RenderSwapChainDesc doubled = swapChainDescription(window, 0, false, Vulkan);
    EXPECT_EQ(doubled.textureCount, 2u);
    EXPECT_FALSE(doubled.presentWaitEnabled);
    EXPECT_EQ(doubled.maxFrameLatency, 0u);

    // High and Standard overrule the preference given as the second argument; only Automatic
    // follows it.
    EXPECT_TRUE(usesHDRFor(InternalColorFormat::High, false));
    EXPECT_FALSE(usesHDRFor(InternalColorFormat::Standard, true));
    EXPECT_TRUE(usesHDRFor(InternalColorFormat::Automatic, true));
    EXPECT_FALSE(usesHDRFor(InternalColorFormat::Automatic, false));
}

// Nothing else in this program sets the switch, so this is its first call.
TEST(FramebufferSync, TheFirstCallPrintsEvenWithoutAChangeAndARepeatPrintsNothing) {
    // printedBy captures what the lambda prints, so the message is compared as a whole, its line
    // end included.
    EXPECT_EQ(printedBy([] { setFramebufferSyncEnabled(true); }).err,
              "[lumbrix] framebuffer RAM<->native sync ENABLED\n");
    // The value is the same as in the call before, so the switch stays silent. Together with the
    // first call this shows that a message depends on a change or on being first.
    EXPECT_EQ(printedBy([] { setFramebufferSyncEnabled(true); }).err, "");
    EXPECT_EQ(printedBy([] { setFramebufferSyncEnabled(false); }).err,
              "[lumbrix] framebuffer RAM<->native sync DISABLED (driver workaround: framebuffer effects will be "
              "inaccurate)\n");
    EXPECT_FALSE(framebufferSyncEnabled());
    // Besides checking the message, this leaves sync on for the tests that run later in the same
    // process, since the switch is not tied to an object.
    EXPECT_EQ(printedBy([] { setFramebufferSyncEnabled(true); }).err,
              "[lumbrix] framebuffer RAM<->native sync ENABLED\n");
    EXPECT_TRUE(framebufferSyncEnabled());
}

// ---- Set-up ----

std::vector<std::uint32_t>& interruptsSeen() {
    // Shared by the whole process, so values from one test would still be here in the next; the
    // fixture's SetUp clears it.
    static std::vector<std::uint32_t> seen;
    return seen;
}
// Plays the interrupt register: the fixture gives the renderer its address. Bits that are raised
// stay set until a test writes 0 here.
std::uint32_t miInterrupt = 0;
// Takes a snapshot of the whole register at each call, so the list shows both the order of the
// interrupts and which bits were already set. Raising 0x20 and then 0x01 is recorded as 0x20,
// 0x21.
void recordInterrupt() { interruptsSeen().push_back(miInterrupt); }

// Reads the thread names from Linux's /proc. The kernel keeps 15 characters of a name, so callers
// must pass the cut form, such as "Lumbrix Workloa".
bool hasThread(const std::string& name) {
    DIR* tasks = opendir("/proc/self/task");
    bool found = false;
    while (dirent* entry = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        // A thread may end between the directory listing and the opening of its file. The read
        // then fails and the entry is passed over, which is right for a thread that is gone.
        if (std::getline(comm, line) && line == name) found = true;
    }
    closedir(tasks);
    return found;
}

// A test program leaves termination to the system once SDL's events run
// (the suites here start SDL's video, which starts its events): SIGTERM and
// SIGINT keep their default action, so a terminated test ends.
TEST(TestProgramSignals, SDLsEventsLeaveTerminationAndInterruptToTheSystem) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    struct sigaction term {};
    struct sigaction interrupt {};
    // A null new action makes sigaction only report the current one. Both signals are read while
    // SDL's events are still running, because SDL takes its own handlers out again when they stop
    // and a later read could not show them.
    sigaction(SIGTERM, nullptr, &term);
    sigaction(SIGINT, nullptr, &interrupt);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(term.sa_handler, SIG_DFL);
    EXPECT_EQ(interrupt.sa_handler, SIG_DFL);
}

// An interface whose devices the test makes (none: a failing API).
class ScriptedInterface final : public torvid::RenderInterface {
public:
    // An empty function is allowed and means that the interface exists but has no device to offer.
    // This is a different failure from having no interface at all, and the set-up reports the two
    // with different results.
    explicit ScriptedInterface(std::function<std::unique_ptr<torvid::RenderDevice>()> makeDevice)
        : make(std::move(makeDevice)) {}
    // The requested device name is ignored; each call asks the test's function for a fresh device,
    // which the caller then owns.
    std::unique_ptr<torvid::RenderDevice> createDevice(const std::string&) override { return make ? make() : nullptr; }
    const std::vector<std::string>& getDeviceNames() const override { return names; }
    const torvid::RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }

private:
    std::function<std::unique_ptr<torvid::RenderDevice>()> make;
    // Stays empty, so the set-up sees an interface that lists no device by name even when
    // createDevice returns one.
    std::vector<std::string> names;
    torvid::RenderInterfaceCapabilities capabilities;
};

// Gives each test a guest machine made of plain memory: RDRAM, the interrupt register and the
// video registers belong to the fixture, and the application reaches them through pointers in
// `core`. The application is a local of the test body, so it is destroyed before the memory it
// points to.
class ApplicationSetup : public ::testing::Test {
protected:
    // SDL's video is started once for the suite and not per test, so events left in its queue by
    // one test can be seen by the next.
    static void SetUpTestSuite() { SDL_Init(SDL_INIT_VIDEO); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        testbench::lumbrix_fakes::log().clear();
        // The renderer's threads call the fakes too: only a test that runs
        // no frame turns the log on.
        testbench::lumbrix_fakes::log().recording = false;
        interruptsSeen().clear();
        miInterrupt = 0;
        // 8 MiB of guest memory, zeroed for each test. It must reach its full size before the next
        // line takes its address, as a later resize could move it. A single guest byte is reached
        // with its index XORed with 3: address 0x1000 is element 0x1003.
        rdram.assign(0x800000, 0);
        core.RDRAM = rdram.data();
        core.MI_INTR_REG = &miInterrupt;
        core.checkInterrupts = recordInterrupt;
        // The core holds one pointer per video register, so a test can write viRegisters after
        // set-up and the renderer sees the new values.
        for (int i = 0; i < 14; i++) core.VI[i] = &viRegisters[i];
        // By default no data folder is searched for and no configuration file is used, so a test
        // does not depend on what lies on the machine. The test about saving turns the file on and
        // points it at a temporary folder.
        appConfig.detectDataPath = false;
        appConfig.useConfigurationFile = false;
    }

    // An application whose Direct3D 12 interface is `d3d12` (default: none).
    std::unique_ptr<Application> make(std::function<std::unique_ptr<torvid::RenderDevice>()> d3d12Device = nullptr,
                                      bool d3d12Exists = false) {
        // The other interfaces remain the real ones; only D3D12 is replaced. With d3d12Exists
        // false, an explicit D3D12 ends in GraphicsApiFailed; with it true and no device function,
        // it ends in NoCompatibleDevice.
        GraphicsInterfaceFactories factories = defaultGraphicsInterfaces();
        if (d3d12Exists)
            factories.d3d12 = [d3d12Device] { return std::make_unique<ScriptedInterface>(d3d12Device); };
        // The application is only constructed here. Tests change userConfig, emulatorConfig or
        // loadLibraries between this and setup(), which acts on them.
        return std::make_unique<Application>(core, appConfig, factories);
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t viRegisters[14] = {};
    ApplicationCore core;
    ApplicationConfiguration appConfig;
};

TEST_F(ApplicationSetup, OnVulkanSetUpSucceedsAndNamesTheDevice) {
    auto app = make();
    app->userConfig.antialiasing = Antialiasing::MSAA2X;  // the software device has 1 and 4 samples
    // Starts as a failure because success is expected, so the check cannot pass on the initial
    // value. The tests that expect a failure start from Success for the same reason.
    SetupResult result = SetupResult::GraphicsApiFailed;
    const PrintedOutput printed = printedBy([&] { result = app->setup(0); });
    ASSERT_EQ(result, SetupResult::Success) << printed.err;
    EXPECT_EQ(app->chosenGraphicsAPI, GraphicsAPI::Vulkan);
    const torvid::RenderDeviceDescription& description = app->device->getDescription();
    char expected[256];
    // The vendor is printed in upper-case hexadecimal and the driver version in lower case:
    // 0x1800142B080004 appears as 0x1800142b080004.
    std::snprintf(expected, sizeof(expected), "Device Name: %s\nDevice Vendor: 0x%X\nDriver Version: 0x%llx\n",
                  description.name.c_str(), description.vendor,
                  static_cast<unsigned long long>(description.driverVersion));
    // After the back end's own lines, the three device lines.
    ASSERT_GE(printed.out.size(), std::strlen(expected));
    // Only the tail is compared, as the text before it depends on the machine. The size check
    // above has to come first: the subtraction is unsigned and would wrap if the output were
    // shorter than the expected text.
    EXPECT_EQ(printed.out.substr(printed.out.size() - std::strlen(expected)), expected) << printed.out;
    // The unsupported sample count is dropped before anything is built with it.
    EXPECT_EQ(app->userConfig.antialiasing, Antialiasing::None);
    // Two samples were asked for and the device has one and four. The set-up goes down to one
    // instead of up to four, and the render targets agree with the corrected setting.
    EXPECT_EQ(app->sharedState->renderTargetManager.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);
    {
        // The renderer's threads are already started by now and use the shared state too, so its
        // fields are read under its mutex.
        std::lock_guard lock(app->sharedState->mutex);
        EXPECT_EQ(app->sharedState->userConfig.antialiasing, Antialiasing::None);
        // The set-up announces the configuration as changed but does not ask for framebuffers to
        // be discarded.
        EXPECT_TRUE(app->sharedState->userConfigChanged);
        EXPECT_FALSE(app->sharedState->discardFramebuffers);
    }
    EXPECT_NE(app->swapChain, nullptr);
    // 512 MiB is the smallest value seen from textureMemoryBudget, so this holds on a software
    // device whatever memory it reports.
    EXPECT_GE(app->textureCache->memoryBudget(), 512ull << 20);
    // The threads name themselves as they start.
    bool named = false;
    // set-up can return before the new threads have run far enough to set their names. The loop
    // allows about a second, 200 tries of 5 ms, and stops as soon as the three names are there
    // together.
    for (int attempt = 0; attempt < 200 && !named; attempt++) {
        named = hasThread("Lumbrix Workloa") && hasThread("Lumbrix Idle") && hasThread("Lumbrix Present");
        if (!named) SDL_Delay(5);
    }
    EXPECT_TRUE(named);
}

// On Windows the first step loads the DirectX compiler's libraries beside
// the renderer's module: here the loader walks them over a platform whose
// module lies in C:\Games\Velquora and where dxil.dll is missing (error
// 0x7E). The walk prints the failing path, the set-up its own line, and
// nothing after the first step is made.
TEST_F(ApplicationSetup, AMissingCompilerLibraryEndsTheSetUpBeforeAnythingIsMade) {
    auto app = make();
    std::vector<std::wstring> tried;
    // The first function gives the path of the renderer's module, the second loads one library and
    // reports failure through its return value and the error code. With both replaced, the Windows
    // walk can run on this platform.
    const DynamicLibraries::Platform platform{
        [](std::uint32_t&, const char*&) -> std::optional<std::wstring> { return L"C:\\Games\\Velquora\\lumbrix.dll"; },
        [&tried](const std::wstring& path, std::uint32_t& error) {
            tried.push_back(path);
            error = 0x7E;
            return false;
        }};
    // The lambda holds a reference to `platform`, which in turn refers to `tried`; both have to
    // outlive the setup() call.
    app->loadLibraries = [&platform] { return DynamicLibraries::load(DynamicLibraries::libraries(), platform); };
    SetupResult result = SetupResult::Success;
    const PrintedOutput printed = printedBy([&] { result = app->setup(0); });
    EXPECT_EQ(result, SetupResult::LibrariesMissing);
    EXPECT_EQ(printed.err,
              "LoadLibraryW with path C:\\Games\\Velquora\\dxil.dll failed with error code 0x7E\n"
              "Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n");
    EXPECT_EQ(printed.out, "");
    // The folder is taken from the module's path, with its file name replaced by the library's. A
    // single entry shows that the walk stops at the first failure and does not go on to the second
    // library.
    EXPECT_EQ(tried, std::vector<std::wstring>{L"C:\\Games\\Velquora\\dxil.dll"});
    // The loader runs ahead of everything else, so a failure there leaves all of these pointers
    // empty, the window's included.
    EXPECT_EQ(app->interpreter, nullptr);
    EXPECT_EQ(app->state, nullptr);
    EXPECT_EQ(app->appWindow, nullptr);
    EXPECT_EQ(app->renderInterface, nullptr);
}

// With both libraries there the set-up goes on past the first step, to the
// window and the graphics API (Metal is refused after the window).
TEST_F(ApplicationSetup, WithTheCompilerLibrariesLoadedTheSetUpGoesOn) {
    auto app = make();
    std::vector<std::wstring> tried;
    const DynamicLibraries::Platform platform{
        [](std::uint32_t&, const char*&) -> std::optional<std::wstring> { return L"C:\\Games\\Velquora\\lumbrix.dll"; },
        [&tried](const std::wstring& path, std::uint32_t&) {
            tried.push_back(path);
            return true;
        }};
    app->loadLibraries = [&platform] { return DynamicLibraries::load(DynamicLibraries::libraries(), platform); };
    // Metal makes a convenient stopping point: the set-up gets past the libraries and the window
    // and then ends, without needing a graphics device.
    app->userConfig.graphicsAPI = GraphicsAPI::Metal;
    SetupResult result = SetupResult::Success;
    const PrintedOutput printed = printedBy([&] { result = app->setup(0); });
    EXPECT_EQ(result, SetupResult::UnsupportedGraphicsApi);
    EXPECT_EQ(printed.err, "Metal is not supported on this platform. Please select a different Graphics API.\n");
    // The order is part of the check: dxil.dll is loaded first and dxcompiler.dll second, from the
    // same folder.
    EXPECT_EQ(tried, (std::vector<std::wstring>{L"C:\\Games\\Velquora\\dxil.dll",
                                                L"C:\\Games\\Velquora\\dxcompiler.dll"}));
    EXPECT_NE(app->appWindow, nullptr);
}

TEST_F(ApplicationSetup, MetalIsRefusedAfterTheWindow) {
    auto app = make();
    app->userConfig.graphicsAPI = GraphicsAPI::Metal;
    SetupResult result = SetupResult::Success;
    const PrintedOutput printed = printedBy([&] { result = app->setup(0); });
    EXPECT_EQ(result, SetupResult::UnsupportedGraphicsApi);
    EXPECT_EQ(printed.err, "Metal is not supported on this platform. Please select a different Graphics API.\n");
    // The window exists while the interface and the device do not, which places the refusal
    // between these two steps.
    EXPECT_NE(app->appWindow, nullptr);
    EXPECT_EQ(app->renderInterface, nullptr);
    EXPECT_EQ(app->device, nullptr);
}

TEST_F(ApplicationSetup, ExplicitD3D12WithoutTheAPIFailsWithoutFallingBack) {
    auto app = make();
    app->userConfig.graphicsAPI = GraphicsAPI::D3D12;
    SetupResult result = SetupResult::Success;
    const PrintedOutput printed = printedBy([&] { result = app->setup(0); });
    EXPECT_EQ(result, SetupResult::GraphicsApiFailed);
    // This message belongs to a missing interface. An explicit choice is respected: the set-up
    // fails and does not quietly try Vulkan, which the test above shows to be available.
    EXPECT_EQ(printed.err, "Unable to initialize graphics API.\n");
}

TEST_F(ApplicationSetup, ExplicitD3D12WithoutADeviceDoesNotFallBack) {
    // The null function with `true` gives an interface that can be created but returns no device,
    // which moves the failure one step further than in the test before.
    auto app = make(nullptr, true);
    app->userConfig.graphicsAPI = GraphicsAPI::D3D12;
    SetupResult result = SetupResult::Success;
    const PrintedOutput printed = printedBy([&] { result = app->setup(0); });
    EXPECT_EQ(result, SetupResult::NoCompatibleDevice);
    EXPECT_EQ(printed.err, "Unable to find compatible graphics device.\n");
    // The chosen API still says D3D12 after the failure, which shows that no other API was tried
    // in its place.
    EXPECT_EQ(app->chosenGraphicsAPI, GraphicsAPI::D3D12);
}

TEST_F(ApplicationSetup, AnOldAMDDriverOnD3D12FallsBackToVulkan) {
    auto app = make(
        [] {
            auto device = std::make_unique<testbench::RecordingRenderDevice>();
            device->description.name = "AMD Radeon";
            device->description.vendor = 0x1002;
            device->description.driverVersion = 0x1800142B080004;
            device->description.dedicatedVideoMemory = 6ull << 30;
            return std::unique_ptr<torvid::RenderDevice>(std::move(device));
        },
        true);
    app->userConfig.graphicsAPI = GraphicsAPI::D3D12;
    SetupResult result = SetupResult::GraphicsApiFailed;
    const PrintedOutput printed = printedBy([&] { result = app->setup(0); });
    ASSERT_EQ(result, SetupResult::Success) << printed.err;
    EXPECT_EQ(app->chosenGraphicsAPI, GraphicsAPI::Vulkan);
    // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
    // first device's lines and the fallback message have to come first; what the Vulkan device
    // prints after them is left open.
    EXPECT_EQ(printed.out.rfind("Device Name: AMD Radeon\nDevice Vendor: 0x1002\nDriver Version: 0x1800142b080004\n"
                                "Falling back to Vulkan due to device workaround.\n",
                                0),
              0u)
        << printed.out;
    // The D3D12 device has been replaced and not merely outvoted: the application now holds one
    // from another vendor.
    EXPECT_NE(app->device->getDescription().vendor, 0x1002u);
    // The texture budget comes from the Vulkan device, not the one it replaced.
    ASSERT_NE(app->device->getDescription().dedicatedVideoMemory, 6ull << 30);
    // The check above makes this one meaningful. If both devices had 6 GiB, the budget would come
    // out the same whichever of them it was computed from.
    EXPECT_EQ(app->textureCache->memoryBudget(),
              textureMemoryBudget(app->device->getDescription().dedicatedVideoMemory));
}

TEST_F(ApplicationSetup, APausedStateRaisesTheDPThenTheSPInterruptAndRunsNothing) {
    auto app = make();
    printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    // Set after set-up, since the State does not exist before it.
    app->state->debugger.paused = true;
    // A display list that would end at once if it ran (0xDF: end of list).
    rdram[0x1000 ^ 3] = 0xDF;
    // The counter would move if the list were processed, so comparing it afterwards tells a
    // skipped list from one that ran and ended at once.
    const std::uint64_t counterBefore = app->state->displayListCounter;
    app->processDisplayLists(rdram.data(), 0x1000, 0, true);
    // Bit 0x20 comes first and is still set when 0x01 joins it, hence 0x20 and then 0x21. A paused
    // renderer still has to raise them, or a guest waiting for its list to finish would hang.
    EXPECT_EQ(interruptsSeen(), (std::vector<std::uint32_t>{0x20, 0x21}));
    EXPECT_EQ(app->state->displayListCounter, counterBefore);
    // A raw RDP list while paused raises only the DP interrupt.
    interruptsSeen().clear();
    // Nothing else clears the register. Without this the next snapshot would be 0x21 again and
    // would hide which bit the raw list raised.
    miInterrupt = 0;
    app->processDisplayLists(rdram.data(), 0x1000, 0x1008, false);
    EXPECT_EQ(interruptsSeen(), (std::vector<std::uint32_t>{0x20}));
}

TEST_F(ApplicationSetup, HotKeysThroughTheSDLFilterInDeveloperMode) {
    auto app = make();
    app->userConfig.developerMode = true;
    printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    app->updateScreen();  // installs the event filter
    // The numbers passed in are SDL scancodes, where 58 to 62 are F1 to F5. SDL_PushEvent returns
    // 0 when the event filter drops the event and 1 when it is queued, so the result tells whether
    // the key was consumed.
    auto press = [](int scancode) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        return SDL_PushEvent(&event);
    };
    EXPECT_EQ(press(59), 0);  // consumed: filtered out of the queue
    EXPECT_TRUE(app->workloadQueue->toggleFlag);
    EXPECT_EQ(press(60), 0);
    EXPECT_TRUE(app->presentQueue->presentFromRAM);
    EXPECT_EQ(press(61), 0);
    EXPECT_TRUE(app->textureCache->debugging);
    EXPECT_EQ(press(58), 0);
    EXPECT_NE(app->inspector, nullptr);
    // The present queue holds a plain pointer to the inspector the application owns. It has to be
    // set on opening and emptied on closing, or the present thread would use a destroyed
    // inspector.
    EXPECT_EQ(app->presentQueue->inspector, app->inspector.get());
    EXPECT_EQ(press(58), 0);  // the second press closes it
    EXPECT_EQ(app->inspector, nullptr);
    EXPECT_EQ(app->presentQueue->inspector, nullptr);
    EXPECT_EQ(press(62), 1);  // F5 is not a hot key: it stays in the queue
    // Removes the F5 press that was let through, so it does not stay in the queue for a later
    // test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Developer mode switched off after the filter went in: F1 prints the
    // message, opens nothing and is still consumed.
    app->userConfig.developerMode = false;
    // The answer follows the current setting and not the one at the time the filter was installed.
    EXPECT_FALSE(app->usesWindowMessageFilter());
    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.scancode = SDL_SCANCODE_F1;
    bool consumed = false;
    // The filter is called directly here, so its own answer is seen and the captured output holds
    // only what it prints.
    const PrintedOutput printed = printedBy([&] { consumed = app->sdlEventFilter(&f1); });
    EXPECT_TRUE(consumed);
    EXPECT_EQ(printed.out, "Inspector is not available: developer mode is not enabled in the configuration.\n");
    EXPECT_EQ(app->inspector, nullptr);
}

TEST_F(ApplicationSetup, MultisamplingChangesNothingWithoutProgrammableSampleLocations) {
    auto app = make();
    printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    if (app->device->getCapabilities().sampleLocations) GTEST_SKIP() << "the device has sample locations";
    // The software device does support four samples, so the count alone is no reason to refuse it;
    // the missing sample locations are.
    app->userConfig.antialiasing = Antialiasing::MSAA4X;
    testbench::lumbrix_fakes::log().recording = true;  // no frame runs here
    app->updateMultisampling();
    // The setting in userConfig now says four samples, but the render targets keep the single
    // sample they were set up with.
    EXPECT_EQ(app->sharedState->renderTargetManager.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);
    EXPECT_TRUE(testbench::lumbrix_fakes::log().calls.empty());  // no raster cache set-up, no wait
    // The log is shared by the process and the application's threads are still alive, so recording
    // ends before the application is taken down.
    testbench::lumbrix_fakes::log().recording = false;
}

TEST_F(ApplicationSetup, AnInspectorChangeIsSavedOnALaterDisplayListOnceTheWorkloadThreadTookIt) {
    testbench::TempFolder folder;
    // These have to be set before make(), which passes appConfig to the application's constructor.
    appConfig.useConfigurationFile = true;
    appConfig.appDataPath = folder.path();
    auto app = make();
    printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    // The file as set-up wrote it is the reference: an equal text later means that no save took
    // place, a different one that it did.
    const std::string written = testbench::read_text_file(app->userPaths.userConfigPath);
    ASSERT_FALSE(written.empty());  // no file at set-up: the defaults were written
    // Flipping the setting, whatever its default, guarantees that a save changes the file's text.
    app->userConfig.vsync = !app->userConfig.vsync;
    // Marks a save as wanted without opening an inspector. processDisplayLists carries it out, but
    // only once the shared state says the change was applied.
    app->state->configurationSavePending = 1;
    {
        std::lock_guard lock(app->sharedState->mutex);
        app->sharedState->userConfigApplied = false;
    }
    app->processDisplayLists(rdram.data(), 0x1000, 0, false);
    EXPECT_EQ(testbench::read_text_file(app->userPaths.userConfigPath), written);
    // The mark stays up when the save is put off, so a later call tries again and the change is
    // not lost.
    EXPECT_EQ(app->state->configurationSavePending, 1);
    {
        std::lock_guard lock(app->sharedState->mutex);
        app->sharedState->userConfigApplied = true;  // what the workload thread sets when it took the change
    }
    app->processDisplayLists(rdram.data(), 0x1000, 0, false);
    EXPECT_NE(testbench::read_text_file(app->userPaths.userConfigPath), written);
    // Taken down after the save, so later display lists do not write the file again.
    EXPECT_EQ(app->state->configurationSavePending, 0);
}

// What the shut-down hook saw of the application being shut down.
Application* shuttingDown = nullptr;
// The hook is a lambda without captures, so it finds the application and leaves its findings
// through variables at file level. Each finding is added once per call, so the exact comparison
// also shows that the hook ran a single time.
std::vector<std::string> seenAtShutdownHook;

TEST_F(ApplicationSetup, ShutDownReleasesEverythingAndEveryRendererThreadEnds) {
    auto app = make();
    printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    shuttingDown = app.get();
    seenAtShutdownHook.clear();
    // The third hook is the one for shut-down. It must run while the device still exists, so that
    // an interface drawn through the hooks can release its own device objects.
    setRenderHooks(nullptr, nullptr, [] {
        Application& a = *shuttingDown;
        if (a.state == nullptr) seenAtShutdownHook.push_back("no state");
        if (a.workloadQueue == nullptr && a.presentQueue == nullptr) seenAtShutdownHook.push_back("no queues");
        if (a.bufferUploaders[0] != nullptr) seenAtShutdownHook.push_back("uploaders");
        if (a.textureCache != nullptr && a.device != nullptr) seenAtShutdownHook.push_back("cache and device");
    });
    app->shutdown();
    // The hooks are not tied to the application and would outlive it, and `shuttingDown` would
    // then point to a destroyed object.
    setRenderHooks(nullptr, nullptr, nullptr);
    // The hook runs after the State and both queues went, before the
    // uploaders, caches and device.
    EXPECT_EQ(seenAtShutdownHook,
              (std::vector<std::string>{"no state", "no queues", "uploaders", "cache and device"}));
    EXPECT_EQ(app->state, nullptr);
    EXPECT_EQ(app->workloadQueue, nullptr);
    EXPECT_EQ(app->presentQueue, nullptr);
    EXPECT_EQ(app->textureCache, nullptr);
    EXPECT_EQ(app->device, nullptr);
    EXPECT_EQ(app->renderInterface, nullptr);
    // There is no waiting loop here, unlike at set-up: shutdown() has to have ended the threads
    // before it returns, since they use objects it releases.
    EXPECT_FALSE(hasThread("Lumbrix Workloa"));
    EXPECT_FALSE(hasThread("Lumbrix Idle"));
    EXPECT_FALSE(hasThread("Lumbrix Present"));
    app.reset();  // the destructor releases nothing twice
}

// Pixels from a display list: raw RDP commands in guest memory go through
// the interpreter, the State, the workload thread (with the fill-rectangle
// stand-in of the framebuffer renderer) and the present thread into a
// 320 x 240 host window, with a UI hook's blue square on top.
TEST_F(ApplicationSetup, AFillRectangleOfARawRDPListAppearsInTheWindow) {
    // Redirected, so windows of tests running beside it do not show in it.
    torvid::testing_support::TestWindow window(320, 240);
    ASSERT_TRUE(window.valid());
    // Set before make(), so the application presents into this window and not into one of its own.
    core.window = window.handle();
    setRenderHooks(nullptr, application_window::drawBlueSquare, nullptr);
    auto app = make();
    app->emulatorConfig.renderToRAM = false;
    printedBy([&] { ASSERT_EQ(app->setup(0), SetupResult::Success); });
    // Needs the device, so it can only be made after set-up, and it has to be in place before the
    // list is submitted, because the workload thread draws through it.
    testbench::lumbrix_fakes::FillRectangleRenderer contract(app->device.get());

    namespace fill = testbench::fill_rectangle_list;
    std::memcpy(rdram.data() + 0x2000, fill::rdpCommands, sizeof(fill::rdpCommands));
    // The end address is exclusive: the list runs from 0x2000 up to the first byte after the
    // copied commands. The last argument marks it as raw RDP commands.
    app->processDisplayLists(rdram.data(), 0x2000, 0x2000 + sizeof(fill::rdpCommands), false);

    // The video registers tell the renderer which image in guest memory is on screen, so they are
    // filled in before updateScreen() and reach it through the pointers in `core`.
    std::copy(std::begin(fill::viRegisters), std::end(fill::viRegisters), viRegisters);
    app->updateScreen();

    // Drawing and presenting happen on other threads, so the frame is waited for instead of being
    // grabbed once.
    const std::optional<torvid::testing_support::WindowImage> shot =
        application_window::waitForFillRectangleFrame(core.window.window, 150);
    // Stops the test if no frame came, since the lines below read the image through the optional.
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 320u);
    application_window::expectFillRectangleFrame(*shot);
    // The present thread calls the drawing hook, so it is ended before the hooks are cleared.
    app->shutdown();
    setRenderHooks(nullptr, nullptr, nullptr);
}

}  // namespace
