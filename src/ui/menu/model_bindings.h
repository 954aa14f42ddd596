// What the configuration menu's models share: the state of the binding
// editor and the hints, the engine handles behind the settings' model
// handles, and the binders of atomic and enumerated settings.
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "rml/Context.h"
#include "rml/Event.h"
#include "velquora/config/model_handles.h"
#include "velquora/menu/config_menu_models.h"

namespace velquora::menu {

// Puts the engine's handle of a model behind one of the settings' handles.
void publish_model_handle(config::DataModelHandle& handle, Rml::DataModelHandle model);

void reset_graphics_model_for_tests();

// Creates the model or throws `failure`.
Rml::DataModelConstructor create_model(Rml::Context* context, const char* name, const char* failure);

// An event or transform argument: the variant's unsigned 64-bit reading
// narrowed to 32 bits, so a document's -1 arrives as -1.
inline int32_t argument_int(const Rml::VariantList& arguments, size_t index) {
    return index < arguments.size() ? static_cast<int32_t>(arguments[index].Get<uint64_t>()) : 0;
}

// An atomic integer setting: the setter stores unclamped and marks the
// variable through `handle`.
template <typename T>
void bind_atomic(Rml::DataModelConstructor& constructor, Rml::DataModelHandle handle, const char* name,
                 std::atomic<T>* setting);

template <>
inline void bind_atomic<int>(Rml::DataModelConstructor& constructor, Rml::DataModelHandle handle, const char* name,
                             std::atomic<int>* setting) {
    constructor.BindFunc(
        name, [setting](Rml::Variant& out) { out = setting->load(); },
        [setting, handle, name](const Rml::Variant& in) mutable {
            setting->exchange(in.Get<int>(0));
            handle.DirtyVariable(name);
        });
}

// The text of an enumerated value by its settings table (the first text for
// a value outside it), and the value of a text (the first value for a text
// outside it, compared exactly).
template <typename E>
std::string option_text(E value) {
    nlohmann::json j = value;
    return j.get<std::string>();
}
template <typename E>
E option_value(const std::string& text) {
    return nlohmann::json(text).get<E>();
}

// The number of members of each enumeration the general model binds.
template <typename E>
constexpr int option_count();

// An atomic enumerated setting shown as its text. Setting it marks the
// graphics model's "options_changed" and "ds_info", and the variable itself
// in the general model, so that every view of it follows.
template <typename E>
void bind_atomic_option(Rml::DataModelConstructor& constructor, const char* name, std::atomic<E>* setting) {
    constructor.BindFunc(
        name,
        [setting](Rml::Variant& out) {
            const E value = setting->load();
            const std::string text = option_text(value);
            if (text.empty()) throw std::runtime_error("Invalid value :" + std::to_string(static_cast<int>(value)));
            out = text;
        },
        [setting, name](const Rml::Variant& in) {
            const std::string text = in.Get<Rml::String>();
            const E value = option_value<E>(text);
            if (static_cast<int>(value) == option_count<E>()) throw std::runtime_error("Invalid value :" + text);
            setting->exchange(value);
            config::graphics_model_handle.dirty_variable("options_changed");
            config::graphics_model_handle.dirty_variable("ds_info");
            config::general_model_handle.dirty_variable(name);
        });
}

// The focused-row rule: a -1 from a "mouseout" counts only when the pointer
// left the listening element itself.
inline bool takes_row_focus(const Rml::Event& event, int32_t row) {
    return !(row == -1 && event.GetType() == "mouseout" && event.GetTargetElement() != event.GetCurrentElement());
}

// A tab's own "set_cur_config_index" over its own index: exactly one
// argument (none is refused with std::out_of_range), the focused-row rule,
// then the index is stored and marked.
inline void bind_own_config_index(Rml::DataModelConstructor& constructor, int* index) {
    constructor.BindEventCallback(
        "set_cur_config_index", [index](Rml::DataModelHandle handle, Rml::Event& event, const Rml::VariantList& arguments) {
            const int32_t row = static_cast<int32_t>(arguments.at(0).Get<uint64_t>());
            if (!takes_row_focus(event, row)) return;
            *index = row;
            handle.DirtyVariable("cur_config_index");
        });
}

}  // namespace velquora::menu
