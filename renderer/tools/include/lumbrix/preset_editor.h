// The preset editors' records and the steps their controls take, apart from
// the drawing: the naming dialog's checks and its OK (create or rename), the
// rename and delete buttons, and the deletion carried out after the list is
// drawn. The windows that draw them come with the inspector.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "lumbrix/preset_draw_call.h"
#include "lumbrix/preset_library.h"

namespace Lumbrix {

struct PresetEditor {
    std::string newPresetPopupId = "New preset name";
    std::string deletePresetPopupId = "Delete preset";
    std::string selectedName;
    std::string pendingDeleteName;
    char newNameBuffer[256] = {};
    bool renameRequested = false;
    std::filesystem::path lastPath;

    std::string newName() const { return std::string(newNameBuffer, strnlen(newNameBuffer, sizeof newNameBuffer)); }
    void setNewName(const std::string& name) {
        const std::size_t length = std::min(name.size(), sizeof newNameBuffer - 1);  // cut to 255 bytes
        std::memcpy(newNameBuffer, name.data(), length);
        newNameBuffer[length] = '\0';
    }

    // "Rename##preset" on a row.
    void requestRename(const std::string& name) {
        renameRequested = true;
        selectedName = name;
        setNewName(name);
    }
    // "New preset": the dialog opens with an empty name and no selection.
    void startNewPreset() {
        selectedName.clear();
        newNameBuffer[0] = '\0';
    }
    // "OK##deletePopup" on a row: carried out after the list is drawn.
    void confirmDelete(const std::string& name) { pendingDeleteName = name; }
};

// The naming dialog's state for the current buffer.
struct NameCheck {
    bool valid = false;    // not empty
    bool differs = false;  // not the selected preset's name
    bool taken = false;    // differs and names another preset
    bool okEnabled() const { return valid && !taken; }
    // The line under the buttons, or null.
    const char* message() const {
        if (!valid) return "Please enter a valid name.";
        if (taken) return "That name is already being used.";
        return nullptr;
    }
};

template <typename Preset>
NameCheck checkNewName(const PresetEditor& editor, const PresetLibrary<Preset>& library) {
    NameCheck check;
    const std::string name = editor.newName();
    check.valid = !name.empty();
    check.differs = name != editor.selectedName;
    check.taken = check.differs && library.presets.count(name) != 0;
    return check;
}

// "OK" of the naming dialog (only while enabled): renames the selected
// preset keeping its values, or stores a copy of `templatePreset` under the
// new name without selecting it. True when the library changed.
template <typename Preset>
bool confirmNewName(PresetEditor& editor, PresetLibrary<Preset>& library, const Preset& templatePreset) {
    const NameCheck check = checkNewName(editor, library);
    if (!check.okEnabled()) return false;
    const std::string name = editor.newName();
    if (!editor.selectedName.empty()) {
        if (!check.differs) return false;
        auto entry = library.presets.find(editor.selectedName);
        if (entry == library.presets.end()) return false;
        Preset moved = std::move(entry->second);
        library.presets.erase(entry);
        library.presets[name] = std::move(moved);
        editor.selectedName = name;
        return true;
    }
    library.presets[name] = templatePreset;
    return true;
}

// The deletion confirmed while the list was drawn; true when one happened.
template <typename Preset>
bool carryOutPendingDelete(PresetEditor& editor, PresetLibrary<Preset>& library) {
    if (editor.pendingDeleteName.empty()) return false;
    library.presets.erase(editor.pendingDeleteName);
    if (editor.selectedName == editor.pendingDeleteName) editor.selectedName.clear();
    editor.pendingDeleteName.clear();
    return true;
}

struct DrawCallPresetEditor : PresetEditor {
    std::string windowTitle = "Draw call library";
    PresetDrawCall newPreset;
    bool newFromDrawCall = false;
    bool scrollToSelected = false;

    // The debugger's "Create draw call mod": the next new preset has this key
    // with every test on and every bit compared.
    void presetFromDrawCall(const DrawCallKey& key) {
        newPreset.key = key;
        newPreset.mask.otherModeL = newPreset.mask.otherModeH = newPreset.mask.geometryMode = 0xFFFFFFFFu;
        newPreset.mask.attribute = ~std::uint64_t{0};
        newFromDrawCall = true;
    }
    // After the library controls reported a change: the key is used up.
    void libraryChanged() { newPreset.key = DrawCallKey{}; }
};

struct LightPresetEditor : PresetEditor {
    std::string selectedLightName;
    bool lightPickedInScene = false;
};

}  // namespace Lumbrix
