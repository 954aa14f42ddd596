// The input layer: the default button mapping, the device answers, the
// rumble strength per VI tick, and SDL virtual controllers opened by the
// event pump, read as console controllers and rumbled.
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "input.h"
#include "sdl_events.h"
#include "velquora/config/settings.h"
#include "velquora/game/camera_inputs.h"
#include "velquora/input_bindings.h"
#include "velquora/natives.h"
#include "zephr/context.h"

namespace host_test {
namespace {

namespace in = velquora::input;
namespace bt = velquora::input::button;

in::PadSample pressing(std::initializer_list<SDL_GameControllerButton> buttons) {
    in::PadSample s;
    for (SDL_GameControllerButton b : buttons) s.buttons |= 1u << b;
    return s;
}
in::PadSample tilting(SDL_GameControllerAxis axis, int16_t value) {
    in::PadSample s;
    s.axes[axis] = value;
    return s;
}

struct MappingCase {
    const char* what;
    in::PadSample sample;
    uint16_t buttons;
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, GivesTheConsoleButtons) {
    EXPECT_EQ(in::map_to_console(GetParam().sample, false).buttons, GetParam().buttons) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mapping,
    ::testing::Values(
        MappingCase{"south face", pressing({SDL_CONTROLLER_BUTTON_A}), bt::a},
        MappingCase{"west face", pressing({SDL_CONTROLLER_BUTTON_X}), bt::b},
        MappingCase{"east face", pressing({SDL_CONTROLLER_BUTTON_B}), bt::c_down},
        MappingCase{"north face", pressing({SDL_CONTROLLER_BUTTON_Y}), bt::c_left},
        MappingCase{"start", pressing({SDL_CONTROLLER_BUTTON_START}), bt::start},
        MappingCase{"shoulders", pressing({SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}),
                    bt::l | bt::r},
        MappingCase{"d-pad", pressing({SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                       SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}),
                    bt::d_up | bt::d_down | bt::d_left | bt::d_right},
        MappingCase{"unmapped back, guide, stick clicks",
                    pressing({SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSTICK,
                              SDL_CONTROLLER_BUTTON_RIGHTSTICK}),
                    0},
        MappingCase{"left trigger at half", tilting(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384), bt::z},
        MappingCase{"left trigger under half", tilting(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16383), 0},
        MappingCase{"right trigger", tilting(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), bt::z},
        MappingCase{"right stick up", tilting(SDL_CONTROLLER_AXIS_RIGHTY, -16384), bt::c_up},
        MappingCase{"right stick down", tilting(SDL_CONTROLLER_AXIS_RIGHTY, 16384), bt::c_down},
        MappingCase{"right stick left", tilting(SDL_CONTROLLER_AXIS_RIGHTX, -32768), bt::c_left},
        MappingCase{"right stick right", tilting(SDL_CONTROLLER_AXIS_RIGHTX, 16384), bt::c_right},
        MappingCase{"right stick under half", tilting(SDL_CONTROLLER_AXIS_RIGHTX, 16383), 0},
        MappingCase{"left stick presses nothing", tilting(SDL_CONTROLLER_AXIS_LEFTX, 32767), 0}));

TEST(InputMapping, TheLeftStickIsUpPositiveAndClampedToOne) {
    in::PadSample s;
    s.axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
    s.axes[SDL_CONTROLLER_AXIS_LEFTY] = -32767;  // SDL's up
    in::ConsolePad pad = in::map_to_console(s, false);
    EXPECT_EQ(pad.x, -1.0f);
    EXPECT_EQ(pad.y, 1.0f);
    s.axes[SDL_CONTROLLER_AXIS_LEFTX] = 16384;
    s.axes[SDL_CONTROLLER_AXIS_LEFTY] = 32767;
    pad = in::map_to_console(s, false);
    EXPECT_FLOAT_EQ(pad.x, 16384.0f / 32767.0f);
    EXPECT_EQ(pad.y, -1.0f);
}

TEST(InputMapping, AHeldRightStickPressesNoCButtonButTheFaceButtonsStill) {
    in::PadSample s = pressing({SDL_CONTROLLER_BUTTON_B});
    s.axes[SDL_CONTROLLER_AXIS_RIGHTX] = 32767;
    s.axes[SDL_CONTROLLER_AXIS_RIGHTY] = -32768;
    EXPECT_EQ(in::map_to_console(s, false).buttons, bt::c_down | bt::c_right | bt::c_up);
    EXPECT_EQ(in::map_to_console(s, true).buttons, bt::c_down);
}

TEST(InputMapping, TheCameraReadsTheRightStickUpPositiveAndItsButtons) {
    in::PadSample s = pressing({SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER});
    s.axes[SDL_CONTROLLER_AXIS_RIGHTX] = 32767;
    s.axes[SDL_CONTROLLER_AXIS_RIGHTY] = 32767;  // SDL's down
    const velquora::game::ControllerCameraInput c = in::camera_input_of(s);
    EXPECT_EQ(c.right_x, 1.0f);
    EXPECT_EQ(c.right_y, -1.0f);
    EXPECT_TRUE(c.right_stick_pressed);
    EXPECT_TRUE(c.right_shoulder_held);
    EXPECT_FALSE(in::camera_input_of(in::PadSample{}).right_shoulder_held);
}

// The controller's default bindings name what the fixed mapping reads: each
// bound button or full stick deflection drives its input, and nothing else
// of the console pad.
TEST(InputMapping, TheControllersDefaultBindingsAreWhatTheMappingReads) {
    struct Effect {
        uint16_t buttons;
        float x;
        float y;
    };
    const Effect effects[18] = {
        {0, 0, 1},        {0, 0, -1},          {0, -1, 0},         {0, 1, 0},          {bt::a, 0, 0},
        {bt::b, 0, 0},    {bt::z, 0, 0},       {bt::l, 0, 0},      {bt::r, 0, 0},      {bt::start, 0, 0},
        {bt::c_up, 0, 0}, {bt::c_down, 0, 0},  {bt::c_left, 0, 0}, {bt::c_right, 0, 0}, {bt::d_up, 0, 0},
        {bt::d_down, 0, 0}, {bt::d_left, 0, 0}, {bt::d_right, 0, 0},
    };
    const in::DefaultBindings& defaults = in::default_controller_bindings();
    for (int input = 0; input < 18; ++input) {
        ASSERT_FALSE(defaults[static_cast<size_t>(input)].empty()) << input;
        for (const in::InputBinding& binding : defaults[static_cast<size_t>(input)]) {
            in::PadSample sample;
            if (binding.input_type == static_cast<uint32_t>(in::InputType::ControllerDigital)) {
                sample = pressing({static_cast<SDL_GameControllerButton>(binding.input_id)});
            } else {
                ASSERT_EQ(binding.input_type, static_cast<uint32_t>(in::InputType::ControllerAnalog)) << input;
                const int axis = std::abs(binding.input_id) - 1;
                sample = tilting(static_cast<SDL_GameControllerAxis>(axis), binding.input_id < 0 ? -32767 : 32767);
            }
            const in::ConsolePad pad = in::map_to_console(sample, false);
            const Effect& e = effects[input];
            EXPECT_EQ(pad.buttons, e.buttons) << in::get_input_enum_name(input) << " " << binding.to_string();
            EXPECT_FLOAT_EQ(pad.x, e.x) << in::get_input_enum_name(input);
            EXPECT_FLOAT_EQ(pad.y, e.y) << in::get_input_enum_name(input);
        }
    }
}

TEST(InputDevices, OnlyControllerZeroIsReportedWithAPak) {
    EXPECT_EQ(in::get_connected_device_info(0), 0x0000000100000001ull);
    for (int i : {1, 2, 3, -1, 4}) EXPECT_EQ(in::get_connected_device_info(i), 0u) << i;
}

TEST(Rumble, StrengthRisesBy017ToOneThenDecaysToZero) {
    std::vector<float> rising;
    float s = 0.0f;
    for (int tick = 0; tick < 7; ++tick) rising.push_back(s = in::next_rumble_strength(s, true));
    const std::vector<float> expected_rise = {0.17f, 0.34f, 0.51f, 0.68f, 0.85f, 1.0f, 1.0f};
    ASSERT_EQ(rising.size(), expected_rise.size());
    for (size_t i = 0; i < rising.size(); ++i) EXPECT_NEAR(rising[i], expected_rise[i], 1e-6f) << i;

    s = in::next_rumble_strength(1.0f, false);
    EXPECT_NEAR(s, 0.91f, 1e-6f);
    s = in::next_rumble_strength(s, false);
    EXPECT_NEAR(s, 0.8272f, 1e-6f);
    int ticks = 2;
    while (s > 0.0f && ticks < 1000) {
        s = in::next_rumble_strength(s, false);
        ++ticks;
    }
    EXPECT_EQ(s, 0.0f);
    EXPECT_LT(ticks, 60);  // the subtraction ends the tail, it does not only shrink it
    EXPECT_EQ(in::next_rumble_strength(0.0f, false), 0.0f);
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
    log->calls.fetch_add(1);
    return 0;
}

class VirtualControllers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        velquora::host::reset_sdl_events_for_tests();
        velquora::host::poll_sdl_events();
    }
    void TearDown() override {
        while (!joysticks_.empty()) unplug(0);
        in::reset_input_for_tests();
        velquora::game::set_camera_input_source(nullptr);
        velquora::game::reset_camera_natives_for_tests();
        velquora::host::reset_sdl_events_for_tests();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    // A standard pad (every SDL button and axis) plugged in; the event pump opens it.
    SDL_Joystick* plug_in(RumbleLog* rumble = nullptr) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "velquora test pad";
        desc.userdata = rumble;
        if (rumble != nullptr) desc.Rumble = record_rumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        joysticks_.push_back(joystick);
        velquora::host::poll_sdl_events();
        return joystick;
    }
    // Device indexes move up when a device goes, so the pad is found by its id.
    void unplug(size_t which) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joysticks_[which]);
        SDL_JoystickClose(joysticks_[which]);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
            }
        }
        joysticks_.erase(joysticks_.begin() + static_cast<long>(which));
        velquora::host::poll_sdl_events();
    }

    struct Read {
        bool answered;
        uint16_t buttons;
        float x, y;
    };
    static Read read(int controller) {
        Read r{false, 0xFFFF, 9.0f, 9.0f};
        r.answered = in::get_input(controller, &r.buttons, &r.x, &r.y);
        return r;
    }

    std::vector<SDL_Joystick*> joysticks_;
};

