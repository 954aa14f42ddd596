// The widgets that hold a value: a row of labelled radio options, a numeric
// slider, a one-line text input and an animated on/off toggle. Their parts
// are resources of the context open when they are made; the slider's handle
// and the radio's focused option pulse, and the toggle's knob slides, while
// the context keeps delivering the Update events they queue.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zephrui/elements.h"

namespace zephrui {

class RadioOption;

class Radio : public Container {
public:
    explicit Radio(Element* parent);
    ~Radio() override;

    // Needs a context open on the calling thread.
    void add_option(std::string_view text);
    void set_index(uint32_t index) { set_index_internal(index, false, true); }
    void set_index_silent(uint32_t index) { set_index_internal(index, false, false); }
    uint32_t get_index() const { return index_; }
    void add_index_changed_callback(std::function<void(uint32_t)> callback) {
        index_changed_callbacks_.push_back(std::move(callback));
    }
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback_ = std::move(callback); }
    const std::vector<RadioOption*>& get_options() const { return options_; }

    // Up and Down reach every option, Right the last, Left the first.
    void set_nav_auto(NavDirection direction) override;
    void set_nav_none(NavDirection direction) override;
    void set_nav(NavDirection direction, Element* target) override;
    void set_nav_manual(NavDirection direction, const std::string& value) override;

    void process_event(const Event& event) override;
    ElementValue get_element_value() override { return index_; }
    void set_input_value(const ElementValue& value) override;
    std::string_view get_type_name() const override { return "LabelRadio"; }

private:
    void set_index_internal(uint32_t index, bool force, bool notify);
    template <typename F>
    void for_options(NavDirection direction, F&& apply);

    std::vector<RadioOption*> options_;
    uint32_t index_ = 0;
    std::vector<std::function<void(uint32_t)>> index_changed_callbacks_;
    std::function<void(bool)> focus_callback_;
    bool focus_pending_ = false;
};

class RadioOption : public Element {
public:
    RadioOption(Radio* parent, std::string_view text, uint32_t index);
    ~RadioOption() override;

    void set_pressed_callback(std::function<void(uint32_t)> callback) { pressed_callback_ = std::move(callback); }
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback_ = std::move(callback); }
    void set_selected_style(bool selected) { set_style_enabled("checked", selected); }
    uint32_t get_index() const { return index_; }

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "LabelRadioOption"; }

private:
    uint32_t index_;
    Style hover_style_;
    Style checked_style_;
    Style focus_style_;
    std::function<void(uint32_t)> pressed_callback_;
    std::function<void(bool)> focus_callback_;
};

enum class SliderType : uint32_t { Double = 0, Percent = 1, Integer = 2 };

class Slider : public Element {
public:
    Slider(Element* parent, SliderType type);
    ~Slider() override;

    void set_value(double value) { set_value_internal(value, false, false); }
    double get_value() const { return value_; }
    // The handle and the label follow at the next change of the value.
    void set_min_value(double v) { min_ = v; }
    void set_max_value(double v) { max_ = v; }
    void set_step_value(double v) { step_ = v; }
    double get_min_value() const { return min_; }
    double get_max_value() const { return max_; }
    double get_step_value() const { return step_; }
    void add_value_changed_callback(std::function<void(double)> callback) {
        value_changed_callbacks_.push_back(std::move(callback));
    }
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback_ = std::move(callback); }

    Label* value_label() const { return value_label_; }
    Clickable* bar() const { return bar_; }
    Clickable* track() const { return track_; }
    Clickable* handle() const { return handle_; }

    void process_event(const Event& event) override;
    ElementValue get_element_value() override { return value_; }
    void set_input_value(const ElementValue& value) override;
    std::string_view get_type_name() const override { return "Slider"; }

private:
    void set_value_internal(double value, bool force, bool notify);
    void set_value_from_pointer(float x);
    void do_step(bool increase);
    void update_handle_position();
    void update_label_text();

    SliderType type_;
    double value_ = 50, min_ = 0, max_ = 100, step_ = 0;
    Label* value_label_ = nullptr;
    Clickable* bar_ = nullptr;
    Clickable* track_ = nullptr;
    Clickable* handle_ = nullptr;
    std::vector<std::function<void(double)>> value_changed_callbacks_;
    std::function<void(bool)> focus_callback_;
};

class TextInput : public Element {
public:
    TextInput(Element* parent, bool text_visible);
    ~TextInput() override;

    // Stores the text and shows it; calls nothing.
    void set_text_value(std::string_view text);
    const std::string& get_text() const { return text_; }
    void add_text_changed_callback(std::function<void(const std::string&)> callback) {
        text_changed_callbacks_.push_back(std::move(callback));
    }
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback_ = std::move(callback); }

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "TextInput"; }

private:
    std::string text_;
    std::vector<std::function<void(const std::string&)>> text_changed_callbacks_;
    std::function<void(bool)> focus_callback_;
};

class Toggle : public Element {
public:
    explicit Toggle(Element* parent);
    ~Toggle() override;

    void set_checked(bool checked) { set_checked_internal(checked, false, false, false); }
    bool is_checked() const { return checked_; }
    void add_toggled_callback(std::function<void(bool)> callback) { toggled_callbacks_.push_back(std::move(callback)); }
    // Where the knob sits when it rests, in dp from the switch's left.
    float get_knob_target_left() const { return checked_ ? 78.0f : 4.0f; }
    Element* knob() const { return knob_; }

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Toggle"; }

private:
    void set_checked_internal(bool checked, bool animate, bool force, bool notify);
    void animate_step();

    bool checked_ = false;
    Element* knob_ = nullptr;
    float knob_left_ = 0;
    int64_t last_step_ns_ = 0;
    std::vector<std::function<void(bool)>> toggled_callbacks_;
    // Switch: checked, hover, focus, checked+hover, checked+focus, disabled,
    // checked+disabled. Knob: checked, disabled, checked+disabled.
    Style switch_styles_[7];
    Style knob_styles_[3];
};

}  // namespace zephrui
