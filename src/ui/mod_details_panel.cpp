/*
 * Shows one mod in detail: a header with thumbnail, title and version, a scrolling body with
 * authors and description, and a bar with the enable toggle and the configure button. The
 * constructor builds the fixed layout and set_mod_details fills it for a mod. setup_mod_navigation
 * then links the controls to the element on their left; it reads the toggle's enabled state, so it
 * has to run after set_mod_details. Toggling and pressing are passed out through two callbacks and
 * do nothing here while those are unset.
 */
#include "zephrui/mod_details_panel.h"

#include <memory>

#include "zephrui/ui_context.h"

namespace zephrui {
namespace {

// The last number is alpha out of 255: 89 is about 35 percent and 25 about 10 percent, so the
// background shows through.
constexpr Color bar_background{0, 0, 0, 89};
constexpr Color bar_border{255, 255, 255, 25};
constexpr Color pane_background{190, 184, 219, 25};

}  // namespace

ModDetailsPanel::ModDetailsPanel(Element* parent) : Element(parent, 0, "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    set_flex(1, 1, 200, Unit::Percent);
    set_height(100, Unit::Percent);
    set_background_color(pane_background);

    header_container_ = make_resource<Container>(this, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    // Header and button bar neither grow nor shrink, which leaves changes in height to the
    // scrolling body between them.
    header_container_->set_flex_auto(0, 0);
    header_container_->set_padding(16, Unit::Dp);
    header_container_->set_gap(16, Unit::Dp);
    header_container_->set_background_color(bar_background);
    header_container_->set_border_bottom_width(1.1f, Unit::Dp);
    header_container_->set_border_bottom_color(bar_border);

    thumbnail_container_ =
        make_resource<Container>(header_container_, FlexDirection::Column, JustifyContent::SpaceEvenly, 0u);
    thumbnail_container_->set_flex_auto(0, 0);
    thumbnail_image_ = make_resource<Image>(thumbnail_container_, "");
    thumbnail_image_->set_width(100, Unit::Dp);
    thumbnail_image_->set_height(100, Unit::Dp);
    thumbnail_image_->set_background_color(pane_background);

    header_details_container_ =
        make_resource<Container>(header_container_, FlexDirection::Column, JustifyContent::SpaceEvenly, 0u);
    header_details_container_->set_flex(1, 1, 100, Unit::Percent);
    header_details_container_->set_text_align(TextAlign::Left);
    title_label_ = make_resource<Label>(header_details_container_, LabelStyle::Large);
    version_label_ = make_resource<Label>(header_details_container_, LabelStyle::Normal);

    body_container_ = make_resource<ScrollContainer>(this, ScrollDirection::Vertical);
    body_container_->set_text_align(TextAlign::Left);
    body_container_->set_padding(16, Unit::Dp);
    authors_label_ = make_resource<Label>(body_container_, LabelStyle::Normal);
    authors_label_->set_margin_bottom(16, Unit::Dp);
    description_label_ = make_resource<Label>(body_container_, LabelStyle::Normal);

    buttons_container_ = make_resource<Container>(this, FlexDirection::Row, JustifyContent::SpaceBetween, 0u);
    buttons_container_->set_flex_auto(0, 0);
    buttons_container_->set_padding(16, Unit::Dp);
    buttons_container_->set_border_top_width(1.1f, Unit::Dp);
    buttons_container_->set_border_top_color(bar_border);
    buttons_container_->set_background_color(bar_background);

    enable_container_ = make_resource<Container>(buttons_container_, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    enable_container_->set_align_items(AlignItems::Center);
    enable_container_->set_gap(16, Unit::Dp);
    enable_toggle_ = make_resource<Toggle>(enable_container_);
    // The text is fixed; set_mod_details only shows or hides the label.
    enable_label_ = make_resource<Label>(enable_container_, "A currently enabled mod requires this mod", LabelStyle::Annotation);
    configure_button_ = make_resource<Button>(buttons_container_, "Configure", ButtonStyle::Secondary);

    enable_toggle_->add_toggled_callback([this](bool enabled) { toggle_changed(enabled); });
    configure_button_->add_pressed_callback([this] { configure_pressed(); });
    // The casts give both pointers one type, which the braced list needs.
    for (Element* control : {static_cast<Element*>(enable_toggle_), static_cast<Element*>(configure_button_)}) {
        // Up leaves the panel for the tab, named by its document id because the panel has no
        // pointer to it. Left stays closed until setup_mod_navigation supplies a target.
        control->set_nav_manual(NavDirection::Up, "#tab_mods");
        control->set_nav_none(NavDirection::Left);
    }
}

ModDetailsPanel::~ModDetailsPanel() = default;

// The flags are independent: a mod can be on while its toggle is locked, as when auto_enabled
// shows the note that another mod requires it.
void ModDetailsPanel::set_mod_details(const zephr::ModDetails& details, const std::string& thumbnail,
                                      bool mod_enabled, bool toggle_enabled, bool auto_enabled,
                                      bool configure_enabled) {
    mod_details_ = details;
    thumbnail_image_->set_src(thumbnail);
    title_label_->set_text(details.display_name);
    version_label_->set_text(details.version.to_string());
    std::string authors = "Authors:";
    // Authors A and B give "Authors: A, B"; an empty list leaves just "Authors:".
    for (std::size_t i = 0; i < details.authors.size(); ++i) authors += (i == 0 ? " " : ", ") + details.authors[i];
    authors_label_->set_text(authors);
    description_label_->set_text(details.description);
    enable_toggle_->set_checked(mod_enabled);
    enable_toggle_->set_enabled(toggle_enabled);
    configure_button_->set_enabled(configure_enabled);
    enable_label_->set_display(auto_enabled ? Display::Block : Display::None);
    // Right leads to the configure button only while that button is enabled, so focus is not sent
    // to a disabled control.
    if (configure_enabled) enable_toggle_->set_nav(NavDirection::Right, configure_button_);
    else enable_toggle_->set_nav_none(NavDirection::Right);
}

// Left from the configure button goes to the toggle, or past it to left_target when the toggle is
// disabled. Call it again whenever set_mod_details may have changed that state, since the link is
// chosen once and does not follow later changes.
void ModDetailsPanel::setup_mod_navigation(Element* left_target) {
    enable_toggle_->set_nav(NavDirection::Left, left_target);
    configure_button_->set_nav(NavDirection::Left, enable_toggle_->is_enabled() ? enable_toggle_ : left_target);
}

void ModDetailsPanel::toggle_changed(bool enabled) {
    if (mod_toggled_callback_) mod_toggled_callback_(enabled);
}

void ModDetailsPanel::configure_pressed() {
    if (mod_configure_pressed_callback_) mod_configure_pressed_callback_();
}

}  // namespace zephrui
