// The natives that the camera patch calls: the clock, the camera settings,
// the right stick and the zoom button, the holds on the game's inputs, the
// VQ_CAM_ switches and the camera traces.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "velquora/game/camera_inputs.h"
#include "velquora/game/port_clock.h"
#include "velquora/game/port_settings.h"
#include "velquora/natives.h"
#include "zephr/args.h"
#include "zephr/env_switch.h"
#include "zephr/memory.h"

namespace velquora::game {
namespace {

// Null until a source is installed. The pointer is borrowed and nothing here deletes it, so the
// source must stay alive while natives can still run.
std::atomic<const CameraInputSource*> installed_source{nullptr};

// A hold ends at this time (nanoseconds since start); 0 is no hold.
std::atomic<uint64_t> right_stick_hold_end{0};
// The two holds have separate end times, so renewing or ending one leaves the other as it was.
std::atomic<uint64_t> c_down_hold_end{0};
std::atomic<bool> forced_stick_reported{false};

// Each request replaces the old end time instead of adding to it. A hold asked for at
// 1,000,000,000 ns ends at 1,250,000,000; a renewal at 1,100,000,000 moves that to 1,350,000,000.
// Turning it off stores 0 and ends it at once. Relaxed order is enough because no other data is
// published with the time.
void set_hold(std::atomic<uint64_t>& end, bool on) {
    end.store(on ? time_since_start() + camera_hold_ns : 0, std::memory_order_relaxed);
}
// Compares with the clock on each query, so a hold lapses by itself with no timer to clear it. At
// exactly the end time it is already over.
bool hold_active(const std::atomic<uint64_t>& end) {
    const uint64_t e = end.load(std::memory_order_relaxed);
    return e != 0 && time_since_start() < e;
}

template <typename Fn>
void for_each_controller(Fn&& fn) {
    // Loaded once, so the count and the controllers come from the same source even if another is
    // installed during the loop. The acquire pairs with the release store in
    // set_camera_input_source().
    const CameraInputSource* source = installed_source.load(std::memory_order_acquire);
    // Without a source the callback never runs, and callers return their starting values: a
    // centred stick and no button.
    if (source == nullptr) return;
    for (int i = 0; i < source->controller_count(); ++i) fn(source->controller(i));
}

float clamp_unit(float v) { return std::clamp(v, -1.0f, 1.0f); }

void set_flag_result(zephr_context* ctx, bool on) { zephr::return_s32(ctx, on ? 1 : 0); }

bool camera_traced() { return zephr::env_flag("VQ_TRACE_CAM"); }

double hundredths(int32_t v) { return static_cast<double>(v) / 100.0; }

}  // namespace

void set_camera_input_source(const CameraInputSource* source) {
    installed_source.store(source, std::memory_order_release);
}

bool right_stick_bindings_held() { return hold_active(right_stick_hold_end); }

uint16_t apply_c_down_hold(uint16_t buttons) {
    // Only bit 0x0004 is cleared: 0x8004 becomes 0x8000 during a hold and passes unchanged
    // otherwise.
    return hold_active(c_down_hold_end) ? static_cast<uint16_t>(buttons & ~0x0004u) : buttons;
}

void reset_camera_natives_for_tests() {
    right_stick_hold_end.store(0);
    c_down_hold_end.store(0);
    forced_stick_reported.store(false);
}

}  // namespace velquora::game

using namespace velquora::game;

ZEPHR_NATIVE(get_time_us) {
    (void)rdram;
    // Only the low 32 bits are returned, so the value wraps to 0 after about 71.6 minutes.
    // Intervals must be taken by unsigned 32-bit subtraction, which stays right across one wrap.
    zephr::return_u32(ctx, static_cast<uint32_t>(time_since_start() / 1000));
}

ZEPHR_NATIVE(analog_camera_enabled) {
    (void)rdram;
    // Compared by name because On is 0 and Off is 1; returning the raw value would invert the
    // answer.
    set_flag_result(ctx, port_settings().get_analog_cam_mode() == velquora::AnalogCamMode::On);
}

ZEPHR_NATIVE(get_camera_invert) {
    const auto mode = static_cast<int32_t>(port_settings().get_analog_camera_invert_mode());
    // InvertBoth is 3 and has to set both results, so each axis tests its own mode and 3. Argument
    // 0 is the guest address for the X flag, argument 1 the one for Y.
    zephr::store_u32(rdram, zephr::arg_u32(ctx, 0), (mode == 1 || mode == 3) ? 1 : 0);
    zephr::store_u32(rdram, zephr::arg_u32(ctx, 1), (mode == 2 || mode == 3) ? 1 : 0);
}

