// The element library's widgets: their default looks, state styles and the
// events they answer.
#include "zephrui/elements.h"

namespace zephrui {
namespace {

// The mask must name what process_event answers: register_event_listeners and propagate_disabled
// go by it, so a case added there needs its bit here too.
constexpr uint32_t button_events =
    event_mask(EventType::Click) | event_mask(EventType::Focus) | event_mask(EventType::Hover) | event_mask(EventType::Enable);
constexpr uint32_t clickable_events = event_mask(EventType::Click) | event_mask(EventType::Hover) |
                                      event_mask(EventType::Enable) | event_mask(EventType::MouseButton);

constexpr Color text_base{204, 204, 204, 255};
constexpr Color text_bright{242, 242, 242, 255};

Color with_alpha(Color c, uint8_t a) {
    c.a = a;
    return c;
}

// What an enabled or disabled widget shows and allows.
void apply_enabled(Element& element, bool enabled) {
    // Runs from the Enable event when the enabled state changes; the constructors set the enabled
    // look themselves.
    element.set_style_enabled("disabled", !enabled);
    element.set_cursor(enabled ? Cursor::Pointer : Cursor::None);
    element.set_focusable(enabled);
}

}  // namespace

// Button -----------------------------------------------------------------------

Button::Button(Element* parent, std::string_view text, ButtonStyle style)
    : Element(parent, button_events, "button", true), style_(style) {
    enable_focus();
    set_text(text);

    set_display(Display::Block);
    set_padding(23, Unit::Dp);
    set_border_width(1.1f, Unit::Dp);
    set_border_radius(12, Unit::Dp);
    set_font_size(28, Unit::Dp);
    set_letter_spacing(3.08f, Unit::Dp);
    set_line_height(28, Unit::Dp);
    set_font_style(FontStyle::Normal);
    set_font_weight(700);
    set_cursor(Cursor::Pointer);
    set_color(text_base);
    set_tab_index(TabIndex::Auto);

    hover_style_.set_color(text_bright);
    focus_style_.set_color(text_bright);
    disabled_style_.set_color(with_alpha(text_base, 128));
    hover_disabled_style_.set_color(with_alpha(text_bright, 128));

    // A style value outside these two leaves border and background colours unset, and its states
    // differ in text colour alone.
    const bool known = style == ButtonStyle::Primary || style == ButtonStyle::Secondary;
    if (known) {
        const Color c = style == ButtonStyle::Primary ? Color{185, 125, 242, 255} : Color{23, 214, 232, 255};
        const auto colours = [&](Style& s, uint8_t border, uint8_t background) {
            s.set_border_color(with_alpha(c, border));
            s.set_background_color(with_alpha(c, background));
        };
        // Alpha values for border and background, out of 255: about 80% and 5% at rest, 100% and
        // 30% under hover or focus, 20% and 1% disabled, 25% and 7% hovered while disabled.
        colours(*this, 204, 13);
        colours(hover_style_, 255, 76);
        colours(focus_style_, 255, 76);
        colours(disabled_style_, 51, 3);
        colours(hover_disabled_style_, 63, 19);
    }

    add_style(&hover_style_, "hover");
    add_style(&focus_style_, "focus");
    add_style(&disabled_style_, "disabled");
    // Added last so that it wins over the two single styles. It shows when a button is disabled
    // under the pointer: hover is not switched on for a disabled button, but one already on stays
    // until the pointer leaves.
    add_style(&hover_disabled_style_, {"hover", "disabled"});
}

Button::~Button() = default;

void Button::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // A click may still arrive at a disabled button, so the state is checked before the
        // callbacks run.
        if (is_enabled()) {
            for (const auto& callback : pressed_callbacks_) callback();
        }
        break;
    case EventType::Focus: set_style_enabled("focus", std::get<EventFocus>(event.payload).active); break;
    // Leaving clears the hover style on a disabled button as well, since an inactive event gives
    // false either way.
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.payload).active && is_enabled()); break;
    case EventType::Enable: apply_enabled(*this, std::get<EventEnable>(event.payload).active); break;
    default: break;
    }
}

// Clickable --------------------------------------------------------------------

