// The inspector on the software Vulkan device with the validation layer on,
// in a window on the test X server (read back with xwd): built, three
// frames with the "Game editor" window drawn over the cleared swap-chain
// image and presented, destroyed and built again; the window layout goes to
// an ini file in a folder whose name is not ASCII; a draw before the first
// frame records no command; events that the overlay does not want reach the
// rest of the program.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "lumbrix/inspector.h"
#include "testbench/temp_folder.h"
#include "testbench/vulkan_device_fixture.h"
#include "vulkan_command_list.h"
#include "x11_test_window.h"

namespace {

using namespace torvid;
using Pixel = std::array<std::uint8_t, 3>;

class InspectorOnVulkan : public testing_support::VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        if (!testing_support::haveDisplay()) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
        window = std::make_unique<testing_support::TestWindow>(400, 300);
        ASSERT_TRUE(window->valid()) << SDL_GetError();
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        RenderSwapChainDesc desc;
        desc.window = window->handle();
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        desc.maxFrameLatency = 1;
        chain = queue->createSwapChain(desc);
        ASSERT_NE(chain, nullptr);
        ASSERT_TRUE(chain->resize());
        list = queue->createCommandList();
        acquired = device->createCommandSemaphore();
        rendered = device->createCommandSemaphore();
        fence = device->createCommandFence();
    }
    void TearDown() override {
        fence.reset();
        rendered.reset();
        acquired.reset();
        list.reset();
        chain.reset();
        queue.reset();
        window.reset();
    }

    // One overlay frame with the game editor's window, drawn over a dark
    // blue picture and presented.
    void presentFrame(Lumbrix::Inspector& inspector) {
        inspector.newFrame();
        ImGui::SetNextWindowPos(ImVec2(40, 40));
        ImGui::SetNextWindowSize(ImVec2(240, 160));
        ImGui::SetNextWindowFocus();
        ImGui::Begin("Game editor");
        ImGui::Text("Configuration");
        ImGui::End();
        inspector.endFrame();

        std::uint32_t index = 0;
        ASSERT_TRUE(chain->acquireTexture(acquired.get(), &index));
        RenderTexture* texture = chain->getTexture(index);
        const RenderTexture* attachments[] = {texture};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        const auto framebuffer = device->createFramebuffer(framebufferDesc);
        list->begin();
        const RenderTextureBarrier toColor{texture, RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, RenderColor{0.0f, 0.0f, 0.25f, 1.0f}, nullptr, 0);
        inspector.draw(list.get());
        const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toPresent, 1);
        list->end();
        EXPECT_TRUE(testing_support::submitAndPresent(*queue, *chain, *list, index, *acquired, *rendered, *fence));
        window->pump();
    }

    std::unique_ptr<testing_support::TestWindow> window;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderSwapChain> chain;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandSemaphore> acquired, rendered;
    std::unique_ptr<RenderCommandFence> fence;
};

// The commands the overlay's renderer back end records, by entry point.
// The back end takes its entry points from vkGetInstanceProcAddr when an
// inspector is built; built while `countingGetInstanceProcAddr` stands in,
// it gets for each command it can record a stand-in that counts the call
// and passes it on.
std::map<std::string, int> overlayCommands;
PFN_vkGetInstanceProcAddr realGetInstanceProcAddr = nullptr;

template <std::size_t Id, typename Pointer>
struct CountedCommand;

template <std::size_t Id, typename... Args>
struct CountedCommand<Id, void(VKAPI_PTR*)(Args...)> {
    static inline const char* name = nullptr;
    static inline void(VKAPI_PTR* forward)(Args...) = nullptr;
    static void VKAPI_PTR call(Args... args) {
        overlayCommands[name]++;
        forward(args...);
    }
};

template <std::size_t Id, typename Pointer>
PFN_vkVoidFunction countedCommand(const char* name, PFN_vkVoidFunction real) {
    using Counted = CountedCommand<Id, Pointer>;
    Counted::name = name;
    Counted::forward = reinterpret_cast<Pointer>(real);
    return reinterpret_cast<PFN_vkVoidFunction>(&Counted::call);
}

