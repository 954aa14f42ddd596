/*
 * Draws Dear ImGui controls that also obey scripted input: each control notes its label, draws
 * itself, then applies and removes whatever was queued for it. Presses and numeric values are
 * looked up by scope path plus label first and by the bare label second, while combo choices and
 * texts use the bare label alone. beginFrame has to run before the frame's widgets, because the
 * records of greyed labels, combo lists and drags start afresh there. Scopes and popups are kept
 * on stacks beside ImGui's own, so pushes and pops must pair up.
 */
#include "lumbrix/preset_widgets.h"

#include <imgui.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "lumbrix/imgui_shim.h"

namespace Lumbrix {

void PresetWidgets::beginFrame() {
    InspectorWidgets::beginFrame();
    greyed.clear();
    comboLists.clear();
    drags.clear();
}

// The full list is stored even while the combo is closed, so comboItems can report the choices
// without opening it.
bool PresetWidgets::nameCombo(const char* label, std::string& current, const std::vector<std::string>& items) {
    note(label);
    std::vector<std::string>& list = comboLists[label];
    list.assign(1, "Clear");
    list.insert(list.end(), items.begin(), items.end());
    bool changed = false;
    if (ImGui::BeginCombo(label, current.c_str())) {
        if (ImGui::Selectable("Clear", false)) {
            current.clear();
            changed = true;
        }
        for (const std::string& item : items) {
            // An empty current means nothing is chosen, so no item is highlighted then, even one
            // whose own text is empty.
            const bool selected = !current.empty() && item == current;
            if (ImGui::Selectable(item.c_str(), selected)) {
                current = item;
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    // A queued choice is applied after the mouse and so wins over a click in the same frame. It is
    // erased even when it matches no item; current then stays as it was and the name is not tried
    // again.
    const auto chosen = names.find(label);
    if (chosen != names.end()) {
        if (chosen->second == "Clear") {
            current.clear();
            changed = true;
        } else if (std::find(items.begin(), items.end(), chosen->second) != items.end()) {
            current = chosen->second;
            changed = true;
        }
        names.erase(chosen);
    }
    return changed;
}

std::vector<std::string> PresetWidgets::comboItems(const std::string& label) const {
    const auto found = comboLists.find(label);
    return found != comboLists.end() ? found->second : std::vector<std::string>();
}

bool PresetWidgets::wasDisabled(const std::string& label) const {
    return std::find(greyed.begin(), greyed.end(), label) != greyed.end() || InspectorWidgets::wasDisabled(label);
}

// Joins the scopes from the outermost inwards: "Scene" then "Fog" gives "Scene/Fog", and no scopes
// give an empty string.
std::string PresetWidgets::scopePath() const {
    std::string path;
    for (const std::string& scope : scopes) {
        if (!path.empty()) path += '/';
        path += scope;
    }
    return path;
}

std::string PresetWidgets::scoped(const char* label) const {
    const std::string path = scopePath();
    return path.empty() ? std::string(label) : path + "/" + label;
}

// The path and ImGui's ID stack grow together, so equal labels in different scopes stay distinct
// in both. popScope needs a matching push, as pop_back on an empty vector is undefined.
void PresetWidgets::pushScope(const std::string& name) {
    scopes.push_back(name);
    ImGui::PushID(name.c_str());
}

void PresetWidgets::popScope() {
    scopes.pop_back();
    ImGui::PopID();
}

// Uses up one queued press. A press queued under the bare label goes to the first widget drawn
// with that label, whatever its scope.
bool PresetWidgets::takePress(const char* label) {
    const auto inScope = scopedPresses.find(scoped(label));
    if (inScope != scopedPresses.end()) {
        scopedPresses.erase(inScope);
        return true;
    }
    const auto plain = scopedPresses.find(label);
    if (plain == scopedPresses.end()) return false;
    scopedPresses.erase(plain);
    return true;
}

// Hands over the queued numbers and erases the entry; out is untouched when nothing was queued.
bool PresetWidgets::takeValues(const char* label, std::vector<double>& out) {
    auto found = values_.find(scoped(label));
    if (found == values_.end()) found = values_.find(label);
    if (found == values_.end()) return false;
    out = std::move(found->second);
    values_.erase(found);
    return true;
}

// A queued press flips the value after ImGui has handled the mouse, so a click and a press in one
// frame cancel out but still return true.
bool PresetWidgets::scopedCheckbox(const char* label, bool& value) {
    note(label);
    bool changed = ImGui::Checkbox(label, &value);
    if (takePress(label)) {
        value = !value;
        changed = true;
    }
    return changed;
}

bool PresetWidgets::scopedButton(const char* label, bool enabled) {
    note(label);
    if (!enabled) {
        greyed.emplace_back(label);
        ImGui::BeginDisabled();
        ImGui::Button(label);
        ImGui::EndDisabled();
        takePress(label);  // a press on a greyed-out button does nothing
        return false;
    }
    const bool pressed = ImGui::Button(label);
    // takePress comes first because || stops at the first true: after a real click the queued
    // press would otherwise stay and fire again next frame.
    return takePress(label) || pressed;
}

bool PresetWidgets::scopedSelectable(const char* label, bool selected) {
    note(label);
    const bool pressed = ImGui::Selectable(label, selected, imgui_shim::selectableAllowOverlap);
    return takePress(label) || pressed;
}

// size includes the terminating zero. With a size of 8, a queued text of 10 characters is cut to 7
// and then terminated.
bool PresetWidgets::inputText(const char* label, char* buffer, std::size_t size) {
    note(label);
    bool changed = ImGui::InputText(label, buffer, size);
    const auto found = texts.find(label);
    if (found != texts.end() && size > 0) {
        const std::size_t length = std::min(found->second.size(), size - 1);
        std::memcpy(buffer, found->second.data(), length);
        buffer[length] = '\0';
        texts.erase(found);
        changed = true;
    }
    return changed;
}

bool PresetWidgets::dragFloats(const char* label, float* values, int count, float speed, float minimum,
                               float maximum) {
    note(label);
    drags[scoped(label)] = {count, speed, minimum, maximum};
    bool changed = ImGui::DragScalarN(label, ImGuiDataType_Float, values, count, speed, &minimum, &maximum, "%.3f");
    std::vector<double> entered;
    // Fewer numbers than count leave the remaining components alone: two numbers for a count of 3
    // keep values[2].
    if (takeValues(label, entered)) {
        // Typed values may lie beyond the drag's bounds.
        for (int i = 0; i < count && i < static_cast<int>(entered.size()); i++) values[i] = static_cast<float>(entered[i]);
        changed = true;
    }
    return changed;
}

// dataType must describe Value exactly, since ImGui reads and writes through an untyped pointer;
// the two wrappers below keep them paired. An empty queued entry is used up without changing the
// value.
template <typename Value>
bool PresetWidgets::dragInteger(const char* label, Value& value, int dataType) {
    note(label);
    bool changed = ImGui::DragScalar(label, dataType, &value, 1.0f);
    std::vector<double> entered;
    if (takeValues(label, entered) && !entered.empty()) {
        value = static_cast<Value>(entered[0]);
        changed = true;
    }
    return changed;
}

bool PresetWidgets::dragUnsigned(const char* label, std::uint32_t& value) {
    return dragInteger(label, value, ImGuiDataType_U32);
}

bool PresetWidgets::dragUnsigned64(const char* label, std::uint64_t& value) {
    return dragInteger(label, value, ImGuiDataType_U64);
}

bool PresetWidgets::scopedInputInt(const char* label, int& value) {
    note(label);
    bool changed = ImGui::InputInt(label, &value, 1, 100);
    std::vector<double> entered;
    if (takeValues(label, entered) && !entered.empty()) {
        // Clamping happens in double because converting an out-of-range double to int is
        // undefined: 1e12 becomes INT_MAX. Fractions are cut off, so 2.7 gives 2.
        value = static_cast<int>(std::clamp(entered[0], double(INT_MIN), double(INT_MAX)));
        changed = true;
    }
    return changed;
}

void PresetWidgets::label(const char* text, bool normal) {
    note(text);
    if (normal) {
        ImGui::TextUnformatted(text);
    } else {
        greyed.emplace_back(text);
        // The "%s" keeps percent signs in the text from being read as format codes.
        ImGui::TextDisabled("%s", text);
    }
}

// A scripted header is not used up: it is forced open on each draw while its key remains in
// openHeaders.
bool PresetWidgets::collapsingHeader(const char* label) {
    note(label);
    const std::string key = scoped(label);
    const bool scripted = openHeaders.count(key) != 0 || openHeaders.count(label) != 0;
    if (scripted) ImGui::SetNextItemOpen(true);
    const bool open = ImGui::CollapsingHeader(label, ImGuiTreeNodeFlags_AllowItemOverlap);
    return open || scripted;
}

// Must run in the same scope as beginPopupModal, or the two build different keys.
void PresetWidgets::openPopup(const char* id) {
    ImGui::OpenPopup(id);
    openPopups.insert(scoped(id));
}

bool PresetWidgets::beginPopupModal(const char* id) {
    const std::string key = scoped(id);
    const bool shown = ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (!shown) {
        // ImGui may hold a new dialog back a frame; the dialog still is open.
        if (openPopups.count(key) == 0) return false;
    }
    // The "!" marks a dialog that is open by our record but not begun in ImGui. closeCurrentPopup
    // and endPopup read it to skip ImGui calls that are valid only inside a begun popup.
    popupStack.push_back(shown ? key : "!" + key);
    note(id);
    return true;
}

// Only the open record goes; the stack entry stays until endPopup, which must still be called.
void PresetWidgets::closeCurrentPopup() {
    if (popupStack.empty()) return;
    const std::string& top = popupStack.back();
    if (top[0] == '!') {
        openPopups.erase(top.substr(1));
    } else {
        openPopups.erase(top);
        ImGui::CloseCurrentPopup();
    }
}

void PresetWidgets::endPopup() {
    if (popupStack.empty()) return;
    if (popupStack.back()[0] != '!') ImGui::EndPopup();
    popupStack.pop_back();
}

void PresetWidgets::beginChild(const char* id, float width, float height) { ImGui::BeginChild(id, ImVec2(width, height)); }
void PresetWidgets::endChild() { ImGui::EndChild(); }

}  // namespace Lumbrix
