// The game editor: the inspector's window "Game editor", in which a
// developer changes the renderer's settings while the game runs. One frame
// draws the window with its tabs ("Configuration", "Textures", "Debugger",
// "Render") and hands what changed to the renderer's other threads: the
// user configuration (saved by the application, validated, copied into the
// shared state with its change marks), the enhancement settings the other
// threads read, the emulator settings, and one multisampling rebuild after
// the window when the sample count changed.
#pragma once

#include <cstdint>
#include <functional>

#include "lumbrix/configuration.h"
#include "lumbrix/inspector_widgets.h"

namespace Lumbrix {

struct RendererSharedState;

// What one editor frame works on; the records are the application's own.
struct GameEditorTarget {
    UserConfiguration* user = nullptr;
    EmulatorConfiguration* emulator = nullptr;
    EnhancementConfiguration* enhancement = nullptr;
    // The API the inspector runs with.
    GraphicsAPI runningAPI = GraphicsAPI::Vulkan;
    // The device's programmable sample locations, and the sample counts it
    // supports both for the colour target's format and for depth (bit n:
    // 2^n samples).
    bool sampleLocationsSupported = false;
    std::uint32_t sampleCounts = 1;
    // The shader library's hardware-resolve flag, set when the control
    // changes; may be null.
    bool* hardwareResolve = nullptr;
};

struct GameEditorChanges {
    bool user = false;
    bool resolution = false;  // one of the resolution and aspect-ratio controls
    bool enhancement = false;  // one of the enhancement controls handed over
    bool emulator = false;
};

// The "Configuration" tab's controls, in their order.
GameEditorChanges drawConfigurationTab(GameEditorTarget& target, InspectorWidgets& widgets);
// The window "Game editor" with its tab bar; the tabs' bodies only while
// selected. The "Textures" and "Render" bodies and the debugger are drawn
// by the given callbacks (may be empty).
GameEditorChanges drawGameEditorWindow(GameEditorTarget& target, InspectorWidgets& widgets,
                                       const std::function<void()>& texturesTab = {},
                                       const std::function<void()>& debuggerTab = {},
                                       const std::function<void()>& renderTab = {},
                                       bool selectDebugger = false);

// Where the changes of a frame go once the window is drawn.
struct GameEditorHandOver {
    RendererSharedState* shared = nullptr;
    std::uint8_t* saveRequest = nullptr;  // the renderer state's request to save the configuration
    std::function<void()> updateMultisampling;
};
void handOverGameEditorChanges(const GameEditorChanges& changes, const GameEditorTarget& target,
                               std::uint32_t sampleCountBefore, GameEditorHandOver& handOver);

// The colour format the editor saw first in this process (3 until then).
std::int32_t& rememberedColorFormat();

}  // namespace Lumbrix
