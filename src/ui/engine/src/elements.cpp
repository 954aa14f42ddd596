// Form inputs, labels and the tab set.
#include "rml/Elements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rml/ElementDocument.h"
#include "rml/Factory.h"
#include "rml/Input.h"
#include "rml/Core.h"

namespace Rml {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx, that is 0x80 to 0xBF.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Offsets are in bytes but move by whole characters: in "aé", three bytes long, offset 3 steps
// back to 1, past both bytes of the second character. Offset 0 stays put.
size_t PreviousCharacter(const String& s, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && IsContinuation(s[at])) --at;
    return at;
}

// The counterpart of PreviousCharacter: in "aé" offset 1 goes to 3. An offset at or past the end
// gives the size.
size_t NextCharacter(const String& s, size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && IsContinuation(s[at])) ++at;
    return at;
}

// Counts the bytes that start a character, so "aé" has three bytes but counts as 2.
size_t CharacterCount(const String& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// A field holds one line: control characters (line feeds among them) are
// not text.
String Printable(const String& text) {
    // The cast in the test below matters where char is signed: bytes of multi-byte characters
    // would be negative there, compare below 0x20 and be dropped.
    String out;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    return out;
}

bool Disabled(const Element& e) { return e.IsPseudoClassSet("disabled"); }

// A password shows one bullet (U+2022) per character.
String Bullets(const String& text) {
    String bullets;
    for (size_t i = CharacterCount(text); i > 0; --i) bullets += "\xE2\x80\xA2";
    return bullets;
}

// Nine significant digits without trailing zeros: 50.0 becomes "50" and 100.0 / 3 becomes
// "33.3333333". SetRangeValue compares values in this form, so smaller differences count as no
// change.
String NumberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

}  // namespace

// A null element gives false, since dynamic_cast passes null through.
bool IsTextField(const Element* element) {
    const auto* input = dynamic_cast<const ElementFormControlInput*>(element);
    return input && input->IsTextType();
}

// Input -------------------------------------------------------------------

ElementFormControlInput::ElementFormControlInput(const String& tag) : Element(tag) {
    // The text node must be the first child, because GetDisplayNode looks for it there; the range
    // parts are appended behind it.
    AppendChild(std::make_unique<ElementText>());
}

bool ElementFormControlInput::IsTextType() const {
    const String type = GetType();
    return type == "text" || type == "password";
}

ElementText* ElementFormControlInput::GetDisplayNode() const {
    return GetNumChildren() > 0 ? dynamic_cast<ElementText*>(GetChild(0)) : nullptr;
}

// Types other than text and password show nothing, so a change to such a type blanks the text
// node.
String ElementFormControlInput::GetDisplayText() const {
    const String type = GetType();
    if (type == "password") return Bullets(GetValue());
    return type == "text" ? GetValue() : String();
}

// The caret counts bytes of the value, while each bullet takes three bytes, so the displayed text
// cannot be cut at the caret. The bullets are made from the part of the value before it: "abc"
// with the caret at 2 gives two bullets.
String ElementFormControlInput::GetDisplayTextBeforeCaret() const {
    const String before = GetValue().substr(0, std::min(caret_, GetValue().size()));
    return GetType() == "password" ? Bullets(before) : before;
}

// Both offsets are clamped to the value and then moved back to the start of a character, so an
// edit cannot split one: offset 1 in "é" becomes 0. The anchor is the fixed end of the selection
// and the caret the moving one, so the caret may come first; equal offsets mean no selection.
void ElementFormControlInput::SetSelectionRange(size_t anchor, size_t caret) {
    const String value = GetValue();
    anchor_ = std::min(anchor, value.size());
    caret_ = std::min(caret, value.size());
    while (anchor_ > 0 && anchor_ < value.size() && IsContinuation(value[anchor_])) --anchor_;
    while (caret_ > 0 && caret_ < value.size() && IsContinuation(value[caret_])) --caret_;
    DirtyLayout();
}

