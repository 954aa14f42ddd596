// The input layer: keys pushed through the event pump and SDL virtual
// controllers opened by it, read as the console's controller through the
// binding tables; the camera's holds on an injected clock; the device
// answers; and the rumble strength per VI tick.
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "input.h"
#include "virtual_pad.h"
#include "sdl_events.h"
#include "velquora/config/settings.h"
#include "velquora/game/camera_inputs.h"
#include "velquora/input_bindings.h"
#include "velquora/natives.h"
#include "testbench/guest_memory.h"
#include "testbench/port_glue.h"
#include "velquora/config/config_files.h"
#include "zephr/context.h"
#include "zephr/memory.h"

namespace host_test {
namespace {

namespace in = velquora::input;

// Sets one bit per button at the position of its SDL number: A is 0 and X is 2, so the two
// together give 5.
in::PadSample pressing(std::initializer_list<SDL_GameControllerButton> buttons) {
    in::PadSample s;
    for (SDL_GameControllerButton b : buttons) s.buttons |= 1u << b;
    return s;
}

TEST(InputMapping, TheCameraReadsTheRightStickUpPositiveAndItsButtons) {
    in::PadSample s = pressing({SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER});
    s.axes[SDL_CONTROLLER_AXIS_RIGHTX] = 32767;
    s.axes[SDL_CONTROLLER_AXIS_RIGHTY] = 32767;  // SDL's down
    const velquora::game::ControllerCameraInput c = in::camera_input_of(s);
    EXPECT_EQ(c.right_x, 1.0f);
    // SDL counts down as positive and the camera counts up as positive, so the sign turns over.
    EXPECT_EQ(c.right_y, -1.0f);
    EXPECT_TRUE(c.right_stick_pressed);
    EXPECT_TRUE(c.right_shoulder_held);
    EXPECT_FALSE(in::camera_input_of(in::PadSample{}).right_shoulder_held);
}

// A hand-edited controls file can name any kind and identifier: those that
// name nothing give 0 even with every key, button and axis pressed.
struct StrayBindingCase {
    uint32_t type;
    int32_t id;
};
class StrayBinding : public ::testing::TestWithParam<StrayBindingCase> {};

TEST_P(StrayBinding, GivesNothing) {
    // With everything pressed, a binding that wrongly reached a real key, button or axis would
    // give a value other than 0.
    in::KeysHeld keys;
    keys.set();
    in::PadSample pad;
    pad.buttons = 0xFFFFFFFFu;
    for (int16_t& a : pad.axes) a = 32767;
    EXPECT_EQ(in::binding_value({GetParam().type, GetParam().id}, keys, pad, false), 0.0f);
}

// The identifiers sit just outside the valid ranges. Axes are numbered from 1, so 0 names none,
// and SDL_CONTROLLER_AXIS_MAX + 1 is one past the last in either direction. The negative left
// trigger names nothing either, because a trigger travels one way only.
INSTANTIATE_TEST_SUITE_P(Table, StrayBinding,
                         ::testing::Values(StrayBindingCase{0, 5}, StrayBindingCase{1, -1},
                                           StrayBindingCase{1, SDL_NUM_SCANCODES}, StrayBindingCase{2, -1},
                                           StrayBindingCase{2, SDL_CONTROLLER_BUTTON_MAX}, StrayBindingCase{3, 0},
                                           StrayBindingCase{3, SDL_CONTROLLER_AXIS_MAX + 1},
                                           StrayBindingCase{3, -SDL_CONTROLLER_AXIS_MAX - 1},
                                           StrayBindingCase{3, -(SDL_CONTROLLER_AXIS_TRIGGERLEFT + 1)},
                                           StrayBindingCase{4, 1}, StrayBindingCase{0xFFFFFFFFu, 1}));

TEST(InputDevices, OnlyControllerZeroIsReportedWithAPak) {
    EXPECT_EQ(in::get_connected_device_info(0), 0x0000000100000001ull);
    // Numbers outside the four ports, -1 and 4, get the same empty answer as the absent
    // controllers.
    for (int i : {1, 2, 3, -1, 4}) EXPECT_EQ(in::get_connected_device_info(i), 0u) << i;
}

TEST(Rumble, StrengthRisesBy017ToOneThenDecaysToZero) {
    std::vector<float> rising;
    float s = 0.0f;
    // Each result is fed into the next call, as successive VI ticks would do. The sixth step would
    // give 0.85 + 0.17 = 1.02 and is cut to 1.
    for (int tick = 0; tick < 7; ++tick) rising.push_back(s = in::next_rumble_strength(s, true));
    const std::vector<float> expected_rise = {0.17f, 0.34f, 0.51f, 0.68f, 0.85f, 1.0f, 1.0f};
    ASSERT_EQ(rising.size(), expected_rise.size());
    for (size_t i = 0; i < rising.size(); ++i) EXPECT_NEAR(rising[i], expected_rise[i], 1e-6f) << i;

    s = in::next_rumble_strength(1.0f, false);
    // Both decay figures fit s * 0.92 - 0.01: 1 gives 0.91, and 0.91 gives 0.8372 - 0.01 = 0.8272.
    EXPECT_NEAR(s, 0.91f, 1e-6f);
    s = in::next_rumble_strength(s, false);
    EXPECT_NEAR(s, 0.8272f, 1e-6f);
    int ticks = 2;
    // The limit of 1000 keeps the test from hanging should the strength never reach 0; by the
    // formula above it takes about 27 ticks.
    while (s > 0.0f && ticks < 1000) {
        s = in::next_rumble_strength(s, false);
        ++ticks;
    }
    EXPECT_EQ(s, 0.0f);
    EXPECT_LT(ticks, 60);  // the subtraction ends the tail, it does not only shrink it
    EXPECT_EQ(in::next_rumble_strength(0.0f, false), 0.0f);
    // 0.0046 - 0.01 would be negative, so the result is cut at 0.
    EXPECT_EQ(in::next_rumble_strength(0.005f, false), 0.0f);
}

// ---- SDL virtual controllers --------------------------------------------

struct RumbleLog {
    std::atomic<int> calls{0};
    std::atomic<int> low{-1};
    std::atomic<int> high{-1};
};

int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
    auto* log = static_cast<RumbleLog*>(userdata);
    log->low.store(low);
    log->high.store(high);
    // Counted last, so a reader that sees the new count also sees the values that belong to it.
    log->calls.fetch_add(1);
    return 0;
}

// Drives the input layer along its real path: a key event or a virtual pad's state is taken in by
// poll_sdl_events, poll_input makes the snapshot, and get_input answers from it through the
// binding tables. A test that leaves out a step sees the old state.
class VirtualControllers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        velquora::host::reset_sdl_events_for_tests();
        // Clears the queue after the subsystems have started, so a test begins without foreign
        // events.
        velquora::host::poll_sdl_events();
        velquora::config::reset_input_bindings();
        // No dead zone by default, so the tests can compare stick values with plain fractions of
        // 32767.
        velquora::config::set_joystick_deadzone(0);
    }
    // The pads are unplugged first, while SDL and the pump still run and can handle the removal.
    // The camera's source and clock are taken back before the derived fixture's clock is
    // destroyed.
    void TearDown() override {
        while (!joysticks_.empty()) unplug(0);
        in::reset_input_for_tests();
        velquora::game::set_camera_input_source(nullptr);
        velquora::game::set_clock(nullptr);
        velquora::game::reset_camera_natives_for_tests();
        velquora::host::reset_sdl_events_for_tests();
        velquora::config::reset_input_bindings();
        // Replaces the zero from SetUp, which would otherwise stay for the tests that follow.
        velquora::config::set_joystick_deadzone(5);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    // A standard pad (every SDL button and axis) plugged in; the event pump opens it.
    SDL_Joystick* plug_in(RumbleLog* rumble = nullptr) {
        SDL_Joystick* joystick = host_test::attach_virtual_pad(rumble != nullptr ? record_rumble : nullptr, rumble);
        // Kept so that TearDown can detach the pad.
        joysticks_.push_back(joystick);
        velquora::host::poll_sdl_events();
        return joystick;
    }
    // The number is the place in joysticks_, and the pads behind it move up: after unplug(0), the
    // second pad is at 0.
    void unplug(size_t which) {
        host_test::detach_virtual_pad(joysticks_[which]);
        joysticks_.erase(joysticks_.begin() + static_cast<long>(which));
        velquora::host::poll_sdl_events();
    }

    // A key event as the window system would queue it, drained by the pump.
    static void push_key(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void key(SDL_Scancode scancode, bool down) {
        push_key(scancode, down);
        velquora::host::poll_sdl_events();
    }
    static void focus_lost() {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        velquora::host::poll_sdl_events();
    }
    // SDL takes up a virtual button's state at its next joystick update, so the poll is needed
    // before the change can be seen. The SDL controller button number serves directly as the
    // joystick's button index.
    static void button(SDL_Joystick* pad, SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? SDL_PRESSED : SDL_RELEASED);
        velquora::host::poll_sdl_events();
    }
    static void tilt(SDL_Joystick* pad, SDL_GameControllerAxis a, int16_t value) {
        SDL_JoystickSetVirtualAxis(pad, a, value);
        velquora::host::poll_sdl_events();
    }

    // Presses (or lets go of) what a binding names: its key, its button, or
    // its axis fully deflected in its direction.
    static void actuate(SDL_Joystick* pad, const in::InputBinding& binding, bool on) {
        switch (static_cast<in::InputType>(binding.input_type)) {
            case in::InputType::Keyboard: key(static_cast<SDL_Scancode>(binding.input_id), on); break;
            case in::InputType::ControllerDigital:
                button(pad, static_cast<SDL_GameControllerButton>(binding.input_id), on);
                break;
            case in::InputType::ControllerAnalog: {
                // Undoes the binding's numbering: -2 and 2 both name axis 1, and the sign is used
                // only for the direction below.
                const auto a = static_cast<SDL_GameControllerAxis>(std::abs(binding.input_id) - 1);
                // Zero is the rest position of a stick. For a trigger it is mid travel and reads
                // as 16383, just too little to press a button.
                tilt(pad, a, !on ? 0 : binding.input_id < 0 ? -32768 : 32767);
                break;
            }
            case in::InputType::None: FAIL() << "an empty default binding"; break;
        }
    }

    struct Read {
        bool answered;
        uint16_t buttons;
        float x, y;
    };
    static Read read(int controller) {
        // Starts with values no real answer gives, so an output that get_input failed to write
        // stands out.
        Read r{false, 0xFFFF, 9.0f, 9.0f};
        r.answered = in::get_input(controller, &r.buttons, &r.x, &r.y);
        return r;
    }
    static Read poll_and_read() {
        // Takes the snapshot first; use read alone to see what an earlier poll left.
        in::poll_input();
        return read(0);
    }

    std::vector<SDL_Joystick*> joysticks_;
};

