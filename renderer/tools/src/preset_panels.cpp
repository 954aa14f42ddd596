/*
 * Draws the preset editing panels: a list for each library with shared buttons and popups below
 * it, and a form for the selected preset. The editor object carries the selection and the requests
 * from one frame to the next. Row buttons only hand a name to the editor; drawLibraryControls,
 * called once the list loop has ended, acts on the library, so its map is not changed while a list
 * walks it. Returned flags tell the caller what was changed, and draw-call edits also clear the
 * library's matches.
 */
#include "lumbrix/preset_panels.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <set>
#include <vector>

#include "lumbrix/user_paths.h"

namespace Lumbrix {

namespace {

const std::vector<FileDialog::Filter>& libraryFilter() {
    static const std::vector<FileDialog::Filter> filter = {{"JSON", "json"}};
    return filter;
}

// The rows of the list region leave 64 pixels below them for the controls.
constexpr float controlsHeight = -64.0f;

}  // namespace

// Returns true when Rename is pressed or a delete is confirmed, and not when the popup merely
// opens or is cancelled. Neither action touches a library here, since the callers are still
// looping over one. Every caller has pushed the row's scope first, as the same button labels recur
// in each row.
bool drawPresetRowButtons(PresetWidgets& widgets, PresetEditor& editor, const std::string& name) {
    bool result = false;
    // Starts the buttons 130 pixels in from the right edge of the content region, on the row's own
    // line, so that they form a column beside names of differing length.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 130.0f);
    if (widgets.scopedButton("Rename##preset")) {
        editor.requestRename(name);
        result = true;
    }
    widgets.sameLine();
    if (widgets.scopedButton("Delete##preset")) widgets.openPopup(editor.deletePresetPopupId.c_str());
    // The popup id is shared by the rows. ImGui ties a popup to the id stack it was opened under,
    // so it is opened and drawn in the same row scope, and `name` is then that of the row whose
    // Delete was pressed.
    if (widgets.beginPopupModal(editor.deletePresetPopupId.c_str())) {
        widgets.text("Are you sure you want to delete this preset?");
        if (widgets.scopedButton("OK##deletePopup")) {
            widgets.closeCurrentPopup();
            editor.confirmDelete(name);
            result = true;
        }
        widgets.sameLine();
        if (widgets.scopedButton("Cancel##deletePopup")) widgets.closeCurrentPopup();
        widgets.endPopup();
    }
    return result;
}

template <typename Preset>
bool drawLibraryControls(PresetWidgets& widgets, PresetEditor& editor, PresetLibrary<Preset>& library,
                         const Preset& templatePreset) {
    // Done first, so that the name check and the buttons below work on a library from which the
    // preset is already gone.
    bool changed = carryOutPendingDelete(editor, library);
    widgets.newLine();
    const bool newPressed = widgets.scopedButton("New preset");
    widgets.sameLine();
    const bool loadPressed = widgets.scopedButton("Load library");
    widgets.sameLine();
    const bool savePressed = widgets.scopedButton("Save library");
    if (newPressed) {
        widgets.openPopup(editor.newPresetPopupId.c_str());
        editor.startNewPreset();
    }
    // Renaming shares the popup of New preset. A row cannot open it itself, because the popup has
    // to be opened in the scope where it is drawn below. Clearing the flag makes one request open
    // it once.
    if (editor.renameRequested) {
        widgets.openPopup(editor.newPresetPopupId.c_str());
        editor.renameRequested = false;
    }
    if (loadPressed) {
        editor.lastPath = FileDialog::openFile(libraryFilter());
        if (!editor.lastPath.empty()) {
            changed = true;
            // The file's presets replace the library's only when the whole
            // file was read; a faulty file keeps what the editor holds.
            library.loadReplacing(editor.lastPath);
        }
    }
    if (savePressed) {
        editor.lastPath = FileDialog::saveFile(libraryFilter());
        if (!editor.lastPath.empty()) {
            changed = true;
            library.save(editor.lastPath);
        }
    }
    if (widgets.beginPopupModal(editor.newPresetPopupId.c_str())) {
        widgets.inputText("##newPresetName", editor.newNameBuffer, sizeof editor.newNameBuffer);
        // Checked after the text field, so the verdict fits what was typed in this frame. The same
        // verdict enables the OK button and supplies the message under the buttons, which is
        // absent when message() gives null.
        const NameCheck check = checkNewName(editor, library);
        if (widgets.scopedButton("OK", check.okEnabled())) {
            // A confirmation that returns false leaves `changed` as it was, but the popup closes
            // in both cases.
            if (confirmNewName(editor, library, templatePreset)) changed = true;
            widgets.closeCurrentPopup();
        }
        widgets.sameLine();
        if (widgets.scopedButton("Cancel")) widgets.closeCurrentPopup();
        if (const char* message = check.message()) widgets.text(message);
        widgets.endPopup();
    }
    return changed;
}

// The plain list, for libraries whose rows need only a checkbox, a name and the row buttons. The
// result comes from the controls alone: ticking a box or selecting a row does not make it true. A
// default-built preset serves as the template for new ones.
template <typename Preset>
bool drawPresetList(PresetWidgets& widgets, PresetEditor& editor, PresetLibrary<Preset>& library, const char* id) {
    widgets.beginChild(id, 0.0f, controlsHeight);
    for (auto& [name, preset] : library.presets) {
        widgets.pushScope(name);
        widgets.scopedCheckbox("##enabled", preset.enabled);
        widgets.sameLine();
        if (widgets.scopedSelectable(name.c_str(), name == editor.selectedName)) editor.selectedName = name;
        drawPresetRowButtons(widgets, editor, name);
        widgets.popScope();
    }
    widgets.endChild();
    return drawLibraryControls(widgets, editor, library, Preset());
}

// The template bodies are in this source file, so other sources can link only to the instances
// named here; a new preset type needs its own line. Draw calls and lights have list functions of
// their own and therefore need only the controls.
template bool drawLibraryControls(PresetWidgets&, PresetEditor&, PresetLibrary<PresetScene>&, const PresetScene&);
template bool drawLibraryControls(PresetWidgets&, PresetEditor&, PresetLibrary<PresetMaterial>&, const PresetMaterial&);
template bool drawLibraryControls(PresetWidgets&, PresetEditor&, PresetLibrary<PresetDrawCall>&, const PresetDrawCall&);
template bool drawLibraryControls(PresetWidgets&, PresetEditor&, PresetLibrary<PresetLights>&, const PresetLights&);
template bool drawPresetList(PresetWidgets&, PresetEditor&, PresetLibrary<PresetScene>&, const char*);
template bool drawPresetList(PresetWidgets&, PresetEditor&, PresetLibrary<PresetMaterial>&, const char*);

// Scene presets.

void drawScenePresetProperties(PresetWidgets& widgets, PresetEditor& editor, PresetLibrary<PresetScene>& library) {
    const auto found = library.presets.find(editor.selectedName);
    // The selection is a name, not a pointer, so it may outlive its preset after a delete or a
    // load. A name that is no longer found draws no form.
    if (editor.selectedName.empty() || found == library.presets.end()) return;
    PresetScene& scene = found->second;
    widgets.pushScope(found->first);
    const auto drag = [&](const char* label, float& value, float minimum, float maximum) {
        widgets.dragFloats(label, &value, 1, 0.01f, minimum, maximum);
    };
    const auto color = [&](const char* label, float3& value) {
        // Passes the address of x as the start of three floats, which relies on y and z following
        // it directly in float3.
        widgets.dragFloats(label, &value.x, 3, 0.01f, 0.0f, 100.0f);
    };
    widgets.scopedCheckbox("Estimate Ambient", scene.estimateAmbientLight);
    // The checkbox decides which ambient settings are shown. The hidden ones keep their values and
    // return unchanged when it is switched back.
    if (scene.estimateAmbientLight) {
        drag("Ambient Intensity", scene.ambientLightIntensity, 0.0f, FLT_MAX);
    } else {
        color("Ambient Base Color", scene.ambientBaseColor);
        color("Ambient No GI Color", scene.ambientNoGIColor);
    }
    color("Eye Light Diffuse Color", scene.eyeLightDiffuseColor);
    color("Eye Light Specular Color", scene.eyeLightSpecularColor);
    drag("GI Diffuse Strength", scene.giDiffuseStrength, 0.0f, 100.0f);
    drag("GI Background Strength", scene.giBackgroundStrength, 0.0f, 100.0f);
    drag("Exposure", scene.tonemapExposure, 0.0f, 20.0f);
    drag("White Point", scene.tonemapWhite, 0.0f, 10.0f);
    drag("Black Level", scene.tonemapBlack, 0.0f, 10.0f);
    drag("Eye Adaption Minimum", scene.minLuminance, -20.0f, 20.0f);
    drag("Eye Adaption Range", scene.luminanceRange, -20.0f, 20.0f);
    drag("Eye Adaption Update Time", scene.lumaUpdateTime, 0.0f, 4.0f);
    widgets.popScope();
}

// Material presets.

namespace {

// Ties one bit of enabledAttributes to the control that edits its value. `field` gives the address
// of the first float, and `count` floats are edited from there, so `count` must not exceed the
// member's length. A null `field` goes with a count of 0.
struct MaterialRow {
    const char* label;
    std::uint32_t bit;
    int count;  // floats; 0: the integer input
    float speed;
    float minimum;
    float maximum;
    float* (*field)(MaterialDescription&);
};

// The two macros differ because a single float needs its address taken, while an array already
// turns into a pointer to its first element. The lambdas capture nothing, which is what lets them
// convert to the plain function pointer in the row.
#define VQ_MATERIAL_FIELD(member) [](MaterialDescription& d) -> float* { return &d.member; }
#define VQ_MATERIAL_ARRAY(member) [](MaterialDescription& d) -> float* { return d.member; }

// The order here is the order on screen and is independent of the bits. The bits are saved with
// the preset as enabledAttributes, so giving a row another bit would change what existing files
// enable. Bits 0x1000 and 0x20000 have no row; editing other rows leaves them as they were.
const MaterialRow materialRows[] = {
    {"Ignore normal factor", 0x1, 1, 1.0f, 0.0f, 1.0f, VQ_MATERIAL_FIELD(ignoreNormalFactor)},
    {"UV detail scale", 0x2, 1, 0.01f, -50.0f, 50.0f, VQ_MATERIAL_FIELD(uvDetailScale)},
    {"Reflection factor", 0x4, 1, 0.01f, 0.0f, 1.0f, VQ_MATERIAL_FIELD(reflectionFactor)},
    {"Reflection fresnel factor", 0x8, 1, 0.01f, 0.0f, 1.0f, VQ_MATERIAL_FIELD(reflectionFresnelFactor)},
    {"Roughness factor", 0x10, 1, 0.001f, 0.0f, 1.0f, VQ_MATERIAL_FIELD(roughnessFactor)},
    {"Refraction factor", 0x20, 1, 0.01f, 0.0f, 2.0f, VQ_MATERIAL_FIELD(refractionFactor)},
    {"Shadow catcher factor", 0x40, 1, 0.01f, 0.0f, 1.0f, VQ_MATERIAL_FIELD(shadowCatcherFactor)},
    {"Specular color", 0x80, 3, 0.01f, 0.0f, 100.0f, VQ_MATERIAL_ARRAY(specularColor)},
    {"Specular exponent", 0x100, 1, 0.1f, 0.0f, 1000.0f, VQ_MATERIAL_FIELD(specularExponent)},
    {"Solid alpha multiplier", 0x200, 1, 0.01f, 0.0f, 10.0f, VQ_MATERIAL_FIELD(solidAlphaMultiplier)},
    {"Shadow alpha multiplier", 0x400, 1, 0.01f, 0.0f, 10.0f, VQ_MATERIAL_FIELD(shadowAlphaMultiplier)},
    {"Depth order bias", 0x800, 1, 0.01f, -10000.0f, 10000.0f, VQ_MATERIAL_FIELD(depthOrderBias)},
    {"Depth decal bias", 0x40000, 1, 0.01f, 0.0f, 1000.0f, VQ_MATERIAL_FIELD(depthDecalBias)},
    {"Shadow ray bias", 0x2000, 1, 1.0f, 0.0f, 1000.0f, VQ_MATERIAL_FIELD(shadowRayBias)},
    {"Self light", 0x4000, 3, 0.01f, 0.0f, 10.0f, VQ_MATERIAL_ARRAY(selfLight)},
    {"Diffuse color mix", 0x10000, 4, 0.01f, 0.0f, 1.0f, VQ_MATERIAL_ARRAY(diffuseColorMix)},
    {"Light group mask bits", 0x8000, 0, 0.0f, 0.0f, 0.0f, nullptr},
};

#undef VQ_MATERIAL_FIELD
#undef VQ_MATERIAL_ARRAY

// A checkbox for one bit, then its label, normal while the bit is set.
bool bitRow(PresetWidgets& widgets, const char* checkboxLabel, const char* label, std::uint32_t& bits,
            std::uint32_t bit) {
    bool set = (bits & bit) != 0;
    const bool changed = widgets.scopedCheckbox(checkboxLabel, set);
    // Only the row's own bit changes: with bits 0x5 and bit 0x4, clearing the box gives 0x1, and
    // ticking it again gives 0x5.
    if (changed) bits = set ? (bits | bit) : (bits & ~bit);
    widgets.sameLine();
    widgets.label(label, set);
    return changed;
}

// Copies the keys in the map's sorted order, for use as the choices of a name combo.
template <typename Map>
std::vector<std::string> namesOf(const Map& map) {
    std::vector<std::string> names;
    for (const auto& entry : map) names.push_back(entry.first);
    return names;
}

}  // namespace

bool drawMaterialPresetProperties(PresetWidgets& widgets, PresetEditor& editor,
                                  PresetLibrary<PresetMaterial>& library, const PresetLibrary<PresetLights>& lights) {
    const auto found = library.presets.find(editor.selectedName);
    if (editor.selectedName.empty() || found == library.presets.end()) return false;
    PresetMaterial& material = found->second;
    bool changed = false;
    widgets.pushScope(found->first);
    for (const MaterialRow& row : materialRows) {
        // The controls of each row use the same ids, "##" and "##value", so the row's label has to
        // be on the scope stack to tell them apart.
        widgets.pushScope(row.label);
        changed |= bitRow(widgets, "##", row.label, material.description.enabledAttributes, row.bit);
        // Tested after the checkbox, so the value appears in the frame in which the bit is set.
        // Clearing the bit hides the value but leaves it stored, ready for when the bit is set
        // again.
        if ((material.description.enabledAttributes & row.bit) != 0) {
            widgets.sameLine();
            if (row.field != nullptr) {
                changed |= widgets.dragFloats("##value", row.field(material.description), row.count, row.speed,
                                              row.minimum, row.maximum);
            } else {
                // The integer input is signed, so the mask goes through int and back. A mask of
                // 0xFFFFFFFF shows as -1 and returns with the same bits.
                int bits = static_cast<int>(material.description.lightGroupMaskBits);
                if (widgets.scopedInputInt("##value", bits)) {
                    material.description.lightGroupMaskBits = static_cast<std::uint32_t>(bits);
                    changed = true;
                }
            }
        }
        widgets.popScope();
    }
    widgets.newLine();
    changed |= widgets.nameCombo("Light preset", material.lightPresetName, namesOf(lights.presets));
    // The light settings are shown only while a light preset is named. They stay stored while
    // hidden.
    if (!material.lightPresetName.empty()) {
        const auto line = [&](const char* label, const char* id, float& value, float speed, float maximum) {
            widgets.text(label);
            widgets.sameLine();
            changed |= widgets.dragFloats(id, &value, 1, speed, 0.0f, maximum);
        };
        line("Light scale", "##lightScale", material.lightScale, 0.5f, FLT_MAX);
        line("Light prim color tint", "##lightPrimColorTint", material.lightPrimColorTint, 0.01f, 1.0f);
        line("Light prim alpha attenuation", "##lightPrimAlphaAttenuation", material.lightPrimAlphaAttenuation, 0.01f, 1.0f);
        line("Light env color tint", "##lightEnvColorTint", material.lightEnvColorTint, 0.01f, 1.0f);
        line("Light env alpha attenuation", "##lightEnvAlphaAttenuation", material.lightEnvAlphaAttenuation, 0.01f, 1.0f);
    }
    widgets.text("Interpolation");
    widgets.sameLine();
    changed |= widgets.scopedCheckbox("##enabled", material.interpolationEnabled);
    widgets.popScope();
    return changed;
}

// Draw-call presets.

bool drawDrawCallPresetList(PresetWidgets& widgets, DrawCallPresetEditor& editor, DrawCallLibrary& library) {
    // Kept apart from `changed`: a ticked box or a pressed row button clears the matches below,
    // but is not passed to libraryChanged() or to the caller.
    bool rowChanged = false;
    widgets.beginChild("##drawCallPresets", 0.0f, controlsHeight);
    for (auto& [name, preset] : library.presets.presets) {
        widgets.pushScope(name);
        rowChanged |= widgets.scopedCheckbox("##enabled", preset.enabled);
        widgets.sameLine();
        const bool selected = name == editor.selectedName;
        if (widgets.scopedSelectable(name.c_str(), selected)) editor.selectedName = name;
        // scrollToSelected is set by the duplicates list of the properties form. The row can be
        // scrolled to only while it is being drawn, so the flag waits for this loop; 0.0f puts the
        // row at the top of the region, and clearing the flag leaves later scrolling to the user.
        if (selected && editor.scrollToSelected) {
            ImGui::SetScrollHereY(0.0f);
            editor.scrollToSelected = false;
        }
        rowChanged |= drawPresetRowButtons(widgets, editor, name);
        widgets.popScope();
    }
    widgets.endChild();
    // A request to make a preset from a draw call opens the same popup as the New preset button.
    // It is opened here, after endChild(), so that it shares the scope in which
    // drawLibraryControls draws it.
    if (editor.newFromDrawCall) {
        widgets.openPopup(editor.newPresetPopupId.c_str());
        editor.startNewPreset();
        editor.newFromDrawCall = false;
    }
    // A copy, so the template stays as it is while the controls work on the editor it came from.
    const PresetDrawCall templatePreset = editor.newPreset;
    const bool changed = drawLibraryControls(widgets, editor, library.presets, templatePreset);
    if (changed) editor.libraryChanged();
    if (changed || rowChanged) library.clearMatches();
    return changed;
}

void drawDrawCallPresetProperties(PresetWidgets& widgets, DrawCallPresetEditor& editor, DrawCallLibrary& library,
                                  const std::map<std::string, PresetMaterial>& materialPresets) {
    const auto found = library.presets.presets.find(editor.selectedName);
    if (editor.selectedName.empty() || found == library.presets.presets.end()) return;
    const std::string name = found->first;
    PresetDrawCall& preset = found->second;
    bool changed = false;
    widgets.pushScope(name);
    // Draws the checkbox for one bit of the preset's mask and returns its state after any click,
    // so the caller shows the key fields in the same frame. Switching a test off leaves the key
    // values in place.
    const auto testRow = [&](const char* label, std::uint64_t bit) {
        widgets.pushScope(label);
        bool set = (preset.mask.attribute & bit) != 0;
        if (widgets.scopedCheckbox("##Checkbox", set)) {
            preset.mask.attribute = set ? (preset.mask.attribute | bit) : (preset.mask.attribute & ~bit);
            changed = true;
        }
        widgets.sameLine();
        widgets.label(label, set);
        widgets.popScope();
        return set;
    };
    if (testRow("Texture hashes", DrawCallTest::Texture)) {
        widgets.indent();
        for (int slot = 0; slot < 2; slot++) {
            // Both hash fields are labelled "Hash", so the slot number is pushed to keep their ids
            // apart.
            widgets.pushScope(std::to_string(slot));
            changed |= widgets.dragUnsigned64("Hash", preset.key.tmemHashes[slot]);
            widgets.popScope();
        }
        widgets.unindent();
    }
    if (testRow("Combine", DrawCallTest::Combine)) {
        widgets.sameLine();
        changed |= widgets.dragUnsigned("##colorCombinerL", preset.key.combineL);
        widgets.sameLine();
        changed |= widgets.dragUnsigned("##colorCombinerH", preset.key.combineH);
    }
    if (testRow("Other mode", DrawCallTest::OtherMode)) {
        widgets.sameLine();
        changed |= widgets.dragUnsigned("##otherModeL", preset.key.otherModeL);
        widgets.sameLine();
        changed |= widgets.dragUnsigned("##otherModeH", preset.key.otherModeH);
    }
    if (testRow("Geometry mode", DrawCallTest::GeometryMode)) {
        widgets.sameLine();
        changed |= widgets.dragUnsigned("##geometryMode", preset.key.geometryMode);
    }
    changed |= widgets.nameCombo("Material preset", preset.materialPresetName, namesOf(materialPresets));

    // The other presets with the same key; a click selects one and scrolls
    // the list to it.
    bool headed = false;
    for (const auto& [other, otherPreset] : library.presets.presets) {
        // Compares the keys alone, as edited above in this frame. Two presets with equal keys are
        // listed as duplicates even when their masks test different fields or they name different
        // materials.
        if (other == name || !(otherPreset.key == preset.key)) continue;
        // The heading waits for the first match, so a preset without duplicates shows no empty
        // section. `headed` also tells the code after the loop whether there is an indent to undo.
        if (!headed) {
            ImGui::Separator();
            widgets.text("Duplicate calls:");
            widgets.indent();
            headed = true;
        }
        if (widgets.scopedSelectable(other.c_str(), false)) {
            editor.selectedName = other;
            editor.scrollToSelected = true;
            break;
        }
    }
    if (headed) widgets.unindent();
    widgets.popScope();
    if (changed) library.clearMatches();
}

// Light presets.

bool drawLightPresetList(PresetWidgets& widgets, LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                         const LightListInput& input) {
    // Gathers the presets whose sections are open in this frame, so that the click test after the
    // loop covers only lights that are also listed.
    std::set<std::string> openPresets;
    widgets.beginChild("##lightPresets", 0.0f, controlsHeight);
    for (auto& [presetName, preset] : library.presets) {
        widgets.pushScope(presetName);
        widgets.scopedCheckbox("##enabled", preset.enabled);
        widgets.sameLine();
        const bool open = widgets.collapsingHeader(presetName.c_str());
        drawPresetRowButtons(widgets, editor, presetName);
        if (open) {
            openPresets.insert(presetName);
            widgets.indent();
            for (auto& [lightName, light] : preset.lights) {
                if (input.layer != nullptr) {
                    // Half transparent until the cursor is over it.
                    const float* p = light.description.position;
                    const float4 centre{p[0], p[1], p[2], 1.0f};
                    input.layer->setColor(markerColor(light.description));
                    input.layer->setAlpha(cursorOnMarker(input.view, centre) ? 1.0f : 0.5f);
                    input.layer->filledSphere(centre, markerRadius(input.view, centre));
                    // Alpha stays set on the layer, so it is put back to opaque before anything
                    // else is drawn.
                    input.layer->setAlpha(1.0f);
                }
                widgets.pushScope(lightName);
                widgets.scopedCheckbox("##enabled", light.enabled);
                widgets.sameLine();
                const bool selected = editor.selectedName == presetName && editor.selectedLightName == lightName;
                if (widgets.scopedSelectable(lightName.c_str(), selected)) {
                    editor.selectedName = presetName;
                    editor.selectedLightName = lightName;
                }
                widgets.popScope();
            }
            // The buttons come after the loop over preset.lights, so adding or removing a light
            // cannot upset its iterator. The outer loop still stands on this preset, which
            // therefore has to stay in the library.
            if (widgets.scopedButton("New##light")) addNewLight(editor, library, presetName, input.view);
            // Worked out after New, so a selection made by that button counts at once. Both names
            // are tested because two presets may each have a light of the same name, and the light
            // name may no longer exist.
            const bool ownsSelection =
                editor.selectedName == presetName && preset.lights.count(editor.selectedLightName) != 0;
            widgets.sameLine();
            if (widgets.scopedButton("Duplicate##light", ownsSelection)) duplicateSelectedLight(editor, library, presetName);
            widgets.sameLine();
            if (widgets.scopedButton("Delete##light", ownsSelection)) deleteSelectedLight(editor, library, presetName);
            widgets.unindent();
        }
        widgets.popScope();
    }
    widgets.endChild();
    // A click over markers of open sections selects the last one in list
    // order, as if each hit selected in turn.
    if (input.leftClicked) {
        if (const auto picked = pickLightMarker(library, openPresets, input.view)) selectPickedLight(editor, *picked);
    }
    PresetLights templatePreset;
    // New light presets start enabled, whatever the type's own default.
    templatePreset.enabled = true;
    return drawLibraryControls(widgets, editor, library, templatePreset);
}

bool drawLightPresetProperties(PresetWidgets& widgets, LightPresetEditor& editor, PresetLibrary<PresetLights>& library,
                               const LightListInput* scene) {
    // Both names must lead to an existing light, as the at() calls further down throw otherwise.
    if (!hasLightSelection(editor, library)) return false;
    const std::string id = editor.selectedName + "_" + editor.selectedLightName;
    bool changed = false;
    char buffer[256] = {};
    const std::size_t length = std::min<std::size_t>(editor.selectedLightName.size(), sizeof buffer - 1);
    std::memcpy(buffer, editor.selectedLightName.data(), length);
    widgets.inputText("Name", buffer, sizeof buffer);
    const std::string text(buffer, strnlen(buffer, sizeof buffer));
    if (text != editor.selectedLightName) {
        // A null result means the rename was done; otherwise the message is shown under the field
        // and `changed` stays as it was.
        if (const char* message = renameSelectedLight(editor, library, text)) widgets.text(message);
        else changed = true;
    }
    // Looked up only after the rename, which may store the light under another key; a reference
    // taken earlier could then refer to an erased entry.
    PresetLights::Light& light = library.presets.at(editor.selectedName).lights.at(editor.selectedLightName);
    LightDescription& d = light.description;
    widgets.pushScope(id);
    // ImGui's drags take equal limits as no limit, so the zeros leave the vectors and colours
    // unbounded.
    changed |= widgets.dragFloats("Position", d.position, 3, 1.0f, 0.0f, 0.0f);
    changed |= widgets.dragFloats("Direction", d.direction, 3, 1.0f, 0.0f, 0.0f);
    changed |= widgets.dragFloats("Diffuse color", d.diffuseColor, 3, 0.01f, 0.0f, 0.0f);
    changed |= widgets.dragFloats("Attenuation radius", &d.attenuationRadius, 1, 1.0f, 0.0f, FLT_MAX);
    changed |= widgets.dragFloats("Point radius", &d.pointRadius, 1, 1.0f, 0.0f, FLT_MAX);
    // Drawn before the falloff because its new value is the falloff's upper limit: with a maximum
    // of 0.5 the falloff can be dragged from -1 to 0.5.
    changed |= widgets.dragFloats("Spot maximum cosine", &d.spotMaxCosine, 1, 0.005f, -1.0f, 1.0f);
    changed |= widgets.dragFloats("Spot falloff cosine", &d.spotFalloffCosine, 1, 0.005f, -1.0f, d.spotMaxCosine);
    changed |= widgets.dragFloats("Specular color", d.specularColor, 3, 0.01f, 0.0f, 0.0f);
    changed |= widgets.dragFloats("Shadow offset", &d.shadowOffset, 1, 1.0f, 0.0f, FLT_MAX);
    changed |= widgets.dragFloats("Attenuation exponent", &d.attenuationExponent, 1, 0.01f, 0.0f, 256.0f);
    changed |= widgets.dragFloats("Flicker intensity", &d.flickerIntensity, 1, 0.01f, 0.0f, 1.0f);
    int groupBits = static_cast<int>(d.groupBits);
    if (widgets.scopedInputInt("Group bits", groupBits)) {
        d.groupBits = static_cast<std::uint32_t>(groupBits);
        changed = true;
    }
    // The drag limit acts only while the falloff itself is dragged, so lowering the maximum alone
    // could leave the falloff above it. Clamping after the edits settles this before anything is
    // drawn.
    clampSpotFalloff(d);
    // The gizmo and the spot drawing wait one run after a pick in the scene.
    const bool gizmoTurn = takeGizmoTurn(editor);
    SceneLayer* layer = scene != nullptr ? scene->layer : nullptr;
    if (layer != nullptr) {
        const float4 position{d.position[0], d.position[1], d.position[2], 1.0f};
        if (gizmoTurn) {
            layer->setAlpha(1.0f);
            changed |= layer->translationGizmo("GizmoPosition", d.position);
            // Both cosines at 1, the values a light gets when its file gives none, draw no
            // direction line and no cones.
            if (d.spotFalloffCosine < 1.0f || d.spotMaxCosine < 1.0f) {
                const float4 direction{d.direction[0], d.direction[1], d.direction[2], 0.0f};
                // The direction is added at full length, not normalised: a light at (0, 50, 0)
                // with direction (0, -10, 0) has its end marker at (0, 40, 0).
                const float4 end{position.x + direction.x, position.y + direction.y, position.z + direction.z, 1.0f};
                layer->setColor({0.6f, 0.75f, 0.9f, 1.0f});
                layer->line(position, end, 5.0f);
                layer->setColor({0.9f, 0.75f, 0.6f, 1.0f});
                layer->filledSphere(end, markerRadius(scene->view, end));
                // Each cone is drawn only for a negative cosine. With a maximum of 0.2 and a
                // falloff of -0.4, only the green falloff cone appears.
                if (d.spotMaxCosine < 0.0f) {
                    layer->setColor({1.0f, 0.6f, 0.6f, 1.0f});
                    drawSpotCone(*layer, position, direction, d.spotMaxCosine);
                }
                if (d.spotFalloffCosine < 0.0f) {
                    layer->setColor({0.6f, 1.0f, 0.6f, 1.0f});
                    drawSpotCone(*layer, position, direction, d.spotFalloffCosine);
                }
            }
        }
        // Read again rather than taken from `position`, because the gizmo may have moved the light
        // since that copy was made.
        const float4 drawnAt{d.position[0], d.position[1], d.position[2], 1.0f};
        layer->setColor(markerColor(d));
        layer->wireSphere(drawnAt, d.attenuationRadius, 64);
        layer->setAlpha(0.75f);
        layer->wireSphere(drawnAt, d.pointRadius, 64);
        layer->setAlpha(0.5f);
        layer->wireSphere(drawnAt, d.shadowOffset, 64);
        // The first sphere above sets no alpha of its own, so a later run relies on the layer
        // being left opaque here.
        layer->setAlpha(1.0f);
    }
    widgets.popScope();
    return changed;
}

}  // namespace Lumbrix
