#include "input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "vantrel/controllers.h"
#include "velquora/config/settings.h"
#include "zephrui/ui_services.h"

namespace velquora::input {
namespace {

// Each refresh outlasts a few VI ticks, so a steady strength never lapses
// between ticks and a stopped VI thread leaves no motor running for long.
constexpr uint32_t rumble_refresh_ms = 100;
// An axis bound to a button presses it from half its travel on.
constexpr float pressed_from = 0.5f;
// The inputs that reach the game: the stick's four directions and the
// fourteen buttons; the menu inputs after them set nothing.
constexpr int game_inputs = static_cast<int>(GameInput::DPAD_RIGHT) + 1;
constexpr std::array<uint16_t, game_inputs> console_bits = {
    0, 0, 0, 0,
    button::a, button::b, button::z, button::l, button::r, button::start,
    button::c_up, button::c_down, button::c_left, button::c_right,
    button::d_up, button::d_down, button::d_left, button::d_right,
};

struct Slot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instance_id = -1;
    PadSample sample;
};

std::mutex state_mutex;
std::array<Slot, vantrel::max_controllers> slots;
KeysHeld keys_held;
HostReading last_reading;
std::atomic<bool> motor_on{false};
std::atomic<float> strength{0.0f};

bool down(const PadSample& sample, SDL_GameControllerButton b) { return (sample.buttons >> b) & 1u; }
int16_t axis(const PadSample& sample, SDL_GameControllerAxis a) { return sample.axes[a]; }
float unit(int16_t value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }
float clamp_unit(float v) { return std::clamp(v, -1.0f, 1.0f); }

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
        if (zephrui::any_shown_context_captures_input()) return {};
        std::lock_guard lock(state_mutex);
        const Slot& slot = slots[static_cast<size_t>(index)];
        return slot.controller != nullptr ? camera_input_of(slot.sample) : game::ControllerCameraInput{};
    }
};
const CameraSource camera_source;

// Each game input of one device: the most any of its slots is pressed. The
// keyboard's table is read against the keys only, the controller's against
// one pad only.
std::array<float, game_inputs> device_values(InputDevice device, const KeysHeld& keys, const PadSample& pad,
                                             bool right_stick_held) {
    std::array<float, game_inputs> values{};
    for (int input = 0; input < game_inputs; ++input) {
        for (int slot = 0; slot < num_binding_slots; ++slot) {
            const InputBinding binding = get_input_binding(input, slot, device);
            values[static_cast<size_t>(input)] =
                std::max(values[static_cast<size_t>(input)], binding_value(binding, keys, pad, right_stick_held));
        }
    }
    return values;
}

void add_device(ConsolePad& pad, float& x, float& y, const std::array<float, game_inputs>& values) {
    auto value = [&](GameInput input) { return values[static_cast<size_t>(input)]; };
    x += value(GameInput::X_AXIS_POS) - value(GameInput::X_AXIS_NEG);
    y += value(GameInput::Y_AXIS_POS) - value(GameInput::Y_AXIS_NEG);
    for (size_t input = 0; input < values.size(); ++input) {
        if (console_bits[input] != 0 && values[input] >= pressed_from) pad.buttons |= console_bits[input];
    }
}

}  // namespace

float binding_value(const InputBinding& binding, const KeysHeld& keys, const PadSample& pad, bool right_stick_held) {
    const int32_t id = binding.input_id;
    switch (static_cast<InputType>(binding.input_type)) {
        case InputType::Keyboard:
            return id >= 0 && id < SDL_NUM_SCANCODES && keys.test(static_cast<size_t>(id)) ? 1.0f : 0.0f;
        case InputType::ControllerDigital:
            return id >= 0 && id < SDL_CONTROLLER_BUTTON_MAX && down(pad, static_cast<SDL_GameControllerButton>(id))
                       ? 1.0f
                       : 0.0f;
        case InputType::ControllerAnalog: {
            if (id == 0 || id < -SDL_CONTROLLER_AXIS_MAX || id > SDL_CONTROLLER_AXIS_MAX) return 0.0f;
            const auto a = static_cast<SDL_GameControllerAxis>((id < 0 ? -id : id) - 1);
            if (right_stick_held && (a == SDL_CONTROLLER_AXIS_RIGHTX || a == SDL_CONTROLLER_AXIS_RIGHTY)) return 0.0f;
            const float deflection = static_cast<float>(axis(pad, a)) / 32767.0f;
            return std::clamp(id < 0 ? -deflection : deflection, 0.0f, 1.0f);
        }
        case InputType::None:
            break;
    }
    return 0.0f;
}

