// The UI state's frames as the renderer's present thread runs them, on a
// recording device and an injected clock: what is shown and drawn, the
// pixel ratio and the context's size, navigation repeat from the D-pad and
// the stick, mouse mode and focus, the menu shortcut and the debugger key,
// input during a binding capture, the background-input hint, and the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "rml/Core.h"
#include "rml/Debugger.h"
#include "rml/Input.h"
#include "test_menus.h"
#include "testbench/fake_clock.h"
#include "testbench/fake_ui_device.h"
#include "testbench/recording_render_device.h"
#include "vantrel/host_clock.h"
#include "velquora/config/config_files.h"
#include "velquora/config/settings.h"
#include "velquora/cursor_state.h"
#include "velquora/input_scanner.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_hooks.h"

namespace {

using namespace zephrui;
using uitest::test_menu_log;
using uitest::test_menus;

// The fake clock and next_navigation_repeat_ns() both count nanoseconds, so a test writes 500 * ms
// for half a second.
constexpr int64_t ms = 1'000'000;
// These are Rml key identifiers, the values KeyLog records; held_navigation_key() answers with SDL
// keycodes instead, so the two kinds can't be compared with each other.
constexpr int ki_down = Rml::Input::KI_DOWN, ki_right = Rml::Input::KI_RIGHT, ki_left = Rml::Input::KI_LEFT;

// A function-local static lets the captureless lambda in SetUp reach the list. It outlives each
// test, which is why SetUp empties it.
std::vector<std::string>& boxes() {
    static std::vector<std::string> texts;
    return texts;
}

SDL_Event button(bool down, int which) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(which);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Takes a deflection from -1 to 1. 0.6 becomes 19660.8, cut to 19660; 1.0 would give 32768, one
// more than Sint16 holds, so the top is clamped to 32767, while -1.0 fits exactly as -32768.
SDL_Event stick(int axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32768.0f > 32767.0f ? 32767.0f : value * 32768.0f);
    return e;
}

SDL_Event key(SDL_Scancode scancode, SDL_Keycode keycode, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    return e;
}

// The relative fields stay zero, so a movement is told only by how far x and y lie from the last
// position.
SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Only the press is built, and no test here queues the release: switching to mouse mode has to
// happen on the button going down.
SDL_Event click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The stick cases use code 0 to block axis 0 until it returns to rest and code 1 for the other
// axis.
SDL_Event user_event(int code) {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    e.user.code = code;
    return e;
}

// Each test starts a whole UI through init_hook and then drives it by hand: it queues events, sets
// the clock and calls frame(), which handles them on the test's own thread. Time stands still
// between frames unless a test moves it.
class UiFrames : public ::testing::Test {
protected:
    void SetUp() override {
        boxes().clear();
        set_message_box_presenter_for_tests([](const char* text) { boxes().push_back(text); });
        vantrel::set_host_clock(&clock);
        // Cursor visibility and input scanning are process-wide, so they are put in a known state
        // here and again in TearDown; one test leaves a scan running when it ends.
        velquora::input::set_cursor_visible(true);
        velquora::input::stop_scanning_input();
        // Has to come before init_hook, which creates the menus through the factories registered
        // here. The flag is read at this point, so a change to it in a test's body comes too late.
        uitest::start_ui_test(autofocus_launcher);
        init_hook(&render_interface, &device);
        // A fatal failure in SetUp skips the test's body, which would otherwise dereference these
        // pointers through launcher(); TearDown still runs.
        ASSERT_NE(test_menus().launcher, nullptr);
        ASSERT_NE(test_menus().launcher->document, nullptr);
    }
    void TearDown() override {
        // The UI ends first, while the device, the clock and the registered menus are still there.
        // Tests that have already called shutdown() rely on a second call doing nothing.
        shutdown();
        uitest::end_ui_test();
        velquora::config::set_debug_mode(false);
        velquora::input::stop_scanning_input();
        velquora::input::set_cursor_visible(true);
        // The clock is a member of the fixture and is destroyed after TearDown, so the global
        // pointer to it must go first.
        vantrel::set_host_clock(nullptr);
        set_message_box_presenter_for_tests(nullptr);
    }

