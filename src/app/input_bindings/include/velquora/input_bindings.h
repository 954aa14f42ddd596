// The input-binding table: for each of the 21 bindable inputs, three binding
// slots per device (controller and keyboard), each naming the key, button or
// stick direction that drives the input. The settings files fill it at
// start-up and write it back; the controls menu edits it.
//
// A binding is a kind and an identifier within the kind:
// - keyboard: the SDL scancode;
// - controller button: the SDL game-controller button;
// - controller axis: (SDL game-controller axis + 1), negative for the
//   axis's negative direction (stick left or up), positive otherwise.
// Both fields 0 is the empty binding.
//
// The table is plain data: it is filled on the main thread before other
// threads start and edited afterwards only from the UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velquora::input {

enum class InputType : uint32_t {
    None = 0,
    Keyboard = 1,
    ControllerDigital = 2,
    ControllerAnalog = 3,
};

struct InputBinding {
    uint32_t input_type = 0;  // an InputType
    int32_t input_id = 0;

    bool operator==(const InputBinding&) const = default;
    // The text the menus show for the binding; "" for the empty binding.
    std::string to_string() const;
};

// The device numbers of the table (and of the controls file): 0 controller,
// 1 keyboard; 2 is "no device" for the input scanner.
enum class InputDevice : int32_t { Controller = 0, Keyboard = 1, None = 2 };

inline constexpr int num_inputs = 21;
inline constexpr int num_binding_slots = 3;

// The bindable inputs in their table order.
enum class GameInput : int32_t {
    Y_AXIS_POS, Y_AXIS_NEG, X_AXIS_NEG, X_AXIS_POS,
    A, B, Z, L, R, START,
    C_UP, C_DOWN, C_LEFT, C_RIGHT,
    DPAD_UP, DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT,
    TOGGLE_MENU, ACCEPT_MENU, APPLY_MENU,
};

int get_num_inputs();  // 21

// The stored binding of (input, slot, device). An input of 21 or more (as an
// unsigned number, so negative ones too) or a device other than the
// controller and the keyboard raises std::out_of_range; a slot of 3 or more
// (negative too) gives a shared empty binding instead, cleared on every such
// call so that a write through it never shows up as a binding.
InputBinding& get_input_binding(int input, int slot, InputDevice device);
// Stores the binding; the same range error for the input and device, a
// slot of 3 or more is ignored.
void set_input_binding(int input, int slot, InputDevice device, InputBinding binding);

// The input's enum name ("Y_AXIS_POS" ...), its key in the controls file.
// std::out_of_range outside 0..20.
const std::string& get_input_enum_name(int input);
// The input's display name ("Up" ...) and description. std::out_of_range
// outside 0..20.
const char* get_input_name(int32_t input);
const char* get_input_description(int32_t input);
// The index of the first input whose enum name equals `name` exactly; 21
// when none does.
int get_input_from_enum_name(std::string_view name);

// Per input, its default bindings in slot order (0 to 3 of them).
using DefaultBindings = std::array<std::vector<InputBinding>, num_inputs>;
const DefaultBindings& default_keyboard_bindings();
const DefaultBindings& default_controller_bindings();

// Empties every slot of both devices.
void clear_input_bindings_for_tests();

}  // namespace velquora::input