Element* ElementFormControlInput::RangePart(const String& tag) const {
    for (int i = 0; i < GetNumChildren(); ++i)
        if (GetChild(i)->GetTagName() == tag) return GetChild(i);
    return nullptr;
}

// Runs on each change of type, value, min or max, and may be repeated freely: parts that exist are
// reused, missing ones are made, and an input that is no longer a range loses them.
void ElementFormControlInput::UpdateRangeParts() {
    if (GetType() != "range") {
        for (const char* tag : {"rangefill", "rangehandle"})
            if (Element* part = RangePart(tag)) RemoveChild(part);
        return;
    }
    Element* fill = RangePart("rangefill");
    if (!fill) fill = AppendChild(Factory::InstanceElement(this, "rangefill", {}));
    Element* handle = RangePart("rangehandle");
    if (!handle) handle = AppendChild(Factory::InstanceElement(this, "rangehandle", {}));
    // The parts are positioned absolutely, so the input has to be positioned itself for their
    // offsets and percentages to refer to it.
    SetProperty("position", "relative");
    // A max below min is raised to min, which keeps the clamp and division below valid. With min
    // 0, max 200 and value 50 the fraction is 0.25 and the text "25%"; an empty interval or a
    // non-finite value gives 0%.
    const double min = GetAttribute<double>("min", 0.0), max = std::max(min, GetAttribute<double>("max", 100.0));
    const double value = GetAttribute<double>("value", min);
    const double f = max > min && std::isfinite(value) ? std::clamp((value - min) / (max - min), 0.0, 1.0) : 0.0;
    const String percent = NumberText(f * 100.0) + "%";
    // The press focuses the range, not a part of it.
    fill->SetProperty("focus", "none");
    handle->SetProperty("focus", "none");
    fill->SetProperty("position", "absolute");
    fill->SetProperty("left", "0px");
    fill->SetProperty("top", "0px");
    fill->SetProperty("height", "100%");
    fill->SetProperty("width", percent);
    handle->SetProperty("position", "absolute");
    // The same percentage as the fill's width, so the handle's left edge stands where the fill
    // ends.
    handle->SetProperty("left", percent);
}

void ElementFormControlInput::OnAttributeChange(const String& name) {
    if (name == "type" || name == "value" || name == "min" || name == "max") UpdateRangeParts();
    if (name != "value" && name != "type") return;
    // While Commit or SetRangeValue stores a value, the caret stays where the edit put it.
    if (!committing_) {
        // A value set from outside puts the caret at its end.
        caret_ = anchor_ = GetValue().size();
    }
    if (ElementText* node = GetDisplayNode()) {
        const String shown = GetDisplayText();
        if (node->GetText() != shown) node->SetText(shown);
    }
}

// The flag is down again before Change goes out, so a handler that sets the value counts as an
// outside writer and the caret moves to the end of its text.
void ElementFormControlInput::Commit(const String& value) {
    committing_ = true;
    SetValue(value);
    committing_ = false;
    Dictionary parameters;
    parameters["value"] = value;
    DispatchEvent(EventId::Change, parameters);
}

// Puts text in place of the selection, or inserts it at the caret when there is none. In "hello"
// with anchor 1 and caret 3, "a" gives "halo" with the caret at 2. Both offsets must lie within
// the value, as substr throws beyond its end.
void ElementFormControlInput::Replace(const String& text) {
    const String value = GetValue();
    const size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    const String edited = value.substr(0, from) + text + value.substr(to);
    // Set before Commit, so a Change handler already finds the caret behind the new text.
    caret_ = anchor_ = from + text.size();
    // An edit without effect, such as Backspace at the start, dispatches no Change.
    if (edited != value) Commit(edited);
}