TEST_F(VirtualControllers, WithoutAPadControllerZeroAnswersReleasedAndTheOthersNot) {
    EXPECT_EQ(in::open_controller_count(), 0);
    in::poll_input();
    const Read zero = read(0);
    EXPECT_TRUE(zero.answered);
    // Controller 0 is answered even with no pad, since the keyboard plays it as well.
    EXPECT_EQ(zero.buttons, 0);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    for (int i : {1, 2, 3, 4, -1}) EXPECT_FALSE(read(i).answered) << i;
}

TEST_F(VirtualControllers, APluggedInPadIsReadAsControllerZeroAfterEachPoll) {
    SDL_Joystick* pad = plug_in();
    ASSERT_EQ(in::open_controller_count(), 1);
    // Set directly and not through button and tilt, so that all the changes arrive in one pump.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    velquora::host::poll_sdl_events();
    // The pump has the new state by now, but the snapshot is still the earlier one.
    EXPECT_EQ(read(0).buttons, 0) << "nothing is read before poll_input";
    in::poll_input();
    const Read r = read(0);
    EXPECT_TRUE(r.answered);
    // A, Start and, from the left trigger, Z.
    EXPECT_EQ(r.buttons, 0x8000 | 0x1000 | 0x2000);
    EXPECT_EQ(r.x, 1.0f);
    // -32768 / 32767 is slightly beyond -1, so an exact 1 after the turn of sign needs the clamp.
    EXPECT_EQ(r.y, 1.0f);
    EXPECT_FALSE(read(1).answered);
}