Clickable::Clickable(Element* parent, bool draggable)
    : Element(parent, clickable_events | (draggable ? event_mask(EventType::Drag) : 0u), "div", false) {
    set_cursor(Cursor::Pointer);
    // Dragging needs both halves: the Drag bit in the mask for the listeners, and this property,
    // without which the engine starts no drag.
    if (draggable) set_drag(Drag::Drag);
}

Clickable::~Clickable() = default;

void Clickable::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (is_enabled()) {
            const auto& click = std::get<EventClick>(event.payload);
            for (const auto& callback : clicked_) callback(click.x, click.y);
        }
        break;
    case EventType::MouseButton:
        if (is_enabled()) {
            const auto& press = std::get<EventMouseButton>(event.payload);
            // The pressed callbacks fire as the left button goes down, ahead of the release; the
            // clicked ones wait for the Click event.
            if (press.button == MouseButton::Left && press.pressed) {
                for (const auto& callback : pressed_) callback(press.x, press.y);
            }
        }
        break;
    case EventType::Drag:
        if (is_enabled()) {
            const auto& drag = std::get<EventDrag>(event.payload);
            // Start, Move and End go to the same callbacks, which tell them apart by the phase.
            for (const auto& callback : dragged_) callback(drag.x, drag.y, drag.phase);
        }
        break;
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.payload).active && is_enabled()); break;
    case EventType::Enable: apply_enabled(*this, std::get<EventEnable>(event.payload).active); break;
    default: break;
    }
}

// Container, Image -------------------------------------------------------------

Container::Container(Element* parent, FlexDirection direction, JustifyContent justify, uint32_t events_enabled)
    : Element(parent, events_enabled, "div", false) {
    // Replaces the block display that the Element constructor has set.
    set_display(Display::Flex);
    set_flex_direction(direction);
    set_justify_content(justify);
}

Image::Image(Element* parent, std::string_view src) : Element(parent, 0, "img", false) { set_src(src); }

// Label, Span ------------------------------------------------------------------

Label::Label(Element* parent, LabelStyle style) : Element(parent, 0, "div", true) {
    struct Preset {
        bool colour;
        float size, spacing, line;
        uint32_t weight;
    };
    const auto preset = [&]() -> const Preset* {
        // The style's number picks the row, so the rows must stay in the order of the enum's
        // values; a number of 4 or more gives null and leaves size, spacing, line height and
        // weight unset. The line height equals the font size in all four rows.
        static constexpr Preset presets[] = {
            {true, 18, 2.52f, 18, 400}, {false, 20, 0, 20, 400}, {false, 28, 3.08f, 28, 700}, {false, 36, 2.52f, 36, 700}};
        const auto index = static_cast<uint32_t>(style);
        return index < 4 ? &presets[index] : nullptr;
    }();
    if (preset) {
        // The first row alone sets a colour; the others leave it as it is.
        if (preset->colour) set_color({185, 125, 242, 255});
        set_font_size(preset->size, Unit::Dp);
        set_letter_spacing(preset->spacing, Unit::Dp);
        set_line_height(preset->line, Unit::Dp);
        set_font_weight(preset->weight);
    }
    set_font_style(FontStyle::Normal);
}

Label::Label(Element* parent, std::string_view text, LabelStyle style) : Label(parent, style) { set_text(text); }

Span::Span(Element* parent) : Element(parent, 0, "span", true) { set_font_style(FontStyle::Normal); }

Span::Span(Element* parent, std::string_view text) : Span(parent) { set_text(text); }

// ScrollContainer ----------------------------------------------------------------

ScrollContainer::ScrollContainer(Element* parent, ScrollDirection direction) : Element(parent, 0, "div", false) {
    set_flex(1, 1, 100, Unit::Percent);
    set_width(100, Unit::Percent);
    set_height(100, Unit::Percent);
    if (direction == ScrollDirection::Vertical) {
        // The cap at 100% keeps the box from growing with its content, so that longer content
        // overflows and Overflow::Auto can scroll it. The other axis is left alone.
        set_max_height(100, Unit::Percent);
        set_overflow_y(Overflow::Auto);
    } else if (direction == ScrollDirection::Horizontal) {
        set_max_width(100, Unit::Percent);
        set_overflow_x(Overflow::Auto);
    }
}

}  // namespace zephrui