ZEPHR_NATIVE(get_camera_sensitivity) {
    zephr::store_s32(rdram, zephr::arg_u32(ctx, 0), port_settings().get_analog_cam_sensitivity_x());
    zephr::store_s32(rdram, zephr::arg_u32(ctx, 1), port_settings().get_analog_cam_sensitivity_y());
}

ZEPHR_NATIVE(read_right_stick) {
    float x = 0.0f;
    float y = 0.0f;
    // Either variable alone switches to the forced stick, with the other axis at its default of 0.
    // The controllers are then not read and no dead zone is applied, so a forced 0.03 reaches the
    // game as 0.03.
    if (zephr::env_flag("VQ_CAM_FORCE_X") || zephr::env_flag("VQ_CAM_FORCE_Y")) {
        x = clamp_unit(static_cast<float>(zephr::env_double("VQ_CAM_FORCE_X", 0.0)));
        y = clamp_unit(static_cast<float>(zephr::env_double("VQ_CAM_FORCE_Y", 0.0)));
        // The exchange lets only the first forced read print; without it the message would repeat
        // at each call.
        if (!forced_stick_reported.exchange(true))
            std::fprintf(stderr, "[cam] right stick forced to (%.3f, %.3f)\n", static_cast<double>(x),
                         static_cast<double>(y));
    } else {
        // Sums all controllers, so any of them can steer; opposite deflections cancel, and two
        // sticks at 0.8 add up to 1.6, which is clamped to 1.
        for_each_controller([&](const ControllerCameraInput& c) {
            x += c.right_x;
            y += c.right_y;
        });
        x = clamp_unit(x);
        y = clamp_unit(y);
        const float m = std::sqrt(x * x + y * y);
        // This branch also keeps a centred stick, where m is 0, away from the division by m below.
        if (m < 0.05f) {
            x = y = 0.0f;
        } else {
            // Radial dead zone; the rescaled diagonal can pass 1, so the
            // components are kept in range afterwards.
            const float s = (m - 0.05f) / 0.95f / m;
            // Beyond the dead zone the length is stretched so that 0.05 maps to 0 and 1 to 1, with
            // the direction kept. For (0.525, 0) the new length is 0.475 / 0.95 = 0.5. For (1, 1)
            // each component comes to about 1.015, which the clamp brings back to 1.
            x = clamp_unit(x * s);
            y = clamp_unit(y * s);
        }
    }
    zephr::store_f32(rdram, zephr::arg_u32(ctx, 0), x);
    zephr::store_f32(rdram, zephr::arg_u32(ctx, 1), y);
}

ZEPHR_NATIVE(right_stick_clicked) {
    (void)rdram;
    bool pressed = false;
    for_each_controller([&](const ControllerCameraInput& c) { pressed = pressed || c.right_stick_pressed; });
    set_flag_result(ctx, pressed);
}

// A nonzero argument starts or renews the hold and 0 ends it. The caller has to repeat the request
// within 250 ms to keep the hold without a break.
ZEPHR_NATIVE(hold_right_stick_bindings) { set_hold(right_stick_hold_end, zephr::arg_u32(ctx, 0) != 0); }

ZEPHR_NATIVE(hold_c_down) { set_hold(c_down_hold_end, zephr::arg_u32(ctx, 0) != 0); }

ZEPHR_NATIVE(camera_zoom_pressed) {
    (void)rdram;
    // The forced zoom is the starting value and controllers can only add to it, so a released
    // shoulder button does not cancel it.
    bool held = zephr::env_flag("VQ_CAM_FORCE_ZOOM");
    for_each_controller([&](const ControllerCameraInput& c) { held = held || c.right_shoulder_held; });
    set_flag_result(ctx, held);
}

ZEPHR_NATIVE(camera_roll_fix_enabled) {
    (void)rdram;
    // This switch is negated, unlike the ones after it: the native returns 1 unless the variable
    // turns the fix off.
    set_flag_result(ctx, !zephr::env_flag("VQ_CAM_NO_ROLL_FIX"));
}
ZEPHR_NATIVE(camera_no_anchor) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_NO_ANCHOR"));
}
ZEPHR_NATIVE(camera_legacy_normal) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_LEGACY_NORMAL"));
}
ZEPHR_NATIVE(camera_no_basis_fix) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_NO_BASIS_FIX"));
}
ZEPHR_NATIVE(camera_legacy_trust) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_LEGACY_TRUST"));
}
ZEPHR_NATIVE(camera_no_mode_gate) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_NO_MODE_GATE"));
}
ZEPHR_NATIVE(camera_no_aim_release) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_NO_AIM_RELEASE"));
}
ZEPHR_NATIVE(camera_legacy_radius_ease) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_LEGACY_RADIUS_EASE"));
}
ZEPHR_NATIVE(camera_no_framing_gain) {
    (void)rdram;
    set_flag_result(ctx, zephr::env_flag("VQ_CAM_NO_FRAMING_GAIN"));
}

