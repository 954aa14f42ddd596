/*
 * Builds the settings page for a mod: a header with back button and title, a scrolling list of
 * option rows, and a label that describes the row in use. A slider, text or radio row wraps one
 * control, hands its changes to the caller's callback together with the option id, and names that
 * control as the element that takes focus. The page links rows into an up and down chain as they
 * are added and follows their hover and focus to choose the description. Two custom RmlUi elements
 * put the mod menu and this page into documents, and their tags must be registered before such a
 * document is loaded.
 */
#include "zephrui/mod_config_menu.h"

#include <array>
#include <memory>

#include "rml/Factory.h"
#include "zephrui/mod_menu.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace zephrui {

// ---- rows -------------------------------------------------------------------

ConfigOptionElement::ConfigOptionElement(Element* parent) : Element(parent, event_mask(EventType::Hover), "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    set_gap(16, Unit::Dp);
    set_height(100, Unit::Dp);
    // Made in the base constructor, which runs before a derived row creates its control, so the
    // name comes first in the column.
    name_label_ = make_resource<Label>(this, LabelStyle::Normal);
}

ConfigOptionElement::~ConfigOptionElement() = default;

void ConfigOptionElement::set_name(std::string_view name) {
    name_ = name;
    name_label_->set_text(name);
}

// The base row's focus element is itself: the plain setters then.
void ConfigOptionElement::set_nav_auto(NavDirection direction) {
    // Navigation links belong on the element that takes focus, which in the derived rows is the
    // inner control. The qualified Element:: call runs the base setter directly, so a row that is
    // its own target cannot come back into this method.
    Element* target = get_focus_element();
    if (target == this) Element::set_nav_auto(direction);
    else target->set_nav_auto(direction);
}

void ConfigOptionElement::set_nav_none(NavDirection direction) {
    Element* target = get_focus_element();
    if (target == this) Element::set_nav_none(direction);
    else target->set_nav_none(direction);
}

// Redirects only this row's end of the link. The other end is used as given, so callers pass a
// neighbour's focus element and not the neighbouring row.
void ConfigOptionElement::set_nav(NavDirection direction, Element* element) {
    Element* target = get_focus_element();
    if (target == this) Element::set_nav(direction, element);
    else target->set_nav(direction, element);
}

void ConfigOptionElement::set_nav_manual(NavDirection direction, const std::string& value) {
    Element* target = get_focus_element();
    if (target == this) Element::set_nav_manual(direction, value);
    else target->set_nav_manual(direction, value);
}

void ConfigOptionElement::process_event(const Event& event) {
    // Hover before add_option has installed the callback is ignored.
    if (event.type != EventType::Hover || !hover_callback_) return;
    if (const auto* hover = std::get_if<EventHover>(&event.payload)) hover_callback_(this, hover->active);
}

ConfigOptionSlider::ConfigOptionSlider(Element* parent, double value, double min, double max, double step,
                                       bool percent, std::function<void(const std::string&, double)> callback)
    : ConfigOptionElement(parent), callback_(std::move(callback)) {
    // The percent flag only picks the slider type; value, range and step are passed on unscaled.
    control_ = make_resource<Slider>(this, percent ? SliderType::Percent : SliderType::Double);
    control_->set_max_width(380, Unit::Dp);
    control_->set_min_value(min);
    control_->set_max_value(max);
    control_->set_step_value(step);
    control_->set_value(value);
    // Added after the first set_value, so filling in the stored value is not reported as a change.
    // The id is read when a change happens, because add_option sets it only after the row is
    // constructed.
    control_->add_value_changed_callback([this](double changed) {
        if (callback_) callback_(get_option_id(), changed);
    });
    // The slider takes the focus and not the row, so its focus changes are handed to the row's
    // report_focus.
    control_->set_focus_callback([this](bool focused) { report_focus(focused); });
}

ConfigOptionSlider::~ConfigOptionSlider() = default;
// Used by the navigation setters of the base row and by add_option when it links neighbours.
Element* ConfigOptionSlider::get_focus_element() { return control_; }

ConfigOptionTextInput::ConfigOptionTextInput(Element* parent, std::string_view text,
                                             std::function<void(const std::string&, const std::string&)> callback)
    : ConfigOptionElement(parent), callback_(std::move(callback)) {
    control_ = make_resource<TextInput>(this, true);
    control_->set_max_width(400, Unit::Dp);
    // Like the slider's value, the text goes in before the change callback exists.
    control_->set_text_value(text);
    control_->add_text_changed_callback([this](const std::string& changed) {
        if (callback_) callback_(get_option_id(), changed);
    });
    control_->set_focus_callback([this](bool focused) { report_focus(focused); });
}

