// The input widgets: radio, slider, text input and toggle.
#include "zephrui/input_widgets.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "vantrel/time.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/ui_context.h"

namespace zephrui {
namespace {

constexpr uint32_t mask(std::initializer_list<EventType> types) {
    uint32_t m = 0;
    for (EventType t : types) m |= event_mask(t);
    return m;
}

constexpr uint32_t pulse_period_ms = 750;

// A double cut toward zero to an int, held within the int's range.
int truncate_to_int(double v) {
    // NaN is caught first because it fails both comparisons below and would reach the cast, which
    // is undefined for it and for values out of range. 49.9 gives 49 and -0.5 gives 0.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// Radio --------------------------------------------------------------------------

Radio::Radio(Element* parent)
    : Container(parent, FlexDirection::Row, JustifyContent::FlexStart, mask({EventType::Focus, EventType::Update})) {
    set_gap(24, Unit::Dp);
    set_align_items(AlignItems::FlexStart);
    enable_focus();
}

Radio::~Radio() = default;

void Radio::add_option(std::string_view text) {
    const ContextId context = get_current_context();
    // The option's position is fixed at its creation and comes back as the argument of its pressed
    // callback. The context owns the option; options_ keeps a plain pointer.
    const auto index = static_cast<uint32_t>(options_.size());
    auto* option = static_cast<RadioOption*>(context.add_resource(std::make_unique<RadioOption>(this, text, index)));
    option->set_pressed_callback([this](uint32_t pressed) {
        options_[pressed]->focus();
        set_index(pressed);
    });
    option->set_focus_callback([this](bool active) {
        if (focus_callback_) focus_callback_(active);
    });
    options_.push_back(option);
    // The first option is selected at once, without a callback. It has to be in options_ by then,
    // or the bounds test would refuse it, and force is needed because index_ may already be 0.
    if (index == 0) {
        set_index_internal(0, true, false);
    } else {
        // Neighbours are linked both ways: adding a third option sets Right of the second and Left
        // of the third. The new option's own Right stays automatic until another follows or the
        // radio's Right is set.
        options_[index - 1]->set_nav(NavDirection::Right, option);
        option->set_nav(NavDirection::Left, options_[index - 1]);
    }
}

// An index beyond the options selects nothing: the options are all there is.
void Radio::set_index_internal(uint32_t index, bool force, bool notify) {
    if (index >= options_.size()) return;
    if (index == index_ && !force) return;
    // The old index may lie outside the list, so it is tested before its style is cleared. Index
    // and styles are up to date before the callbacks run.
    if (index_ < options_.size()) options_[index_]->set_selected_style(false);
    index_ = index;
    options_[index_]->set_selected_style(true);
    if (notify)
        for (const auto& callback : index_changed_callbacks_) callback(index);
}

// Floating values go through a signed 64-bit integer: 2.9 gives 2, and -1 becomes 4294967295, an
// index no real list of options reaches, where casting a negative float straight to unsigned would
// be undefined. An empty value changes nothing.
void Radio::set_input_value(const ElementValue& value) {
    if (const auto* u = std::get_if<uint32_t>(&value)) set_index_silent(*u);
    else if (const auto* f = std::get_if<float>(&value)) set_index_silent(static_cast<uint32_t>(static_cast<int64_t>(*f)));
    else if (const auto* d = std::get_if<double>(&value)) set_index_silent(static_cast<uint32_t>(static_cast<int64_t>(*d)));
}

template <typename F>
void Radio::for_options(NavDirection direction, F&& apply) {
    // Up and Down concern all options, which stand side by side. Left leaves the row at the first
    // option and Right at the last, so the links between neighbours stay intact. This reaches the
    // options present at the call, so directions are to be set after adding them.
    if (options_.empty()) return;
    switch (direction) {
    case NavDirection::Up:
    case NavDirection::Down:
        for (RadioOption* option : options_) apply(*option);
        break;
    case NavDirection::Right: apply(*options_.back()); break;
    case NavDirection::Left: apply(*options_.front()); break;
    }
}

void Radio::set_nav_auto(NavDirection direction) {
    Element::set_nav_auto(direction);
    for_options(direction, [&](RadioOption& o) { o.set_nav_auto(direction); });
}

void Radio::set_nav_none(NavDirection direction) {
    Element::set_nav_none(direction);
    for_options(direction, [&](RadioOption& o) { o.set_nav_none(direction); });
}

void Radio::set_nav(NavDirection direction, Element* target) {
    Element::set_nav(direction, target);
    for_options(direction, [&](RadioOption& o) { o.set_nav(direction, target); });
}

void Radio::set_nav_manual(NavDirection direction, const std::string& value) {
    Element::set_nav_manual(direction, value);
    for_options(direction, [&](RadioOption& o) { o.set_nav_manual(direction, value); });
}

void Radio::process_event(const Event& event) {
    if (options_.empty()) return;
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.payload).active;
        if (active) {
            // The focus moves on to the selected option at the next update.
            blur();
            // The flag marks the coming Update as the one that moves the focus; it is cleared
            // there first, so a later Update leaves the focus alone.
            focus_pending_ = true;
            queue_update();
        }
        if (focus_callback_) focus_callback_(active);
        break;
    }
    case EventType::Update:
        if (focus_pending_) {
            focus_pending_ = false;
            options_[index_ < options_.size() ? index_ : 0]->focus();
        }
        break;
    default: break;
    }
}