TEST_F(VirtualControllers, WithoutAPadControllerZeroAnswersReleasedAndTheOthersNot) {
    EXPECT_EQ(in::open_controller_count(), 0);
    in::poll_input();
    const Read zero = read(0);
    EXPECT_TRUE(zero.answered);
    EXPECT_EQ(zero.buttons, 0);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    for (int i : {1, 2, 3, 4, -1}) EXPECT_FALSE(read(i).answered) << i;
}

TEST_F(VirtualControllers, APluggedInPadIsReadAsControllerZeroAfterEachPoll) {
    SDL_Joystick* pad = plug_in();
    ASSERT_EQ(in::open_controller_count(), 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    velquora::host::poll_sdl_events();
    EXPECT_EQ(read(0).buttons, 0) << "nothing is read before poll_input";
    in::poll_input();
    const Read r = read(0);
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.buttons, bt::a | bt::start | bt::z);
    EXPECT_EQ(r.x, 1.0f);
    EXPECT_EQ(r.y, 1.0f);
    EXPECT_FALSE(read(1).answered);
}

TEST_F(VirtualControllers, PadsTakeTheLowestFreeSlotAndAnUnpluggedPadIsReleased) {
    SDL_Joystick* first = plug_in();
    SDL_Joystick* second = plug_in();
    ASSERT_EQ(in::open_controller_count(), 2);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_X, SDL_PRESSED);
    velquora::host::poll_sdl_events();
    in::poll_input();
    EXPECT_EQ(read(0).buttons, bt::a);
    EXPECT_EQ(read(1).buttons, bt::b);

    unplug(0);
    EXPECT_EQ(in::open_controller_count(), 1);
    in::poll_input();
    EXPECT_EQ(read(0).buttons, 0) << "a pad that went away leaves no button held";
    EXPECT_TRUE(read(0).answered);
    EXPECT_EQ(read(1).buttons, bt::b);

    SDL_Joystick* third = plug_in();
    SDL_JoystickSetVirtualButton(third, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    velquora::host::poll_sdl_events();
    in::poll_input();
    EXPECT_EQ(read(0).buttons, bt::start);
    EXPECT_EQ(read(1).buttons, bt::b);
}

