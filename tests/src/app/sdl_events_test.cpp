// The event pump: quit requests reaching the game-run state, the drain
// ending at a quit, controller events for the input layer, the cursor by
// whether the game has started, and the mod menu told of the start once.
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "input.h"
#include "sdl_events.h"
#include "vantrel/events.h"
#include "vantrel/graphics_config.h"
#include "velquora/input_scanner.h"
#include "velquora/menu/config_menu_models.h"
#include "zephr/runtime.h"
#include "zephrui/mod_menu.h"

namespace host_test {
namespace {

// Puts hand-made SDL events on SDL's queue, or hands them straight to `handle_sdl_event`, and
// reads back what the pump changed: the exit flag, the game-run state, the cursor, the window mode
// and the input layer. All of that is process-wide, so the fixture resets the run state, exit flag
// and event pump before and after each test and holds SDL's video subsystem meanwhile. The
// parameterised suites derive from it and get the same set-up for each row. State that the fixture
// does not reset, such as the graphics configuration and the mod menu observer, is put back by the
// test that changes it.
class EventPump : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        velquora::host::reset_sdl_events_for_tests();
        velquora::host::poll_sdl_events();  // opens the input layer, drains what SDL queued at start
        // Comes after the drain, so whatever the start-up events did to the run state or the exit
        // flag is wiped too.
        reset_state();
    }
    void TearDown() override {
        // A test may end with events still queued, as the one that stops at a quit does; they must
        // not reach the next test's pump.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        velquora::input::reset_input_for_tests();
        velquora::host::reset_sdl_events_for_tests();
        reset_state();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
    // The run state and the exit flag are kept apart, and the quit tests compare both, so they go
    // back together.
    static void reset_state() {
        zephr::reset_game_run_state_for_tests();
        vantrel::reset_events_for_tests();
    }
    static void push(const SDL_Event& event) {
        SDL_Event copy = event;
        // SDL_PushEvent gives 1 when queued, 0 when an event filter dropped the event and a
        // negative value on error, so both kinds of loss fail here. The ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    static SDL_Event window_event(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    }
    static SDL_Event user_event() {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        return e;
    }
    // With a null buffer SDL_PeepEvents only counts the matching events and removes none, so
    // asking does not disturb the queue.
    static int queued_user_events() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT); }
};

struct QuitCase {
    const char* what;
    SDL_Event event;
    bool quits;
};

// A free function because the suite's table below is built at namespace scope, where the fixture's
// protected helpers cannot be reached.
SDL_Event of_type(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event window_of(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

class QuitRequests : public EventPump, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitRequests, ReachTheGameRunStateOnlyForQuitAndClose) {
    push(GetParam().event);
    velquora::host::poll_sdl_events();
    EXPECT_EQ(vantrel::exit_flag_set(), GetParam().quits) << GetParam().what;
    // No game was started, so a quit moves the state from idle to quit_before_start; other events
    // must leave it idle.
    EXPECT_EQ(zephr::game_run_state_value(),
              GetParam().quits ? zephr::game_state::quit_before_start : zephr::game_state::idle)
        << GetParam().what;
}

// The resized and hidden rows share their event type with the closed row, so they show that the
// window event's id decides, not the type alone.
INSTANTIATE_TEST_SUITE_P(Table, QuitRequests,
                         ::testing::Values(QuitCase{"quit", of_type(SDL_QUIT), true},
                                           QuitCase{"window closed", window_of(SDL_WINDOWEVENT_CLOSE), true},
                                           QuitCase{"window resized", window_of(SDL_WINDOWEVENT_RESIZED), false},
                                           QuitCase{"window hidden", window_of(SDL_WINDOWEVENT_HIDDEN), false},
                                           QuitCase{"key down", of_type(SDL_KEYDOWN), false},
                                           QuitCase{"user event", of_type(SDL_USEREVENT), false}));

TEST_F(EventPump, DrainsEveryEventButStopsAtAQuitRequest) {
    push(user_event());
    push(user_event());
    velquora::host::poll_sdl_events();
    EXPECT_EQ(queued_user_events(), 0);
    EXPECT_FALSE(vantrel::exit_flag_set());

    // Of these three the pump takes the first user event and the close, then stops: one is left. A
    // count of 0 would mean it ran on past the quit.
    push(user_event());
    push(window_event(SDL_WINDOWEVENT_CLOSE));
    push(user_event());
    velquora::host::poll_sdl_events();
    EXPECT_TRUE(vantrel::exit_flag_set());
    EXPECT_EQ(queued_user_events(), 1) << "the event after the quit request stays queued";
}

TEST_F(EventPump, AQuitOfARunningGameKeepsItStarted) {
    // Started before the quit is pushed; without this the same event would give quit_before_start,
    // as in the table above.
    zephr::start_game("velquora.us");
    push(of_type(SDL_QUIT));
    velquora::host::poll_sdl_events();
    EXPECT_TRUE(vantrel::exit_flag_set());
    EXPECT_TRUE(zephr::is_game_started());
}

int g_mod_menu_updates = 0;

TEST_F(EventPump, TellsTheModMenuOnceOnTheFirstFrameOfAStartedGame) {
    g_mod_menu_updates = 0;
    zephrui::set_update_mod_menu_observer_for_tests([] { ++g_mod_menu_updates; });
    velquora::host::poll_sdl_events();
    EXPECT_EQ(g_mod_menu_updates, 0) << "not before the start";
    zephr::start_game("velquora.us");
    velquora::host::poll_sdl_events();
    EXPECT_EQ(g_mod_menu_updates, 1);
    // Five polls in all, four of them after the start, and the count stays at 1.
    for (int frame = 0; frame < 3; ++frame) velquora::host::poll_sdl_events();
    EXPECT_EQ(g_mod_menu_updates, 1) << "only once";
    // The observer outlives the test unless cleared, and TearDown does not clear it.
    zephrui::set_update_mod_menu_observer_for_tests(nullptr);
}

TEST_F(EventPump, AControllerThatCannotBeOpenedIsReportedAndSkipped) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    // For an added controller SDL puts a device index here, for a removed one an instance id; 99
    // is meant to match neither.
    e.cdevice.which = 99;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(velquora::host::handle_sdl_event(e));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // `rfind` from position 0 is a starts-with check, which leaves the reason after the colon free
    // to vary.
    EXPECT_EQ(printed.rfind("[input] controller 99 could not be opened: ", 0), 0u) << printed;
    EXPECT_EQ(velquora::input::open_controller_count(), 0);
    // Removing a controller that was never opened must pass quietly as well.
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    EXPECT_FALSE(velquora::host::handle_sdl_event(e));
}