// Textinput brings the characters; every other event passed in is read as a key press that moves,
// deletes or uses the clipboard. All changes of the value go through Replace.
void ElementFormControlInput::EditText(Event& event) {
    const String value = GetValue();
    if (event.GetId() == EventId::Textinput) {
        const String text = Printable(event.GetParameter<String>("text", String()));
        if (!text.empty()) Replace(text);
        return;
    }
    const int key = event.GetParameter<int>("key_identifier", 0);
    const bool shift = event.GetParameter<int>("shift_key", 0) != 0;
    const bool ctrl = event.GetParameter<int>("ctrl_key", 0) != 0;
    const bool selection = anchor_ != caret_;
    // With shift the anchor stays and the selection stretches to the caret; without it the anchor
    // follows and the selection collapses.
    const auto move = [&](size_t to) {
        caret_ = to;
        if (!shift) anchor_ = to;
        DirtyLayout();
    };
    const size_t from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
    switch (key) {
    case Input::KI_LEFT:
        // Without shift, an arrow key first collapses a selection to the end it points at: with
        // bytes 1 to 3 selected, left goes to 1 and right to 3, with no further step.
        move(!shift && selection ? from : PreviousCharacter(value, caret_));
        break;
    case Input::KI_RIGHT:
        move(!shift && selection ? to : NextCharacter(value, caret_));
        break;
    case Input::KI_HOME: move(0); break;
    case Input::KI_END: move(value.size()); break;
    case Input::KI_BACK:
        // With nothing selected, the character before the caret is selected first, so that
        // replacing the selection with nothing deletes it. Delete does the same with the character
        // after the caret.
        if (!selection) anchor_ = PreviousCharacter(value, caret_);
        Replace({});
        break;
    case Input::KI_DELETE:
        if (!selection) anchor_ = NextCharacter(value, caret_);
        Replace({});
        break;
    case Input::KI_A:
        if (ctrl) SetSelectionRange(0, value.size());
        break;
    case Input::KI_C:
    case Input::KI_X:
        // A password is never handed to the clipboard.
        if (ctrl && selection && GetType() != "password") {
            if (SystemInterface* system = GetSystemInterface()) system->SetClipboardText(value.substr(from, to - from));
            if (key == Input::KI_X) Replace({});
        }
        break;
    case Input::KI_V:
        if (ctrl) {
            String pasted;
            if (SystemInterface* system = GetSystemInterface()) system->GetClipboardText(pasted);
            // Line breaks are dropped, not turned into spaces: "a" and "b" on two lines paste as
            // "ab". If nothing is left, the selection stays as it was.
            pasted = Printable(pasted);
            if (!pasted.empty()) Replace(pasted);
        }
        break;
    default: break;
    }
}

// Clamps the value, rounds it to a step counted from min, then stores it and dispatches Change if
// its text differs. A step of zero or less turns the rounding off.
void ElementFormControlInput::SetRangeValue(double value) {
    const double min = GetAttribute<double>("min", 0.0), max = std::max(min, GetAttribute<double>("max", 100.0));
    const double step = GetAttribute<double>("step", 1.0);
    // Must come before the clamp, which would let a NaN through.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, min, max);
    // Clamped again because rounding can pass max: with min 0, max 10 and step 4, the value 10
    // rounds to 3 steps, which is 12, and comes back to 10.
    if (step > 0) value = std::clamp(min + std::round((value - min) / step) * step, min, max);
    const String text = NumberText(value);
    if (text == GetValue()) return;
    committing_ = true;
    SetValue(text);
    committing_ = false;
    Dictionary parameters;
    parameters["value"] = text;
    DispatchEvent(EventId::Change, parameters);
}

// Maps a pointer position to a value across the client width, leaving out the left border. With
// the client area starting at 100 and 200 wide, x = 150 is a quarter of the way, or 25 between 0
// and 100. Positions outside give the nearer end.
void ElementFormControlInput::SetRangeFromPointer(float x) {
    const float left = GetAbsoluteLeft() + GetClientLeft(), width = GetClientWidth();
    // Without a width there is no position to map, and the division below would fail.
    if (width <= 0) return;
    const double min = GetAttribute<double>("min", 0.0), max = GetAttribute<double>("max", 100.0);
    const double r = std::clamp(static_cast<double>((x - left) / width), 0.0, 1.0);
    SetRangeValue(min + (max - min) * r);
}