    // One presented frame at the clock's time.
    void frame() {
        // Emptying the list first makes draws() and list.commands speak of the latest frame alone.
        list.clear();
        draw_hook(&list, &framebuffer);
    }
    void frame_at(int64_t t) {
        clock.set(t);
        frame();
    }
    int draws() const { return static_cast<int>(list.of("drawIndexed").size()); }
    // The menu belongs to the UI state and dies with it, so a test must copy what it needs, such
    // as the id, before calling shutdown().
    uitest::TestMenu& launcher() { return *test_menus().launcher; }
    uitest::TestMenu& config() { return *test_menus().config; }
    // The keys the launcher heard since the last call.
    std::vector<int> heard(uitest::TestMenu& menu) { return std::exchange(menu.keys.keys, {}); }
    // Reading empties the log, so a bare call discards the keys so far, and keys from several
    // frames add up until the next call.
    std::vector<int> heard() { return heard(launcher()); }
    // The empty string stands for no focused leaf and also for a leaf without an id; in the test
    // document only the window and the three rows have ids.
    std::string focused() const {
        Rml::Element* leaf = test_menus().launcher->document->GetFocusLeafNode();
        return leaf ? leaf->GetId() : "";
    }
    static Rml::Context* context() { return ui_state()->context; }

    bool autofocus_launcher = true;
    testbench::FakeClock clock{0};
    testbench::RecordingRenderInterface render_interface{torvid::RenderShaderFormat::SPIRV};
    uitest::FakeUiDevice device;
    uitest::FrameList list;
    uitest::FakeFramebuffer framebuffer{1920, 1080};
};

// ---- start-up and frames ------------------------------------------------------

TEST_F(UiFrames, StartUpAsksTheMenusInOrderAndShowsNothingBeforeTheFirstFrame) {
    // Both menus register events and make bindings before either document loads: parsing a
    // document resolves its onclick attributes and data bindings, which must exist by then.
    const std::vector<std::string> expected = {
        "launcher:register_events", "config:register_events", "launcher:make_bindings",
        "config:make_bindings",     "launcher:load_document", "config:load_document"};
    EXPECT_EQ(test_menu_log().calls, expected);
    EXPECT_FALSE(is_any_context_shown());
    EXPECT_NE(Rml::GetContext("main"), nullptr);
    EXPECT_EQ(Rml::Debugger::GetContext(), Rml::GetContext("main"));
}

