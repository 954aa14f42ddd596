// One whole game-editor frame over the renderer state, as the renderer
// state runs it once per full sync and per paused screen update while
// developer mode is on: nothing without an open inspector (the present
// queue's, under its inspector mutex); otherwise the inspector's frame with
// the "Game editor" window and its tabs, then the hand-over of what
// changed. The renderer tools' side of the State's tools interface.
#pragma once

#include "lumbrix/call_popup.h"
#include "lumbrix/game_editor.h"
#include "lumbrix/inspector_widgets.h"
#include "lumbrix/preset_windows.h"
#include "lumbrix/render_tab.h"
#include "lumbrix/renderer_tools.h"
#include "lumbrix/textures_tab.h"

namespace Lumbrix {

class RendererPresets;
class State;

// What the editor keeps from frame to frame.
struct GameEditorPanels {
    InspectorWidgets widgets;
    FrameTimePlot plot;
    // The replacements the Textures tab works on; null: the texture cache's.
    TextureReplacements* replacements = nullptr;
    CacheReplacements cacheReplacements;
    CallPopup popup;
    FrameDebuggerView view;
    DebuggerSelection selection;
    // The preset windows over the renderer's presets (none without them).
    PresetWindows presetWindows;
    RendererPresets* presets = nullptr;
};

void drawGameEditor(State& state, GameEditorPanels& panels);

class InspectorTools : public RendererTools {
public:
    void runGameEditor(State& state) override {
        panels.presets = presets;
        drawGameEditor(state, panels);
    }
    void findDrawCallPresets(const Workload& workload, const DrawCall& call,
                             std::vector<std::uint32_t>& materialIndices) override;

    GameEditorPanels panels;
    RendererPresets* presets = nullptr;  // may be null: no preset matches
};

}  // namespace Lumbrix
