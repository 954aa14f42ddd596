/*
 * Keeps the bindings in memory, indexed by device, then input, then slot, and supplies the names
 * and default lists that go with them. Reads and writes both go through the same two range checks,
 * so a bad device or input throws before the slot is looked at, while a bad slot never throws. The
 * table starts out empty and the default lists are constants held apart from it; no function here
 * copies one into the other. Nothing here takes a lock, so callers must keep to the threading rule
 * of the header.
 */
#include "velquora/input_bindings.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <stdexcept>

namespace velquora::input {
namespace {

// One row of fixed texts; the pointers refer to string literals, so they stay valid for the whole
// run.
struct InputInfo {
    const char* enum_name;
    const char* name;
    const char* description;
};

// A row's position is its GameInput value, so rows and enumerators must stay in the same order. A
// new input needs a row here, an enumerator, a larger num_inputs and a row in both default lists.
// A row left out still compiles but leaves null pointers at the end.
const std::array<InputInfo, num_inputs> input_table = {{
    {"Y_AXIS_POS", "Up", "Tilts the control stick up."},
    {"Y_AXIS_NEG", "Down", "Tilts the control stick down."},
    {"X_AXIS_NEG", "Left", "Tilts the control stick left."},
    {"X_AXIS_POS", "Right", "Tilts the control stick right."},
    {"A", "A", "The A button: confirms and acts."},
    {"B", "B", "The B button: cancels and goes back."},
    {"Z", "Z", "The Z trigger."},
    {"L", "L", "The L shoulder button."},
    {"R", "R", "The R shoulder button."},
    {"START", "Start", "The Start button: pauses the game and opens its menu."},
    {"C_UP", "C Up", "The C-up button."},
    {"C_DOWN", "C Down", "The C-down button."},
    {"C_LEFT", "C Left", "The C-left button."},
    {"C_RIGHT", "C Right", "The C-right button."},
    {"DPAD_UP", "D-Pad Up", "The control pad's up direction."},
    {"DPAD_DOWN", "D-Pad Down", "The control pad's down direction."},
    {"DPAD_LEFT", "D-Pad Left", "The control pad's left direction."},
    {"DPAD_RIGHT", "D-Pad Right", "The control pad's right direction."},
    {"TOGGLE_MENU", "Toggle Menu", "Opens and closes the configuration menu during play."},
    {"ACCEPT_MENU", "Accept (Menu)", "Chooses the focused item in the menus."},
    {"APPLY_MENU", "Apply (Menu)", "Applies the changed graphics options in the configuration menu."},
}};

using Slots = std::array<InputBinding, num_binding_slots>;
using DeviceTable = std::array<Slots, num_inputs>;
// Static storage with zero defaults, so each slot begins as the empty binding. The size of 2 is
// what puts InputDevice::None out of range.
std::array<DeviceTable, 2> table;
// Callers get this by reference for a bad slot, so it has to be a writable object that outlives
// the call.
InputBinding shared_empty_binding;

// Input and device are checked as unsigned numbers, so negative ones are out
// of range as well.
DeviceTable& device_table(InputDevice device) {
    const auto index = static_cast<uint32_t>(device);
    if (index >= table.size()) throw std::out_of_range("invalid array<T, N> subscript");
    return table[index];
}
Slots& input_slots(DeviceTable& device, int input) {
    // An input of -1 becomes 4294967295 and fails the same comparison as 21.
    if (static_cast<uint32_t>(input) >= static_cast<uint32_t>(num_inputs))
        throw std::out_of_range("invalid array<T, N> subscript");
    return device[static_cast<size_t>(input)];
}
const InputInfo& info(int32_t input) {
    if (static_cast<uint32_t>(input) >= input_table.size()) throw std::out_of_range("invalid vector subscript");
    return input_table[static_cast<size_t>(input)];
}

constexpr InputBinding key(SDL_Scancode scancode) {
    return {static_cast<uint32_t>(InputType::Keyboard), static_cast<int32_t>(scancode)};
}
constexpr InputBinding button(SDL_GameControllerButton b) {
    return {static_cast<uint32_t>(InputType::ControllerDigital), static_cast<int32_t>(b)};
}
// The 1 is added because axis 0 could not carry a sign: left X (axis 0) gives -1 and left Y (axis
// 1) gives -2.
constexpr InputBinding axis_negative(SDL_GameControllerAxis a) {
    return {static_cast<uint32_t>(InputType::ControllerAnalog), -(static_cast<int32_t>(a) + 1)};
}
// The same shift without the sign: left X gives 1, the right trigger (axis 5) gives 6.
constexpr InputBinding axis_positive(SDL_GameControllerAxis a) {
    return {static_cast<uint32_t>(InputType::ControllerAnalog), static_cast<int32_t>(a) + 1};
}

// Names are indexed by the SDL_GameControllerButton value, so their order must follow that enum.
// Outside 0..20 the result is null, which to_string turns into a numbered name.
const char* button_name(int32_t id) {
    static constexpr const char* names[] = {
        "A",          "B",         "X",           "Y",           "Back",         "Guide",     "Start",
        "Left Stick", "Right Stick", "Left Shoulder", "Right Shoulder", "D-Pad Up", "D-Pad Down", "D-Pad Left",
        "D-Pad Right", "Misc",     "Paddle 1",    "Paddle 2",    "Paddle 3",     "Paddle 4",  "Touchpad",
    };
    if (id < 0 || static_cast<size_t>(id) >= std::size(names)) return nullptr;
    return names[id];
}

// Undoes the sign and the shift: -2 is negative with axis 1, hence "Left Stick Up", as SDL's Y
// axes grow downward. An id of 0 would give axis -1, so to_string filters it out before calling.
std::string axis_name(int32_t id) {
    const bool negative = id < 0;
    const int32_t axis = (negative ? -id : id) - 1;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return negative ? "Left Stick Left" : "Left Stick Right";
        case SDL_CONTROLLER_AXIS_LEFTY: return negative ? "Left Stick Up" : "Left Stick Down";
        case SDL_CONTROLLER_AXIS_RIGHTX: return negative ? "Right Stick Left" : "Right Stick Right";
        case SDL_CONTROLLER_AXIS_RIGHTY: return negative ? "Right Stick Up" : "Right Stick Down";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // Triggers travel only from 0 upward, so a negative direction has no name of its own
            // and falls through to the numbered form, "Axis 4-" for the left one.
            if (!negative) return "Left Trigger";
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            if (!negative) return "Right Trigger";
            break;
        default: break;
    }
    return "Axis " + std::to_string(axis) + (negative ? "-" : "+");
}

}  // namespace