TEST_F(UiFrames, TheFirstFrameShowsTheLauncherAndAfterTheStartAnEmptyStackStaysEmpty) {
    frame();
    EXPECT_TRUE(is_context_shown(launcher().id));
    EXPECT_GT(draws(), 0);
    EXPECT_EQ(list.of("setFramebuffer").size(), 0u) << "the renderer set the framebuffer already";

    // No frame may run between hiding the launcher and starting the game, since a frame with an
    // empty stack before the start would show the launcher again.
    hide_all_contexts();
    zephr::start_game("velquora.us");
    frame();
    frame();
    EXPECT_FALSE(is_any_context_shown());
    EXPECT_TRUE(list.commands.empty()) << "nothing is drawn with nothing shown";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(UiFrames, TheLauncherComesBackWheneverTheStackEmptiesBeforeTheStart) {
    frame();
    hide_context(launcher().id);
    frame();
    EXPECT_TRUE(is_context_shown(launcher().id));
    // Once for each showing: the first frame, and the return after hide_context.
    EXPECT_EQ(std::count(test_menu_log().calls.begin(), test_menu_log().calls.end(), "hide_restart_button"), 2);
}

struct RatioCase {
    uint32_t width, height;
    float ratio;
};
// Derives from WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the fixture's.
class PixelRatio : public UiFrames, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(PixelRatio, IsTheFramebufferHeightOver1080) {
    framebuffer.width = GetParam().width;
    framebuffer.height = GetParam().height;
    frame();
    EXPECT_FLOAT_EQ(context()->GetDensityIndependentPixelRatio(), GetParam().ratio);
}

INSTANTIATE_TEST_SUITE_P(Heights, PixelRatio,
                         ::testing::Values(RatioCase{1920, 1080, 1.0f}, RatioCase{3840, 2160, 2.0f},
                                           RatioCase{1280, 720, 720.0f / 1080.0f}));

TEST_F(UiFrames, TheContextsSizeChangesOnlyWithTheFramebuffers) {
    frame();
    EXPECT_EQ(context()->GetDimensions(), (Rml::Vector2i{1920, 1080}));
    // Changes the size behind the hook's back: if each frame set it anew, the next one would
    // restore 1920 by 1080.
    context()->SetDimensions({100, 100});
    frame();
    EXPECT_EQ(context()->GetDimensions(), (Rml::Vector2i{100, 100})) << "same framebuffer size, not set again";
    framebuffer.width = 1280;
    framebuffer.height = 720;
    frame();
    EXPECT_EQ(context()->GetDimensions(), (Rml::Vector2i{1280, 720}));
}

// ---- navigation repeat -----------------------------------------------------------

TEST_F(UiFrames, ADpadHeldRepeatsAfterHalfASecondThenEvery50MsAtMostOncePerFrame) {
    frame_at(0);
    heard();
    queue_event(button(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    // The press sends its first key at once, at time 0, and makes the first repeat due at 500 ms.
    frame_at(0);
    EXPECT_EQ(heard(), std::vector<int>{ki_down});
    frame_at(499 * ms);
    EXPECT_TRUE(heard().empty());
    frame_at(500 * ms);
    EXPECT_EQ(heard(), std::vector<int>{ki_down});
    frame_at(549 * ms);
    EXPECT_TRUE(heard().empty());
    frame_at(550 * ms);
    EXPECT_EQ(heard(), std::vector<int>{ki_down});
    // A stalled frame sends one step; the next ones catch up one a frame.
    frame_at(800 * ms);
    EXPECT_EQ(heard(), std::vector<int>{ki_down});
    // After the step at 550 the next was due at 600. The late frame at 800 sends that one and
    // moves the due time on by 50 from 600, not from 800, which leaves 650.
    EXPECT_EQ(next_navigation_repeat_ns(), 650 * ms);
    // The clock hasn't moved, but 650 is already past, so this frame sends another step and the
    // next is due at 700.
    frame_at(800 * ms);
    EXPECT_EQ(heard(), std::vector<int>{ki_down});
    queue_event(button(false, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    // A step due at 700 is overdue here, yet none is heard: the release is handled before the
    // repeat is looked at.
    frame_at(801 * ms);
    EXPECT_TRUE(heard().empty());
    frame_at(5000 * ms);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(held_navigation_key(), 0);
}

TEST_F(UiFrames, TheReleaseOfAnotherButtonLeavesTheRepeat) {
    frame_at(0);
    queue_event(button(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    // Only the release of the button that started the repeat may end it; Up was never pressed
    // here.
    queue_event(button(false, SDL_CONTROLLER_BUTTON_DPAD_UP));
    frame_at(0);
    EXPECT_EQ(held_navigation_key(), SDLK_DOWN);
}

struct StickStep {
    int axis;
    float value;
    std::vector<int> keys;  // heard in this frame
    SDL_Keycode held;       // repeating afterwards
};
struct StickCase {
    const char* name;
    std::vector<StickStep> steps;
    std::vector<int> user_codes;  // user events queued before the first step
};
class StickNavigation : public UiFrames, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickNavigation, Timeline) {
    frame_at(0);
    heard();
    // Queued ahead of the first stick event, so the same frame handles the user codes first and
    // then the push they may block.
    for (int code : GetParam().user_codes) queue_event(user_event(code));
    int step = 0;
    for (const StickStep& s : GetParam().steps) {
        queue_event(stick(s.axis, s.value));
        // Steps fall at 0, 1, 2 and 3 ms, so any key heard comes from the stick's movement and not
        // from a 500 ms repeat. The increment also makes the step numbers in the messages start at
        // 1.
        frame_at(step++ * ms);  // well before any repeat
        EXPECT_EQ(heard(), s.keys) << "step " << step << ": " << s.value;
        EXPECT_EQ(held_navigation_key(), s.held) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StickNavigation,
    ::testing::Values(
        StickCase{"RightThenBackToRest",
                  {{0, 0.6f, {ki_right}, SDLK_RIGHT}, {0, 0.3f, {}, SDLK_RIGHT}, {0, 0.1f, {}, 0}}, {}},
        StickCase{"BetweenTheThresholdsNeverAKey", {{0, 0.4f, {}, 0}, {1, -0.4f, {}, 0}, {0, 0.1f, {}, 0}}, {}},
        StickCase{"HeldPushesGiveOneKey", {{1, 0.6f, {ki_down}, SDLK_DOWN}, {1, 0.9f, {}, SDLK_DOWN}}, {}},
        StickCase{"LeftRestingJustPastTheCentreStops", {{0, -0.7f, {ki_left}, SDLK_LEFT}, {0, 0.1f, {}, 0}}, {}},
        StickCase{"AfterACaptureTheStickMustComeBackFirst",
                  {{0, 0.6f, {}, 0}, {0, 0.3f, {}, 0}, {0, 0.1f, {}, 0}, {0, 0.6f, {ki_right}, SDLK_RIGHT}},
                  {0}},
        StickCase{"ACaptureOnYLeavesX", {{0, 0.6f, {ki_right}, SDLK_RIGHT}}, {1}},
        StickCase{"UnknownUserCodesDoNothing", {{1, -0.6f, {Rml::Input::KI_UP}, SDLK_UP}}, {2, -1}}),
    [](const ::testing::TestParamInfo<StickCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(UiFrames, TheStickRepeatsLikeTheDpad) {
    frame_at(0);
    heard();
    queue_event(stick(0, 0.6f));
    frame_at(0);
    frame_at(500 * ms);
    frame_at(550 * ms);
    // One key for the push at 0 and one for each repeat at 500 and 550 ms, gathered over three
    // frames.
    EXPECT_EQ(heard(), (std::vector<int>{ki_right, ki_right, ki_right}));
}

// ---- mouse and keyboard modes -------------------------------------------------

TEST_F(UiFrames, JitterDoesNotEnterMouseModeButAClickDoes) {
    frame();
    // The distance is the root of 3600 + 4900, about 92 px.
    queue_event(motion(60, 70));  // under 100 px from (0, 0)
    frame();
    EXPECT_FALSE(ui_state()->mouse_active);
    EXPECT_FALSE(ui_state()->input_seen);
    // Same spot as the motion before, so it is the press and not a distance that switches the
    // mode.
    queue_event(click(60, 70));
    frame();
    EXPECT_TRUE(ui_state()->mouse_active);
    EXPECT_TRUE(velquora::input::is_cursor_visible());
}

TEST_F(UiFrames, AMovementOfAHundredPixelsEntersMouseMode) {
    frame();
    // The root of 3600 + 6400 is 100, so the limit itself already counts as a movement.
    queue_event(motion(60, 80));  // exactly 100 px
    frame();
    EXPECT_TRUE(ui_state()->mouse_active);
    EXPECT_EQ(ui_state()->last_mouse_x, 60);
}

TEST_F(UiFrames, AfterControllerInputMotionDoesNotSwitchButAClickDoes) {
    frame();
    queue_event(button(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    // The release is queued as well, so no repeat stays behind to act in later frames.
    queue_event(button(false, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    frame();
    EXPECT_TRUE(ui_state()->cont_active);
    EXPECT_FALSE(velquora::input::is_cursor_visible()) << "the cursor goes once input was seen";
    // About 707 px from the origin, far over the limit, so distance is not what keeps mouse mode
    // off.
    queue_event(motion(500, 500));
    frame();
    EXPECT_FALSE(ui_state()->mouse_active);
    EXPECT_EQ(ui_state()->last_mouse_x, 500) << "the position still counts";
    queue_event(click(500, 500));
    frame();
    EXPECT_TRUE(ui_state()->mouse_active);
    EXPECT_FALSE(ui_state()->cont_active);
}

TEST_F(UiFrames, MouseModeMarksTheWindowAndBlursAndTheNextKeyFocusesTheAutofocusElement) {
    frame();
    EXPECT_EQ(focused(), "second");
    Rml::Element* window = launcher().document->GetElementById("window");
    // The rows cover 200 by 120 px of the 400 by 300 window, and at 1080 lines one document pixel
    // is one framebuffer pixel. The point is some 390 px from (0, 0), enough for mouse mode.
    queue_event(motion(300, 250));  // over the window, off the rows
    frame();
    EXPECT_TRUE(window->HasAttribute("mouse-active"));
    EXPECT_EQ(focused(), "");
    // A is no navigation key, so the focus comes back through the change of mode and not through a
    // move between rows.
    queue_event(key(SDL_SCANCODE_A, SDLK_a));
    frame();
    EXPECT_FALSE(window->HasAttribute("mouse-active"));
    EXPECT_EQ(focused(), "second");
    EXPECT_FALSE(velquora::input::is_cursor_visible());
}

TEST_F(UiFrames, AKeyInKeyboardModeLeavesAFocusedElementWhereItIs) {
    frame();
    // Focus is put on a row other than the autofocus one, so a key that wrongly refocused would
    // show up as "second".
    launcher().document->GetElementById("third")->Focus();
    queue_event(key(SDL_SCANCODE_A, SDLK_a));
    frame();
    EXPECT_EQ(focused(), "third");
}

TEST_F(UiFrames, UpdateInputStateEntersMouseModeAtOnce) {
    frame();
    // No event is queued and no frame follows, so the changes checked below must be made by the
    // call itself. The lock is taken only after it returns.
    update_input_state();
    std::lock_guard lock(ui_mutex());
    EXPECT_TRUE(ui_state()->mouse_active);
    EXPECT_TRUE(launcher().document->GetElementById("window")->HasAttribute("mouse-active"));
    EXPECT_EQ(focused(), "");
}

class WithoutAutofocus : public UiFrames {
protected:
    // Set in the constructor because SetUp runs before the test's body and builds the launcher's
    // document from it.
    WithoutAutofocus() { autofocus_launcher = false; }
};

TEST_F(WithoutAutofocus, TheNextKeyFocusesTheFirstFocusableElement) {
    frame();
    queue_event(motion(300, 250));
    frame();
    queue_event(key(SDL_SCANCODE_A, SDLK_a));
    frame();
    EXPECT_EQ(focused(), "first");
    // Without an autofocus attribute the search falls back to the first focusable element, and a
    // null document gives null.
    EXPECT_EQ(find_autofocus_element(launcher().document)->GetId(), "first");
    EXPECT_EQ(find_autofocus_element(nullptr), nullptr);
}

// ---- the menu shortcut, the debugger, captures ----------------------------------

TEST_F(UiFrames, EscapeInPlayOpensTheMenuOncePerFrame) {
    // The start comes before the first frame, so the launcher is never shown and Escape finds an
    // empty stack.
    zephr::start_game("velquora.us");
    frame();
    queue_event(key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    // The second press arrives in the frame that opens the menu and must neither open it again nor
    // close it.
    queue_event(key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    frame();
    EXPECT_TRUE(is_context_shown(config().id));
    EXPECT_EQ(ui_state()->shown_contexts.size(), 1u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(UiFrames, EscapeBeforeTheStartOpensNothing) {
    frame();
    queue_event(key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    frame();
    EXPECT_FALSE(is_context_shown(config().id));
}

TEST_F(UiFrames, TheToggleMenuButtonOpensTheMenuAndGivesEscapeInsideIt) {
    zephr::start_game("velquora.us");
    // The default is in force because start_ui_test resets the input bindings.
    const int back = SDL_CONTROLLER_BUTTON_BACK;  // TOGGLE_MENU's default
    queue_event(button(true, back));
    queue_event(button(false, back));
    frame();
    ASSERT_TRUE(is_context_shown(config().id));
    // The press that opened the menu must not also reach it as Escape; only a press made while it
    // is shown does.
    EXPECT_TRUE(heard(config()).empty());
    queue_event(button(true, back));
    frame();
    EXPECT_EQ(heard(config()), std::vector<int>{Rml::Input::KI_ESCAPE});
    EXPECT_EQ(ui_state()->shown_contexts.size(), 1u);
}

TEST_F(UiFrames, F8TogglesTheDebuggerOnlyInDebugMode) {
    frame();
    queue_event(key(SDL_SCANCODE_F8, SDLK_F8));
    frame();
    EXPECT_FALSE(Rml::Debugger::IsVisible());
    velquora::config::set_debug_mode(true);
    queue_event(key(SDL_SCANCODE_F8, SDLK_F8));
    frame();
    EXPECT_TRUE(Rml::Debugger::IsVisible());
    queue_event(key(SDL_SCANCODE_F8, SDLK_F8));
    frame();
    EXPECT_FALSE(Rml::Debugger::IsVisible());
}

TEST_F(UiFrames, DuringACaptureKeysDoNotReachTheUiButReleasesStopARepeat) {
    frame_at(0);
    queue_event(button(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    frame_at(0);
    heard();
    // The D-pad is still held here, with its repeat due at 500 ms, when the capture begins.
    velquora::input::start_scanning_input(velquora::input::InputDevice::Keyboard);
    queue_event(key(SDL_SCANCODE_DOWN, SDLK_DOWN));
    queue_event(stick(0, 0.8f));
    // Releases are still handled during a capture; if they were dropped, the repeat would go on
    // with no button down.
    queue_event(button(false, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    frame_at(1 * ms);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(held_navigation_key(), 0);
    EXPECT_FALSE(ui_state()->axis_held[0]);
    // Past the 500 ms at which the repeat would have fired.
    frame_at(600 * ms);
    EXPECT_TRUE(heard().empty());
}

TEST_F(UiFrames, AContextThatDoesNotCaptureInputHearsNoKeys) {
    frame();
    // The launcher stays shown and merely stops capturing input, so the presses give it no key and
    // start no repeat either.
    launcher().id.set_captures_input(false);
    queue_event(button(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    queue_event(key(SDL_SCANCODE_DOWN, SDLK_DOWN));
    frame();
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(held_navigation_key(), 0);
}

// ---- the background-input hint and the end --------------------------------------

TEST_F(UiFrames, TheBackgroundInputHintIsAppliedOnTheFirstFrameAndOnEveryChangeEvenWithoutAState) {
    // Ends the UI first, so the frames below run without a state and the hint can't depend on one.
    shutdown();
    auto& mode = velquora::config::setting_atomics().background_input_mode;
    // The setting is process-wide, so its value is kept here and put back at the end for later
    // tests.
    const auto before = mode.load();
    reset_ui_hooks_for_tests();
    mode.store(zephr::BackgroundInputMode::On);
    // "x" is a marker the hook never writes: if it is gone after a frame, the hint was applied,
    // and if it survives, it was left alone.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "x");
    frame();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "x");
    frame();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "x") << "unchanged: not applied again";
    mode.store(zephr::BackgroundInputMode::Off);
    frame();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS), "0");
    mode.store(before);
}

TEST_F(UiFrames, ShutDownStopsTheEngineThenEndsTheStateAndMenusInOrderAndLeavesNoOps) {
    frame();
    // Copied now because the menu that holds it is destroyed by shutdown().
    const ContextId launcher_id = launcher().id;
    // Counts the device's log lines that begin with "~Render"; rfind with position 0 can match
    // only at the start of a line.
    auto released = [&] {
        return std::count_if(device.log.begin(), device.log.end(), [](const std::string& line) { return line.rfind("~Render", 0) == 0; });
    };
    const auto released_before = released();
    shutdown();
    // Each line is written by a menu's destructor, so it proves that the state pointer was cleared
    // and the main context gone before either menu went, config first.
    const std::vector<std::string> destroyed = {"config without state, engine stopped",
                                                "launcher without state, engine stopped"};
    EXPECT_EQ(test_menu_log().destroyed, destroyed);
    EXPECT_EQ(ui_state(), nullptr);
    EXPECT_EQ(Rml::GetContext("main"), nullptr);
    EXPECT_GT(released(), released_before) << "the render interface's objects are released";

    // Afterwards: nothing shows, draws or routes; queued events wait.
    frame();
    EXPECT_TRUE(list.commands.empty());
    show_context(launcher_id);
    EXPECT_FALSE(is_any_context_shown());
    update_input_state();
    // Taken as a base because the count need not be zero; one more after the frame means that a
    // frame without a state leaves the queue untouched.
    const std::size_t waiting = queued_event_count();
    queue_event(key(SDL_SCANCODE_A, SDLK_a));
    frame();
    EXPECT_EQ(queued_event_count(), waiting + 1);
    shutdown();  // a second end does nothing
}

// A menu that says on standard error, as it goes, whether the state pointer
// was cleared: at exit the test's own static objects may already be gone.
class ExitMenu : public MenuController {
public:
    // Keeps only the pointer, so the name must outlive the menu even during exit; the string
    // literals passed below do.
    explicit ExitMenu(const char* name) : name_(name) {}
    ~ExitMenu() override { std::fprintf(stderr, "%s destroyed, state %s\n", name_, ui_state() ? "set" : "cleared"); }
    void load_document() override {}
    void register_events(UiEventListenerInstancer&) override {}
    void make_bindings(Rml::Context*) override {}

private:
    const char* name_;
};

// At an ordinary exit the queue goes first, then a state still there (one
// no renderer shut down): its pointer is cleared before its menus go. The
// state here has no engine objects, which are made after the handlers were
// registered and so are destroyed before them.
TEST(UiExit, AnOrdinaryExitDestroysTheQueueAndThenAStateStillThere) {
    // This style runs the test binary anew for the child instead of only forking, so threads and
    // static objects left by earlier tests don't disturb the order of destruction.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the exit handlers and static destructors but destroys no locals, so the state
    // must have been handed to install_ui_state by then. The pattern is anchored at both ends: a
    // missing, extra or reordered line on standard error fails the test.
    EXPECT_EXIT(
        {
            auto state = std::make_unique<UIState>();
            state->launcher_menu = std::make_unique<ExitMenu>("launcher");
            state->config_menu = std::make_unique<ExitMenu>("config");
            install_ui_state(std::move(state));
            queue_event(key(SDL_SCANCODE_A, SDLK_a));
            set_exit_trace_for_tests([](const char* what) { std::fprintf(stderr, "%s\n", what); });
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^UI event queue destroyed\n"
        "config destroyed, state cleared\n"
        "launcher destroyed, state cleared\n"
        "UI state destroyed\n$");
}

}  // namespace
