/*
 * Wraps Dear ImGui widgets so that a frame can be inspected and driven without a mouse or
 * keyboard. Each labelled widget notes its label, draws itself, then looks for scripted input
 * queued under that label and applies it on top of what the user did. Combos also record the names
 * they offer. beginFrame drops the records of the previous frame but leaves the queued input, so
 * input for a widget that is not drawn waits until it is.
 */
#include "lumbrix/inspector_widgets.h"

#include <imgui.h>

#include <algorithm>
#include <climits>

namespace Lumbrix {

namespace {

// Erasing the entry makes scripted input act once: the first widget drawn with the label takes it,
// and a second one with the same label finds nothing. When nothing is queued, out keeps its value.
template <typename Map, typename Value>
bool takeScripted(Map& map, const char* label, Value& out) {
    const auto found = map.find(label);
    if (found == map.end()) return false;
    out = static_cast<Value>(found->second);
    map.erase(found);
    return true;
}

}  // namespace

// Call before the frame's first widget, or the queries below mix labels of two frames.
void InspectorWidgets::beginFrame() {
    shownItems.clear();
    disabled.clear();
    listed.clear();
}

bool InspectorWidgets::wasShown(std::string_view text) const {
    return std::find(shownItems.begin(), shownItems.end(), text) != shownItems.end();
}

bool InspectorWidgets::wasDisabled(std::string_view label) const {
    return std::find(disabled.begin(), disabled.end(), label) != disabled.end();
}

// Returns a copy, empty both for a combo not drawn this frame and for one that offered nothing.
std::vector<std::string> InspectorWidgets::listedItems(const std::string& label) const {
    const auto found = listed.find(label);
    return found != listed.end() ? found->second : std::vector<std::string>();
}

bool InspectorWidgets::checkbox(const char* label, bool& value) {
    note(label);
    bool changed = ImGui::Checkbox(label, &value);
    bool pressed = false;
    // A queued false is used up without effect. The flip applies to the value after Dear ImGui's
    // own change, so a click and a scripted press in one frame cancel out, yet changed is still
    // true.
    if (takeScripted(presses, label, pressed) && pressed) {
        value = !value;
        changed = true;
    }
    return changed;
}

bool InspectorWidgets::combo(const char* label, int& value, const char* const* items, int count) {
    note(label);
    std::vector<std::string>& list = listed[label];
    list.assign(items, items + count);
    bool changed = ImGui::Combo(label, &value, items, count);
    int chosen = 0;
    if (takeScripted(choices, label, chosen)) {
        // Compared with the value after any user pick, so choosing the current item reports no
        // change.
        changed = chosen != value;
        value = chosen;
    }
    return changed;
}

// Indices count in the full items array, not in the filtered list: with A, B, C and B unlisted,
// the popup shows A and C, and picking C sets value to 2.
bool InspectorWidgets::filteredCombo(const char* label, int& value, const char* const* items, int count,
                                     const bool* listedItems, bool enabled) {
    note(label);
    if (!enabled) disabled.emplace_back(label);
    std::vector<std::string>& list = listed[label];
    list.clear();
    for (int i = 0; i < count; i++)
        if (listedItems[i]) list.emplace_back(items[i]);
    bool changed = false;
    if (!enabled) ImGui::BeginDisabled();
    // A value outside the array shows an empty preview instead of reading past the end; an
    // unlisted but valid one still shows its name.
    const char* preview = value >= 0 && value < count ? items[value] : "";
    if (ImGui::BeginCombo(label, preview)) {
        for (int i = 0; i < count; i++) {
            if (!listedItems[i]) continue;
            const bool selected = i == value;
            if (ImGui::Selectable(items[i], selected)) {
                value = i;
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    if (!enabled) ImGui::EndDisabled();
    int chosen = 0;
    // The enabled test comes first, so a choice for a disabled combo stays queued. Once enabled, a
    // choice that is out of range or unlisted is used up and ignored.
    if (enabled && takeScripted(choices, label, chosen) && chosen >= 0 && chosen < count && listedItems[chosen]) {
        changed = chosen != value;
        value = chosen;
    }
    return changed;
}

bool InspectorWidgets::inputDouble(const char* label, double& value, const char* format) {
    note(label);
    bool changed = ImGui::InputDouble(label, &value, 0.0, 0.0, format);
    double entered = 0.0;
    if (takeScripted(entries, label, entered)) {
        value = entered;
        changed = true;
    }
    return changed;
}

bool InspectorWidgets::inputInt(const char* label, int& value, int step, int fastStep) {
    note(label);
    bool changed = ImGui::InputInt(label, &value, step, fastStep);
    double entered = 0.0;
    if (takeScripted(entries, label, entered)) {
        // Converting a double beyond int's range is undefined, hence the clamp first: 3e9 becomes
        // INT_MAX, while 2.9 is cut to 2.
        value = static_cast<int>(std::clamp(entered, double(INT_MIN), double(INT_MAX)));
        changed = true;
    }
    return changed;
}

bool InspectorWidgets::button(const char* label) {
    note(label);
    bool pressed = ImGui::Button(label);
    bool scripted = false;
    if (takeScripted(presses, label, scripted) && scripted) pressed = true;
    return pressed;
}

bool InspectorWidgets::selectable(const char* label, bool& hovered) {
    note(label);
    bool pressed = ImGui::Selectable(label);
    // IsItemHovered refers to the last item submitted, so it must directly follow the Selectable.
    // Unlike a press, the hovering label is not used up here.
    hovered = ImGui::IsItemHovered() || hovering == label;
    bool scripted = false;
    if (takeScripted(presses, label, scripted) && scripted) pressed = true;
    return pressed;
}

bool InspectorWidgets::sliderInt(const char* label, int& value, int minimum, int maximum) {
    note(label);
    bool changed = ImGui::SliderInt(label, &value, minimum, maximum, "%d");
    double entered = 0.0;
    if (takeScripted(entries, label, entered)) {
        value = static_cast<int>(entered);
        changed = true;
    }
    return changed;
}

bool InspectorWidgets::sliderFloat(const char* label, float& value, float minimum, float maximum,
                                   const char* format) {
    note(label);
    bool changed = ImGui::SliderFloat(label, &value, minimum, maximum, format);
    double entered = 0.0;
    if (takeScripted(entries, label, entered)) {
        value = static_cast<float>(entered);
        changed = true;
    }
    return changed;
}

bool InspectorWidgets::collapsingHeader(const char* label, bool& hovered, const bool* setOpen) {
    note(label);
    bool scripted = false;
    // SetNextItemOpen affects only the item that follows, so it must precede the header. A
    // scripted open wins over setOpen; with neither, the header keeps the state Dear ImGui
    // remembers.
    if (takeScripted(opens, label, scripted) && scripted) ImGui::SetNextItemOpen(true);
    else if (setOpen != nullptr) ImGui::SetNextItemOpen(*setOpen);
    const bool open = ImGui::CollapsingHeader(label);
    hovered = ImGui::IsItemHovered() || hovering == label;
    return open;
}

void InspectorWidgets::sameLine() { ImGui::SameLine(); }
void InspectorWidgets::newLine() { ImGui::NewLine(); }

void InspectorWidgets::text(const char* text) {
    note(text);
    // Unformatted, so a percent sign in the text is printed and not read as a format.
    ImGui::TextUnformatted(text);
}

void InspectorWidgets::heading(const char* text) {
    ImGui::NewLine();
    ImGui::Separator();
    // Going through the method also notes the heading; this-> is needed because the parameter
    // hides the method's name.
    this->text(text);
    ImGui::Separator();
}

void InspectorWidgets::indent() { ImGui::Indent(); }
void InspectorWidgets::unindent() { ImGui::Unindent(); }

}  // namespace Lumbrix
