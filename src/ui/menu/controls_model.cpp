// The controls model: the binding texts of the shown device through four
// variable definitions, the editor's events, and the end of a capture.
#include <cstdint>

#include "model_bindings.h"
#include "velquora/config/config_files.h"
#include "velquora/input_scanner.h"
#include "velquora/menu/config_menu_models.h"

namespace velquora::menu {
namespace {

using input::InputBinding;
using input::InputDevice;

// Read afresh on each call, so lookups, scans and resets follow the device toggle without keeping
// a copy of it.
InputDevice shown_device() {
    return menu_state().input_device_is_keyboard ? InputDevice::Keyboard : InputDevice::Controller;
}

// The pointer slots below carry an input index as a plain number.
void* input_slot(int input) { return reinterpret_cast<void*>(static_cast<intptr_t>(input)); }
// Undoes input_slot: input 7 travels as the pointer value 7 and is never dereferenced. Input 0
// travels as a null pointer, so null must not be taken for a missing input here.
int input_of(void* ptr) { return static_cast<int>(reinterpret_cast<intptr_t>(ptr)); }

// The unsigned cast covers both ends in one comparison: -1 becomes 4294967295 and fails like any
// index that is too large.
bool is_input(int input) { return static_cast<uint32_t>(input) < static_cast<uint32_t>(input::get_num_inputs()); }

// The leaf of the "inputs" tree. Its pointer is a real InputBinding, unlike the numbers carried by
// the levels above. Set refuses, so the document can show a binding but not write one.
class InputFieldVariableDefinition final : public Rml::VariableDefinition {
public:
    InputFieldVariableDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Scalar) {}
    bool Get(void* ptr, Rml::Variant& variant) override {
        variant = static_cast<const InputBinding*>(ptr)->to_string();
        return true;
    }
    bool Set(void*, const Rml::Variant&) override { return false; }
};

// The slots of one input as an array. The pointer is the input index, and the device is chosen
// when a child is looked up, so marking "inputs" dirty is enough to switch the texts to the other
// device.
class BindingContainerVariableDefinition final : public Rml::VariableDefinition {
public:
    BindingContainerVariableDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Array) {}
    bool Get(void*, Rml::Variant&) override { return false; }
    bool Set(void*, const Rml::Variant&) override { return false; }
    int Size(void*) override { return input::num_binding_slots; }
    Rml::DataVariable Child(void* ptr, const Rml::DataAddressEntry& entry) override {
        // Static because a DataVariable keeps only a raw pointer to its definition, which has to
        // outlive this call.
        static InputFieldVariableDefinition field;
        // A slot outside 0..2 reads the table's shared empty binding.
        return Rml::DataVariable(&field, &input::get_input_binding(input_of(ptr), entry.index, shown_device()));
    }
};
// One object serves every input, since the index is carried in the variable's pointer and the
// definition holds no data.
BindingContainerVariableDefinition& binding_container() {
    static BindingContainerVariableDefinition definition;
    return definition;
}

// All inputs by index. For array[3][0], this level turns 3 into a slot pointer, the container
// below finds slot 0 of input 3, and the field gives its text.
class BindingArrayContainerVariableDefinition final : public Rml::VariableDefinition {
public:
    BindingArrayContainerVariableDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Array) {}
    bool Get(void*, Rml::Variant&) override { return false; }
    bool Set(void*, const Rml::Variant&) override { return false; }
    int Size(void*) override { return input::get_num_inputs(); }
    Rml::DataVariable Child(void*, const Rml::DataAddressEntry& entry) override {
        // An input outside the table is no variable (the table would throw).
        if (!is_input(entry.index)) return {};
        return Rml::DataVariable(&binding_container(), input_slot(entry.index));
    }
};

// The root of "inputs". A binding is reached by position through the member "array", or by using
// an input's enum name as the member name.
class InputContainerVariableDefinition final : public Rml::VariableDefinition {
public:
    InputContainerVariableDefinition() : Rml::VariableDefinition(Rml::DataVariableType::Struct) {}
    bool Get(void*, Rml::Variant&) override { return true; }
    bool Set(void*, const Rml::Variant&) override { return false; }
    int Size(void*) override { return input::get_num_inputs(); }
    Rml::DataVariable Child(void*, const Rml::DataAddressEntry& entry) override {
        static BindingArrayContainerVariableDefinition array;
        if (entry.name == "array") return Rml::DataVariable(&array, nullptr);
        const int input = input::get_input_from_enum_name(entry.name);
        // The lookup's answer for an unknown name equals the input count, one past the last index.
        // It becomes an empty variable and does not reach the table.
        if (input == input::get_num_inputs()) return {};
        return Rml::DataVariable(&binding_container(), input_slot(input));
    }
};

