// The element library: ready-made widgets built in code on the element core.
// Each constructor makes its engine element in the open context's document
// under `parent`, gives it its default look through the style setters and
// attaches the state styles its events switch on and off.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "zephrui/element.h"

namespace zephrui {

enum class ButtonStyle : uint32_t { Primary = 0, Secondary = 1 };
enum class LabelStyle : uint32_t { Annotation = 0, Small = 1, Normal = 2, Large = 3 };
enum class ScrollDirection : uint32_t { Horizontal = 0, Vertical = 1 };

// The state styles are members because Element stores bare Style pointers: they must stay in place
// for as long as the button may apply them.
class Button : public Element {
public:
    Button(Element* parent, std::string_view text, ButtonStyle style);
    ~Button() override;

    // Callbacks are appended and the class offers no way to remove one, so whatever a callback
    // captures by reference must outlive the button.
    void add_pressed_callback(std::function<void()> callback) { pressed_callbacks_.push_back(std::move(callback)); }
    ButtonStyle button_style() const { return style_; }
    // The state styles, for recolouring a button; apply_styles() shows the change.
    Style& hover_style() { return hover_style_; }
    Style& focus_style() { return focus_style_; }
    Style& disabled_style() { return disabled_style_; }

    void process_event(const Event& event) override;
    // The view points at a literal, so it stays valid after the button is gone.
    std::string_view get_type_name() const override { return "Button"; }

private:
    ButtonStyle style_;
    Style hover_style_;
    Style focus_style_;
    Style disabled_style_;
    // Has no accessor, so recolouring through the three styles above leaves this one as it was
    // built.
    Style hover_disabled_style_;
    std::vector<std::function<void()>> pressed_callbacks_;
};

// Clicked and pressed callbacks share one signature but sit in separate lists, so registering with
// the wrong adder still compiles.
class Clickable : public Element {
public:
    Clickable(Element* parent, bool draggable);
    ~Clickable() override;

    void add_clicked_callback(std::function<void(float x, float y)> callback) { clicked_.push_back(std::move(callback)); }
    void add_pressed_callback(std::function<void(float x, float y)> callback) { pressed_.push_back(std::move(callback)); }
    // Takes a DragPhase besides the position, so one callback can tell the stages of a drag apart.
    void add_dragged_callback(std::function<void(float x, float y, DragPhase phase)> callback) {
        dragged_.push_back(std::move(callback));
    }

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Clickable"; }

private:
    std::vector<std::function<void(float, float)>> clicked_;
    std::vector<std::function<void(float, float)>> pressed_;
    std::vector<std::function<void(float, float, DragPhase)>> dragged_;
};

// Like the widgets below, adds no fields and no event handling of its own: process_event stays
// Element's.
class Container : public Element {
public:
    // Among these widgets only this one lets the caller choose events_enabled.
    Container(Element* parent, FlexDirection direction, JustifyContent justify, uint32_t events_enabled);
    std::string_view get_type_name() const override { return "Container"; }
};

class Image : public Element {
public:
    Image(Element* parent, std::string_view src);
    // The type name differs from the class name, so code comparing type names must look for
    // "ImageView".
    std::string_view get_type_name() const override { return "ImageView"; }
};

class Label : public Element {
public:
    Label(Element* parent, LabelStyle style);
    Label(Element* parent, std::string_view text, LabelStyle style);
    std::string_view get_type_name() const override { return "Label"; }
};

class Span : public Element {
public:
    // Being explicit stops an Element* from silently converting to a Span, which would make a new
    // engine element.
    explicit Span(Element* parent);
    Span(Element* parent, std::string_view text);
    std::string_view get_type_name() const override { return "Span"; }
};

class ScrollContainer : public Element {
public:
    // The direction is given once, here; the class has no field for it and no getter.
    ScrollContainer(Element* parent, ScrollDirection direction);
    std::string_view get_type_name() const override { return "ScrollContainer"; }
};

}  // namespace zephrui
