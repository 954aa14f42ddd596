/*
 * Provides the pieces of the mod list: a view with thumbnail, name and short description, a button
 * around it that reports selection and drags by mod index, and a spacer whose height can glide to
 * a new value. The button receives focus, hover and drag and passes the look on to the view. Pulse
 * and glide both run on update events: a handled update queues the next one, and the chain ends
 * when the focus style is off or the target height is reached.
 */
#include "zephrui/mod_entry.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "vantrel/time.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/ui_context.h"

namespace zephrui {
namespace {

constexpr uint32_t pulse_period_ms = 750;
// At this speed a gap of 120 dp opens in 0.12 seconds.
constexpr float spacer_speed_dp_per_s = 1000.0f;
constexpr float spacer_snap_dp = 0.01f;

constexpr Color frame_colour{242, 242, 242, 12};

}  // namespace

// The id "abc" gives "?/mods/abc/thumb", so the name of the image follows from the mod id alone.
std::string mod_thumbnail_source(const std::string& mod_id) { return "?/mods/" + mod_id + "/thumb"; }

ModEntryView::ModEntryView(Element* parent) : Element(parent, event_mask(EventType::Update), "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_width(100, Unit::Percent);
    set_height_auto();
    set_padding(4, Unit::Dp);
    set_border_left_width(2, Unit::Dp);
    set_border_color(frame_colour);
    set_background_color(frame_colour);
    set_cursor(Cursor::Pointer);
    set_color({242, 242, 242, 255});

    thumbnail_ = make_resource<Image>(this, "");
    thumbnail_->set_width(120, Unit::Dp);
    thumbnail_->set_height(120, Unit::Dp);
    // The minimum size keeps the flex row from squeezing the thumbnail when the text is wide.
    thumbnail_->set_min_width(120, Unit::Dp);
    thumbnail_->set_min_height(120, Unit::Dp);
    thumbnail_->set_background_color({190, 184, 219, 25});

    body_ = make_resource<Container>(this, FlexDirection::Column, JustifyContent::FlexStart, 0u);
    body_->set_width_auto();
    body_->set_margin_left(16, Unit::Dp);
    body_->set_padding_top(8, Unit::Dp);
    body_->set_padding_bottom(8, Unit::Dp);
    // Capped at the thumbnail's height with the rest cut off, so a long description does not make
    // the row taller.
    body_->set_max_height(120, Unit::Dp);
    body_->set_overflow_y(Overflow::Hidden);

    name_label_ = make_resource<Label>(body_, LabelStyle::Normal);
    description_label_ = make_resource<Label>(body_, LabelStyle::Small);
    description_label_->set_margin_top(4, Unit::Dp);
    description_label_->set_color({204, 204, 204, 255});

    checked_style_.set_border_color({242, 242, 242, 160});
    checked_style_.set_color({255, 255, 255, 255});
    checked_style_.set_background_color({26, 24, 32, 255});
    hover_style_.set_border_color({242, 242, 242, 64});
    checked_hover_style_.set_border_color({242, 242, 242, 255});
    focus_style_.set_border_color({23, 214, 232, 244});
    add_style(&checked_style_, "checked");
    add_style(&hover_style_, "hover");
    // Needs both states at once. The border's alpha is 160 when checked, 64 when hovered and 255
    // when both apply.
    add_style(&checked_hover_style_, {"checked", "hover"});
    add_style(&focus_style_, "focus");
}

ModEntryView::~ModEntryView() = default;

void ModEntryView::set_mod_details(const zephr::ModDetails& details) {
    name_label_->set_text(details.display_name);
    description_label_->set_text(details.short_description);
}

void ModEntryView::set_mod_thumbnail(std::string_view source) { thumbnail_->set_src(source); }

void ModEntryView::set_mod_enabled(bool enabled) { set_opacity(enabled ? 1.0f : 0.5f); }

// While the focus style is on, each pass recolours the border and asks for another update; once it
// is off, nothing more is queued and the pulse stops.
void ModEntryView::process_event(const Event& event) {
    if (event.type == EventType::Update && is_style_enabled("focus")) {
        focus_style_.set_border_color(pulse_color(pulse_period_ms));
        // The style object was changed in place, so it is applied again to make the new colour
        // show.
        apply_styles();
        queue_update();
    }
}

ModEntryButton::ModEntryButton(Element* parent, uint32_t mod_index)
    : Element(parent, event_mask(EventType::Click) | event_mask(EventType::Focus) | event_mask(EventType::Hover) |
                          event_mask(EventType::Drag), "div", false),
      mod_index_(mod_index) {
    set_drag(Drag::Drag);
    enable_focus();
    view_ = make_resource<ModEntryView>(this);
}

ModEntryButton::~ModEntryButton() = default;

void ModEntryButton::set_focus(bool focused) {
    view_->set_focus(focused);
    // Starts the pulse when focus is gained; after a loss this one update finds the style off and
    // does nothing.
    view_->queue_update();
}

void ModEntryButton::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus:
        // Focus lost as well as gained selects this entry's mod (again).
        if (selected_callback_) selected_callback_(mod_index_);
        set_focus(std::get<EventFocus>(event.payload).active);
        break;
    case EventType::Hover: view_->set_style_enabled("hover", std::get<EventHover>(event.payload).active); break;
    case EventType::Drag:
        if (drag_callback_) drag_callback_(mod_index_, std::get<EventDrag>(event.payload));
        break;
    default: break;
    }
}

ModEntrySpacer::ModEntrySpacer(Element* parent) : Element(parent, 0, "div", false) {}

ModEntrySpacer::~ModEntrySpacer() = default;

// Without animation the height jumps at once. With it, the clock is restarted here, so the idle
// time since the last glide does not count as part of the first step.
void ModEntrySpacer::set_target_height(float height, bool animate) {
    target_height_ = height;
    if (!animate) {
        current_height_ = height;
        set_height(height, Unit::Dp);
        return;
    }
    last_update_time_ = vantrel::time_since_start();
    check_animation_end();
}

// Within 0.01 dp the height is set to the exact target and the glide ends; otherwise another
// update is queued. The tolerance absorbs rounding in the float sums.
void ModEntrySpacer::check_animation_end() {
    if (std::fabs(target_height_ - current_height_) < spacer_snap_dp) {
        current_height_ = target_height_;
        set_height(current_height_, Unit::Dp);
    } else {
        queue_update();
    }
}

void ModEntrySpacer::process_event(const Event& event) {
    if (event.type != EventType::Update) return;
    const int64_t now = vantrel::time_since_start();
    // Dividing by 1e9 turns nanoseconds into seconds, and a negative difference counts as 0.
    const float dt = std::max(0.0f, static_cast<float>(static_cast<double>(now - last_update_time_) / 1e9));
    last_update_time_ = now;
    const float difference = target_height_ - current_height_;
    const float limit = spacer_speed_dp_per_s * dt;
    // Moves by the remaining distance or the limit, whichever is shorter, so it cannot overshoot.
    // After 16 ms the limit is 16 dp: on the way to 50, a height of 100 becomes 84, while 55 goes
    // straight to 50.
    current_height_ += current_height_ > target_height_ ? std::max(difference, -limit) : std::min(difference, limit);
    set_height(current_height_, Unit::Dp);
    check_animation_end();
}

}  // namespace zephrui