// Only controller 0 is present, so every pad plays it; pads keep their slots
// for the camera natives.
TEST_F(VirtualControllers, EveryPadPlaysControllerZeroAndAnUnpluggedPadIsReleased) {
    SDL_Joystick* first = plug_in();
    SDL_Joystick* second = plug_in();
    ASSERT_EQ(in::open_controller_count(), 2);
    button(first, SDL_CONTROLLER_BUTTON_A, true);
    button(second, SDL_CONTROLLER_BUTTON_X, true);
    // The first pad's A and the second pad's X, which is bound to B, appear on the same
    // controller.
    EXPECT_EQ(poll_and_read().buttons, 0x8000 | 0x4000);
    for (int i : {1, 2, 3}) EXPECT_FALSE(read(i).answered) << i;

    // Removes the first pad, whose A was still held; the second pad moves to place 0.
    unplug(0);
    EXPECT_EQ(in::open_controller_count(), 1);
    EXPECT_EQ(poll_and_read().buttons, 0x4000) << "a pad that went away leaves no button held";
    EXPECT_TRUE(read(0).answered);

    unplug(0);
    EXPECT_EQ(poll_and_read().buttons, 0);

    // Shows that a pad plugged in after all the others have gone is opened and read again.
    SDL_Joystick* third = plug_in();
    button(third, SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(poll_and_read().buttons, 0x1000);
}

// ---- the binding tables ---------------------------------------------------

// What each game input gives the console pad when fully pressed.
struct ConsoleEffect {
    uint16_t buttons;
    float x, y;
};
// Indexed by the input's number, so the order has to match the table of input names. The menu
// inputs, 18 to 20, have no entry and must not be looked up here.
constexpr ConsoleEffect console_effect[18] = {
    {0, 0, 1},       {0, 0, -1},      {0, -1, 0},      {0, 1, 0},      // Up, Down, Left, Right
    {0x8000, 0, 0},  {0x4000, 0, 0},  {0x2000, 0, 0},                  // A, B, Z
    {0x0020, 0, 0},  {0x0010, 0, 0},  {0x1000, 0, 0},                  // L, R, Start
    {0x0008, 0, 0},  {0x0004, 0, 0},  {0x0002, 0, 0},  {0x0001, 0, 0}, // C up, down, left, right
    {0x0800, 0, 0},  {0x0400, 0, 0},  {0x0200, 0, 0},  {0x0100, 0, 0}, // D-pad up, down, left, right
};

class DefaultBinding : public VirtualControllers,
                       public ::testing::WithParamInterface<std::tuple<in::InputDevice, int>> {};

TEST_P(DefaultBinding, SetsItsConsoleBitOrStickDirection) {
    const auto [device, input] = GetParam();
    SDL_Joystick* pad = plug_in();
    const std::vector<in::InputBinding>& defaults =
        (device == in::InputDevice::Keyboard ? in::default_keyboard_bindings()
                                             : in::default_controller_bindings())[static_cast<size_t>(input)];
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(defaults.empty());
    const ConsoleEffect& expected = console_effect[input];
    // The bindings are tried one at a time, each released before the next, so one that does
    // nothing cannot hide behind another.
    for (const in::InputBinding& binding : defaults) {
        actuate(pad, binding, true);
        Read r = poll_and_read();
        EXPECT_TRUE(r.answered);
        EXPECT_EQ(r.buttons, expected.buttons) << in::get_input_enum_name(input) << " " << binding.to_string();
        EXPECT_EQ(r.x, expected.x) << in::get_input_enum_name(input) << " " << binding.to_string();
        EXPECT_EQ(r.y, expected.y) << in::get_input_enum_name(input) << " " << binding.to_string();
        actuate(pad, binding, false);
        r = poll_and_read();
        EXPECT_EQ(r.buttons, 0) << binding.to_string();
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, 0.0f);
    }
}