ZEPHR_NATIVE(camera_forced_distance) {
    (void)rdram;
    // Returns 0 when the variable is not set, so a forced distance of 0 cannot be told from none.
    zephr::return_s32(ctx, static_cast<int32_t>(zephr::env_number("VQ_CAM_FORCE_DIST", 0)));
}

// ---- traces: they print and change nothing -------------------------------------------

ZEPHR_NATIVE(trace_analog_camera) {
    if (!camera_traced()) return;
    static const char* const events[] = {"released", "engaged", "holding"};
    const uint32_t event = zephr::arg_u32(ctx, 0);
    // The bound check keeps an unknown event number from indexing past the three names; it prints
    // as "event".
    std::fprintf(stderr, "[cam] %s: yaw %d pitch %d roll %d\n", event < 3 ? events[event] : "event",
                 zephr::arg_s32(ctx, 1), zephr::arg_s32(ctx, 2), zephr::arg_s32(ctx, 3));
}

ZEPHR_NATIVE(trace_camera_rebuild) {
    if (!camera_traced()) return;
    // Both arguments are integers in thousandths: 1500 prints as 1.500.
    std::fprintf(stderr, "[cam] rebuilt eye off by %.3f at radius %.3f\n",
                 static_cast<double>(zephr::arg_s32(ctx, 0)) / 1000.0,
                 static_cast<double>(zephr::arg_s32(ctx, 1)) / 1000.0);
}

ZEPHR_NATIVE(trace_camera_basis) {
    if (!camera_traced()) return;
    std::fprintf(stderr, "[cam] basis yaw %d (camera yaw %d, latch %d, written %d)\n", zephr::arg_s32(ctx, 0),
                 zephr::arg_s32(ctx, 1), zephr::arg_s32(ctx, 2), zephr::arg_s32(ctx, 3));
}

ZEPHR_NATIVE(trace_camera_distance) {
    if (!camera_traced()) return;
    // The arguments are integers in hundredths: 12345 prints as 123.45.
    std::fprintf(stderr, "[cam] radius %.2f target %.2f desired %.2f zoom %.2f\n",
                 hundredths(zephr::arg_s32(ctx, 0)), hundredths(zephr::arg_s32(ctx, 1)),
                 hundredths(zephr::arg_s32(ctx, 2)), hundredths(zephr::arg_s32(ctx, 3)));
}

ZEPHR_NATIVE(trace_camera_room) {
    if (!camera_traced()) return;
    std::fprintf(stderr, "[cam] room: gate %d, camera mode %d, anchored %d, capped %d\n",
                 zephr::arg_s32(ctx, 0), zephr::arg_s32(ctx, 1), zephr::arg_s32(ctx, 2),
                 zephr::arg_s32(ctx, 3));
}

ZEPHR_NATIVE(trace_camera_goal) {
    if (!camera_traced()) return;
    // The first three arguments are hundredths; the fourth is whole milliseconds and is printed
    // unscaled.
    std::fprintf(stderr, "[cam] goal distance %.2f, player to goal %.2f, look-at to player %.2f, goal still for %d ms\n",
                 hundredths(zephr::arg_s32(ctx, 0)), hundredths(zephr::arg_s32(ctx, 1)),
                 hundredths(zephr::arg_s32(ctx, 2)), zephr::arg_s32(ctx, 3));
}

ZEPHR_NATIVE(trace_camera_mode) {
    // Has its own switch, so VQ_TRACE_CAM alone does not turn this trace on.
    if (!zephr::env_flag("VQ_TRACE_CAMMODE")) return;
    // Two values share this argument: the gain in hundredths above bit 8 and the engaged value in
    // the low 8 bits. 0x6401 gives 0x64 = 100, printed as 1.00, and engaged 1. The word is read as
    // signed so that the shift keeps a negative gain negative.
    const int32_t packed = zephr::arg_s32(ctx, 1);
    std::fprintf(stderr, "[cammode] camera 0x%08X framing gain %.2f engaged %d\n", zephr::arg_u32(ctx, 0),
                 hundredths(packed >> 8), packed & 0xFF);
}
