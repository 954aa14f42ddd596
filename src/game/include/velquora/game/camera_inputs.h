// The host controllers as the camera natives see them, and the holds that the
// camera patch puts on the game's own inputs.
//
// The input layer implements CameraInputSource and installs it; it asks
// right_stick_bindings_held() before it maps the right stick's axes to the
// game, and passes the game's buttons through apply_c_down_hold(). Until a
// source is installed no controller is connected.
#pragma once

#include <cstdint>

namespace velquora::game {

struct ControllerCameraInput {
    float right_x = 0.0f;  // -1..1
    float right_y = 0.0f;
    bool right_stick_pressed = false;
    bool right_shoulder_held = false;
};

class CameraInputSource {
public:
    virtual ~CameraInputSource() = default;
    virtual int controller_count() const = 0;
    virtual ControllerCameraInput controller(int index) const = 0;
};

void set_camera_input_source(const CameraInputSource* source);

// How long one hold request lasts unless it is renewed.
inline constexpr uint64_t camera_hold_ns = 250'000'000;

// True while the bindings on the right stick's axes give the game 0.
bool right_stick_bindings_held();

// The game's buttons with C-down (0x0004) cleared while the camera holds it.
uint16_t apply_c_down_hold(uint16_t buttons);

// Ends both holds and forgets that the forced stick was reported.
void reset_camera_natives_for_tests();

}  // namespace velquora::game