// The value -1 stands for no focused row or no running capture and is shown as NONE; it must not
// reach the table lookup.
Rml::String enum_name_or_none(int input) {
    return input == -1 ? Rml::String("NONE") : input::get_input_enum_name(input);
}

// The name transforms answer "" for an index outside the table.
Rml::Variant name_transform(const Rml::VariantList& arguments, bool enum_name) {
    if (arguments.empty()) return Rml::Variant(Rml::String());
    // RmlUi passes the value in front of the pipe as the first argument, so the index is argument
    // 0.
    const int32_t input = argument_int(arguments, 0);
    if (!is_input(input)) return Rml::Variant(Rml::String());
    return enum_name ? Rml::Variant(input::get_input_enum_name(input)) : Rml::Variant(input::get_input_name(input));
}

// Bindings are shown by three models, not only the controls page, so a finished capture marks the
// navigation help and graphics help variables as well.
void mark_capture_variables() {
    config::controls_model_handle.dirty_variable("inputs");
    config::controls_model_handle.dirty_variable("active_binding_input");
    config::controls_model_handle.dirty_variable("active_binding_slot");
    config::nav_help_model_handle.dirty_variable("nav_help__accept");
    config::nav_help_model_handle.dirty_variable("nav_help__exit");
    config::graphics_model_handle.dirty_variable("gfx_help__apply");
}

}  // namespace