PFN_vkVoidFunction VKAPI_PTR countingGetInstanceProcAddr(VkInstance instance, const char* name) {
    const PFN_vkVoidFunction real = realGetInstanceProcAddr(instance, name);
    if (real == nullptr) return nullptr;
    const std::string_view requested(name);
#define VQ_COUNTED(command, id) \
    if (requested == #command) return countedCommand<id, PFN_##command>(#command, real);
    VQ_COUNTED(vkCmdBindDescriptorSets, 0)
    VQ_COUNTED(vkCmdBindIndexBuffer, 1)
    VQ_COUNTED(vkCmdBindPipeline, 2)
    VQ_COUNTED(vkCmdBindVertexBuffers, 3)
    VQ_COUNTED(vkCmdCopyBufferToImage, 4)
    VQ_COUNTED(vkCmdDrawIndexed, 5)
    VQ_COUNTED(vkCmdPipelineBarrier, 6)
    VQ_COUNTED(vkCmdPushConstants, 7)
    VQ_COUNTED(vkCmdSetScissor, 8)
    VQ_COUNTED(vkCmdSetViewport, 9)
#undef VQ_COUNTED
    return real;
}

bool near(Pixel a, Pixel b) {
    for (int c = 0; c < 3; c++)
        if (std::abs(int(a[c]) - int(b[c])) > 3) return false;
    return true;
}

TEST_F(InspectorOnVulkan, ThreeFramesShowTheGameEditorAndTheInspectorIsBuiltAgain) {
    // A folder name outside ASCII: the layout file's path goes through the UTF-8 conversions.
    const testbench::TempFolder temp;
    const std::filesystem::path folder = temp.path() / std::filesystem::path(u8"inspector-données-✓");
    std::filesystem::create_directories(folder);
    const std::filesystem::path ini = folder / "lumbrix-imgui.ini";
    {
        Lumbrix::Inspector inspector(device.get(), chain.get(), Lumbrix::GraphicsAPI::Vulkan, window->sdl());
        inspector.setIniPath(ini);
        for (int frame = 0; frame < 3; frame++) presentFrame(inspector);
    }
    // The layout is saved when the context ends, with the window's name.
    std::ifstream saved(ini);
    ASSERT_TRUE(saved.good()) << ini;
    std::ostringstream read;
    read << saved.rdbuf();
    const std::string text = read.str();
    EXPECT_NE(text.find("[Window][Game editor]"), std::string::npos) << text;

    Lumbrix::Inspector again(device.get(), chain.get(), Lumbrix::GraphicsAPI::Vulkan, window->sdl());
    again.setIniPath(ini);
    for (int frame = 0; frame < 3; frame++) presentFrame(again);
    // The focused window's title bar in the dark style (0.16, 0.29, 0.48)
    // over the picture's dark blue, which shows outside the window.
    const Pixel titleBar{41, 74, 122};
    // Under load the server may show an older frame for a while: present
    // again until the window shows the overlay.
    std::optional<testing_support::WindowImage> shot;
    for (int attempt = 0; attempt < 100; attempt++) {
        shot = testing_support::windowScreenshot(window->handle().window);
        if (shot && shot->width >= 400 && shot->height >= 300 && near(shot->at(260, 44), titleBar)) break;
        presentFrame(again);
    }
    ASSERT_TRUE(shot.has_value());
    ASSERT_GE(shot->width, 400u);
    // At (40, 40), 240 x 160: the title bar's right end, then the title's
    // white letters somewhere along its left part, and outside the window
    // the picture.
    EXPECT_TRUE(near(shot->at(260, 44), titleBar));
    bool lettered = false;
    for (std::uint32_t x = 50; x < 140; x++)
        for (std::uint32_t y = 42; y < 56; y++) lettered = lettered || near(shot->at(x, y), Pixel{255, 255, 255});
    EXPECT_TRUE(lettered);
    EXPECT_TRUE(near(shot->at(350, 260), Pixel{0, 0, 64}));
    EXPECT_TRUE(near(shot->at(20, 20), Pixel{0, 0, 64}));
}

TEST_F(InspectorOnVulkan, DrawingBeforeTheFirstFrameRecordsNothing) {
    std::unique_ptr<Lumbrix::Inspector> inspector;
    {
        const testing_support::SwappedEntryPoint<PFN_vkGetInstanceProcAddr> counting(vkGetInstanceProcAddr,
                                                                                     countingGetInstanceProcAddr);
        realGetInstanceProcAddr = counting.saved();
        inspector = std::make_unique<Lumbrix::Inspector>(device.get(), chain.get(), Lumbrix::GraphicsAPI::Vulkan,
                                                         window->sdl());
    }
    overlayCommands.clear();  // the font upload's
    list->begin();
    inspector->draw(list.get());
    EXPECT_EQ(static_cast<const VulkanCommandList&>(*list).activeRenderPass, VK_NULL_HANDLE);
    list->end();
    EXPECT_EQ(overlayCommands, (std::map<std::string, int>{}));

    // The count sees what the overlay records: a finished frame is drawn.
    presentFrame(*inspector);
    EXPECT_GT(overlayCommands["vkCmdBindPipeline"], 0);
    EXPECT_GT(overlayCommands["vkCmdDrawIndexed"], 0);
}

TEST_F(InspectorOnVulkan, EventsTheOverlayDoesNotWantReachTheProgram) {
    Lumbrix::Inspector inspector(device.get(), chain.get(), Lumbrix::GraphicsAPI::Vulkan, window->sdl());
    presentFrame(inspector);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_F1;
    key.key.keysym.sym = SDLK_F1;
    EXPECT_FALSE(inspector.handleSdlEvent(&key));  // no widget wants the keyboard
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    EXPECT_FALSE(inspector.handleSdlEvent(&text));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 360;
    click.button.y = 280;  // over the picture, away from the window
    EXPECT_FALSE(inspector.handleSdlEvent(&click));
}

}  // namespace