std::string InputBinding::to_string() const {
    switch (static_cast<InputType>(input_type)) {
        case InputType::None: return "";
        case InputType::Keyboard: {
            // The range is tested before SDL is asked. An id out of range and a scancode SDL has
            // no name for both end up as an empty string, and so as "Key" with the number.
            const char* name = input_id >= 0 && input_id < SDL_NUM_SCANCODES
                                   ? SDL_GetScancodeName(static_cast<SDL_Scancode>(input_id))
                                   : "";
            return name[0] != '\0' ? std::string(name) : "Key " + std::to_string(input_id);
        }
        case InputType::ControllerDigital: {
            const char* name = button_name(input_id);
            return name != nullptr ? std::string(name) : "Button " + std::to_string(input_id);
        }
        case InputType::ControllerAnalog:
            // No axis encodes to 0, so such a binding drops to the last line and reads "Unknown
            // 3:0".
            if (input_id != 0) return axis_name(input_id);
            break;
    }
    // Also reached by a kind outside the enum, since input_type is a plain number: kind 7 with id
    // 5 reads "Unknown 7:5".
    return "Unknown " + std::to_string(input_type) + ":" + std::to_string(input_id);
}

int get_num_inputs() { return num_inputs; }

InputBinding& get_input_binding(int input, int slot, InputDevice device) {
    Slots& slots = input_slots(device_table(device), input);
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(num_binding_slots)) {
        // Clearing comes before the return, so whatever an earlier caller wrote here is gone; a
        // reference kept from that call sees the reset too.
        shared_empty_binding = {};
        return shared_empty_binding;
    }
    return slots[static_cast<size_t>(slot)];
}

// Stores the binding as given: neither its kind nor its id is checked against the device.
void set_input_binding(int input, int slot, InputDevice device, InputBinding binding) {
    Slots& slots = input_slots(device_table(device), input);
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(num_binding_slots)) return;
    slots[static_cast<size_t>(slot)] = binding;
}

// Strings are built once, on the first call, because the function returns a reference; that
// reference stays valid until the program exits.
const std::string& get_input_enum_name(int input) {
    static const std::array<std::string, num_inputs> names = [] {
        std::array<std::string, num_inputs> out;
        for (size_t i = 0; i < out.size(); ++i) out[i] = input_table[i].enum_name;
        return out;
    }();
    if (static_cast<uint32_t>(input) >= names.size()) throw std::out_of_range("invalid array<T, N> subscript");
    return names[static_cast<size_t>(input)];
}