void ElementFormControlInput::ProcessDefaultAction(Event& event) {
    const String type = GetType();
    // A range's parts are the range for the pointer.
    const Element* target = event.GetTargetElement();
    const bool own = target == this || (type == "range" && target && target->GetParentNode() == this);
    // Events that bubble up from other descendants are ignored, and so is all input while
    // disabled.
    if (!own || Disabled(*this)) return;
    const EventId id = event.GetId();
    if (type == "text" || type == "password") {
        if (id == EventId::Keydown || id == EventId::Textinput) EditText(event);
        else if (id == EventId::Focus) {
            if (SystemInterface* system = GetSystemInterface())
                system->ActivateKeyboard({GetAbsoluteLeft(), GetAbsoluteTop()}, GetOffsetHeight());
        } else if (id == EventId::Blur) {
            if (SystemInterface* system = GetSystemInterface()) system->DeactivateKeyboard();
        }
    } else if (type == "checkbox" && id == EventId::Click) {
        // Holds the state before the click, so the Change value below is empty when the click
        // unchecks the box, and the value attribute, or "on" without one, when it checks it.
        const bool checked = IsPseudoClassSet("checked");
        if (checked) RemoveAttribute("checked");
        else SetAttribute("checked", Variant(String()));
        Dictionary parameters;
        parameters["value"] = checked ? String() : GetAttribute<String>("value", "on");
        DispatchEvent(EventId::Change, parameters);
    } else if (type == "radio" && id == EventId::Click) {
        // A click cannot uncheck a radio, and no Change follows.
        if (IsPseudoClassSet("checked")) return;
        // One radio of a name is checked in a document.
        if (ElementDocument* document = GetOwnerDocument()) {
            std::vector<Element*> inputs;
            document->GetElementsByTagName(inputs, "input");
            // A missing name reads as the same default on both sides, so radios without a name
            // form one group. The others are unchecked before this one is checked and Change goes
            // out, so a handler does not see two checked.
            const String name = GetAttribute<String>("name", String());
            for (Element* other : inputs)
                if (other != this && other->GetAttribute<String>("type", String()) == "radio" &&
                    other->GetAttribute<String>("name", String()) == name)
                    other->RemoveAttribute("checked");
        }
        SetAttribute("checked", Variant(String()));
        Dictionary parameters;
        parameters["value"] = GetAttribute<String>("value", "on");
        DispatchEvent(EventId::Change, parameters);
    } else if (type == "range") {
        const double step = GetAttribute<double>("step", 1.0);
        if (id == EventId::Mousedown && event.GetParameter<int>("button", 0) == 0) {
            SetRangeFromPointer(event.GetParameter<float>("mouse_x", 0));
        } else if (id == EventId::Mousemove && IsPseudoClassSet("active")) {
            SetRangeFromPointer(event.GetParameter<float>("mouse_x", 0));
        } else if (id == EventId::Keydown) {
            const int key = event.GetParameter<int>("key_identifier", 0);
            const double value = GetAttribute<double>("value", GetAttribute<double>("min", 0.0));
            // A step of zero or less would leave the arrow keys without effect or reverse them, so
            // they move by 1 instead. SetRangeValue keeps the result in range.
            if (key == Input::KI_LEFT) SetRangeValue(value - (step > 0 ? step : 1));
            else if (key == Input::KI_RIGHT) SetRangeValue(value + (step > 0 ? step : 1));
        }
    }
}

// Label -------------------------------------------------------------------

void ElementLabel::ProcessDefaultAction(Event& event) {
    // Passes a click on to the label's control: the element named by "for", or else the first
    // input inside the label. A "for" that matches no element does not fall back to the inner
    // input.
    if (event.GetId() != EventId::Click || Disabled(*this)) return;
    Element* control = nullptr;
    const String target = GetAttribute<String>("for", String());
    if (!target.empty()) {
        if (ElementDocument* document = GetOwnerDocument()) control = document->GetElementById(target);
    } else {
        std::vector<Element*> inputs;
        GetElementsByTagName(inputs, "input");
        if (!inputs.empty()) control = inputs.front();
    }
    if (!control) return;
    // A click on a control inside the label bubbles up to here, and so does the one dispatched
    // below. Without this test a checkbox would be toggled again and the forwarding would not end.
    for (Element* e = event.GetTargetElement(); e; e = e->GetParentNode())
        if (e == control) return;  // the control had the click itself
    control->Focus();
    control->DispatchEvent(EventId::Click, event.GetParameters());
}