// Two devices times 18 inputs give 36 cases; the range leaves out the menu inputs.
INSTANTIATE_TEST_SUITE_P(EachInput, DefaultBinding,
                         ::testing::Combine(::testing::Values(in::InputDevice::Keyboard, in::InputDevice::Controller),
                                            ::testing::Range(0, 18)),
                         [](const auto& param_info) {
                             return std::string(std::get<0>(param_info.param) == in::InputDevice::Keyboard ? "Keyboard"
                                                                                                      : "Controller") +
                                    "_" + in::get_input_enum_name(std::get<1>(param_info.param));
                         });

constexpr in::InputBinding key_binding(SDL_Scancode s) { return {1, static_cast<int32_t>(s)}; }
constexpr in::InputBinding button_binding(SDL_GameControllerButton b) { return {2, static_cast<int32_t>(b)}; }
// The right stick's X is axis 2, so it becomes 3 to the right and -3 to the left.
constexpr in::InputBinding axis_binding(SDL_GameControllerAxis a, bool negative) {
    return {3, negative ? -(static_cast<int32_t>(a) + 1) : static_cast<int32_t>(a) + 1};
}
// Places in console_effect, which are the inputs' numbers.
constexpr int input_a = 4, input_b = 5, input_l = 7, input_start = 9;

TEST_F(VirtualControllers, AReboundButtonOrKeyMovesItsBit) {
    SDL_Joystick* pad = plug_in();
    // Without this the pad's Start button would press Start as well as L.
    in::set_input_binding(input_start, 0, in::InputDevice::Controller, {});
    // Slot 0 held the left shoulder, so that button loses its effect, as checked below.
    in::set_input_binding(input_l, 0, in::InputDevice::Controller, button_binding(SDL_CONTROLLER_BUTTON_START));
    in::set_input_binding(input_b, 0, in::InputDevice::Keyboard, key_binding(SDL_SCANCODE_X));

    button(pad, SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(poll_and_read().buttons, 0x0020);
    button(pad, SDL_CONTROLLER_BUTTON_START, false);
    button(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    EXPECT_EQ(poll_and_read().buttons, 0) << "the shoulder is no longer bound";
    button(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);

    key(SDL_SCANCODE_LSHIFT, true);
    // Left Shift was B's key in slot 0 until X replaced it.
    EXPECT_EQ(poll_and_read().buttons, 0);
    key(SDL_SCANCODE_X, true);
    EXPECT_EQ(poll_and_read().buttons, 0x4000);
}

TEST_F(VirtualControllers, AnAxisBindingGivesItsDeflectionAndAKeyOrButtonOnTheStickGivesFullDeflection) {
    SDL_Joystick* pad = plug_in();
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, 8192);  // SDL's down
    Read r = poll_and_read();
    // Slightly over one half: a stick bound to a stick direction gives its fraction and not a
    // pressed or released state.
    EXPECT_FLOAT_EQ(r.x, 16384.0f / 32767.0f);
    EXPECT_FLOAT_EQ(r.y, -8192.0f / 32767.0f);
    EXPECT_EQ(r.buttons, 0);
    // Centred again, so that what follows comes from the right stick and the Y button alone.
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);

    // The right stick moved onto the control stick, a face button on "Up".
    in::set_input_binding(3, 1, in::InputDevice::Controller, axis_binding(SDL_CONTROLLER_AXIS_RIGHTX, false));
    in::set_input_binding(0, 1, in::InputDevice::Controller, button_binding(SDL_CONTROLLER_BUTTON_Y));
    // A quarter of the travel: enough to move the control stick, too little for the C button the
    // same axis is bound to.
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTX, 8192);
    button(pad, SDL_CONTROLLER_BUTTON_Y, true);
    r = poll_and_read();
    EXPECT_FLOAT_EQ(r.x, 8192.0f / 32767.0f);
    EXPECT_EQ(r.y, 1.0f);
    EXPECT_EQ(r.buttons, 0x0002) << "Y still presses C-left, the axis under half travel no C button";
}

// One axis position and the console bits it should give under the default bindings.
struct HalfTravelCase {
    SDL_GameControllerAxis axis;
    int16_t value;
    uint16_t buttons;
};