TEST_F(VirtualControllers, TheCameraHoldsReachTheGamesButtons) {
    SDL_Joystick* pad = plug_in();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    velquora::host::poll_sdl_events();
    in::poll_input();
    EXPECT_EQ(read(0).buttons, bt::c_right | bt::c_down);

    zephr_context ctx{};
    ctx.r4 = 1;
    zephr::natives::hold_right_stick_bindings(nullptr, &ctx);
    zephr::natives::hold_c_down(nullptr, &ctx);
    EXPECT_EQ(read(0).buttons, 0);
    ctx.r4 = 0;
    zephr::natives::hold_right_stick_bindings(nullptr, &ctx);
    zephr::natives::hold_c_down(nullptr, &ctx);
    EXPECT_EQ(read(0).buttons, bt::c_right | bt::c_down);
}

TEST_F(VirtualControllers, TheCameraNativesSeeEveryOpenPad) {
    plug_in();
    SDL_Joystick* second = plug_in();
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_PRESSED);
    velquora::host::poll_sdl_events();
    zephr_context ctx{};
    zephr::natives::camera_zoom_pressed(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, 0u) << "the camera reads the pads as of the last poll";
    in::poll_input();
    zephr::natives::camera_zoom_pressed(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, 1u);
}

struct MotorCase {
    float strength;
    int32_t setting;
    uint16_t value;
};
class MotorValue : public ::testing::TestWithParam<MotorCase> {};