TEST_F(EventPump, TheCursorIsShownAndFreeUntilTheGameStartsThenHidden) {
    velquora::host::poll_sdl_events();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    zephr::start_game("velquora.us");
    velquora::host::poll_sdl_events();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Going back to no started game must bring the cursor back, so the pump has to follow the
    // current state and not just react once to the start.
    zephr::reset_game_run_state_for_tests();
    velquora::host::poll_sdl_events();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
}

SDL_Event key_down(SDL_Scancode scancode, uint16_t modifiers = KMOD_NONE, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = modifiers;
    // SDL sets `repeat` to non-zero on the key-downs it sends while a key is held.
    e.key.repeat = repeat;
    return e;
}

struct ToggleCase {
    const char* what;
    SDL_Event event;
    bool toggles;
};
class FullscreenKeys : public EventPump, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(FullscreenKeys, F11AndAltEnterToggleTheLiveWindowMode) {
    // Rows that do not toggle expect Windowed, so each row has to start from the default
    // configuration.
    vantrel::reset_graphics_config_for_tests();
    velquora::menu::reset_config_menu_models_for_tests();
    EXPECT_FALSE(velquora::host::handle_sdl_event(GetParam().event));
    EXPECT_EQ(vantrel::get_graphics_config().wm_option,
              GetParam().toggles ? vantrel::renderer::WindowMode::Fullscreen : vantrel::renderer::WindowMode::Windowed);
    // A toggling row leaves Fullscreen behind, and TearDown does not touch this configuration.
    vantrel::reset_graphics_config_for_tests();
}

// CtrlEnter shows that Enter needs Alt and not just some modifier; HeldF11 that holding the key
// does not flip the mode again. The `what` texts become test names here, so they may hold only
// letters, digits and underscores, unlike those of QuitCase.
INSTANTIATE_TEST_SUITE_P(
    Keys, FullscreenKeys,
    ::testing::Values(ToggleCase{"F11", key_down(SDL_SCANCODE_F11), true},
                      ToggleCase{"LeftAltEnter", key_down(SDL_SCANCODE_RETURN, KMOD_LALT), true},
                      ToggleCase{"RightAltKeypadEnter", key_down(SDL_SCANCODE_KP_ENTER, KMOD_RALT), true},
                      ToggleCase{"Enter", key_down(SDL_SCANCODE_RETURN), false},
                      ToggleCase{"CtrlEnter", key_down(SDL_SCANCODE_RETURN, KMOD_LCTRL), false},
                      ToggleCase{"HeldF11", key_down(SDL_SCANCODE_F11, KMOD_NONE, 1), false}),
    [](const auto& test_case) { return std::string(test_case.param.what); });

TEST_F(EventPump, AKeyboardCaptureTakesTheNextKeyPressOfThePump) {
    // Scanning starts before the key is pushed, so the press arrives as a capture; one press must
    // both end the scan and leave its scancode to be taken.
    velquora::input::start_scanning_input(velquora::input::InputDevice::Keyboard);
    push(key_down(SDL_SCANCODE_K));
    velquora::host::poll_sdl_events();
    EXPECT_FALSE(velquora::input::is_scanning_input());
    EXPECT_EQ(velquora::input::take_scanned_input(),
              (velquora::input::InputBinding{static_cast<uint32_t>(velquora::input::InputType::Keyboard), SDL_SCANCODE_K}));
}

}  // namespace
}  // namespace host_test