class AxisOnAButton : public VirtualControllers, public ::testing::WithParamInterface<HalfTravelCase> {};

TEST_P(AxisOnAButton, PressesItFromHalfItsTravel) {
    SDL_Joystick* pad = plug_in();
    tilt(pad, GetParam().axis, GetParam().value);
    EXPECT_EQ(poll_and_read().buttons, GetParam().buttons);
}

// The limit lies at 16384 in either direction: 16384 presses and 16383 does not, and the same
// holds for -16384 and -16383. The left stick sets no bit even at full travel, as it is bound to
// stick directions only.
INSTANTIATE_TEST_SUITE_P(Table, AxisOnAButton,
                         // SDL maps a virtual pad's trigger from -32768..32767 onto
                         // 0..32767: 1 reads as 16384, 0 as 16383.
                         ::testing::Values(HalfTravelCase{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1, 0x2000},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, 0},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 0x2000},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_RIGHTY, -16384, 0x0008},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_RIGHTY, -16383, 0},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_RIGHTY, 16384, 0x0004},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_RIGHTX, -32768, 0x0002},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_RIGHTX, 16383, 0},
                                           HalfTravelCase{SDL_CONTROLLER_AXIS_LEFTX, 32767, 0}));

// Keys and pad buttons held at the same moment, with the left stick's horizontal position in SDL
// units.
struct CombineCase {
    const char* what;
    std::vector<SDL_Scancode> keys;
    std::vector<SDL_GameControllerButton> buttons;
    int16_t left_x;
    uint16_t expected_buttons;
    float expected_x;
};

class KeyboardAndPad : public VirtualControllers, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(KeyboardAndPad, CombineBitsAndStick) {
    // Keys, buttons and stick are all in place before the single poll, so one snapshot has to
    // combine them.
    SDL_Joystick* pad = plug_in();
    for (SDL_Scancode k : GetParam().keys) key(k, true);
    for (SDL_GameControllerButton b : GetParam().buttons) button(pad, b, true);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, GetParam().left_x);
    const Read r = poll_and_read();
    EXPECT_EQ(r.buttons, GetParam().expected_buttons) << GetParam().what;
    EXPECT_FLOAT_EQ(r.x, GetParam().expected_x) << GetParam().what;
    EXPECT_EQ(r.y, 0.0f) << GetParam().what;
}

// Bits are OR-ed: A 0x8000 and Start 0x1000 give 0x9000. Stick values are added and then limited:
// D gives 1 and the pad about -0.5, leaving about 0.5, while 1 + 1 is cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyboardAndPad,
    ::testing::Values(
        CombineCase{"bits OR-ed", {SDL_SCANCODE_SPACE}, {SDL_CONTROLLER_BUTTON_START}, 0, 0x9000, 0.0f},
        CombineCase{"one bit from both", {SDL_SCANCODE_SPACE}, {SDL_CONTROLLER_BUTTON_A}, 0, 0x8000, 0.0f},
        CombineCase{"stick summed", {SDL_SCANCODE_D}, {}, -16384, 0, 1.0f - 16384.0f / 32767.0f},
        CombineCase{"stick clamped", {SDL_SCANCODE_D}, {}, 32767, 0, 1.0f},
        CombineCase{"opposite keys cancel", {SDL_SCANCODE_A, SDL_SCANCODE_D}, {}, 0, 0, 0.0f},
        CombineCase{"keyboard left, pad right", {SDL_SCANCODE_A}, {}, 32767, 0, 0.0f}));

class MenuInput : public VirtualControllers, public ::testing::WithParamInterface<int> {};

TEST_P(MenuInput, SetsNoBitAndMovesNoStick) {
    // Removes the defaults from SetUp, so the three bindings below are the only ones that could
    // set a bit or move the stick.
    in::clear_input_bindings_for_tests();
    const int input = GetParam();
    in::set_input_binding(input, 0, in::InputDevice::Keyboard, key_binding(SDL_SCANCODE_F2));
    in::set_input_binding(input, 0, in::InputDevice::Controller, button_binding(SDL_CONTROLLER_BUTTON_GUIDE));
    // With the key and the button above, all three kinds of binding are tried on the menu input.
    in::set_input_binding(input, 1, in::InputDevice::Controller, axis_binding(SDL_CONTROLLER_AXIS_RIGHTX, false));
    SDL_Joystick* pad = plug_in();
    key(SDL_SCANCODE_F2, true);
    button(pad, SDL_CONTROLLER_BUTTON_GUIDE, true);
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    const Read r = poll_and_read();
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.buttons, 0);
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(ToggleAcceptApply, MenuInput, ::testing::Values(18, 19, 20));

struct DeadZoneCase {
    int percent;
    int16_t left_x, left_y;  // SDL's, down positive
    bool key_right;
    // The expected game stick, with up positive, unlike the SDL values above.
    float x, y;
};

class DeadZone : public VirtualControllers, public ::testing::WithParamInterface<DeadZoneCase> {};

