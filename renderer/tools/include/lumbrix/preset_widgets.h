// The controls the preset editors draw beyond the inspector's common ones:
// text fields, buttons that can be greyed out, drag controls of one to four
// floats, dimmed text, collapsing headers, modal dialogs and child regions.
// Like the common layer they note what a frame showed and take scripted
// input. Rows of a list repeat their labels, so the editors draw inside
// named scopes (each also an ImGui id scope); a scripted press or entry
// given as "scope/label" reaches only the control of that scope, a plain
// label any control of that label.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lumbrix/inspector_widgets.h"

namespace Lumbrix {

class PresetWidgets : public InspectorWidgets {
public:
    // Scripting.
    void pressIn(const std::string& scopedLabel) { scopedPresses.insert(scopedLabel); }
    void enterText(const std::string& label, const std::string& text) { texts[label] = text; }
    void enterValues(const std::string& label, std::vector<double> values) { values_[label] = std::move(values); }
    // A name combo's item; "Clear" empties the name.
    void chooseName(const std::string& label, const std::string& name) { names[label] = name; }
    void openHeader(const std::string& scopedLabel) { openHeaders.insert(scopedLabel); }
    void closeHeader(const std::string& scopedLabel) { openHeaders.erase(scopedLabel); }

    void beginFrame();
    bool wasDisabled(const std::string& label) const;
    // What each drag control drawn this frame was given, by "scope/label".
    struct DragRange {
        int count = 0;
        float speed = 0, minimum = 0, maximum = 0;
        bool operator==(const DragRange&) const = default;
    };
    const std::map<std::string, DragRange>& dragRanges() const { return drags; }
    // The scope path of the controls drawn now ("a/b").
    std::string scopePath() const;

    void pushScope(const std::string& name);
    void popScope();

    // Checkbox and button within the current scope.
    bool scopedCheckbox(const char* label, bool& value);
    // Greyed out and not pressable unless `enabled`.
    bool scopedButton(const char* label, bool enabled = true);
    bool scopedSelectable(const char* label, bool selected);
    bool inputText(const char* label, char* buffer, std::size_t size);
    bool dragFloats(const char* label, float* values, int count, float speed, float minimum, float maximum);
    bool dragUnsigned(const char* label, std::uint32_t& value);
    bool dragUnsigned64(const char* label, std::uint64_t& value);
    bool scopedInputInt(const char* label, int& value);
    // The combo of a name: its first item "Clear" empties `current`, then
    // `items` in order; the current one shown selected.
    bool nameCombo(const char* label, std::string& current, const std::vector<std::string>& items);
    std::vector<std::string> comboItems(const std::string& label) const;
    // Dimmed unless `normal`.
    void label(const char* text, bool normal);
    // Open or closed as scripted (closed at first); true when open.
    bool collapsingHeader(const char* label);

    // Modal dialogs and child regions, with ImGui's meaning.
    void openPopup(const char* id);
    bool beginPopupModal(const char* id);
    void closeCurrentPopup();
    void endPopup();
    void beginChild(const char* id, float width, float height);
    void endChild();

private:
    // "scope/label" of a control drawn now.
    std::string scoped(const char* label) const;
    bool takePress(const char* label);
    bool takeValues(const char* label, std::vector<double>& out);
    template <typename Value>
    bool dragInteger(const char* label, Value& value, int dataType);

    std::vector<std::string> scopes;
    std::set<std::string> scopedPresses;
    std::set<std::string> openHeaders;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<double>> values_;
    std::vector<std::string> greyed;
    std::map<std::string, std::string> names;
    std::map<std::string, std::vector<std::string>> comboLists;
    std::map<std::string, DragRange> drags;
    // The popups open now, by scoped id; a modal dialog stays open until
    // closed, also where ImGui has not shown it yet.
    std::set<std::string> openPopups;
    std::vector<std::string> popupStack;
};

}  // namespace Lumbrix