RadioOption::RadioOption(Radio* parent, std::string_view text, uint32_t index)
    : Element(parent,
              mask({EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable, EventType::Update,
                    EventType::MouseButton}),
              "label", true),
      index_(index) {
    enable_focus();
    set_text(text);
    set_cursor(Cursor::Pointer);
    set_font_size(20, Unit::Dp);
    set_letter_spacing(2.8f, Unit::Dp);
    set_line_height(20, Unit::Dp);
    set_font_weight(400);
    set_font_style(FontStyle::Normal);
    // The border is transparent but has its 1 dp width from the start, so the checked and focus
    // styles change its colour without shifting the layout.
    set_border_color({242, 242, 242, 0});
    set_border_bottom_width(1, Unit::Dp);
    set_color({255, 255, 255, 153});
    set_padding_bottom(8, Unit::Dp);
    set_text_transform(TextTransform::Uppercase);
    set_height_auto();

    hover_style_.set_color({255, 255, 255, 204});
    checked_style_.set_color({255, 255, 255, 255});
    checked_style_.set_border_color({242, 242, 242, 255});
    focus_style_.set_border_color({23, 214, 232, 244});
    // The order decides conflicts: checked wins over hover on the text colour, and focus wins over
    // checked on the border and, once the pulse has set it, on the text.
    add_style(&hover_style_, "hover");
    add_style(&checked_style_, "checked");
    add_style(&focus_style_, "focus");
}

RadioOption::~RadioOption() = default;

void RadioOption::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.payload).active;
        set_style_enabled("focus", active);
        if (active) queue_update();
        if (focus_callback_) focus_callback_(active);
        break;
    }
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.payload).active); break;
    case EventType::Enable: set_style_enabled("disabled", !std::get<EventEnable>(event.payload).active); break;
    case EventType::Update:
        // While the option is focused, an Update recolours the style, applies it and asks for the
        // next one. Once the focus is gone no further one is requested and the loop ends;
        // switching the style off has already restored the other colours.
        if (is_style_enabled("focus")) {
            focus_style_.set_color(pulse_color(pulse_period_ms));
            apply_styles();
            queue_update();
        }
        break;
    case EventType::MouseButton: {
        const auto& press = std::get<EventMouseButton>(event.payload);
        // The press selects before the button is released. The Click that follows reports the same
        // index again, which set_index_internal drops as unchanged unless forced.
        if (press.button == MouseButton::Left && press.pressed && pressed_callback_) pressed_callback_(index_);
        break;
    }
    case EventType::Click:
        if (pressed_callback_) pressed_callback_(index_);
        break;
    default: break;
    }
}

// Slider -------------------------------------------------------------------------