TEST_P(DeadZone, IsRadialOnTheGameStickAndRescalesWhatPasses) {
    const DeadZoneCase& c = GetParam();
    // Overrides the zero from SetUp for this case.
    velquora::config::set_joystick_deadzone(c.percent);
    SDL_Joystick* pad = plug_in();
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, c.left_x);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, c.left_y);
    if (c.key_right) key(SDL_SCANCODE_D, true);
    const Read r = poll_and_read();
    EXPECT_NEAR(r.x, c.x, 1e-6f);
    EXPECT_NEAR(r.y, c.y, 1e-6f);
}

constexpr float u(int v) { return static_cast<float>(v) / 32767.0f; }
// (m - d) / (1 - d) / m for a deflection of radius m.
float rescale(float m, float d) { return (m - d) / (1.0f - d) / m; }

// The zone is judged by the radius of both axes together: 3000 and -4000 give 5000, about 0.1526,
// which is scaled by (0.1526 - 0.05) / 0.95 / 0.1526, about 0.708, on both axes. The full diagonal
// has radius 1.414, its scale is just over 1, and each axis is cut back to 1. At 100 percent the
// divisor 1 - d would be 0, so the expected answer is a centred stick.
INSTANTIATE_TEST_SUITE_P(
    Table, DeadZone,
    ::testing::Values(DeadZoneCase{0, 1311, 0, false, u(1311), 0.0f},
                      DeadZoneCase{5, 1311, 0, false, 0.0f, 0.0f},        // 0.04 inside
                      DeadZoneCase{5, 1000, -1200, false, 0.0f, 0.0f},    // radius 0.0477 inside
                      DeadZoneCase{5, 16384, 0, false, (u(16384) - 0.05f) / 0.95f, 0.0f},
                      DeadZoneCase{5, 3000, -4000, false, u(3000) * rescale(u(5000), 0.05f),
                                   u(4000) * rescale(u(5000), 0.05f)},
                      DeadZoneCase{5, 32767, 0, false, 1.0f, 0.0f},
                      DeadZoneCase{5, 0, 0, true, 1.0f, 0.0f},             // a key passes whole
                      DeadZoneCase{5, 0, -32768, true, 1.0f, 1.0f},        // the diagonal kept in range
                      DeadZoneCase{100, 32767, 0, false, 0.0f, 0.0f},      // a centred stick
                      DeadZoneCase{100, 0, 0, true, 0.0f, 0.0f},
                      DeadZoneCase{100, 0, 0, false, 0.0f, 0.0f}));

// ---- the camera's holds -----------------------------------------------------

class CameraHolds : public VirtualControllers {
protected:
    void SetUp() override {
        VirtualControllers::SetUp();
        // Holds are timed on this clock, so the tests step through 250 ms exactly and without
        // waiting.
        velquora::game::set_clock(&clock);
    }
    // Calls a native the way guest code would, with the first argument in r4. The guest memory is
    // null, as these natives only get a number.
    static void hold(zephr_func_t* native, uint32_t on) {
        zephr_context ctx{};
        ctx.r4 = on;
        native(nullptr, &ctx);
    }
    // The native takes two guest addresses, in r4 and r5, and writes one float to each; the values
    // are read back from guest memory.
    std::pair<float, float> right_stick() {
        zephr_context ctx{};
        ctx.r4 = zephr::guest_address(0x80300000);
        ctx.r5 = zephr::guest_address(0x80300004);
        zephr::natives::read_right_stick(mem.rdram(), &ctx);
        return {mem.f32(0x80300000), mem.f32(0x80300004)};
    }
    testbench::TestClock clock;
    testbench::GuestMemory mem;
};

// The right stick drives C-right and C-up by default and here also the
// control stick's right and A; the left stick and the face buttons stay.
TEST_F(CameraHolds, TheRightStickHoldZeroesEveryBindingOnItsAxesFor250Ms) {
    in::set_input_binding(3, 1, in::InputDevice::Controller, axis_binding(SDL_CONTROLLER_AXIS_RIGHTX, false));
    in::set_input_binding(input_a, 1, in::InputDevice::Controller, axis_binding(SDL_CONTROLLER_AXIS_RIGHTY, true));
    SDL_Joystick* pad = plug_in();
    // Three quarters of the travel: more than half, so it also presses C-right.
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTX, 24576);
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, -16384);
    button(pad, SDL_CONTROLLER_BUTTON_B, true);  // C-down
    in::poll_input();
    // The state without a hold, which expect_held compares with once a hold has ended.
    const Read free = read(0);
    // C-right and C-up from the right stick, A from the same upward tilt, and C-down from the B
    // button.
    EXPECT_EQ(free.buttons, 0x0001 | 0x0008 | 0x8000 | 0x0004);
    EXPECT_FLOAT_EQ(free.x, u(24576));
    const std::pair<float, float> stick = right_stick();

    // Reads without polling again, so a hold has to act when the controller is read and end by the
    // clock alone. While it lasts, only C-down is left, because that comes from a button and not
    // from the right stick.
    const auto expect_held = [&](bool held, const char* when) {
        const Read r = read(0);
        EXPECT_EQ(r.buttons, held ? 0x0004 : free.buttons) << when;
        EXPECT_EQ(r.x, held ? 0.0f : free.x) << when;
        EXPECT_FLOAT_EQ(r.y, u(16384)) << when;
        EXPECT_EQ(right_stick(), stick) << "read_right_stick is not held: " << when;
    };
    hold(zephr::natives::hold_right_stick_bindings, 1);
    expect_held(true, "at once");
    clock.ns += 249'999'999;
    expect_held(true, "just before 250 ms");
    // Exactly 250 ms after the call: the hold is over at that moment, not one step later.
    clock.ns += 1;
    expect_held(false, "at 250 ms");

    // A value other than 1 starts the hold just the same.
    hold(zephr::natives::hold_right_stick_bindings, 7);
    clock.ns += 200'000'000;
    // Renewing at 200 ms moves the end from 250 to 450 ms after the first call.
    hold(zephr::natives::hold_right_stick_bindings, 1);  // renewed
    clock.ns += 249'000'000;
    expect_held(true, "449 ms after the first call, 249 ms after the second");
    clock.ns += 1'000'000;
    expect_held(false, "250 ms after the second");

    hold(zephr::natives::hold_right_stick_bindings, 1);
    clock.ns += 10'000'000;
    // Ends the hold after 10 ms, long before it would run out.
    hold(zephr::natives::hold_right_stick_bindings, 0);
    expect_held(false, "ended by 0");
}

