// A mod's configuration page: one row per option of the mod's configuration
// schema (a radio group for a choice, a slider for a number, a text field
// for a text) under a title with the mod's name and a "Back" button, and
// beside them the description of the row last hovered or focused. The page
// lives in a context of its own, loaded from "config_sub_menu.rml", whose
// "zephr-config-sub-menu" element builds it; every change is written to the
// mod loader at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rml/Element.h"
#include "zephrui/input_widgets.h"

namespace zephrui {

// One row: the option's name above its control. Navigation set on a row
// lands on the control.
class ConfigOptionElement : public Element {
public:
    explicit ConfigOptionElement(Element* parent);
    ~ConfigOptionElement() override;

    void set_option_id(std::string_view id) { option_id_ = id; }
    const std::string& get_option_id() const { return option_id_; }
    // Also the name label's text.
    void set_name(std::string_view name);
    void set_description(std::string_view description) { description_ = description; }
    const std::string& get_description() const { return description_; }
    void set_hover_callback(std::function<void(ConfigOptionElement*, bool)> callback) {
        hover_callback_ = std::move(callback);
    }
    void set_focus_callback(std::function<void(const std::string&, bool)> callback) {
        focus_callback_ = std::move(callback);
    }
    // The element that takes the focus and the navigation (the row itself
    // here, the control in the three kinds of row).
    virtual Element* get_focus_element() { return this; }

    void set_nav_auto(NavDirection direction) override;
    void set_nav_none(NavDirection direction) override;
    void set_nav(NavDirection direction, Element* target) override;
    void set_nav_manual(NavDirection direction, const std::string& value) override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ConfigOptionElement"; }

    Label* name_label() const { return name_label_; }

protected:
    void report_focus(bool focused) {
        if (focus_callback_) focus_callback_(option_id_, focused);
    }

private:
    Label* name_label_ = nullptr;
    std::string option_id_;
    std::string name_;
    std::string description_;
    std::function<void(ConfigOptionElement*, bool)> hover_callback_;
    std::function<void(const std::string&, bool)> focus_callback_;
};

class ConfigOptionSlider : public ConfigOptionElement {
public:
    ConfigOptionSlider(Element* parent, double value, double min, double max, double step, bool percent,
                       std::function<void(const std::string&, double)> callback);
    ~ConfigOptionSlider() override;
    Element* get_focus_element() override;
    std::string_view get_type_name() const override { return "ConfigOptionSlider"; }
    Slider* control() const { return control_; }

private:
    Slider* control_ = nullptr;
    std::function<void(const std::string&, double)> callback_;
};

class ConfigOptionTextInput : public ConfigOptionElement {
public:
    ConfigOptionTextInput(Element* parent, std::string_view text,
                          std::function<void(const std::string&, const std::string&)> callback);
    ~ConfigOptionTextInput() override;
    Element* get_focus_element() override;
    std::string_view get_type_name() const override { return "ConfigOptionTextInput"; }
    TextInput* control() const { return control_; }

private:
    TextInput* control_ = nullptr;
    std::function<void(const std::string&, const std::string&)> callback_;
};

class ConfigOptionRadio : public ConfigOptionElement {
public:
    ConfigOptionRadio(Element* parent, uint32_t value, const std::vector<std::string>& options,
                      std::function<void(const std::string&, uint32_t)> callback);
    ~ConfigOptionRadio() override;
    Element* get_focus_element() override;
    std::string_view get_type_name() const override { return "ConfigOptionRadio"; }
    Radio* control() const { return control_; }

private:
    Radio* control_ = nullptr;
    std::function<void(const std::string&, uint32_t)> callback_;
};

class ConfigSubMenu : public Element {
public:
    explicit ConfigSubMenu(Element* parent);
    ~ConfigSubMenu() override;
    std::string_view get_type_name() const override { return "ConfigSubMenu"; }

    void set_title(std::string_view title);
    void clear_options();
    void add_slider_option(std::string_view id, std::string_view name, std::string_view description, double value,
                           double min, double max, double step, bool percent,
                           std::function<void(const std::string&, double)> callback);
    void add_text_input_option(std::string_view id, std::string_view name, std::string_view description,
                               std::string_view value, std::function<void(const std::string&, const std::string&)> callback);
    void add_radio_option(std::string_view id, std::string_view name, std::string_view description, uint32_t value,
                          const std::vector<std::string>& options, std::function<void(const std::string&, uint32_t)> callback);
    void set_description_option(ConfigOptionElement* row, bool active);
    // Back: the configuration menu again, with the focus on "Configure".
    void back_button_pressed();

    Button* back_button() const { return back_button_; }
    Label* title_label() const { return title_label_; }
    Label* description_label() const { return description_label_; }
    const std::vector<ConfigOptionElement*>& options() const { return options_; }

private:
    void add_option(ConfigOptionElement* row, std::string_view id, std::string_view name, std::string_view description);

    Container* header_ = nullptr;
    Button* back_button_ = nullptr;
    Label* title_label_ = nullptr;
    Container* body_ = nullptr;
    Label* description_label_ = nullptr;
    Container* options_column_ = nullptr;
    ScrollContainer* options_list_ = nullptr;
    std::vector<ConfigOptionElement*> options_;
    ConfigOptionElement* description_option_ = nullptr;
};

// The document elements of the tags "zephr-mod-menu" and
// "zephr-config-sub-menu": each builds its menu inside itself, as a resource
// of the context that loads the document.
class ElementModMenu : public Rml::Element {
public:
    explicit ElementModMenu(const std::string& tag);
    ~ElementModMenu() override;
};

class ElementConfigSubMenu : public Rml::Element {
public:
    explicit ElementConfigSubMenu(const std::string& tag);
    ~ElementConfigSubMenu() override;
    ConfigSubMenu* get_config_sub_menu() const { return config_sub_menu_; }

private:
    ConfigSubMenu* config_sub_menu_ = nullptr;
};

// Registers both tags' instancers with the engine (after it has started,
// before a document with them loads).
void register_custom_elements();

}  // namespace zephrui
