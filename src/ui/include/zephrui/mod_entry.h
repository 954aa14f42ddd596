// The parts of the mod list: an entry button per mod (focusable and
// draggable, carrying the mod's index) holding a view with the thumbnail,
// the display name and the short description, and the spacers between the
// entries whose height opens and closes at 1000 dp per second while an entry
// is dragged. All are resources of the context open when they are made.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "zephr/mod_types.h"
#include "zephrui/elements.h"

namespace zephrui {

// The UI image name of a mod's thumbnail: "?/mods/<id>/thumb".
std::string mod_thumbnail_source(const std::string& mod_id);

class ModEntryView : public Element {
public:
    explicit ModEntryView(Element* parent);
    ~ModEntryView() override;

    void set_mod_details(const zephr::ModDetails& details);
    void set_mod_thumbnail(std::string_view source);
    // Full opacity for an enabled (or auto-enabled) mod, half otherwise.
    void set_mod_enabled(bool enabled);
    void set_selected(bool selected) { set_style_enabled("checked", selected); }
    void set_focus(bool focused) { set_style_enabled("focus", focused); }

    Image* thumbnail() const { return thumbnail_; }
    Label* name_label() const { return name_label_; }
    Label* description_label() const { return description_label_; }

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModEntryView"; }

private:
    Image* thumbnail_ = nullptr;
    Element* body_ = nullptr;
    Label* name_label_ = nullptr;
    Label* description_label_ = nullptr;
    Style checked_style_;
    Style hover_style_;
    Style checked_hover_style_;
    Style focus_style_;
};

class ModEntryButton : public Element {
public:
    ModEntryButton(Element* parent, uint32_t mod_index);
    ~ModEntryButton() override;

    void set_mod_selected_callback(std::function<void(uint32_t)> callback) { selected_callback_ = std::move(callback); }
    void set_mod_drag_callback(std::function<void(uint32_t, EventDrag)> callback) { drag_callback_ = std::move(callback); }
    void set_mod_details(const zephr::ModDetails& details) { view_->set_mod_details(details); }
    void set_mod_thumbnail(std::string_view source) { view_->set_mod_thumbnail(source); }
    void set_mod_enabled(bool enabled) { view_->set_mod_enabled(enabled); }
    void set_selected(bool selected) { view_->set_selected(selected); }
    // Also queues an Update for the view, which starts or ends its pulsing border.
    void set_focus(bool focused);

    uint32_t mod_index() const { return mod_index_; }
    ModEntryView* view() const { return view_; }

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModEntryButton"; }

private:
    uint32_t mod_index_;
    ModEntryView* view_ = nullptr;
    std::function<void(uint32_t)> selected_callback_;
    std::function<void(uint32_t, EventDrag)> drag_callback_;
};

class ModEntrySpacer : public Element {
public:
    explicit ModEntrySpacer(Element* parent);
    ~ModEntrySpacer() override;

    // Without animation the height changes at once; with it, Update events
    // move it toward the target until it is within 0.01 dp.
    void set_target_height(float height, bool animate);
    float current_height() const { return current_height_; }
    float target_height() const { return target_height_; }

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "ModEntrySpacer"; }

private:
    void check_animation_end();

    float current_height_ = 0;
    float target_height_ = 0;
    int64_t last_update_time_ = 0;
};

}  // namespace zephrui