TEST_F(CameraHolds, TheCDownHoldClearsOnlyCDownFromEverySource) {
    SDL_Joystick* pad = plug_in();
    button(pad, SDL_CONTROLLER_BUTTON_B, true);  // C-down
    button(pad, SDL_CONTROLLER_BUTTON_A, true);
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTY, 32767);  // C-down too
    tilt(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32768);  // C-left
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    key(SDL_SCANCODE_DOWN, true);  // C-down
    key(SDL_SCANCODE_UP, true);    // C-up
    in::poll_input();
    const std::pair<float, float> stick = right_stick();
    // C-down, A, C-left from the right stick, and C-up from the arrow key.
    const uint16_t all = 0x0004 | 0x8000 | 0x0002 | 0x0008;
    EXPECT_EQ(read(0).buttons, all);

    hold(zephr::natives::hold_c_down, 1);
    Read r = read(0);
    // C-down had three sources, a button, the stick and a key, and none of them may bring it back.
    EXPECT_EQ(r.buttons, all & ~0x0004);
    EXPECT_FLOAT_EQ(r.x, u(16384));
    EXPECT_EQ(right_stick(), stick);
    clock.ns += 249'999'999;
    EXPECT_EQ(read(0).buttons, all & ~0x0004);
    clock.ns += 1;
    EXPECT_EQ(read(0).buttons, all);

    hold(zephr::natives::hold_c_down, 1);
    clock.ns += 100'000'000;
    hold(zephr::natives::hold_c_down, 1);
    // 300 ms after the first call but 200 ms after the second, so only the renewal explains a hold
    // that still works.
    clock.ns += 200'000'000;
    EXPECT_EQ(read(0).buttons, all & ~0x0004) << "renewed";
    hold(zephr::natives::hold_c_down, 0);
    EXPECT_EQ(read(0).buttons, all);
}

TEST_F(VirtualControllers, TheCameraNativesSeeEveryOpenPad) {
    plug_in();
    SDL_Joystick* second = plug_in();
    // Pressed on the second pad alone, so the answer of 1 below cannot come from the first.
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_PRESSED);
    velquora::host::poll_sdl_events();
    zephr_context ctx{};
    zephr::natives::camera_zoom_pressed(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, 0u) << "the camera reads the pads as of the last poll";
    in::poll_input();
    zephr::natives::camera_zoom_pressed(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, 1u);
}

// ---- keys -------------------------------------------------------------------

TEST_F(VirtualControllers, AKeyCountsFromItsPressToItsRelease) {
    key(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(read(0).buttons, 0) << "nothing is read before poll_input";
    EXPECT_EQ(poll_and_read().buttons, 0x8000);
    // A second press without a release between them, as a held key sends.
    push_key(SDL_SCANCODE_SPACE, true);  // a key repeat
    velquora::host::poll_sdl_events();
    EXPECT_EQ(poll_and_read().buttons, 0x8000);
    // One release is enough, however many presses came before it.
    key(SDL_SCANCODE_SPACE, false);
    EXPECT_EQ(poll_and_read().buttons, 0);
}

TEST_F(VirtualControllers, KeysHeldWhenTheWindowLosesTheFocusAreReleased) {
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_W, true);
    Read r = poll_and_read();
    EXPECT_EQ(r.buttons, 0x8000);
    EXPECT_EQ(r.y, 1.0f);
    // The release of a key may go to another window once the focus is gone, so the held keys are
    // dropped at this event.
    focus_lost();
    r = poll_and_read();
    EXPECT_EQ(r.buttons, 0);
    EXPECT_EQ(r.y, 0.0f);
    key(SDL_SCANCODE_R, true);
    EXPECT_EQ(poll_and_read().buttons, 0x0010) << "keys pressed afterwards count again";
}

