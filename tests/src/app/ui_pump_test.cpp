// The real SDL path into the UI: events SDL queues on the main thread pass
// through the event pump into the UI's queue, and the UI frame routes them;
// an SDL virtual controller moves the focus with the D-pad and clicks with
// ACCEPT_MENU, and the game reads a neutral pad while the launcher is shown.
#include <SDL.h>

#include <gtest/gtest.h>

#include "input.h"
#include "rml/Input.h"
#include "sdl_events.h"
#include "test_menus.h"
#include "virtual_pad.h"
#include "testbench/fake_ui_device.h"
#include "velquora/config/config_files.h"
#include "velquora/cursor_state.h"
#include "zephr/runtime.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_hooks.h"

namespace {

namespace in = velquora::input;
using uitest::test_menus;

// The fixture draws through fakes, so draw_hook runs on the test's own thread with no real device.
// Input needs two steps in order: poll_sdl_events() moves what SDL queued into the UI's queue,
// then frame() lets the UI act on it. A test that checks the focus or a click before frame() still
// sees the old state.
class UiPump : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        zephrui::set_message_box_presenter_for_tests([](const char*) {});
        in::set_cursor_visible(true);
        // The pump runs once before the UI starts, so events queued while SDL started up are not
        // taken for the test's own input.
        velquora::host::reset_sdl_events_for_tests();
        velquora::host::poll_sdl_events();
        uitest::start_ui_test();
        zephrui::init_hook(&render_interface, &device);
        frame();  // the launcher appears
        // focused() and the tests read the launcher's document, so a launcher that did not appear
        // stops the test here.
        ASSERT_TRUE(zephrui::is_context_shown(test_menus().launcher->id));
    }
    // The pad goes first, while SDL's controller subsystem still runs, and the poll after it lets
    // the pump see the removal. Tests that never call plug_in() leave `pad` null and skip this.
    void TearDown() override {
        if (pad) {
            host_test::detach_virtual_pad(pad);
            velquora::host::poll_sdl_events();
        }
        zephrui::shutdown();
        uitest::end_ui_test();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        in::reset_input_for_tests();
        velquora::host::reset_sdl_events_for_tests();
        zephr::reset_game_run_state_for_tests();
        zephrui::set_message_box_presenter_for_tests(nullptr);
        in::set_cursor_visible(true);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
    // Clearing the list first keeps it to the commands of one frame.
    void frame() {
        list.clear();
        zephrui::draw_hook(&list, &framebuffer);
    }
    // Attaching only makes SDL announce the device; the pump has to run before the controller is
    // opened and counted.
    void plug_in() {
        pad = host_test::attach_virtual_pad();
        ASSERT_NE(pad, nullptr);
        velquora::host::poll_sdl_events();
        ASSERT_EQ(in::open_controller_count(), 1);
    }
    // The virtual button keeps its state until it is set again, and SDL reports only changes it
    // finds when it updates. Each change is therefore pumped at once: a press and a release
    // between two polls would leave no event.
    void press(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? SDL_PRESSED : SDL_RELEASED);
        velquora::host::poll_sdl_events();
    }
    // Gives an empty string when nothing has the focus, so a comparison fails instead of reading
    // through a null element.
    static std::string focused() {
        Rml::Element* leaf = test_menus().launcher->document->GetFocusLeafNode();
        return leaf ? leaf->GetId() : "";
    }
    // The buttons start at 0xFFFF, which is neither of the values the tests expect, so a
    // get_input() that left them unwritten would show.
    static uint16_t game_buttons() {
        in::poll_input();
        uint16_t buttons = 0xFFFF;
        float x = 9, y = 9;
        EXPECT_TRUE(in::get_input(0, &buttons, &x, &y));
        return buttons;
    }

    testbench::RecordingRenderInterface render_interface{torvid::RenderShaderFormat::SPIRV};
    uitest::FakeUiDevice device;
    uitest::FrameList list;
    uitest::FakeFramebuffer framebuffer{1280, 720};
    SDL_Joystick* pad = nullptr;
};

TEST_F(UiPump, KeysSdlQueuesReachTheShownDocumentThroughThePump) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_DOWN;
    e.key.keysym.sym = SDLK_DOWN;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    velquora::host::poll_sdl_events();
    // The pump only queues the key; the focus moves in the frame below. The check is for at least
    // one event because SDL may have queued others.
    EXPECT_GE(zephrui::queued_event_count(), 1u);
    frame();
    EXPECT_EQ(test_menus().launcher->keys.keys, std::vector<int>{Rml::Input::KI_DOWN});
    EXPECT_EQ(focused(), "third");
}

TEST_F(UiPump, AVirtualControllerMovesTheFocusWithTheDpadAndClicksWithAccept) {
    plug_in();
    EXPECT_EQ(focused(), "second");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    frame();
    EXPECT_EQ(focused(), "third");
    // Two full presses wait in the queue for a single frame, which must route both in order: from
    // "third" over "second" to "first".
    press(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    frame();
    EXPECT_EQ(focused(), "first");
    EXPECT_EQ(uitest::test_menu_log().clicks, 0);
    press(SDL_CONTROLLER_BUTTON_A, true);  // ACCEPT_MENU's default
    press(SDL_CONTROLLER_BUTTON_A, false);
    frame();
    EXPECT_EQ(uitest::test_menu_log().clicks, 1);
    EXPECT_TRUE(zephrui::ui_state()->cont_active);
}

TEST_F(UiPump, TheGameReadsANeutralPadWhileTheLauncherIsShown) {
    plug_in();
    // The button stays held to the end of the test, so the changes in what the game reads come
    // from the UI alone.
    press(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(game_buttons(), 0);
    zephr::start_game("velquora.us");  // the launcher does not come back
    zephrui::hide_all_contexts();
    EXPECT_EQ(game_buttons(), in::button::a);
    test_menus().launcher->id.set_captures_input(false);
    zephrui::show_context(test_menus().launcher->id);
    EXPECT_EQ(game_buttons(), in::button::a) << "a context that takes no input leaves the pad to the game";
}

TEST_F(UiPump, TheCursorFollowsTheUisMouseModeAndTheMouseIsFreeWhileAMenuTakesItInPlay) {
    velquora::host::poll_sdl_events();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    velquora::host::poll_sdl_events();
    frame();  // keyboard mode
    // The frame changes the mouse mode, and the next poll carries it to SDL's cursor, so the check
    // needs poll, frame and poll in that order.
    velquora::host::poll_sdl_events();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    zephr::start_game("velquora.us");
    velquora::host::poll_sdl_events();
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "the launcher still takes the mouse";
    zephrui::hide_all_contexts();
    velquora::host::poll_sdl_events();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

}  // namespace
