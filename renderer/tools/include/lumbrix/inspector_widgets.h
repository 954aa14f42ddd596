// The thin layer every inspector panel draws its controls through. Each
// control is Dear ImGui's; the layer also notes what each frame showed
// (labels and texts, in order, with the items a combo lists and whether a
// control was greyed out) and lets a script stand in for the user: a
// scripted press, choice or entry is applied the next time its control is
// drawn and reported as that control's change. Tests drive panels that way
// in a Dear ImGui context without back ends.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Lumbrix {

class InspectorWidgets {
public:
    // Scripting.
    void press(const std::string& label) { presses[label] = true; }
    void chooseItem(const std::string& label, int value) { choices[label] = value; }
    void enterNumber(const std::string& label, double value) { entries[label] = value; }

    // What the frame since the last `beginFrame` showed.
    void beginFrame();
    const std::vector<std::string>& shown() const { return shownItems; }
    bool wasShown(std::string_view text) const;
    bool wasDisabled(std::string_view label) const;
    // The items a combo lists when opened, in order.
    std::vector<std::string> listedItems(const std::string& label) const;

    bool checkbox(const char* label, bool& value);
    bool combo(const char* label, int& value, const char* const* items, int count);
    // A combo that lists only the items marked in `listed` and is greyed
    // out unless `enabled`; its preview is the current item's text.
    bool filteredCombo(const char* label, int& value, const char* const* items, int count, const bool* listed,
                       bool enabled);
    bool inputDouble(const char* label, double& value, const char* format);
    bool inputInt(const char* label, int& value, int step, int fastStep);
    bool button(const char* label);
    bool sliderInt(const char* label, int& value, int minimum, int maximum);
    bool sliderFloat(const char* label, float& value, float minimum, float maximum, const char* format);
    // A collapsing header; `setOpen` forces its state this frame (the
    // reveal of a selection). True while open; `hovered` tells whether the
    // mouse is over the header.
    bool collapsingHeader(const char* label, bool& hovered, const bool* setOpen = nullptr);
    // Scripting: the header labelled so opens the next time it is drawn.
    void openHeader(const std::string& label) { opens[label] = true; }
    // A selectable entry; `hovered` tells whether the mouse is over it.
    bool selectable(const char* label, bool& hovered);
    // Scripting: the entry labelled so counts as hovered in the next frames.
    void hover(const std::string& label) { hovering = label; }
    void sameLine();
    void newLine();
    void text(const char* text);
    // Notes what a custom widget drew (a plot line, for instance).
    void note(std::string_view text) { shownItems.emplace_back(text); }
    // A new line, then the text between two separators.
    void heading(const char* text);
    void indent();
    void unindent();

private:

    std::map<std::string, bool> presses;
    std::string hovering;
    std::map<std::string, int> choices;
    std::map<std::string, double> entries;
    std::map<std::string, bool> opens;
    std::vector<std::string> shownItems;
    std::vector<std::string> disabled;
    std::map<std::string, std::vector<std::string>> listed;
};

}  // namespace Lumbrix