TEST_F(VirtualControllers, APadUnpluggedWithAButtonAndTheStickHeldLeavesNothingHeld) {
    SDL_Joystick* pad = plug_in();
    button(pad, SDL_CONTROLLER_BUTTON_A, true);
    tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Read r = poll_and_read();
    EXPECT_EQ(r.buttons, 0x8000);
    EXPECT_EQ(r.x, -1.0f);
    unplug(0);
    // The snapshot is taken anew from the remaining pads, so the removed pad's A and stick have no
    // place to survive.
    r = poll_and_read();
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.buttons, 0);
    EXPECT_EQ(r.x, 0.0f);
}

// ---- rumble -----------------------------------------------------------------

struct MotorCase {
    float strength;
    int32_t setting;
    uint16_t value;
};
class MotorValue : public ::testing::TestWithParam<MotorCase> {};

TEST_P(MotorValue, IsTheStrengthScaledByTheSetting) {
    EXPECT_EQ(in::rumble_motor_value(GetParam().strength, GetParam().setting), GetParam().value);
}

// The result is rounded to the nearest: a quarter of 65535 is 16383.75 and gives 16384, for
// strength 1 at 25 percent as for 0.5 at 50. A setting beyond 0 to 100 counts as the nearer limit.
INSTANTIATE_TEST_SUITE_P(Table, MotorValue,
                         ::testing::Values(MotorCase{1.0f, 100, 65535}, MotorCase{1.0f, 25, 16384},
                                           MotorCase{0.5f, 50, 16384}, MotorCase{0.0f, 100, 0},
                                           MotorCase{1.0f, 0, 0}, MotorCase{1.0f, 250, 65535},
                                           MotorCase{1.0f, -5, 0}));

TEST_F(VirtualControllers, RumbleFollowsTheStrengthAndTheSettingOnEveryOpenPad) {
    RumbleLog log;
    plug_in(&log);
    // The fixture does not fix this setting, so the expected motor values are worked out from
    // whatever it is.
    const int32_t setting = velquora::config::get_rumble_strength();
    // Only switches the motor on; the strength moves in update_rumble.
    in::set_rumble(0, true);
    in::update_rumble();
    EXPECT_NEAR(in::rumble_strength(), 0.17f, 1e-6f);
    EXPECT_EQ(log.low.load(), in::rumble_motor_value(0.17f, setting));
    EXPECT_EQ(log.high.load(), log.low.load());
    // Seven ticks with the one above, and the strength reaches 1 at the sixth.
    for (int tick = 0; tick < 6; ++tick) in::update_rumble();
    EXPECT_EQ(log.low.load(), in::rumble_motor_value(1.0f, setting));
    // With a setting of 0 the comparisons would hold at 0 and show nothing, so this asks for a
    // real value.
    EXPECT_GT(log.low.load(), 0);
    in::set_rumble(0, false);
    in::update_rumble();
    EXPECT_NEAR(in::rumble_strength(), 0.91f, 1e-6f);
    EXPECT_EQ(log.low.load(), in::rumble_motor_value(0.91f, setting));
    // More than the roughly 26 ticks that the fall from 0.91 takes.
    for (int tick = 0; tick < 100; ++tick) in::update_rumble();
    EXPECT_EQ(in::rumble_strength(), 0.0f);
    EXPECT_EQ(log.low.load(), 0);
}

// ---- threads ----------------------------------------------------------------

// The VI thread rumbles and a guest thread polls, reads and switches the
// motor while the main thread pumps keys and plugs pads in and out;
// ThreadSanitizer checks the hand-over.
TEST_F(VirtualControllers, ReadsAndRumbleOnOtherThreadsMeetThePump) {
    std::atomic<bool> done{false};
    std::atomic<int> reads_with_a{0};
    std::thread vi([&] {
        while (!done.load()) in::update_rumble();
    });
    std::thread guest([&] {
        bool on = false;
        while (!done.load()) {
            in::poll_input();
            uint16_t buttons = 0;
            float x = 0, y = 0;
            for (int i = 0; i < 4; ++i) in::get_input(i, &buttons, &x, &y);
            // Asks controller 0 again so that the buttons tested below are its answer, whatever
            // the calls for the absent controllers did.
            in::get_input(0, &buttons, &x, &y);
            if ((buttons & 0x8000) != 0) reads_with_a.fetch_add(1);
            in::set_rumble(0, on = !on);
        }
    });
    // SDL's events have to be pumped on the thread that started video, so the pads and keys stay
    // on this one.
    for (int round = 0; round < 20; ++round) {
        SDL_Joystick* pad = plug_in();
        key(SDL_SCANCODE_SPACE, true);
        button(pad, SDL_CONTROLLER_BUTTON_START, true);
        // Drops the held Space while the other threads read; the next two calls press it again and
        // let it go, so the round ends with no key held.
        focus_lost();
        key(SDL_SCANCODE_SPACE, true);
        key(SDL_SCANCODE_SPACE, false);
        unplug(0);
    }
    // Has to come before the joins, as both loops run until they see it.
    done.store(true);
    vi.join();
    guest.join();
    EXPECT_EQ(in::open_controller_count(), 0);
    // The guest thread's last snapshot may date from before the final unplug, so a new one is
    // taken before the check.
    in::poll_input();
    EXPECT_EQ(read(0).buttons, 0);
}

}  // namespace
}  // namespace host_test
