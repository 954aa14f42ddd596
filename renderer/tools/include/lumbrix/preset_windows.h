// The inspector's four preset windows, "Scene library", "Draw call library",
// "Material library" and "Light library", each a kind's list with the
// library controls and, under it, the selected preset's properties. The game
// editor's window carries the switches that open them. What a window
// changes reaches the renderer's applied presets in the same frame.
#pragma once

#include "lumbrix/matrix_math.h"
#include "lumbrix/preset_panels.h"
#include "lumbrix/preset_widgets.h"

namespace Lumbrix {

class RendererPresets;

struct PresetWindows {
    bool sceneOpen = false;
    bool drawCallOpen = false;
    bool materialOpen = false;
    bool lightOpen = false;
    PresetWidgets widgets;
    // The light editor's 3-D layer over the game picture.
    SceneLayer layer;
};

// The switches, drawn into the current window (the game editor's).
void drawPresetWindowSwitches(PresetWindows& windows);
// The open windows; a draw call handed to the draw-call editor opens its
// window uncollapsed and focused.
void drawPresetWindows(RendererPresets& presets, PresetWindows& windows, const LightListInput& input);

// The light list's view of a camera: its position and direction, and the
// ray under the mouse (window pixels) through the picture that shows the
// camera's `view` and `projection` (row vectors) in `picture`.
LightEditorView lightEditorFrameView(const float4x4& view, const float4x4& projection, float mouseX, float mouseY,
                                     const PictureRectangle& picture);

}  // namespace Lumbrix
