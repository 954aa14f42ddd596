// The real pump with the prompt's context: SDL's drop events reach the mod
// installation, and this build's installer answers with its error prompt;
// closing the window during play asks with the quit prompt.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdl_events.h"
#include "vantrel/events.h"
#include "ui_fixture.h"
#include "input.h"
#include "zephr/runtime.h"
#include "zephrui/drop_files.h"
#include "zephrui/prompt.h"

namespace {

using namespace zephrui;
using uitest::shown_text;

// Queues one drop event without polling, so a test can line up several and choose when the pump
// sees them. The begin and complete events carry no file name and pass null.
void push_drop(Uint32 type, const char* file) {
    SDL_Event event{};
    event.type = type;
    if (file) {
        // SDL has the receiver of a drop event release the name with SDL_free, so it must come
        // from SDL_malloc; the extra byte holds the terminator.
        event.drop.file = static_cast<char*>(SDL_malloc(std::strlen(file) + 1));
        std::strcpy(event.drop.file, file);
    }
    // SDL_PushEvent gives 1 for a queued event, 0 for a filtered one and a negative number on
    // failure.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class DropPump : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        velquora::host::reset_sdl_events_for_tests();
        // Drains what is queued so far, so that a test's first poll handles only its own events.
        velquora::host::poll_sdl_events();
        // Whether a close asks or quits depends on the run state, so one left by an earlier test
        // would change the outcome.
        zephr::reset_game_run_state_for_tests();
        vantrel::reset_events_for_tests();
        set_mod_install_services(nullptr);
        reset_prompt_for_tests();
        init_prompt_context();
    }
    void TearDown() override {
        reset_prompt_for_tests();
        // Covers the whole range of event types, so nothing a test left unpolled reaches the next
        // one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        velquora::input::reset_input_for_tests();
        velquora::host::reset_sdl_events_for_tests();
        zephr::reset_game_run_state_for_tests();
        vantrel::reset_events_for_tests();
        // SetUp starts only video; SDL ignores the quit of a subsystem that is not running, so
        // naming the controllers as well does no harm.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        UiTest::TearDown();
    }
};

TEST_F(DropPump, TheFilesOfOneDropReachTheInstallerTogetherAndItsErrorsAreShown) {
    push_drop(SDL_DROPBEGIN, nullptr);
    push_drop(SDL_DROPFILE, "/home/user/first.zpm");
    push_drop(SDL_DROPFILE, "/home/user/second.zip");
    velquora::host::poll_sdl_events();
    // Both files have arrived, but they are held back until the drop is complete.
    EXPECT_FALSE(is_prompt_open());
    push_drop(SDL_DROPCOMPLETE, nullptr);
    velquora::host::poll_sdl_events();
    ASSERT_TRUE(is_prompt_open());
    update_shown_contexts();
    EXPECT_EQ(shown_text(prompt_parts().header), "Error Installing Mods");
    EXPECT_EQ(shown_text(prompt_parts().content),
              "first.zpm: this build cannot install mods.\nsecond.zip: this build cannot install mods.");
}

TEST_F(DropPump, ADropWhileTheGameRunsShowsNothing) {
    // A requested start is enough to have the drop ignored; the game need not be running yet.
    zephr::set_game_run_state(zephr::game_state::start_requested);
    push_drop(SDL_DROPFILE, "/home/user/first.zpm");
    push_drop(SDL_DROPCOMPLETE, nullptr);
    velquora::host::poll_sdl_events();
    EXPECT_FALSE(is_prompt_open());
}

void push_event(Uint32 type, SDL_WindowEventID window_event = SDL_WINDOWEVENT_NONE) {
    SDL_Event event{};
    event.type = type;
    // Written for any type, since it only has meaning when the type is SDL_WINDOWEVENT.
    event.window.event = window_event;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// What closing the window on X11 queues: the window's close, then SDL's quit
// request for its last window.
void close_the_window() {
    push_event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    push_event(SDL_QUIT);
    velquora::host::poll_sdl_events();
}

// Clicks by position: 0 is Quit and 2 is Cancel in the quit prompt. The contexts are updated first
// so that the click meets the prompt's current state.
void press_prompt_button(int k) {
    update_shown_contexts();
    prompt_parts().buttons[k]->get_base()->DispatchEvent("click", {});
}

TEST_F(DropPump, ClosingTheWindowInPlayAsksAndQuitEndsTheGame) {
    zephr::start_game("velquora.us");
    close_the_window();
    // The close and the quit request were handled in one poll, and neither may end the game before
    // the answer.
    EXPECT_FALSE(vantrel::exit_flag_set());
    ASSERT_TRUE(is_prompt_open());
    update_shown_contexts();
    const PromptParts parts = prompt_parts();
    EXPECT_EQ(shown_text(parts.header), "Are you sure you want to quit?");
    EXPECT_EQ(shown_text(parts.content), "Any progress since your last save will be lost.");
    EXPECT_EQ(shown_text(parts.buttons[0]), "Quit");
    EXPECT_EQ(shown_text(parts.buttons[2]), "Cancel");
    EXPECT_EQ(prompt_return_element_id(), "config__quit-game-button");

    press_prompt_button(0);
    EXPECT_TRUE(vantrel::exit_flag_set());
    EXPECT_FALSE(is_prompt_open());
}

TEST_F(DropPump, CancellingTheQuitPromptKeepsTheGameRunning) {
    zephr::start_game("velquora.us");
    close_the_window();
    ASSERT_TRUE(is_prompt_open());
    press_prompt_button(2);
    EXPECT_FALSE(is_prompt_open());
    EXPECT_FALSE(vantrel::exit_flag_set());
    EXPECT_TRUE(zephr::is_game_started());

    // Asked again on the next close.
    close_the_window();
    // Cancelling must not leave a mark that suppresses the next question.
    EXPECT_TRUE(is_prompt_open());
    EXPECT_FALSE(vantrel::exit_flag_set());
}

TEST_F(DropPump, ClosingTheWindowBeforeAStartQuitsWithoutAsking) {
    close_the_window();
    EXPECT_TRUE(vantrel::exit_flag_set());
    EXPECT_FALSE(is_prompt_open());
}

TEST_F(DropPump, WithoutThePromptsContextClosingInPlayQuits) {
    // Takes away the context SetUp made. With nothing to ask through, the close has to quit, or
    // the window could not be closed.
    reset_prompt_for_tests();
    zephr::start_game("velquora.us");
    close_the_window();
    EXPECT_TRUE(vantrel::exit_flag_set());
}

}  // namespace
