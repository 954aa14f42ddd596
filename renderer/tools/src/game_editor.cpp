/*
 * Draws the game editor's window with its configuration controls, then passes the edits on to the
 * other threads. The controls write straight into the caller's configuration records while they
 * are drawn and report back just a few change flags. The hand-over step runs afterwards with those
 * flags and with the sample count read before drawing, and copies the changed records into the
 * shared state under its mutex. Edits whose controls raise no flag stay in the caller's record.
 */
#include "lumbrix/game_editor.h"

#include <imgui.h>

#include <mutex>

#include "lumbrix/shared_state.h"

namespace Lumbrix {

namespace {

constexpr const char* restartNotice = "You must restart the application for this change to be applied.";

// An item's position in these lists is the numeric value of its enumerator, because the combos
// cast between the two. Reordering or inserting an item without the same change to the enumeration
// would select the wrong setting.
constexpr const char* graphicsAPIs[] = {"D3D12", "Vulkan", "Metal", "Automatic"};
constexpr const char* resolutions[] = {"Original", "Window Integer Scale", "Manual"};
constexpr const char* antialiasings[] = {"None", "MSAA 2X", "MSAA 4X", "MSAA 8X"};
constexpr const char* filterings[] = {"Nearest", "Linear", "Pixel Scaling"};
constexpr const char* aspectRatios[] = {"Original", "Expand", "Manual"};
constexpr const char* upscales[] = {"Original", "Scaled Only", "All"};
constexpr const char* refreshRates[] = {"Original", "Display", "Manual"};
constexpr const char* colorFormats[] = {"Standard", "High", "Automatic"};
constexpr const char* hardwareResolves[] = {"Disabled", "Enabled", "Automatic"};
constexpr const char* presentationModes[] = {"Console", "Skip Buffering", "Present Early"};

// A combo over an enumeration field; true when the user chose another item.
template <typename Enum, int N>
bool enumCombo(InspectorWidgets& widgets, const char* label, Enum& field, const char* const (&items)[N]) {
    int value = static_cast<int>(field);
    const bool changed = widgets.combo(label, value, items, N);
    if (changed) field = static_cast<Enum>(value);
    return changed;
}

}  // namespace

std::int32_t& rememberedColorFormat() {
    // 3 lies just past the three colour formats (0 to 2) and marks that no format has been
    // remembered yet. The static keeps the value for the life of the process.
    static std::int32_t remembered = 3;
    return remembered;
}

GameEditorChanges drawConfigurationTab(GameEditorTarget& target, InspectorWidgets& widgets) {
    GameEditorChanges changes;
    UserConfiguration& user = *target.user;
    EmulatorConfiguration& emulator = *target.emulator;
    EnhancementConfiguration& enhancement = *target.enhancement;
    // The widget call is this lambda's argument, so it has already run when the flags are
    // combined. Writing the call on the right of the || instead would skip drawing the control
    // once an earlier one had changed.
    const auto userControl = [&](bool changed, bool resolutionGroup = false) {
        changes.user = changes.user || changed;
        changes.resolution = changes.resolution || (changed && resolutionGroup);
    };

    widgets.heading("User Configuration (persistent)");
    userControl(enumCombo(widgets, "Graphics API", user.graphicsAPI, graphicsAPIs));
    if (user.graphicsAPI == GraphicsAPI::Metal) {
        widgets.text("This API is not available on this platform!");
    } else if (resolveGraphicsAPI(user.graphicsAPI) != target.runningAPI) {
        widgets.text(restartNotice);
    }
    // The second argument puts a control in the resolution group, whose changes also make the
    // hand-over set discardFramebuffers. The multiplier and the main aspect ratio belong to it;
    // the extended GBI aspect ratio does not.
    userControl(enumCombo(widgets, "Resolution Mode", user.resolution, resolutions), true);
    if (user.resolution == Resolution::Manual)
        userControl(widgets.inputDouble("Resolution Multiplier", user.resolutionMultiplier, "%.6f"), true);
    userControl(widgets.inputInt("Downsample Multiplier", user.downsampleMultiplier, 1, 100));

    bool listed[4];
    // Bit i stands for 2^i samples, in the order of the antialiasing items. A mask of 5 (binary
    // 0101) therefore lists None and MSAA 4X and leaves out 2X and 8X.
    for (int i = 0; i < 4; i++) listed[i] = (target.sampleCounts >> i & 1u) != 0;
    int antialiasing = static_cast<int>(user.antialiasing);
    if (widgets.filteredCombo("Antialiasing", antialiasing, antialiasings, 4, listed, target.sampleLocationsSupported)) {
        user.antialiasing = static_cast<Antialiasing>(antialiasing);
        userControl(true);
    }

    userControl(enumCombo(widgets, "Filtering", user.filtering, filterings));
    userControl(enumCombo(widgets, "Aspect Ratio Mode", user.aspectRatio, aspectRatios), true);
    if (user.aspectRatio == AspectRatio::Manual)
        userControl(widgets.inputDouble("Aspect Ratio", user.aspectTarget, "%.6f"), true);
    userControl(enumCombo(widgets, "Extended GBI Aspect Ratio Mode", user.extAspectRatio, aspectRatios));
    if (user.extAspectRatio == AspectRatio::Manual)
        userControl(widgets.inputDouble("Extended GBI Aspect Ratio", user.extAspectTarget, "%.6f"));
    userControl(enumCombo(widgets, "Upscale 2D Mode", user.upscale2D, upscales));
    userControl(enumCombo(widgets, "Refresh Rate Mode", user.refreshRate, refreshRates));
    if (user.refreshRate == RefreshRate::Manual)
        userControl(widgets.inputInt("Refresh Rate Target", user.refreshRateTarget, 1, 100));

    // Must run before the combo below, so that the format remembered is the one in force before
    // the first edit. The notice then shows while the choice differs from it and goes away when
    // the user switches back.
    if (rememberedColorFormat() == 3) rememberedColorFormat() = static_cast<std::int32_t>(user.internalColorFormat);
    userControl(enumCombo(widgets, "Color Format", user.internalColorFormat, colorFormats));
    if (static_cast<std::int32_t>(user.internalColorFormat) != rememberedColorFormat()) widgets.text(restartNotice);

    if (enumCombo(widgets, "Hardware Resolve", user.hardwareResolve, hardwareResolves)) {
        userControl(true);
        // Written at once through the pointer instead of waiting for the hand-over. Enabled and
        // Automatic both give true.
        if (target.hardwareResolve != nullptr) *target.hardwareResolve = user.hardwareResolve != HardwareResolve::Disabled;
    }
    userControl(widgets.checkbox("Three-Point Filtering", user.threePointFiltering));
    userControl(widgets.checkbox("High Performance State", user.idleWorkActive));

    widgets.heading("Emulator Configuration (not persistent)");
    const auto emulatorControl = [&](bool changed) { changes.emulator = changes.emulator || changed; };
    widgets.text("Dither");
    widgets.indent();
    emulatorControl(widgets.checkbox("Post Blend Noise", emulator.postBlendNoise));
    emulatorControl(widgets.checkbox("Post Blend Noise Negative", emulator.postBlendNoiseNegative));
    widgets.unindent();
    widgets.text("Framebuffer");
    widgets.indent();
    emulatorControl(widgets.checkbox("Render to RAM", emulator.renderToRAM));
    emulatorControl(widgets.checkbox("Copy with GPU", emulator.copyWithGPU));
    widgets.unindent();

    // Only some enhancement controls reach the other threads; the others
    // change the record the display-list side reads directly.
    widgets.heading("Enhancement Configuration (not persistent)");
    const auto handedOver = [&](bool changed) { changes.enhancement = changes.enhancement || changed; };
    widgets.text("Framebuffer");
    widgets.indent();
    widgets.checkbox("Reinterpretation Fix ULS", enhancement.reinterpretationFixULS);
    widgets.unindent();
    widgets.text("Presentation");
    widgets.indent();
    handedOver(widgets.combo("Mode##Presentation", enhancement.presentationMode, presentationModes, 3));
    handedOver(widgets.checkbox("Remove Black Borders", enhancement.removeBlackBorders));
    widgets.unindent();
    widgets.text("Rect");
    widgets.indent();
    handedOver(widgets.checkbox("Fix LR with Scissor", enhancement.fixLRWithScissor));
    widgets.unindent();
    widgets.text("F3DEX");
    widgets.indent();
    widgets.checkbox("Force Branch", enhancement.forceBranch);
    widgets.unindent();
    widgets.text("S2DEX");
    widgets.indent();
    widgets.checkbox("Fix Bilerp Mismatch", enhancement.fixBilerpMismatch);
    widgets.checkbox("Framebuffer Fast Path", enhancement.framebufferFastPath);
    widgets.unindent();
    widgets.text("Textures");
    widgets.indent();
    handedOver(widgets.checkbox("Scale LOD", enhancement.scaleLOD));
    widgets.unindent();
    return changes;
}

GameEditorChanges drawGameEditorWindow(GameEditorTarget& target, InspectorWidgets& widgets,
                                       const std::function<void()>& texturesTab,
                                       const std::function<void()>& debuggerTab,
                                       const std::function<void()>& renderTab, bool selectDebugger) {
    // ImGui runs the body of the selected tab alone, so while another tab is open the flags keep
    // their defaults and the hand-over copies no configuration.
    GameEditorChanges changes;
    if (ImGui::Begin("Game editor")) {
        if (ImGui::BeginTabBar("##tabs")) {
            if (ImGui::BeginTabItem("Configuration")) {
                changes = drawConfigurationTab(target, widgets);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Textures")) {
                if (texturesTab) texturesTab();
                ImGui::EndTabItem();
            }
            // The flag forces this tab to the front for the frame in which it is passed; without
            // it the user's own choice of tab stands.
            if (ImGui::BeginTabItem("Debugger", nullptr, selectDebugger ? ImGuiTabItemFlags_SetSelected : 0)) {
                if (debuggerTab) debuggerTab();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Render")) {
                if (renderTab) renderTab();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // ImGui wants End after Begin whatever Begin returned, whereas EndTabBar and EndTabItem belong
    // inside the branches where their Begin calls returned true.
    ImGui::End();
    return changes;
}

void handOverGameEditorChanges(const GameEditorChanges& changes, const GameEditorTarget& target,
                               std::uint32_t sampleCountBefore, GameEditorHandOver& handOver) {
    UserConfiguration& user = *target.user;
    // Compares sample counts instead of looking at a change flag, so edits that leave the count
    // alone don't trigger the callback. It runs before the shared mutex is taken, so the callback
    // isn't called with that lock held.
    if (user.msaaSampleCount() != sampleCountBefore && handOver.updateMultisampling) handOver.updateMultisampling();
    if (changes.user) {
        if (handOver.saveRequest != nullptr) *handOver.saveRequest = 1;
        // Validation works on the live record and comes before the copy, so the shared state
        // receives the validated values.
        user.validate();
        if (handOver.shared != nullptr) {
            std::lock_guard lock(handOver.shared->mutex);
            // The record and its flags change under one lock, so a reader holding the mutex can't
            // see the changed flag with the old settings.
            handOver.shared->userConfig = user;
            handOver.shared->userConfigChanged = true;
            handOver.shared->discardFramebuffers = changes.resolution;
            handOver.shared->userConfigApplied = false;
        }
    }
    if (changes.enhancement && handOver.shared != nullptr) {
        std::lock_guard lock(handOver.shared->mutex);
        // The whole record is copied. Earlier edits from controls that raise no flag, such as
        // Force Branch, therefore travel along with the next flagged one.
        handOver.shared->enhancementConfig = *target.enhancement;
    }
    if (changes.emulator && handOver.shared != nullptr) {
        std::lock_guard lock(handOver.shared->mutex);
        handOver.shared->emulatorConfig = *target.emulator;
    }
}

}  // namespace Lumbrix