Slider::Slider(Element* parent, SliderType type)
    : Element(parent, mask({EventType::Focus, EventType::Enable, EventType::Update, EventType::Navigate}), "div", false),
      type_(type) {
    set_cursor(Cursor::Pointer);
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_text_align(TextAlign::Left);
    set_min_width(120, Unit::Dp);
    enable_focus();
    // The arrow keys change the value instead of moving the focus.
    set_nav_none(NavDirection::Left);
    set_nav_none(NavDirection::Right);

    value_label_ = make_resource<Label>(this, "0", LabelStyle::Small);
    value_label_->set_margin_right(20, Unit::Dp);
    // Equal minimum and maximum fix the label's width, so the bar does not move or resize as the
    // number gains digits.
    value_label_->set_min_width(60, Unit::Dp);
    value_label_->set_max_width(60, Unit::Dp);

    const auto from_pointer = [this](float x, float) {
        set_value_from_pointer(x);
        focus();
    };
    const auto dragged = [this](float x, float, DragPhase) {
        set_value_from_pointer(x);
        focus();
    };
    bar_ = make_resource<Clickable>(this, true);
    // The bar takes the rest of the row; set_value_from_pointer measures against it, whichever of
    // the three nested parts reports the pointer.
    bar_->set_flex_auto(1, 0);
    bar_->add_pressed_callback(from_pointer);
    bar_->add_dragged_callback(dragged);

    track_ = make_resource<Clickable>(bar_, true);
    track_->set_width(100, Unit::Percent);
    track_->set_height(2, Unit::Dp);
    track_->set_margin_top(8, Unit::Dp);
    track_->set_background_color({255, 255, 255, 50});
    track_->add_pressed_callback(from_pointer);
    track_->add_dragged_callback(dragged);

    handle_ = make_resource<Clickable>(track_, true);
    handle_->set_position(Position::Relative);
    handle_->set_width(16, Unit::Dp);
    handle_->set_height(16, Unit::Dp);
    // Centres the handle on the track: 16 dp tall from -7 to 9, its middle falls at 1, the middle
    // of the 2 dp track. The side margins of -8 cancel its width, so the left percentage places
    // its middle and not its edge.
    handle_->set_margin_top(-7, Unit::Dp);
    handle_->set_margin_right(-8, Unit::Dp);
    handle_->set_margin_left(-8, Unit::Dp);
    handle_->set_background_color({204, 204, 204, 255});
    handle_->set_border_radius(8, Unit::Dp);
    handle_->set_cursor(Cursor::Pointer);
    handle_->add_pressed_callback([this](float, float) { focus(); });
    handle_->add_dragged_callback(dragged);

    // Comes last because it positions the handle and writes the label. Forced, so both are set
    // even if value_ already equals 50; no callback runs.
    set_value_internal(50, true, false);
}

Slider::~Slider() = default;

void Slider::set_value_internal(double value, bool force, bool notify) {
    // Snaps to whole multiples of the step, counted from 0 and not from min_: with step 5, 52
    // gives 10.4, rounds to 10 and becomes 50. A step of 0 turns snapping off. The range is not
    // checked here; set_value_from_pointer and do_step clamp before they call.
    if (step_ != 0) {
        // A ratio beyond 32 bits has no integer to round to: left as it is.
        const double ratio = value / step_;
        if (ratio >= -2147483648.0 && ratio <= 2147483647.0)
            value = static_cast<double>(static_cast<int32_t>(std::lround(ratio))) * step_;
    }
    // Compared after snapping, so pointer moves within one step do not reach the callbacks.
    if (!force && value == value_) return;
    value_ = value;
    update_handle_position();
    update_label_text();
    if (notify)
        for (const auto& callback : value_changed_callbacks_) callback(value);
}

void Slider::update_handle_position() {
    // An empty range puts the handle at the left end.
    const double range = max_ - min_;
    double f = range != 0 ? (value_ - min_) / range : 0.0;
    // Written as a negation so that NaN, too, ends at the left. With a range of 0 to 200, 50 gives
    // 0.25 and a left of 25%; a value outside the range puts the handle at the nearer end.
    if (!(f >= 0)) f = 0;
    if (f > 1) f = 1;
    handle_->set_left(static_cast<float>(f * 100), Unit::Percent);
}

void Slider::update_label_text() {
    char buffer[32];
    // A Percent value is shown unscaled, so 50 reads 50%. Types other than Double cut the
    // decimals: 49.9 shows as 49.
    switch (type_) {
    case SliderType::Double: std::snprintf(buffer, sizeof buffer, "%.1f", value_); break;
    case SliderType::Percent: std::snprintf(buffer, sizeof buffer, "%d%%", truncate_to_int(value_)); break;
    default: std::snprintf(buffer, sizeof buffer, "%d", truncate_to_int(value_)); break;
    }
    value_label_->set_text(buffer);
}

void Slider::set_value_from_pointer(float x) {
    // Before the first layout the bar has no width to measure against.
    const float width = bar_->get_client_width();
    if (width == 0) return;
    // For a bar starting at 100 and 200 wide, a pointer at 150 gives 0.25, which on a range of 0
    // to 50 means 12.5 before snapping. Clamping lets a drag run past either end and hold the
    // limit.
    double r = (x - bar_->get_absolute_left()) / width;
    if (r < 0) r = 0;
    if (r > 1) r = 1;
    set_value_internal(min_ + (max_ - min_) * r, false, true);
}