// Builds the model that the editor page reads. The callbacks keep references into the menu state,
// so that object must outlive the context.
void ConfigMenu::make_controls_bindings(Rml::Context* context) {
    Rml::DataModelConstructor constructor =
        create_model(context, "controls_model", "Failed to make RmlUi data model for the controls config menu");
    MenuModelState& state = menu_state();

    constructor.BindFunc("input_count", [](Rml::Variant& out) {
        out = static_cast<unsigned>(input::get_num_inputs());
    });
    constructor.BindFunc("input_device_is_keyboard", [&state](Rml::Variant& out) { out = state.input_device_is_keyboard; });
    constructor.RegisterTransformFunc("get_input_name", [](const Rml::VariantList& a) { return name_transform(a, false); });
    constructor.RegisterTransformFunc("get_input_enum_name",
                                      [](const Rml::VariantList& a) { return name_transform(a, true); });
    constructor.RegisterTransformFunc("get_input_description", [](const Rml::VariantList& arguments) {
        if (arguments.empty()) return Rml::Variant(Rml::String());
        const int32_t input = argument_int(arguments, 0);
        if (!is_input(input)) return Rml::Variant(Rml::String());
        return Rml::Variant(Rml::String(input::get_input_description(input)));
    });

    // An event given fewer arguments than it needs does nothing.
    constructor.BindEventCallback(
        "set_input_binding", [&state](Rml::DataModelHandle handle, Rml::Event&, const Rml::VariantList& arguments) {
            if (arguments.size() < 2) return;
            // Starts a capture: the target input and slot are stored first, then the scanner runs
            // for the shown device. Nothing is bound yet; poll_binding_capture picks up the result
            // later.
            state.captured_input = argument_int(arguments, 0);
            state.captured_slot = argument_int(arguments, 1);
            input::start_scanning_input(shown_device());
            handle.DirtyVariable("active_binding_input");
            handle.DirtyVariable("active_binding_slot");
        });
    // Resets only the shown device. Every row may change, so the whole model is marked, along with
    // the help texts in the two other models.
    constructor.BindEventCallback(
        "reset_input_bindings_to_defaults", [&state](Rml::DataModelHandle handle, Rml::Event&, const Rml::VariantList&) {
            if (state.input_device_is_keyboard) config::reset_keyboard_bindings();
            else config::reset_controller_bindings();
            handle.DirtyAllVariables();
            config::nav_help_model_handle.dirty_variable("nav_help__accept");
            config::nav_help_model_handle.dirty_variable("nav_help__exit");
            config::graphics_model_handle.dirty_variable("gfx_help__apply");
        });
    constructor.BindEventCallback(
        "clear_input_bindings", [](Rml::DataModelHandle handle, Rml::Event&, const Rml::VariantList& arguments) {
            if (arguments.empty()) return;
            const int32_t input = argument_int(arguments, 0);
            if (!is_input(input)) return;
            // Empties every slot of the input for the shown device. The default InputBinding is
            // also the value that poll_binding_capture reads as nothing scanned.
            for (int slot = 0; slot < input::num_binding_slots; ++slot)
                input::set_input_binding(input, slot, shown_device(), InputBinding{});
            handle.DirtyVariable("inputs");
            config::graphics_model_handle.dirty_variable("gfx_help__apply");
        });
    constructor.BindEventCallback(
        "reset_single_input_binding_to_default",
        [](Rml::DataModelHandle handle, Rml::Event&, const Rml::VariantList& arguments) {
            if (arguments.empty()) return;
            const int32_t input = argument_int(arguments, 0);
            if (!is_input(input)) return;
            // Affects one input on the shown device; the other device keeps its bindings.
            config::reset_input_binding_to_default(shown_device(), input);
            handle.DirtyVariable("inputs");
            config::nav_help_model_handle.dirty_variable("nav_help__accept");
            config::nav_help_model_handle.dirty_variable("nav_help__exit");
        });
    constructor.BindEventCallback(
        "set_input_row_focus", [&state](Rml::DataModelHandle handle, Rml::Event& event, const Rml::VariantList& arguments) {
            const int32_t row = argument_int(arguments, 0);
            // takes_row_focus decides from the event and the row whether the focus moves;
            // otherwise the state stays as it is and nothing is marked.
            if (!takes_row_focus(event, row)) return;
            state.cur_input_row = row;
            handle.DirtyVariable("cur_input_row");
            handle.DirtyVariable("cur_input_index");
        });

    // Owned by the context's type register from here on.
    Rml::VariableDefinition* inputs =
        constructor.GetDataTypeRegister()->AddDefinition(std::make_unique<InputContainerVariableDefinition>());
    // The null pointer is fine because the root definition ignores it and finds everything through
    // the input table.
    constructor.BindCustomDataVariable("inputs", Rml::DataVariable(inputs, nullptr));
    constructor.BindFunc("cur_input_row", [&state](Rml::Variant& out) { out = enum_name_or_none(state.cur_input_row); });
    constructor.BindFunc("active_binding_input",
                         [&state](Rml::Variant& out) { out = enum_name_or_none(state.captured_input); });
    // Bound by address, so RmlUi reads the field directly and it must stay in place while the
    // model exists.
    constructor.Bind("active_binding_slot", &state.captured_slot);
    // The same field as cur_input_row, but as a number instead of an enum name, which is why a
    // focus change marks both variables.
    constructor.Bind("cur_input_index", &state.cur_input_row);

    // Publishing the handle lets code outside these callbacks, such as mark_capture_variables and
    // the device toggle, mark variables of this model.
    publish_model_handle(config::controls_model_handle, constructor.GetModelHandle());
}

// Both ways of ending a capture set this to -1, so a value of 0 or more means an input is waiting
// for its binding.
int get_captured_input() { return menu_state().captured_input; }

// A null binding ends the capture without changing anything. The target is cleared after the
// write, because the write still needs the input and slot.
void set_captured_binding(const input::InputBinding* binding) {
    MenuModelState& state = menu_state();
    // A binding that arrives with no capture running (or for an input that
    // does not exist) is dropped.
    if (binding && is_input(state.captured_input))
        input::set_input_binding(state.captured_input, state.captured_slot, shown_device(), *binding);
    state.captured_input = -1;
    state.captured_slot = -1;
    mark_capture_variables();
}

// Unlike set_captured_binding, this also stops the scanner. The bindings stay unchanged.
void cancel_binding_capture() {
    input::stop_scanning_input();
    menu_state().captured_input = -1;
    menu_state().captured_slot = -1;
    mark_capture_variables();
}

// Has to be called repeatedly while a capture runs. A default binding means nothing has been
// scanned yet, so the capture goes on.
void poll_binding_capture() {
    const InputBinding binding = input::take_scanned_input();
    if (binding != InputBinding{}) set_captured_binding(&binding);
    // Checked after the binding: if both are reported in one call, the binding is stored first and
    // the cancel only clears what is left.
    if (input::take_scanning_cancelled()) cancel_binding_capture();
}

}  // namespace velquora::menu