// Tab set -----------------------------------------------------------------

Element* ElementTabSet::Strip(const String& tag) {
    // Looks at direct children, so the strips of a tab set nested in a panel are not mistaken for
    // this one's. Null until the strip is made.
    for (int i = 0; i < GetNumChildren(); ++i)
        if (GetChild(i)->GetTagName() == tag) return GetChild(i);
    return nullptr;
}

int ElementTabSet::GetNumTabs() const {
    for (int i = 0; i < GetNumChildren(); ++i)
        if (GetChild(i)->GetTagName() == "tabs") return GetChild(i)->GetNumChildren();
    return 0;
}

// A tab or panel added straight to the set is moved into its strip, which is made on first need.
// Other children, and calls that arrive while a move is under way, just refresh the selection.
void ElementTabSet::OnChildAdd(Element* child) {
    const String& tag = child->GetTagName();
    if (arranging_ || (tag != "tab" && tag != "panel")) {
        ShowActive();
        return;
    }
    arranging_ = true;
    const String strip_tag = tag == "tab" ? "tabs" : "panels";
    Element* strip = Strip(strip_tag);
    if (!strip) {
        // The tab strip stands before the panels.
        Element* before = tag == "tab" ? Strip("panels") : nullptr;
        // When a panel was added before the first tab, its strip already exists and the tabs go in
        // ahead of it.
        strip = InsertBefore(Factory::InstanceElement(this, strip_tag, {}), before);
    }
    // The returned pointer owns the child between the two parents; dropping it would destroy the
    // child.
    ElementPtr moved = RemoveChild(child);
    strip->AppendChild(std::move(moved));
    arranging_ = false;
    ShowActive();
}

// Tab and panel belong together by position: tab 2 shows panel 2. Either strip may still be
// missing.
void ElementTabSet::ShowActive() {
    Element* tabs = Strip("tabs");
    Element* panels = Strip("panels");
    for (int i = 0; tabs && i < tabs->GetNumChildren(); ++i) tabs->GetChild(i)->SetPseudoClass("selected", i == active_);
    for (int i = 0; panels && i < panels->GetNumChildren(); ++i) {
        Element* panel = panels->GetChild(i);
        panel->SetPseudoClass("selected", i == active_);
        // Removing the property lets the style sheet decide how the active panel is displayed; the
        // others are hidden by keyword 0.
        if (i == active_) panel->RemoveProperty(PropertyId::Display);
        else panel->SetProperty(PropertyId::Display, Property(0, Unit::KEYWORD));
    }
}

// An index out of range or already active is ignored without an event. The new state is in place
// before Tabchange goes out, so a handler can read it.
void ElementTabSet::SetActiveTab(int tab_index) {
    if (tab_index < 0 || tab_index >= GetNumTabs() || tab_index == active_) return;
    active_ = tab_index;
    ShowActive();
    Dictionary parameters;
    parameters["tab_index"] = tab_index;
    DispatchEvent(EventId::Tabchange, parameters);
}

void ElementTabSet::ProcessDefaultAction(Event& event) {
    if (event.GetId() != EventId::Click) return;
    Element* tabs = Strip("tabs");
    if (!tabs) return;
    // Climbs from the clicked element to the direct child of the tab strip, so a click on an icon
    // inside a tab selects that tab. A click in a panel reaches the set without a match and
    // changes nothing.
    for (Element* e = event.GetTargetElement(); e && e != this; e = e->GetParentNode())
        if (e->GetParentNode() == tabs) {
            for (int i = 0; i < tabs->GetNumChildren(); ++i)
                if (tabs->GetChild(i) == e) SetActiveTab(i);
            return;
        }
}

}  // namespace Rml
