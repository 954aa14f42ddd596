/*
 * Builds one frame of the game editor from the renderer's state. With the inspector locked it
 * opens an ImGui frame, moves the free camera, gathers capabilities and timers for the tabs, draws
 * the windows and closes the frame. The configuration edits collected on the way are handed to the
 * other threads after the lock is released. The helpers convert between the window and the
 * presented picture, so that clicks, the free camera and the light view refer to what is on
 * screen. The end of the code ties the editor to preset libraries owned by the hosted tools
 * object.
 */
#include "lumbrix/game_editor_frame.h"

#include <imgui.h>

#include <mutex>

#include "lumbrix/application.h"
#include "lumbrix/debugger_tab.h"
#include "lumbrix/imgui_shim.h"
#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_target.h"
#include "lumbrix/renderer_presets.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_dumper.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/video_interface_pass.h"
#include "lumbrix/workload_queue.h"

namespace Lumbrix {

namespace {

// Bit n: 2^n samples, supported both for the colour targets' format and
// for depth.
std::uint32_t supportedSampleCounts(torvid::RenderDevice* device, bool usesHDR) {
    // Without a device to ask, bit 0 alone is set: one sample.
    if (device == nullptr) return 1;
    const auto color = static_cast<std::uint32_t>(device->getSampleCountsSupported(RenderTarget::colorBufferFormat(usesHDR)));
    const auto depth = static_cast<std::uint32_t>(device->getSampleCountsSupported(RenderTarget::depthBufferFormat()));
    // Keeps the four counts the antialiasing list can show and forces bit 0, so None stays
    // available. Colour 0111 and depth 1101 give 0101: one and four samples.
    return (color & depth & 0xFu) | 1u;
}

// The rectangle of the window the game picture is presented in, as the
// present path places it, and the horizontal over the vertical resolution
// scale; false when nothing is presented. The scale and the Remove Black
// Borders setting are the present thread's: the shared state's copies.
bool presentedPicture(const State& state, PictureRectangle& picture, float& aspectScale) {
    const StateExternal& external = state.external;
    if (external.swapChain == nullptr || external.sharedState == nullptr) return false;
    float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool removeBlackBorders = true;
    {
        // The lock covers just the copying of these values; the rectangle is computed after it is
        // released. The caller must not already hold this mutex.
        std::lock_guard lock(external.sharedState->mutex);
        scale[0] = external.sharedState->resolutionScale[0];
        scale[1] = external.sharedState->resolutionScale[1];
        removeBlackBorders = external.sharedState->enhancementConfig.removeBlackBorders;
    }
    // Values below 2, including zero and negative ones, are passed on as 1, which keeps the cast
    // to unsigned from producing a huge factor.
    const std::int32_t downsample = external.userConfig != nullptr ? external.userConfig->downsampleMultiplier : 1;
    torvid::RenderViewport viewport;
    torvid::RenderRect scissor;
    if (!computeVideoRectangle(external.swapChain->getWidth(), external.swapChain->getHeight(), state.lastVI, scale,
                               downsample < 2 ? 1u : static_cast<std::uint32_t>(downsample), removeBlackBorders,
                               viewport, scissor))
        return false;
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones. The outputs are assigned after this test, so they keep the caller's values when the
    // result is false.
    if (!(viewport.width > 0.0f) || !(viewport.height > 0.0f)) return false;
    picture = {viewport.x, viewport.y, viewport.width, viewport.height};
    aspectScale = scale[0] / scale[1];
    return true;
}

// The mouse on the window mapped into the game picture's pixels through the
// rectangle the picture is presented in; false when nothing is presented.
bool pictureCursor(const State& state, float& x, float& y) {
    PictureRectangle picture;
    float aspectScale = 1.0f;
    if (!presentedPicture(state, picture, aspectScale)) return false;
    const VI::Size view = state.lastVI.viewRectangle();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float halfWidth = picture.width / 2.0f;
    const float halfHeight = picture.height / 2.0f;
    // Goes through coordinates that run from -1 to 1 across the picture. With the picture at x 100
    // and 800 wide, a view 320 wide and an aspect scale of 1, a mouse at 700 gives (700 - 500) /
    // 400 = 0.5, then 1.5 * 320 / 2 = 240. A mouse outside the picture isn't clamped and gives a
    // value outside the view.
    const float nx = (mouse.x - (picture.x + halfWidth)) / halfWidth * aspectScale;
    const float ny = (mouse.y - (picture.y + halfHeight)) / halfHeight;
    x = (nx + 1.0f) * static_cast<float>(view.width) / 2.0f;
    y = (ny + 1.0f) * static_cast<float>(view.height) / 2.0f;
    return true;
}

// The free camera's mouse control, once per frame while it is on.
void runFreeCamera(State& state, DebuggerTabContext& context) {
    if (!state.debugger.freeCameraEnabled) return;
    FreeCamera& camera = context.freeCamera;
    camera.enabled = true;
    const ImGuiIO& io = ImGui::GetIO();
    FreeCameraInput input;
    input.cursor[0] = static_cast<std::int32_t>(io.MousePos.x);
    input.cursor[1] = static_cast<std::int32_t>(io.MousePos.y);
    input.windowSize[0] = static_cast<std::int32_t>(io.DisplaySize.x);
    input.windowSize[1] = static_cast<std::int32_t>(io.DisplaySize.y);
    input.middleButtonDown = ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    input.uiWantsMouse = io.WantCaptureMouse;
    input.leftCtrl = ImGui::IsKeyDown(imgui_shim::keyLeftCtrl);
    input.leftAlt = ImGui::IsKeyDown(imgui_shim::keyLeftAlt);
    // Called on frames without a drag as well, because the update also records the cursor that the
    // next movement is measured from.
    camera.update(context.freeCameraCursor, input);
    // Copies the result to the debugger state, where lightListInput reads the camera later in the
    // same frame.
    copyFreeCamera(camera, state.debugger);
}

// The light list's 3-D view: the free camera while it is on, else the
// frame's first perspective projection, over the rectangle the picture is
// presented in (the whole window while nothing is presented).
LightListInput lightListInput(const State& state, const Workload& workload, SceneLayer& layer) {
    float4x4 view = identity();
    float4x4 projection = identity();
    if (state.debugger.freeCameraEnabled) {
        view = state.debugger.freeCameraView;
        projection = state.debugger.freeCameraProj;
    } else {
        // Stops at the shorter of the two lists, since a view and its projection are taken from
        // the same index. If no perspective projection turns up, both matrices stay identity.
        for (std::size_t i = 0; i < workload.projTransforms.size() && i < workload.viewTransforms.size(); i++) {
            // A zero here means that w doesn't depend on depth, as in an orthographic projection,
            // so the entry is skipped.
            if (workload.projTransforms[i].m[2][3] == 0.0f) continue;
            view = workload.viewTransforms[i];
            projection = workload.projTransforms[i];
            break;
        }
    }
    const ImGuiIO& io = ImGui::GetIO();
    PictureRectangle picture{0.0f, 0.0f, io.DisplaySize.x, io.DisplaySize.y};
    float aspectScale = 1.0f;
    // The result can be ignored: on failure the rectangle isn't touched and the whole window set
    // above remains.
    presentedPicture(state, picture, aspectScale);
    LightListInput input;
    input.view = lightEditorFrameView(view, projection, io.MousePos.x, io.MousePos.y, picture);
    input.leftClicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    // The layer is given the same matrices and rectangle as the light list's view, so both agree
    // on where a point falls. The background draw list puts its drawing behind the ImGui windows.
    layer.beginFrame(view, projection, picture,
                     SceneLayerMouse{io.MousePos.x, io.MousePos.y, io.MouseDown[ImGuiMouseButton_Left]},
                     ImGui::GetBackgroundDrawList());
    input.layer = &layer;
    return input;
}

}  // namespace

void drawGameEditor(State& state, GameEditorPanels& panels) {
    const StateExternal& external = state.external;
    PresentQueue* presentQueue = external.presentQueue;
    if (presentQueue == nullptr || external.userConfig == nullptr || external.emulatorConfig == nullptr ||
        external.enhancementConfig == nullptr)
        return;
    Application* application = external.application;
    GameEditorTarget target;
    target.user = external.userConfig;
    target.emulator = external.emulatorConfig;
    target.enhancement = external.enhancementConfig;
    // Read before any control is drawn, because the controls edit this same record and the old
    // count would be lost.
    const std::uint32_t sampleCountBefore = target.user->msaaSampleCount();
    GameEditorChanges changes;
    {
        // Held until the ImGui frame is closed, so the inspector can't be swapped or destroyed by
        // code that takes this mutex. The shared state's mutex is taken inside it by
        // presentedPicture, so code that needs both must lock them in this order.
        std::unique_lock lock(presentQueue->inspectorMutex);
        Inspector* inspector = presentQueue->inspector;
        // Leaving here is fine because the frame hasn't been opened. After newFrame, which locks
        // the inspector's frame mutex, the function must reach endFrame, which unlocks it; a
        // return in between would leave draw blocked.
        if (inspector == nullptr) return;
        inspector->newFrame();
        if (application != nullptr && application->inspectorOpened) {
            // The opened flag is consumed once: opening the inspector switches the free camera
            // off, and it stays under the user's control afterwards.
            state.debugger.freeCameraEnabled = false;
            application->inspectorOpened = false;
        }
        // Has to follow newFrame, which refreshes the mouse and key state this reads.
        runFreeCamera(state, panels.debuggerContext);
        target.runningAPI = application != nullptr ? application->chosenGraphicsAPI : GraphicsAPI::Vulkan;
        if (external.device != nullptr) target.sampleLocationsSupported = external.device->getCapabilities().sampleLocations;
        const bool usesHDR = external.shaderLibrary != nullptr && external.shaderLibrary->usesHDR;
        target.sampleCounts = supportedSampleCounts(external.device, usesHDR);
        target.hardwareResolve = external.shaderLibrary != nullptr ? &external.shaderLibrary->usesHardwareResolve : nullptr;

        RenderTabSources sources;
        WorkloadQueue* workloadQueue = external.workloadQueue;
        // The order matches frameTimeLines entry for entry. A timer whose owner is absent is
        // passed as null, which frameTimeAverageLines counts as an average of zero.
        sources.timers = {&presentQueue->presentProfiler,
                          workloadQueue != nullptr ? &workloadQueue->recordTimer : nullptr,
                          workloadQueue != nullptr ? &workloadQueue->gpuTimer : nullptr,
                          workloadQueue != nullptr ? &workloadQueue->matchingTimer : nullptr,
                          workloadQueue != nullptr ? &workloadQueue->workloadTimer : nullptr,
                          application != nullptr ? &application->dlApiProfiler : nullptr,
                          &state.displayListTimer,
                          application != nullptr ? &application->screenApiProfiler : nullptr,
                          &state.viChangedTimer,
                          &state.screenUpdateTimer};
        sources.textureCache = external.textureCache;
        sources.specializedShaders =
            external.rasterShaderCache != nullptr ? external.rasterShaderCache->specializedShaderCount() : 0;
        if (workloadQueue != nullptr) {
            sources.ubershadersOnly = &workloadQueue->ubershadersOnly;
            sources.ubershadersVisible = &workloadQueue->ubershadersVisible;
        }
        sources.runningAPI = target.runningAPI;
        if (external.sharedState != nullptr) sources.windowRefreshRate = static_cast<std::int32_t>(external.sharedState->displayRefreshRate);
        sources.swapChain = external.swapChain;
        sources.device = external.device;

        InspectorWidgets& widgets = panels.widgets;
        widgets.beginFrame();
        // The modulo maps the index onto a slot of the queue's fixed-size array.
        Workload& workload = state.workloadQueue().workloads[state.lastWorkloadIndex % WorkloadQueue::size];
        // A right click on the picture, away from the inspector's windows,
        // picks the calls under it.
        float x = 0.0f, y = 0.0f;
        // The cursor conversion comes last in the condition, so it runs just for a click meant for
        // the picture, and pick sees x and y after they have been filled in.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && !ImGui::GetIO().WantCaptureMouse && pictureCursor(state, x, y))
            panels.popup.pick(workload, x, y);
        // Drawn before the main window so that its result can bring the Debugger tab to the front
        // in this same frame.
        const bool reveal = panels.popup.draw(workload, panels.view, panels.selection, widgets);
        // Cleared each frame and set again by the Debugger tab's callback, so it tells whether
        // that tab was drawn. Inspector::handleSdlEvent passes it on to the event back end.
        inspector->debuggerShown = false;
        changes = drawGameEditorWindow(
            target, widgets,
            [&] {
                // Returns from the callback alone; the tab simply stays empty and the frame goes
                // on.
                if (state.textureDumper == nullptr) return;
                TextureReplacements* replacements = panels.replacements;
                // Replacements supplied by the panels take precedence; otherwise the texture cache
                // is wrapped in the panels' own adapter. With neither, null is passed on.
                if (replacements == nullptr && external.textureCache != nullptr) {
                    panels.cacheReplacements.cache = external.textureCache;
                    replacements = &panels.cacheReplacements;
                }
                drawTexturesTab(replacements, *state.textureDumper, widgets);
            },
            [&] {
                inspector->debuggerShown = true;
                DrawCallInspectorContext& details = panels.debuggerContext.details;
                // Made the first time the tab is drawn with a cache present, then kept in the
                // panels. The details get a plain pointer, so the panels must outlive its use.
                if (external.textureCache != nullptr && panels.textureView == nullptr)
                    panels.textureView = std::make_unique<CacheTextureView>(external.textureCache);
                details.textureView.cache = panels.textureView.get();
                details.framebufferManager = state.framebufferManager.get();
                details.frameCounter = workload.workloadId;
                drawDebuggerTab(workload, state.debugger, panels.view, panels.selection, widgets, &state.lastVI,
                                &panels.debuggerContext);
            },
            [&] { drawRenderTab(sources, panels.plot, widgets); }, reveal);
        // "Create draw call mod" hands the call's key to the draw-call preset editor.
        if (panels.debuggerContext.createPreset && panels.presets != nullptr)
            panels.presets->drawCallEditor.presetFromDrawCall(panels.debuggerContext.createdKey);
        // Reset even when there are no presets, so a request can't linger and fire in a later
        // frame.
        panels.debuggerContext.createPreset = false;
        if (panels.presets != nullptr) {
            // The preset windows have a widgets object of their own, which needs its own start of
            // frame.
            panels.presetWindows.widgets.beginFrame();
            // The switches go under the game editor's tabs.
            ImGui::Begin("Game editor");
            drawPresetWindowSwitches(panels.presetWindows);
            ImGui::End();
            // The light input is built as an argument, so its call to the layer's beginFrame is
            // finished before the preset windows draw.
            drawPresetWindows(*panels.presets, panels.presetWindows, lightListInput(state, workload, panels.presetWindows.layer));
        }
        inspector->endFrame();
    }
    // From here the inspector's lock is released, so neither the multisampling callback nor the
    // shared state's lock is reached while holding it.
    GameEditorHandOver handOver;
    handOver.shared = external.sharedState;
    handOver.saveRequest = &state.configurationSavePending;
    // Without an application the function stays empty, and the hand-over tests for that before
    // calling it.
    if (application != nullptr) handOver.updateMultisampling = [application] { application->updateMultisampling(); };
    handOverGameEditorChanges(changes, target, sampleCountBefore, handOver);
}

void InspectorTools::findDrawCallPresets(const Workload& workload, const DrawCall& call,
                                         std::vector<std::uint32_t>& materialIndices) {
    // Without presets the list of indices is left as the caller passed it.
    if (presets != nullptr) presets->findDrawCallPresets(workload, call, materialIndices);
}

namespace {

// The state's tools interface as the program makes it: the game editor with
// the preset windows over preset libraries of its own.
class HostedTools : public InspectorTools {
public:
    // The base's pointer is set in the body, once the member it points to has been constructed. It
    // refers into this same object, so a copied or moved instance would still point at the old
    // one; createTools builds it on the heap, where its address stays put.
    explicit HostedTools(State& state) : owned(state.presets) { presets = &owned; }

private:
    RendererPresets owned;
};

}  // namespace

std::unique_ptr<RendererTools> Inspector::createTools(State& state) { return std::make_unique<HostedTools>(state); }

}  // namespace Lumbrix