TEST_P(MotorValue, IsTheStrengthScaledByTheSetting) {
    EXPECT_EQ(in::rumble_motor_value(GetParam().strength, GetParam().setting), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, MotorValue,
                         ::testing::Values(MotorCase{1.0f, 100, 65535}, MotorCase{1.0f, 25, 16384},
                                           MotorCase{0.5f, 50, 16384}, MotorCase{0.0f, 100, 0},
                                           MotorCase{1.0f, 0, 0}, MotorCase{1.0f, 250, 65535},
                                           MotorCase{1.0f, -5, 0}));

TEST_F(VirtualControllers, RumbleFollowsTheStrengthAndTheSettingOnEveryOpenPad) {
    RumbleLog log;
    plug_in(&log);
    const int32_t setting = velquora::config::get_rumble_strength();
    in::set_rumble(0, true);
    in::update_rumble();
    EXPECT_NEAR(in::rumble_strength(), 0.17f, 1e-6f);
    EXPECT_EQ(log.low.load(), in::rumble_motor_value(0.17f, setting));
    EXPECT_EQ(log.high.load(), log.low.load());
    for (int tick = 0; tick < 6; ++tick) in::update_rumble();
    EXPECT_EQ(log.low.load(), in::rumble_motor_value(1.0f, setting));
    EXPECT_GT(log.low.load(), 0);
    in::set_rumble(0, false);
    in::update_rumble();
    EXPECT_NEAR(in::rumble_strength(), 0.91f, 1e-6f);
    EXPECT_EQ(log.low.load(), in::rumble_motor_value(0.91f, setting));
    for (int tick = 0; tick < 100; ++tick) in::update_rumble();
    EXPECT_EQ(in::rumble_strength(), 0.0f);
    EXPECT_EQ(log.low.load(), 0);
}

// The VI thread rumbles and the game thread reads while the main thread
// plugs pads in and out; ThreadSanitizer checks the hand-over.
TEST_F(VirtualControllers, ReadsAndRumbleOnOtherThreadsMeetPadsComingAndGoing) {
    std::atomic<bool> done{false};
    std::thread vi([&] {
        while (!done.load()) {
            in::set_rumble(0, true);
            in::update_rumble();
        }
    });
    std::thread game([&] {
        while (!done.load()) {
            in::poll_input();
            uint16_t buttons = 0;
            float x = 0, y = 0;
            for (int i = 0; i < 4; ++i) in::get_input(i, &buttons, &x, &y);
        }
    });
    for (int round = 0; round < 20; ++round) {
        plug_in();
        unplug(0);
    }
    done.store(true);
    vi.join();
    game.join();
    EXPECT_EQ(in::open_controller_count(), 0);
}

}  // namespace
}  // namespace host_test
