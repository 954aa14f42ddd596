// The right-hand pane of the mod menu: the selected mod's thumbnail, name,
// version, authors and description, an enable toggle with the notice shown
// for a mod that another enabled mod requires, and a "Configure" button. The
// menu decides what may be used; the pane reports the user's actions back
// through two callbacks.
#pragma once

#include <functional>
#include <string>

#include "zephr/mod_types.h"
#include "zephrui/input_widgets.h"

namespace zephrui {

class ModDetailsPanel : public Element {
public:
    explicit ModDetailsPanel(Element* parent);
    ~ModDetailsPanel() override;

    void set_mod_toggled_callback(std::function<void(bool)> callback) { mod_toggled_callback_ = std::move(callback); }
    void set_mod_configure_pressed_callback(std::function<void()> callback) {
        mod_configure_pressed_callback_ = std::move(callback);
    }
    // Shows a mod; setting the toggle's state never reports a change.
    void set_mod_details(const zephr::ModDetails& details, const std::string& thumbnail, bool mod_enabled,
                         bool toggle_enabled, bool auto_enabled, bool configure_enabled);
    // "Left" from the toggle goes to `left_target`; from the button to the
    // toggle when it can be used, else to `left_target` too.
    void setup_mod_navigation(Element* left_target);
    void disable_toggle() { enable_toggle_->set_enabled(false); }

    void toggle_changed(bool enabled);
    void configure_pressed();

    const zephr::ModDetails& mod_details() const { return mod_details_; }
    Image* thumbnail_image() const { return thumbnail_image_; }
    Label* title_label() const { return title_label_; }
    Label* version_label() const { return version_label_; }
    Label* description_label() const { return description_label_; }
    Label* authors_label() const { return authors_label_; }
    Toggle* enable_toggle() const { return enable_toggle_; }
    Label* enable_label() const { return enable_label_; }
    Button* configure_button() const { return configure_button_; }

    std::string_view get_type_name() const override { return "ModDetailsPanel"; }

private:
    zephr::ModDetails mod_details_;
    Container* thumbnail_container_ = nullptr;
    Image* thumbnail_image_ = nullptr;
    Container* header_container_ = nullptr;
    Container* header_details_container_ = nullptr;
    Label* title_label_ = nullptr;
    Label* version_label_ = nullptr;
    ScrollContainer* body_container_ = nullptr;
    Label* description_label_ = nullptr;
    Label* authors_label_ = nullptr;
    Container* buttons_container_ = nullptr;
    Container* enable_container_ = nullptr;
    Toggle* enable_toggle_ = nullptr;
    Label* enable_label_ = nullptr;
    Button* configure_button_ = nullptr;
    std::function<void(bool)> mod_toggled_callback_;
    std::function<void()> mod_configure_pressed_callback_;
};

}  // namespace zephrui
