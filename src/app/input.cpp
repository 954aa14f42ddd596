#include "input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "vantrel/controllers.h"
#include "velquora/config/settings.h"

namespace velquora::input {
namespace {

constexpr int16_t half_travel = 16384;
// Each refresh outlasts a few VI ticks, so a steady strength never lapses
// between ticks and a stopped VI thread leaves no motor running for long.
constexpr uint32_t rumble_refresh_ms = 100;

struct Slot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance_id = -1;
    PadSample sample;
};

std::mutex slots_mutex;
std::array<Slot, vantrel::max_controllers> slots;
std::atomic<bool> motor_on{false};
std::atomic<float> strength{0.0f};

bool down(const PadSample& sample, SDL_GameControllerButton b) { return (sample.buttons >> b) & 1u; }
int16_t axis(const PadSample& sample, SDL_GameControllerAxis a) { return sample.axes[a]; }
float unit(int16_t value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

PadSample read_controller(SDL_GameController* controller) {
    PadSample sample;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0) {
            sample.buttons |= 1u << b;
        }
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        sample.axes[a] = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
    }
    return sample;
}

class CameraSource final : public game::CameraInputSource {
public:
    int controller_count() const override { return vantrel::max_controllers; }
    game::ControllerCameraInput controller(int index) const override {
        std::lock_guard lock(slots_mutex);
        const Slot& slot = slots[static_cast<size_t>(index)];
        return slot.controller != nullptr ? camera_input_of(slot.sample) : game::ControllerCameraInput{};
    }
};
const CameraSource camera_source;

}  // namespace

// The default mapping puts the console's buttons where a modern pad has them
// by position: south face button A, west B, east C-down, north C-left, either
// trigger Z, the shoulders L and R, Start and the D-pad as they are, the
// right stick past half its travel the four C buttons, the left stick the
// analog stick (SDL's down-positive y turned up-positive), with no dead zone
// since the game keeps its own.
ConsolePad map_to_console(const PadSample& s, bool right_stick_held) {
    struct Binding {
        SDL_GameControllerButton from;
        uint16_t to;
    };
    static constexpr Binding bindings[] = {
        {SDL_CONTROLLER_BUTTON_A, button::a},
        {SDL_CONTROLLER_BUTTON_X, button::b},
        {SDL_CONTROLLER_BUTTON_B, button::c_down},
        {SDL_CONTROLLER_BUTTON_Y, button::c_left},
        {SDL_CONTROLLER_BUTTON_START, button::start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, button::l},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, button::r},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, button::d_up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, button::d_down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, button::d_left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, button::d_right},
    };
    ConsolePad pad;
    for (const Binding& binding : bindings) {
        if (down(s, binding.from)) pad.buttons |= binding.to;
    }
    if (axis(s, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= half_travel || axis(s, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= half_travel) {
        pad.buttons |= button::z;
    }
    if (!right_stick_held) {
        const int16_t rx = axis(s, SDL_CONTROLLER_AXIS_RIGHTX);
        const int16_t ry = axis(s, SDL_CONTROLLER_AXIS_RIGHTY);
        if (ry <= -half_travel) pad.buttons |= button::c_up;
        if (ry >= half_travel) pad.buttons |= button::c_down;
        if (rx <= -half_travel) pad.buttons |= button::c_left;
        if (rx >= half_travel) pad.buttons |= button::c_right;
    }
    pad.x = unit(axis(s, SDL_CONTROLLER_AXIS_LEFTX));
    pad.y = -unit(axis(s, SDL_CONTROLLER_AXIS_LEFTY));
    return pad;
}

game::ControllerCameraInput camera_input_of(const PadSample& s) {
    game::ControllerCameraInput input;
    input.right_x = unit(axis(s, SDL_CONTROLLER_AXIS_RIGHTX));
    input.right_y = -unit(axis(s, SDL_CONTROLLER_AXIS_RIGHTY));
    input.right_stick_pressed = down(s, SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    input.right_shoulder_held = down(s, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    return input;
}

void open_input_layer() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "[input] game controllers unavailable: %s\n", SDL_GetError());
    }
    game::set_camera_input_source(&camera_source);
}

void controller_added(int device_index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    std::lock_guard lock(slots_mutex);
    for (const Slot& slot : slots) {
        if (slot.controller != nullptr && slot.instance_id == id) return;
    }
    const auto free_slot = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return s.controller == nullptr; });
    if (free_slot == slots.end()) return;
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        std::fprintf(stderr, "[input] controller %d could not be opened: %s\n", device_index, SDL_GetError());
        return;
    }
    *free_slot = Slot{controller, id, PadSample{}};
}

void controller_removed(SDL_JoystickID instance_id) {
    std::lock_guard lock(slots_mutex);
    for (Slot& slot : slots) {
        if (slot.controller != nullptr && slot.instance_id == instance_id) {
            SDL_GameControllerClose(slot.controller);
            slot = Slot{};
        }
    }
}

int open_controller_count() {
    std::lock_guard lock(slots_mutex);
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.controller != nullptr; }));
}

// The event pump runs every millisecond on the main thread and keeps SDL's
// controller state current, so a reading here needs no update of its own.
void poll_input() {
    std::lock_guard lock(slots_mutex);
    for (Slot& slot : slots) {
        if (slot.controller != nullptr) slot.sample = read_controller(slot.controller);
    }
}

// Controller 0 is always reported present, so it always answers: with no
// pad in its slot it answers released, rather than leaving the game the
// last buttons of a pad that went away.
bool get_input(int controller, uint16_t* buttons, float* x, float* y) {
    if (controller < 0 || controller >= vantrel::max_controllers) return false;
    PadSample sample;
    {
        std::lock_guard lock(slots_mutex);
        const Slot& slot = slots[static_cast<size_t>(controller)];
        if (slot.controller == nullptr && controller != 0) return false;
        if (slot.controller != nullptr) sample = slot.sample;
    }
    const ConsolePad pad = map_to_console(sample, game::right_stick_bindings_held());
    *buttons = game::apply_c_down_hold(pad.buttons);
    *x = pad.x;
    *y = pad.y;
    return true;
}

// Only controller 0 is reported, so one motor serves every channel.
void set_rumble(int /*channel*/, bool on) { motor_on.store(on); }

uint64_t get_connected_device_info(int controller) { return controller == 0 ? 0x0000000100000001ull : 0; }

float next_rumble_strength(float s, bool on) {
    if (on) return std::min(1.0f, s + 0.17f);
    return std::max(0.0f, s * 0.92f - 0.01f);
}

void update_rumble() {
    const float s = next_rumble_strength(strength.load(), motor_on.load());
    strength.store(s);
    const auto value = rumble_motor_value(s, config::get_rumble_strength());
    std::lock_guard lock(slots_mutex);
    for (const Slot& slot : slots) {
        if (slot.controller != nullptr) SDL_GameControllerRumble(slot.controller, value, value, rumble_refresh_ms);
    }
}

uint16_t rumble_motor_value(float s, int32_t setting) {
    const float level = s * static_cast<float>(std::clamp(setting, 0, 100)) / 100.0f;
    return static_cast<uint16_t>(std::clamp(level, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

float rumble_strength() { return strength.load(); }

void reset_input_for_tests() {
    std::lock_guard lock(slots_mutex);
    for (Slot& slot : slots) {
        if (slot.controller != nullptr) SDL_GameControllerClose(slot.controller);
        slot = Slot{};
    }
    motor_on.store(false);
    strength.store(0.0f);
}

}  // namespace velquora::input
