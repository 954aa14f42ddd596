/*
 * Captures one key, button or stick push for a binding, using atomics to carry the state between
 * threads. start_scanning_input arms a device, and scan_input_event then tests SDL events against
 * it, returning true for one it consumes. A capture or a cancel first disarms the device by
 * compare-exchange, then leaves its result in scanned_binding or scanning_cancelled. The take
 * functions read and clear those in one step, so a result is delivered once.
 */
#include "velquora/input_scanner.h"

#include <atomic>
#include <cstdlib>

namespace velquora::input {
namespace {

std::atomic<InputDevice> scanned_device{InputDevice::None};
// An InputBinding packed as type << 32 | id, so it crosses threads in one
// atomic exchange.
std::atomic<uint64_t> scanned_binding{0};
std::atomic<bool> scanning_cancelled{false};

uint64_t pack(InputBinding binding) {
    // The id goes through uint32_t so that a negative one does not sign-extend over the type: type
    // 3 with id -2 packs to 0x00000003FFFFFFFE, and unpack gives -2 back.
    return static_cast<uint64_t>(binding.input_type) << 32 | static_cast<uint32_t>(binding.input_id);
}

InputBinding unpack(uint64_t packed) {
    return {static_cast<uint32_t>(packed >> 32), static_cast<int32_t>(static_cast<uint32_t>(packed))};
}

// Only the thread that sees the device still being scanned finishes it.
bool finish(InputDevice device, InputBinding binding) {
    if (!scanned_device.compare_exchange_strong(device, InputDevice::None)) return false;
    scanned_binding.exchange(pack(binding));
    return true;
}

bool cancel(InputDevice device) {
    if (!scanned_device.compare_exchange_strong(device, InputDevice::None)) return false;
    scanning_cancelled.exchange(true);
    return true;
}

bool is_toggle_menu_button(int button) {
    const int toggle = static_cast<int>(GameInput::TOGGLE_MENU);
    for (int slot = 0; slot < num_binding_slots; ++slot) {
        const InputBinding& binding = get_input_binding(toggle, slot, InputDevice::Controller);
        if (binding.input_type == static_cast<uint32_t>(InputType::ControllerDigital) && binding.input_id == button)
            return true;
    }
    return false;
}

}  // namespace

void start_scanning_input(InputDevice device) {
    // The old result is cleared before the device is armed; in the other order, a press captured
    // in between would be erased.
    scanned_binding.exchange(0);
    scanned_device.exchange(device);
}

void stop_scanning_input() { scanned_device.exchange(InputDevice::None); }

bool is_scanning_input() { return scanned_device.load() != InputDevice::None; }

InputBinding take_scanned_input() { return unpack(scanned_binding.exchange(0)); }

bool take_scanning_cancelled() { return scanning_cancelled.exchange(false); }

bool scan_input_event(const SDL_Event& event) {
    const InputDevice device = scanned_device.load();
    if (device == InputDevice::None) return false;
    if (event.type == SDL_KEYDOWN) {
        // Auto-repeats are consumed, so a key already held when scanning began is not captured.
        if (event.key.repeat != 0) return true;
        // Tested before the device kind, so Escape cancels a controller scan as well.
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) return cancel(device);
        if (device != InputDevice::Keyboard) return false;
        return finish(device, {static_cast<uint32_t>(InputType::Keyboard), static_cast<int32_t>(event.key.keysym.scancode)});
    }
    if (device != InputDevice::Controller) return false;
    if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        const int button = event.cbutton.button;
        if (is_toggle_menu_button(button)) return cancel(device);
        return finish(device, {static_cast<uint32_t>(InputType::ControllerDigital), button});
    }
    if (event.type == SDL_CONTROLLERAXISMOTION) {
        const int value = event.caxis.value;
        if (std::abs(value) < scan_axis_threshold) return false;
        const int axis = event.caxis.axis;
        // The sign holds the direction, and axis 0 has none, so one is added first: axis 1 pushed
        // negative gives -2, axis 0 pushed positive gives 1.
        const int32_t id = value < 0 ? -(axis + 1) : axis + 1;
        if (!finish(device, {static_cast<uint32_t>(InputType::ControllerAnalog), id})) return false;
        if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) {
            // The captured motion is consumed, so a left-stick capture also queues a user event,
            // code 0 for X and 1 for Y. When it is polled, no branch above matches its type and it
            // passes through.
            SDL_Event held{};
            held.type = SDL_USEREVENT;
            held.user.code = axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1;
            SDL_PushEvent(&held);
        }
        return true;
    }
    return false;
}

}  // namespace velquora::input