const char* get_input_name(int32_t input) { return info(input).name; }
const char* get_input_description(int32_t input) { return info(input).description; }

// The result 21 is one past the last input, so compare it with num_inputs before using it as an
// index; get_input_binding would throw on it.
int get_input_from_enum_name(std::string_view name) {
    for (size_t i = 0; i < input_table.size(); ++i)
        if (name == input_table[i].enum_name) return static_cast<int>(i);
    return num_inputs;
}

// The keyboard's defaults: the stick on WASD, the C buttons on the arrow
// keys, A on Space, B on Left Shift, Z, L and R on Q, E and R, Start on
// Return, the control pad on IJKL; the menu keys Escape, Return and F.
const DefaultBindings& default_keyboard_bindings() {
    // Rows are matched to inputs by position alone, from Y_AXIS_POS to APPLY_MENU. Return stands
    // in two rows, START and ACCEPT_MENU, as a key may drive more than one input.
    static const DefaultBindings defaults = {{
        {key(SDL_SCANCODE_W)},
        {key(SDL_SCANCODE_S)},
        {key(SDL_SCANCODE_A)},
        {key(SDL_SCANCODE_D)},
        {key(SDL_SCANCODE_SPACE)},
        {key(SDL_SCANCODE_LSHIFT)},
        {key(SDL_SCANCODE_Q)},
        {key(SDL_SCANCODE_E)},
        {key(SDL_SCANCODE_R)},
        {key(SDL_SCANCODE_RETURN)},
        {key(SDL_SCANCODE_UP)},
        {key(SDL_SCANCODE_DOWN)},
        {key(SDL_SCANCODE_LEFT)},
        {key(SDL_SCANCODE_RIGHT)},
        {key(SDL_SCANCODE_I)},
        {key(SDL_SCANCODE_K)},
        {key(SDL_SCANCODE_J)},
        {key(SDL_SCANCODE_L)},
        {key(SDL_SCANCODE_ESCAPE)},
        {key(SDL_SCANCODE_RETURN)},
        {key(SDL_SCANCODE_F)},
    }};
    return defaults;
}

// The controller's defaults are the input layer's fixed mapping: the left
// stick the control stick, south face button A, west B, east C-down, north
// C-left, either trigger Z, the shoulders L and R, Start and the D-pad as
// they are, the right stick the four C buttons; Back toggles the menu, the
// south button accepts and the west button applies in it.
const DefaultBindings& default_controller_bindings() {
    // The same positional order as the keyboard's list. Stick up is the negative half of SDL's Y
    // axis, so the first row holds id -2. Rows with two entries cover slots 0 and 1, as with both
    // triggers for Z; no row may exceed num_binding_slots.
    static const DefaultBindings defaults = {{
        {axis_negative(SDL_CONTROLLER_AXIS_LEFTY)},
        {axis_positive(SDL_CONTROLLER_AXIS_LEFTY)},
        {axis_negative(SDL_CONTROLLER_AXIS_LEFTX)},
        {axis_positive(SDL_CONTROLLER_AXIS_LEFTX)},
        {button(SDL_CONTROLLER_BUTTON_A)},
        {button(SDL_CONTROLLER_BUTTON_X)},
        {axis_positive(SDL_CONTROLLER_AXIS_TRIGGERLEFT), axis_positive(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)},
        {button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
        {button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
        {button(SDL_CONTROLLER_BUTTON_START)},
        {axis_negative(SDL_CONTROLLER_AXIS_RIGHTY)},
        {button(SDL_CONTROLLER_BUTTON_B), axis_positive(SDL_CONTROLLER_AXIS_RIGHTY)},
        {button(SDL_CONTROLLER_BUTTON_Y), axis_negative(SDL_CONTROLLER_AXIS_RIGHTX)},
        {axis_positive(SDL_CONTROLLER_AXIS_RIGHTX)},
        {button(SDL_CONTROLLER_BUTTON_DPAD_UP)},
        {button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
        {button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
        {button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
        {button(SDL_CONTROLLER_BUTTON_BACK)},
        {button(SDL_CONTROLLER_BUTTON_A)},
        {button(SDL_CONTROLLER_BUTTON_X)},
    }};
    return defaults;
}

void clear_input_bindings_for_tests() {
    // Both loops must iterate by reference, or only copies would be emptied. The shared empty
    // binding needs no reset, being cleared whenever it is handed out.
    for (DeviceTable& device : table)
        for (Slots& slots : device) slots.fill(InputBinding{});
}

}  // namespace velquora::input
