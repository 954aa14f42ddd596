// The host's input layer: the SDL game controllers the event pump opens, read
// as the console's controllers through the input callbacks, their rumble
// driven once per VI tick, and their right sticks and shoulders for the
// camera natives.
//
// Threads: the event pump opens and closes controllers on the main thread,
// the input callbacks run on the guest thread that reads the controllers,
// update_rumble on the VI thread, the camera natives on the game thread. One
// lock guards the open controllers and their last reading.
#pragma once

#include <SDL_gamecontroller.h>

#include <cstdint>

#include "velquora/game/camera_inputs.h"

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

struct ConsolePad {
    uint16_t buttons = 0;
    float x = 0.0f;  // -1..1, right positive
    float y = 0.0f;  // -1..1, up positive
};

// The console pad a reading gives. While `right_stick_held` the right stick
// presses no C button.
ConsolePad map_to_console(const PadSample& sample, bool right_stick_held);
// The right stick (up positive) and the buttons the camera natives read.
game::ControllerCameraInput camera_input_of(const PadSample& sample);

// Opens the game-controller part of SDL and installs the layer as the camera
// natives' source; on the main thread, before the first event is pumped.
void open_input_layer();
// Event handlers of the pump (main thread): a controller SDL found at a
// device index, one that went away by its instance id. Console controllers
// are the open ones by slot, a new one taking the lowest free slot.
void controller_added(int device_index);
void controller_removed(SDL_JoystickID instance_id);
int open_controller_count();

// ---- the input callbacks ------------------------------------------------
// Takes one reading of every open controller for the following get_input calls.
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

// Closes every controller and forgets the motor and the strength.
void reset_input_for_tests();

}  // namespace velquora::input