ConfigOptionTextInput::~ConfigOptionTextInput() = default;
Element* ConfigOptionTextInput::get_focus_element() { return control_; }

ConfigOptionRadio::ConfigOptionRadio(Element* parent, uint32_t value, const std::vector<std::string>& options,
                                     std::function<void(const std::string&, uint32_t)> callback)
    : ConfigOptionElement(parent), callback_(std::move(callback)) {
    control_ = make_resource<Radio>(this);
    control_->set_focus_callback([this](bool focused) { report_focus(focused); });
    // Here the callback is in place before the options are filled in, which is why the starting
    // choice is set through set_index_silent below.
    control_->add_index_changed_callback([this](uint32_t index) {
        if (callback_) callback_(get_option_id(), index);
    });
    // The options have to exist before one can be chosen by index; with three texts, 2 is the
    // highest value that is applied.
    for (const std::string& text : options) control_->add_option(text);
    // A value past the texts leaves the first option selected.
    if (value < options.size()) control_->set_index_silent(value);
}

ConfigOptionRadio::~ConfigOptionRadio() = default;
Element* ConfigOptionRadio::get_focus_element() { return control_; }

// ---- the page -----------------------------------------------------------------

ConfigSubMenu::ConfigSubMenu(Element* parent) : Element(parent, 0, "div", false) {
    set_display(Display::Flex);
    set_flex(1, 1, 100, Unit::Percent);
    set_flex_direction(FlexDirection::Column);
    set_height(100, Unit::Percent);

    header_ = make_resource<Container>(this, FlexDirection::Row, JustifyContent::FlexStart, 0u);
    header_->set_flex_grow(0);
    header_->set_align_items(AlignItems::Center);
    header_->set_padding(12, Unit::Dp);
    header_->set_gap(24, Unit::Dp);
    back_button_ = make_resource<Button>(header_, "Back", ButtonStyle::Secondary);
    title_label_ = make_resource<Label>(header_, "Title", LabelStyle::Large);

    body_ = make_resource<Container>(this, FlexDirection::Row, JustifyContent::SpaceEvenly, 0u);
    body_->set_padding(32, Unit::Dp);
    options_column_ = make_resource<Container>(body_, FlexDirection::Column, JustifyContent::Center, 0u);
    options_column_->set_display(Display::Block);
    options_column_->set_flex_basis(100, Unit::Percent);
    options_column_->set_align_items(AlignItems::Center);
    options_list_ = make_resource<ScrollContainer>(options_column_, ScrollDirection::Vertical);
    description_label_ = make_resource<Label>(body_, "", LabelStyle::Small);
    // The list column asks for the full width of the row, so this minimum is what keeps room for
    // the description beside it.
    description_label_->set_min_width(800, Unit::Dp);
    description_label_->set_padding_left(16, Unit::Dp);
    description_label_->set_padding_right(16, Unit::Dp);

    back_button_->add_pressed_callback([this] { back_button_pressed(); });
    // Focus starts on the back button, the one control that is there even when the page has no
    // options.
    get_current_context().set_autofocus_element(back_button_);
}

ConfigSubMenu::~ConfigSubMenu() = default;

void ConfigSubMenu::set_title(std::string_view title) { title_label_->set_text(title); }

// options_ and description_option_ hold plain pointers to rows, so they are emptied together with
// the list that holds the rows. Otherwise a later add_option would link to a removed row.
void ConfigSubMenu::clear_options() {
    options_list_->clear_children();
    options_.clear();
    description_option_ = nullptr;
}

// The three add methods differ only in the row they make; add_option does the rest. The row is a
// child of options_list_, and options_ just remembers it in order.
void ConfigSubMenu::add_slider_option(std::string_view id, std::string_view name, std::string_view description,
                                      double value, double min, double max, double step, bool percent,
                                      std::function<void(const std::string&, double)> callback) {
    auto* row = make_resource<ConfigOptionSlider>(options_list_, value, min, max, step, percent, std::move(callback));
    add_option(row, id, name, description);
}