void Slider::do_step(bool increase) {
    // Clamped to the range: 98 plus a step of 5 with a maximum of 100 asks for 100. At the limit,
    // or with a step of 0, v equals value_ and nobody is notified.
    double v = value_ + (increase ? step_ : -step_);
    if (v < min_) v = min_;
    if (v > max_) v = max_;
    if (v != value_) set_value_internal(v, false, true);
}

void Slider::set_input_value(const ElementValue& value) {
    if (const auto* u = std::get_if<uint32_t>(&value)) set_value(static_cast<double>(*u));
    else if (const auto* f = std::get_if<float>(&value)) set_value(static_cast<double>(*f));
    else if (const auto* d = std::get_if<double>(&value)) set_value(*d);
}

void Slider::process_event(const Event& event) {
    constexpr Color handle_enabled{204, 204, 204, 255}, handle_disabled{102, 102, 102, 255};
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.payload).active;
        // The handle has no style bound to focus; the name serves as the flag that the Update case
        // reads.
        handle_->set_style_enabled("focus", active);
        if (active) queue_update();
        if (focus_callback_) focus_callback_(active);
        break;
    }
    case EventType::Enable: {
        const bool active = std::get<EventEnable>(event.payload).active;
        handle_->set_enabled(active);
        set_cursor(active ? Cursor::Pointer : Cursor::None);
        set_focusable(active);
        handle_->set_background_color(active ? handle_enabled : handle_disabled);
        break;
    }
    case EventType::Update:
        // The pulse runs while the slider is focused and enabled. Otherwise this Update restores
        // the plain colour and asks for no other, so after a blur the Update still queued ends the
        // pulse.
        if (is_enabled() && handle_->is_style_enabled("focus")) {
            handle_->set_background_color(pulse_color(pulse_period_ms));
            queue_update();
        } else {
            handle_->set_background_color(is_enabled() ? handle_enabled : handle_disabled);
        }
        break;
    case EventType::Navigate: {
        const NavDirection direction = std::get<EventNavigate>(event.payload).direction;
        if (direction == NavDirection::Right) do_step(true);
        else if (direction == NavDirection::Left) do_step(false);
        break;
    }
    default: break;
    }
}

// Text input ---------------------------------------------------------------------

TextInput::TextInput(Element* parent, bool text_visible)
    : Element(parent, mask({EventType::Focus, EventType::Text}), "input", false) {
    if (!text_visible) set_attribute("type", "password");
    set_min_width(60, Unit::Dp);
    set_border_color({242, 242, 242, 255});
    set_border_bottom_width(1, Unit::Dp);
    set_padding_bottom(6, Unit::Dp);
    set_focusable(true);
    set_nav_auto(NavDirection::Up);
    set_nav_auto(NavDirection::Down);
    set_tab_index(TabIndex::Auto);
}

TextInput::~TextInput() = default;

void TextInput::set_text_value(std::string_view text) {
    // Keeps text_ in step with the value attribute, the one ProcessEvent reads when the user
    // types. The callbacks are not called here.
    text_ = text;
    set_attribute("value", text);
}

void TextInput::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Text:
        text_ = std::get<EventText>(event.payload).text;
        for (const auto& callback : text_changed_callbacks_) callback(text_);
        break;
    case EventType::Focus:
        if (focus_callback_) focus_callback_(std::get<EventFocus>(event.payload).active);
        break;
    default: break;
    }
}

// Toggle -------------------------------------------------------------------------

