// The host's input layer: the keyboard and the SDL game controllers the event
// pump hands over, read as the console's controller 0 through the binding
// tables, their rumble driven once per VI tick, and their right sticks and
// shoulders for the camera natives.
//
// Threads: the event pump opens and closes controllers and reports keys on
// the main thread, the input callbacks run on the guest thread that reads the
// controllers, update_rumble on the VI thread, the camera natives on the game
// thread. One lock guards the open controllers, the keys held and the last
// reading.
#pragma once

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <array>
#include <bitset>
#include <cstdint>

#include "vantrel/controllers.h"
#include "velquora/game/camera_inputs.h"
#include "velquora/input_bindings.h"

namespace velquora::input {

// The console's button bits.
namespace button {
constexpr uint16_t a = 0x8000;
constexpr uint16_t b = 0x4000;
constexpr uint16_t z = 0x2000;
constexpr uint16_t start = 0x1000;
constexpr uint16_t d_up = 0x0800;
constexpr uint16_t d_down = 0x0400;
constexpr uint16_t d_left = 0x0200;
constexpr uint16_t d_right = 0x0100;
constexpr uint16_t l = 0x0020;
constexpr uint16_t r = 0x0010;
constexpr uint16_t c_up = 0x0008;
constexpr uint16_t c_down = 0x0004;
constexpr uint16_t c_left = 0x0002;
constexpr uint16_t c_right = 0x0001;
}  // namespace button

// One reading of an SDL game controller.
struct PadSample {
    uint32_t buttons = 0;  // bit b set while SDL_GameControllerButton b is down
    int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
};

using KeysHeld = std::bitset<SDL_NUM_SCANCODES>;

// What one reading of the host gives the bindings: the keys held and the
// open pads.
struct HostReading {
    KeysHeld keys;
    std::array<PadSample, vantrel::max_controllers> pads{};
    int pad_count = 0;
};

struct ConsolePad {
    uint16_t buttons = 0;
    float x = 0.0f;  // -1..1, right positive
    float y = 0.0f;  // -1..1, up positive
};

// How far a binding is pressed, 0..1: a key or button 0 or 1, an axis its
// deflection in the bound direction. While `right_stick_held` a binding on
// the right stick's two axes gives 0.
float binding_value(const InputBinding& binding, const KeysHeld& keys, const PadSample& pad, bool right_stick_held);
// The console pad the binding tables give for a reading: the keyboard's and
// every pad's buttons OR-ed, their sticks summed, clamped to -1..1 and passed
// through the radial dead zone (percent).
ConsolePad map_bindings(const HostReading& reading, bool right_stick_held, int deadzone_percent);
// The radial dead zone: a deflection of at most d gives a centred stick, a
// larger one is rescaled by (m - d) / (1 - d); each axis stays in -1..1.
void apply_dead_zone(float& x, float& y, int percent);
// The right stick (up positive) and the buttons the camera natives read.
game::ControllerCameraInput camera_input_of(const PadSample& sample);

// Opens the game-controller part of SDL and installs the layer as the camera
// natives' source; on the main thread, before the first event is pumped.
void open_input_layer();
// Event handlers of the pump (main thread): a controller SDL found at a
// device index, one that went away by its instance id. The open pads keep
// their slots, a new one taking the lowest free slot.
void controller_added(int device_index);
void controller_removed(SDL_JoystickID instance_id);
int open_controller_count();
// A key pressed or released in the window, and the window losing the focus,
// which releases every key (their releases go elsewhere).
void key_changed(SDL_Scancode scancode, bool down);
void release_all_keys();

// ---- the input callbacks ------------------------------------------------
// Takes one reading of the keys and every open controller for the following
// get_input calls. While a shown UI context captures input, controller 0
// and the camera natives read a neutral pad.
void poll_input();
bool get_input(int controller, uint16_t* buttons, float* x, float* y);
void set_rumble(int channel, bool on);
uint64_t get_connected_device_info(int controller);

// ---- rumble ---------------------------------------------------------------
// One VI tick of the rumble strength: up by 0.17 to 1 while the motor is on,
// otherwise times 0.92 less 0.01 down to 0.
float next_rumble_strength(float strength, bool motor_on);
// The motors' value (0..65535, both motors alike) for a strength and the
// rumble-strength setting (percent).
uint16_t rumble_motor_value(float strength, int32_t setting);
// The VI-tick hook: steps the strength and rumbles every open controller by
// it and the rumble-strength setting.
void update_rumble();
float rumble_strength();

// Closes every controller, releases the keys and forgets the reading, the
// motor and the strength.
void reset_input_for_tests();

}  // namespace velquora::input