void ConfigSubMenu::add_text_input_option(std::string_view id, std::string_view name, std::string_view description,
                                          std::string_view value,
                                          std::function<void(const std::string&, const std::string&)> callback) {
    auto* row = make_resource<ConfigOptionTextInput>(options_list_, value, std::move(callback));
    add_option(row, id, name, description);
}

void ConfigSubMenu::add_radio_option(std::string_view id, std::string_view name, std::string_view description,
                                     uint32_t value, const std::vector<std::string>& options,
                                     std::function<void(const std::string&, uint32_t)> callback) {
    auto* row = make_resource<ConfigOptionRadio>(options_list_, value, options, std::move(callback));
    add_option(row, id, name, description);
}

// Fills in the row and ties it to its upper neighbour, so rows must be added from top to bottom.
// With rows A and B, Back leads down to A and A down to B, while B leads up to A and A up to Back.
void ConfigSubMenu::add_option(ConfigOptionElement* row, std::string_view id, std::string_view name,
                               std::string_view description) {
    row->set_option_id(id);
    row->set_name(name);
    row->set_description(description);
    row->set_hover_callback([this](ConfigOptionElement* hovered, bool active) { set_description_option(hovered, active); });
    // The focus callback receives an id and not the row, so the row is captured; the hover
    // callback gets it as an argument.
    row->set_focus_callback([this, row](const std::string&, bool focused) { set_description_option(row, focused); });
    if (options_.empty()) {
        back_button_->set_nav(NavDirection::Down, row->get_focus_element());
        row->set_nav(NavDirection::Up, back_button_);
    } else {
        // Has to run before push_back, while back() is still the row above.
        options_.back()->set_nav(NavDirection::Down, row->get_focus_element());
        row->set_nav(NavDirection::Up, options_.back()->get_focus_element());
    }
    options_.push_back(row);
}

// Hover and focus both arrive here, and the row that became active last wins. If B becomes active
// before A reports its loss, A no longer matches the stored row and B's text stays. Only the loss
// of the stored row itself clears the label.
void ConfigSubMenu::set_description_option(ConfigOptionElement* row, bool active) {
    if (active) {
        description_option_ = row;
        description_label_->set_text(row->get_description());
    } else if (row == description_option_) {
        description_option_ = nullptr;
        description_label_->set_text("");
    } else {
        description_label_->set_text(description_option_ ? description_option_->get_description() : "");
    }
}

// Swaps this page's context for the one of the mod menu and then moves the focus to the configure
// button. With no mod menu published, nothing is shown in place of the page.
void ConfigSubMenu::back_button_pressed() {
    hide_context(get_config_sub_menu_context_id());
    if (ModMenu* menu = get_mod_menu()) show_context(menu->config_menu_context());
    focus_mod_configure_button();
}

// ---- document elements -----------------------------------------------------------

namespace {

// Builds T under a shim of `host` as a resource of the current context.
template <typename T>
T* build_inside(Rml::Element& host) {
    // The wrapper is a local that only gives T a place to attach to during construction; the new
    // object outlives it.
    Element wrapper(&host);
    return make_resource<T>(&wrapper);
}

}  // namespace

ElementModMenu::ElementModMenu(const std::string& tag) : Rml::Element(tag) {
    SetProperty("width", "100%");
    SetProperty("height", "100%");
    // The menu publishes itself as the one mod menu.
    build_inside<ModMenu>(*this);
}

ElementModMenu::~ElementModMenu() = default;

ElementConfigSubMenu::ElementConfigSubMenu(const std::string& tag) : Rml::Element(tag) {
    SetProperty("width", "100%");
    SetProperty("height", "100%");
    SetProperty("display", "flex");
    // The page does not publish itself as the mod menu does, so the element keeps the pointer.
    config_sub_menu_ = build_inside<ConfigSubMenu>(*this);
}

ElementConfigSubMenu::~ElementConfigSubMenu() = default;

void register_custom_elements() {
    // Built once and kept to the end: the engine calls them for every
    // document that holds the tags.
    static Rml::ElementInstancerGeneric<ElementModMenu> mod_menu_instancer;
    static Rml::ElementInstancerGeneric<ElementConfigSubMenu> sub_menu_instancer;
    // The factory stores the pointer and makes no copy, so an instancer on the stack would be gone
    // when a document is loaded.
    Rml::Factory::RegisterElementInstancer("zephr-mod-menu", &mod_menu_instancer);
    Rml::Factory::RegisterElementInstancer("zephr-config-sub-menu", &sub_menu_instancer);
}

}  // namespace zephrui
