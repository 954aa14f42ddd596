// The engine's own elements with behaviour: form inputs ("input" of type
// text, password, checkbox, radio and range), labels that work their
// control, and the tab set. The factory makes them for their tags unless an
// instancer is registered for the tag.
#pragma once

#include "rml/Element.h"

namespace Rml {

// An "input". The attribute "type" picks its kind (text when absent), read
// when it is used; "value" holds its value in clear text. A range holds two
// parts the style sheet gives their look: a "rangefill" from its left edge to
// the value and a "rangehandle" centred on the value, both placed inside the
// range's padding box (the range is their containing block).
class ElementFormControlInput : public Element {
public:
    explicit ElementFormControlInput(const String& tag = "input");

    String GetType() const { return GetAttribute<String>("type", "text"); }
    String GetValue() const { return GetAttribute<String>("value", String()); }
    void SetValue(const String& value) { SetAttribute("value", Variant(value)); }
    bool IsTextType() const;

    // Text fields: the caret and the selection as byte offsets into the
    // value (the selection runs between the anchor and the caret), and the
    // text as shown (a password shows one bullet per character).
    size_t GetCaretIndex() const { return caret_; }
    size_t GetSelectionAnchor() const { return anchor_; }
    void SetSelectionRange(size_t anchor, size_t caret);
    String GetDisplayText() const;
    // The shown text before the caret.
    String GetDisplayTextBeforeCaret() const;
    // The text node that shows the value (the control's only child).
    ElementText* GetDisplayNode() const;

    // A range follows the pointer while it is pressed.
    bool HasDefaultAction(EventId id) const override { return id == EventId::Mousemove || id == EventId::Mousedown; }

protected:
    void ProcessDefaultAction(Event& event) override;
    void OnAttributeChange(const String& name) override;

private:
    void EditText(Event& event);
    void Replace(const String& text);
    void Commit(const String& value);
    void SetRangeFromPointer(float x);
    void SetRangeValue(double value);
    // A range's parts: its fill up to the value and its handle at the value.
    void UpdateRangeParts();
    Element* RangePart(const String& tag) const;

    size_t caret_ = 0;
    size_t anchor_ = 0;
    bool committing_ = false;
};

// A "label": a click on it (outside its control) clicks and focuses the
// control named by its "for" attribute, else the first input inside it.
class ElementLabel : public Element {
public:
    explicit ElementLabel(const String& tag = "label") : Element(tag) {}

protected:
    void ProcessDefaultAction(Event& event) override;
};

// A "tabset": its "tab" children are gathered into a child "tabs" (the tab
// strip) and its "panel" children into a child "panels"; only the active
// tab's panel is displayed. A click on a tab makes it active; each change
// sends "tabchange" with "tab_index" to the tab set.
class ElementTabSet : public Element {
public:
    explicit ElementTabSet(const String& tag = "tabset") : Element(tag) {}

    void SetActiveTab(int tab_index);
    int GetActiveTab() const { return active_; }
    int GetNumTabs() const;

protected:
    void ProcessDefaultAction(Event& event) override;
    void OnChildAdd(Element* child) override;

private:
    Element* Strip(const String& tag);
    void ShowActive();

    int active_ = 0;
    bool arranging_ = false;
};

// A text or password input: keys and text go to its editing.
bool IsTextField(const Element* element);

}  // namespace Rml