Toggle::Toggle(Element* parent)
    : Element(parent, mask({EventType::Click, EventType::Focus, EventType::Hover, EventType::Enable}), "button", false) {
    enable_focus();
    set_width(162, Unit::Dp);
    set_height(72, Unit::Dp);
    set_border_radius(36, Unit::Dp);
    set_opacity(0.9f);
    set_cursor(Cursor::Pointer);
    set_border_width(2, Unit::Dp);
    set_border_color({177, 76, 34, 255});
    set_background_color({0, 0, 0, 0});

    constexpr Color green{34, 177, 76, 255}, orange{177, 76, 34, 255};
    constexpr Color orange_glow{206, 120, 68, 76}, green_glow{68, 206, 120, 76};
    constexpr Color green_faded{34, 177, 76, 128}, orange_faded{177, 76, 34, 128};
    Style* s = switch_styles_;
    s[0].set_border_color(green);
    s[1].set_border_color(orange);
    s[1].set_background_color(orange_glow);
    s[2].set_border_color(orange);
    s[2].set_background_color(orange_glow);
    s[3].set_border_color(green);
    s[3].set_background_color(green_glow);
    s[4].set_border_color(green);
    s[4].set_background_color(green_glow);
    s[5].set_border_color(orange_faded);
    s[6].set_border_color(green_faded);
    // Combined styles come after the single ones they must beat. Checked and hovered, the first,
    // second and fourth apply: the orange border of hover replaces the green, and the fourth then
    // brings green back with a green glow.
    add_style(&s[0], "checked");
    add_style(&s[1], "hover");
    add_style(&s[2], "focus");
    add_style(&s[3], {"checked", "hover"});
    add_style(&s[4], {"checked", "focus"});
    add_style(&s[5], "disabled");
    add_style(&s[6], {"checked", "disabled"});

    knob_ = make_resource<Element>(this, 0u, std::string("div"), false);
    knob_->set_position(Position::Relative);
    knob_->set_top(2, Unit::Dp);
    knob_->set_width(80, Unit::Dp);
    knob_->set_height(64, Unit::Dp);
    knob_->set_border_radius(32, Unit::Dp);
    knob_->set_background_color(orange);
    knob_styles_[0].set_background_color(green);
    knob_styles_[1].set_background_color(orange_faded);
    knob_styles_[2].set_background_color(green_faded);
    knob_->add_style(&knob_styles_[0], "checked");
    knob_->add_style(&knob_styles_[1], "disabled");
    knob_->add_style(&knob_styles_[2], {"checked", "disabled"});

    // Forced, because the knob still needs its position even when checked_ is already false. It is
    // placed without sliding, and no callback runs.
    set_checked_internal(false, false, true, false);
}

Toggle::~Toggle() = default;

void Toggle::set_checked_internal(bool checked, bool animate, bool force, bool notify) {
    if (!force && checked == checked_) return;
    checked_ = checked;
    if (animate) {
        // Restarts the clock, so the first step covers the time from now and not from the last
        // slide. knob_left_ is kept, so a click in mid-slide turns the knob round where it is.
        last_step_ns_ = vantrel::time_since_start();
        queue_update();
    } else {
        knob_left_ = get_knob_target_left();
    }
    knob_->set_left(knob_left_, Unit::Dp);
    if (notify)
        for (const auto& callback : toggled_callbacks_) callback(checked);
    set_style_enabled("checked", checked);
    knob_->set_style_enabled("checked", checked);
}

// The knob slides at 740 dp per second: 0.1 s for the whole way.
void Toggle::animate_step() {
    const int64_t now = vantrel::time_since_start();
    float dt = static_cast<float>(static_cast<double>(now - last_step_ns_) / 1e9);
    last_step_ns_ = now;
    if (dt < 0) dt = 0;
    const float target = get_knob_target_left();
    // The step is bounded by the distance left, so the knob cannot overshoot: in 0.016 s it moves
    // 11.84 dp, but with 5 dp to go it moves 5.
    if (knob_left_ > target) knob_left_ += std::max(target - knob_left_, -740.0f * dt);
    else knob_left_ += std::min(target - knob_left_, 740.0f * dt);
    // A tiny rest left by rounding is closed here, which ends the slide; until then another Update
    // is requested.
    if (std::fabs(target - knob_left_) < 0.0001f) knob_left_ = target;
    else queue_update();
    knob_->set_left(knob_left_, Unit::Dp);
}

void Toggle::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        if (is_enabled()) set_checked_internal(!checked_, true, false, true);
        break;
    case EventType::Focus: set_style_enabled("focus", std::get<EventFocus>(event.payload).active); break;
    case EventType::Hover: {
        const bool hover = std::get<EventHover>(event.payload).active && is_enabled();
        set_style_enabled("hover", hover);
        knob_->set_style_enabled("hover", hover);
        break;
    }
    case EventType::Enable: {
        const bool active = std::get<EventEnable>(event.payload).active;
        set_style_enabled("disabled", !active);
        // The knob is made with an empty event mask, so propagate_disabled sends it no Enable
        // event and its style has to be switched from here.
        knob_->set_style_enabled("disabled", !active);
        set_cursor(active ? Cursor::Pointer : Cursor::None);
        set_focusable(active);
        break;
    }
    case EventType::Update: animate_step(); break;
    default: break;
    }
}

}  // namespace zephrui