ConsolePad map_bindings(const HostReading& reading, bool right_stick_held, int deadzone_percent) {
    ConsolePad pad;
    float x = 0.0f;
    float y = 0.0f;
    add_device(pad, x, y, device_values(InputDevice::Keyboard, reading.keys, PadSample{}, right_stick_held));
    for (int i = 0; i < reading.pad_count; ++i) {
        add_device(pad, x, y,
                   device_values(InputDevice::Controller, KeysHeld{}, reading.pads[static_cast<size_t>(i)],
                                 right_stick_held));
    }
    x = clamp_unit(x);
    y = clamp_unit(y);
    apply_dead_zone(x, y, deadzone_percent);
    pad.x = x;
    pad.y = y;
    return pad;
}

void apply_dead_zone(float& x, float& y, int percent) {
    const float d = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    const float m = std::sqrt(x * x + y * y);
    // At 100 % every deflection is inside the dead zone, so no division by 0.
    if (m <= d || d >= 1.0f) {
        x = y = 0.0f;
        return;
    }
    const float scale = (m - d) / (1.0f - d) / m;
    x = clamp_unit(x * scale);
    y = clamp_unit(y * scale);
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
    std::lock_guard lock(state_mutex);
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
    std::lock_guard lock(state_mutex);
    for (Slot& slot : slots) {
        if (slot.controller != nullptr && slot.instance_id == instance_id) {
            SDL_GameControllerClose(slot.controller);
            slot = Slot{};
        }
    }
}

int open_controller_count() {
    std::lock_guard lock(state_mutex);
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.controller != nullptr; }));
}

void key_changed(SDL_Scancode scancode, bool is_down) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    std::lock_guard lock(state_mutex);
    keys_held.set(static_cast<size_t>(scancode), is_down);
}

void release_all_keys() {
    std::lock_guard lock(state_mutex);
    keys_held.reset();
}

// The event pump runs every millisecond on the main thread and keeps SDL's
// controller state current, so a reading here needs no update of its own.
// Keys come from the events the pump hands over rather than SDL's key array,
// which misses events that did not come from the window system.
void poll_input() {
    std::lock_guard lock(state_mutex);
    HostReading reading;
    reading.keys = keys_held;
    for (Slot& slot : slots) {
        if (slot.controller == nullptr) continue;
        slot.sample = read_controller(slot.controller);
        reading.pads[static_cast<size_t>(reading.pad_count++)] = slot.sample;
    }
    last_reading = reading;
}

// Only controller 0 is reported present, so the keyboard and every open pad
// play it, and it always answers: with nothing held it answers released
// rather than leaving the game the last buttons of a pad that went away.
// The other controllers do not answer.
bool get_input(int controller, uint16_t* buttons, float* x, float* y) {
    if (controller != 0) return false;
    // What a shown UI context takes does not also play the game.
    if (zephrui::any_shown_context_captures_input()) {
        *buttons = 0;
        *x = *y = 0.0f;
        return true;
    }
    HostReading reading;
    {
        std::lock_guard lock(state_mutex);
        reading = last_reading;
    }
    const ConsolePad pad = map_bindings(reading, game::right_stick_bindings_held(), config::get_joystick_deadzone());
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
    std::lock_guard lock(state_mutex);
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
    std::lock_guard lock(state_mutex);
    for (Slot& slot : slots) {
        if (slot.controller != nullptr) SDL_GameControllerClose(slot.controller);
        slot = Slot{};
    }
    keys_held.reset();
    last_reading = HostReading{};
    motor_on.store(false);
    strength.store(0.0f);
}

}  // namespace velquora::input
