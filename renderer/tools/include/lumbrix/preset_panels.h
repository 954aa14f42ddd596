// The preset editors as the inspector draws them: each kind's list with its
// enable boxes, selection and row buttons, the library controls with the
// naming and delete dialogs and the file dialogs, and each kind's property
// editor. They draw into the current Dear ImGui window.
#pragma once

#include <map>
#include <string>

#include "lumbrix/light_editor.h"
#include "lumbrix/preset_draw_call.h"
#include "lumbrix/preset_editor.h"
#include "lumbrix/preset_lights.h"
#include "lumbrix/preset_library.h"
#include "lumbrix/preset_material.h"
#include "lumbrix/preset_scene.h"
#include "lumbrix/preset_widgets.h"
#include "lumbrix/scene_layer.h"

namespace Lumbrix {

// "Rename##preset" and "Delete##preset" of one row with the delete dialog;
// true when a rename was asked for or a deletion confirmed.
bool drawPresetRowButtons(PresetWidgets& widgets, PresetEditor& editor, const std::string& name);

// The pending deletion, "New preset", "Load library", "Save library" and
// the naming dialog; true when the library was changed, loaded or saved.
template <typename Preset>
bool drawLibraryControls(PresetWidgets& widgets, PresetEditor& editor, PresetLibrary<Preset>& library,
                         const Preset& templatePreset);

// The common list (scene and material kinds): rows, then the controls.
template <typename Preset>
bool drawPresetList(PresetWidgets& widgets, PresetEditor& editor, PresetLibrary<Preset>& library, const char* id);

void drawScenePresetProperties(PresetWidgets& widgets, PresetEditor& editor, PresetLibrary<PresetScene>& library);

// True when anything of the selected material preset changed.
bool drawMaterialPresetProperties(PresetWidgets& widgets, PresetEditor& editor,
                                  PresetLibrary<PresetMaterial>& library, const PresetLibrary<PresetLights>& lights);

// The draw-call list; every change empties the library's cached matches.
bool drawDrawCallPresetList(PresetWidgets& widgets, DrawCallPresetEditor& editor, DrawCallLibrary& library);
void drawDrawCallPresetProperties(PresetWidgets& widgets, DrawCallPresetEditor& editor, DrawCallLibrary& library,
                                  const std::map<std::string, PresetMaterial>& materialPresets);

// What the light list reads of the frame: the 3-D view and the click.
struct LightListInput {
    LightEditorView view;
    bool leftClicked = false;
    SceneLayer* layer = nullptr;  // markers are drawn into it when given
};
// The light list: a section per preset with its lights; a click on a
// marker of an open section selects its light. True when the library
// controls changed the library.
bool drawLightPresetList(PresetWidgets& widgets, LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                         const LightListInput& input);
// The selected light's name field and controls; true when anything changed.
// With a scene that has a layer, also the gizmo on the light's position (not in the first
// run after a pick in the scene), its spot direction and cones, and its
// radius spheres.
bool drawLightPresetProperties(PresetWidgets& widgets, LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                               const LightListInput* scene = nullptr);

}  // namespace Lumbrix
