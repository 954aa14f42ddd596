// The title main task on the task walk: the first view, the glide, the fade
// into the logo view, the prompt and the attract demo; the skip path from
// each stage to the main menu; the main menu's cursor, choices and countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace f = testbench::section57_fixture;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

constexpr uint32_t game_state = 0x801BBBF0;
// Made-up addresses for the chain by which the camera is found: game_state + 0xE8 points to the
// object, and its offset 0x2C to the record.
constexpr uint32_t camera_object = 0x80380000;
constexpr uint32_t camera_record = 0x80380100;

// Runs the title from its start handler on the task walk, so its children, fades and camera steps
// advance together. Tests move from stage to stage with run_until and check the number of frames
// between handlers. Where two events must fall in one frame, a handler is called directly.
class TitleSequence : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        layer_parent();
        // The children are created from these descriptors. The handlers given here make the logo
        // and banner run their real setup, and the ids identify the tasks later.
        image.descriptor(f::logo_descriptor, 0x5701, s57::logo_setup_address);
        image.descriptor(f::child_e_descriptor, 0x5706, s57::banner_setup_address);
        mem.write_u32(game_state + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        // Six different values for eye and target, so that a swapped coordinate shows up in the
        // camera goal.
        const float eye_target[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, eye_target[i]);
        mem.write_u16(0x80037754, 1);
        title = create_root_task(s57::title_start_address);
        clear_request();
    }
    // Frames until the title task's handler is `handler` (at most `limit`); the frames run.
    int run_until(uint32_t handler, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (handler_of(title) == handler) return i;
        }
        return -1;
    }
    // Holds the buttons for exactly one frame, so that the following stages don't see the same
    // press again.
    void press_once(uint16_t buttons = 0x8000) {
        pad(buttons);
        frame();
        pad(0);
    }
    uint32_t title = 0;
};

TEST_F(TitleSequence, WithoutInputTheTitleRunsFromBlackToTheAttractDemo) {
    auto music = patched(s6::play_music_address);
    ASSERT_GT(run_until(s57::title_intro_address, 10), 0) << "the first view once the screen is black";
    EXPECT_EQ(mem.u32(f::title_main_task), title);
    // The logo's address is kept, because the same task has to survive the change of view below.
    const uint32_t logo = mem.u32(f::title_logo_task);
    ASSERT_NE(logo, 0u);
    EXPECT_EQ(mem.u32(logo + 0x10), 0x5701u);
    EXPECT_NE(mem.u32(f::title_child_b), 0u);
    EXPECT_NE(mem.u32(f::title_child_c), 0u);
    ASSERT_EQ(music->calls().size(), 1u);
    EXPECT_EQ(music->calls()[0].a0, 135u);
    EXPECT_EQ(mem.u16(title + 0x3C), 0u);
    // The glide: 450 frames of title_intro, the fade to black, then the logo view.
    const int to_logo_view = run_until(s57::title_wait_logo_view_address);
    // More than 450, because the fade to black follows the count before the view can change.
    EXPECT_GT(to_logo_view, 450);
    // The two children of the first view are gone, and two new ones take their place in the logo
    // view. The logo task stays and has been switched to its flash.
    EXPECT_EQ(mem.u32(f::title_child_b), 0u);
    EXPECT_EQ(mem.u32(f::title_child_c), 0u);
    EXPECT_NE(mem.u32(f::title_child_d), 0u);
    ASSERT_NE(mem.u32(f::title_child_e), 0u);
    EXPECT_EQ(handler_of(logo), s57::logo_flash_rise_address);
    // The fade clears, then 48 frames to the prompt.
    ASSERT_GT(run_until(s57::title_prompt_delay_address), 0);
    EXPECT_EQ(mem.u32(f::title_fade_task), 0u);
    // Cleared here, so that the prompt is the one line recorded when its handler is installed.
    print->clear_calls();
    EXPECT_EQ(run_until(s57::title_prompt_address), 49);
    ASSERT_EQ(print->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[0].a0, print->calls()[0].a1, print->calls()[0].a2,
                                     print->calls()[0].a3}),
              (std::vector<uint32_t>{0, 2000, 162, 0x801CEB88}));
    // 900 frames later the demo starts on the frame that reads 0.
    EXPECT_EQ(run_until(s57::title_end_idle_address), 901);
    EXPECT_EQ(request(), (std::vector<uint32_t>{10, 100, 20, 1, 30}));
    // The counter is lowered even in the frame that reads 0, so its 16 bits wrap to 0xFFFF.
    EXPECT_EQ(mem.u16(title + 0x3C), 0xFFFFu);
}

TEST_F(TitleSequence, FirstViewGoalUsesTheGamesTangentOf614Units) {
    auto goal = patched(s11::set_camera_goal_address);
    ASSERT_GT(run_until(s57::title_intro_address, 10), 0);
    ASSERT_FALSE(goal->calls().empty());
    const auto& c = goal->calls()[0];
    EXPECT_EQ(c.a0, 0x801CEAE0u);
    EXPECT_EQ(c.a1, 517u);
    EXPECT_EQ(c.a2, title);
    EXPECT_EQ(c.a3, 0u);
    // A full turn is 8192 units, so 614 units are about 27 degrees and the height is about 5.09.
    // The goal is compared bit for bit, so the expected value has to come from the game's own sine
    // and cosine; the host's tangent is just a check within 0.001.
    const float sine = call(s6::sin_13bit_address, {uint32_t{614}}).f0;
    const float cosine = call(s6::cos_13bit_address, {uint32_t{614}}).f0;
    const float tangent_height = 10.0f * (sine / cosine);
    EXPECT_NEAR(tangent_height, 10.0 * std::tan(614.0 * 2.0 * 3.14159265358979 / 8192.0), 1e-3);
    const std::vector<uint32_t> words = {1, std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(10.0f), 0,
                                         std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(3.0f), 0,
                                         std::bit_cast<uint32_t>(tangent_height), std::bit_cast<uint32_t>(2.0f), 0,
                                         std::bit_cast<uint32_t>(30.0f), 0xFFFFFFFF, 0xFFFFFFFF};
    // Thirteen stack words follow the four register arguments. They are compared as raw words,
    // since floats and integers are mixed.
    EXPECT_EQ(std::vector<uint32_t>(c.stack, c.stack + 13), words);
    // The glide: eye x, y and target x, y from the camera, both z = target z + the step.
    frame();
    // The newest call, as the first view's goal is still at the front of the record. Both z values
    // are 6.5: the target z of 6 plus a step of 0.5.
    const auto& glide = goal->calls().back();
    EXPECT_EQ(glide.a0, 0x801CEB18u);
    EXPECT_EQ(glide.a1, 537u);
    const std::vector<uint32_t> glide_words = {1, std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(1.0f),
                                               std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(6.5f),
                                               std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(4.0f),
                                               std::bit_cast<uint32_t>(5.0f), std::bit_cast<uint32_t>(6.5f), 0,
                                               std::bit_cast<uint32_t>(30.0f), 0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(std::vector<uint32_t>(glide.stack, glide.stack + 13), glide_words);
}

// A press at each stage takes the skip path: black, the logo view, the menu 30 frames after the fade cleared.
TEST_F(TitleSequence, APressAtEachStageSkipsToTheMainMenu) {
    // The stages cover the first view, the logo view while its fade clears, and the wait before
    // the prompt. The title is created anew after each of them.
    for (uint32_t stage : {s57::title_intro_address, s57::title_wait_logo_view_address,
                           s57::title_prompt_delay_address}) {
        SCOPED_TRACE(stage);
        ASSERT_GT(run_until(stage), 0);
        // Child B belongs to the first view, so its word is nonzero in that stage and 0 in the
        // other two.
        const bool first_view = stage == s57::title_intro_address;
        const uint32_t child_b = mem.u32(f::title_child_b);
        press_once();
        EXPECT_EQ(handler_of(title), s57::title_skip_to_menu_address);
        // The skip has to reach black within 10 frames, far sooner than the ordinary wait of 450.
        ASSERT_GT(run_until(s57::title_skip_layout_address, 10), 0);
        EXPECT_EQ(mem.u32(f::title_child_b), child_b) << "the word keeps its value";
        EXPECT_EQ(first_view, child_b != 0);
        EXPECT_NE(mem.u32(f::title_child_d), 0u);
        EXPECT_NE(mem.u32(f::title_child_e), 0u);
        frame();
        // The logo, a child of the title, ran its final layout in the same walk.
        EXPECT_EQ(handler_of(mem.u32(f::title_logo_task)), s57::logo_layout_done_address);
        EXPECT_EQ(handler_of(title), s57::title_menu_open_delayed_address);
        print->clear_calls();
        // The delay ends with the menu's lines printed, but input is taken only from
        // title_menu_update, once the fade has gone.
        EXPECT_EQ(run_until(s57::title_menu_wait_fade_address), 30);
        ASSERT_EQ(print->calls().size(), 6u);
        EXPECT_EQ(print->calls()[0].a3, 0x801CEC6Cu);
        EXPECT_EQ(print->calls()[1].a3, 0x801CEC7Cu);
        EXPECT_EQ(print->calls()[5].a3, 0x801CECBCu);
        ASSERT_GT(run_until(s57::title_menu_update_address), 0);
        EXPECT_EQ(mem.u32(f::title_fade_task), 0u);
        EXPECT_EQ(mem.u16(title + 0x3C), 900u);
        // The next stage on a fresh title.
        call(s6::destroy_task_address, {title});
        // Clears the title's words up to the menu delay, so that the new title doesn't find
        // addresses of tasks belonging to the destroyed one.
        for (uint32_t w = f::title_main_task; w <= f::title_menu_delay; w += 4) mem.write_u32(w, 0);
        title = create_root_task(s57::title_start_address);
    }
}

TEST_F(TitleSequence, APressAtThePromptOpensTheMenuAfterThirtyFrames) {
    ASSERT_GT(run_until(s57::title_prompt_address), 0);
    // Some frames into the prompt, so that the press doesn't fall on the stage's first frame.
    for (int i = 0; i < 5; ++i) frame();
    print->clear_calls();
    press_once(0x1000);
    // The press prints the prompt line once more, now with argument 4, and starts the logo's slide
    // in the same frame.
    ASSERT_EQ(print->calls().size(), 1u);
    EXPECT_EQ(print->calls()[0].a3, 0x801CEB9Cu);
    EXPECT_EQ(print->calls()[0].stack[0], 4u);
    EXPECT_EQ(handler_of(mem.u32(f::title_logo_task)), s57::logo_slide_up_address);
    EXPECT_EQ(handler_of(title), s57::title_menu_open_address);
    // The press frame already counts, so 29 is left. The values 29 down to 0 take 30 more frames,
    // and the one that reads 0 opens the menu.
    EXPECT_EQ(mem.u16(title + 0x3C), 29u);
    print->clear_calls();
    EXPECT_EQ(run_until(s57::title_menu_update_address), 30);
    ASSERT_EQ(print->calls().size(), 6u);
    EXPECT_EQ(print->calls()[0].a3, 0x801CEBB4u);
    EXPECT_EQ(print->calls()[4].a3, 0x801CEBC4u + 48);
    EXPECT_EQ(print->calls()[5].a3, 0x801CEC04u);
    EXPECT_EQ(mem.u16(title + 0x3C), 900u);
}

TEST_F(TitleSequence, TheLaterInstallWinsAndTheLogoViewsFirstFrameIgnoresAPress) {
    ASSERT_GT(run_until(s57::title_intro_address, 10), 0);
    // A press in the frame that also finds the screen black goes on to the logo view.
    mem.write_u8(f::title_fade_state, 2);
    // The button stays down over the three direct calls, so each handler could react to it.
    pad(0x8000);
    call(s57::title_intro_address, {title, uint32_t{0x8008DA88}});
    // Both the press and the black screen install a handler in this call. The one for black is
    // installed last and therefore stays.
    EXPECT_EQ(handler_of(title), s57::title_enter_logo_view_address);
    call(s57::title_enter_logo_view_address, {title, uint32_t{0x8008DA88}});
    // Entering the logo view doesn't look at the buttons; the call after it does and takes the
    // skip path.
    EXPECT_EQ(handler_of(title), s57::title_wait_logo_view_address);
    call(s57::title_wait_logo_view_address, {title, uint32_t{0x8008DA88}});
    EXPECT_EQ(handler_of(title), s57::title_skip_to_menu_address) << "the next frame checks again";
    // The intro counts to 450 and starts the +3 fade only there.
    mem.write_u16(title + 0x3C, 448);
    mem.write_u8(f::title_fade_state, 0);
    const uint32_t fade = mem.u32(f::title_fade_task);
    pad(0);
    // Counts from 448 to 449, one short of the limit, so the fade word must keep its old value.
    call(s57::title_intro_address, {title, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(f::title_fade_task), fade);
    // Emptied so that the fade made at 450 can be recognised.
    mem.write_u32(f::title_fade_task, 0);
    call(s57::title_intro_address, {title, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u16(title + 0x3C), 450u);
    ASSERT_NE(mem.u32(f::title_fade_task), 0u);
    EXPECT_EQ(mem.u8(mem.u32(f::title_fade_task) + 0x90), 3u);
}

// The main menu run directly on a task word.
class TitleMenu : public testbench::Section57Test {
protected:
    // A bare address instead of a created task: the menu handler is called directly, so no walk
    // needs to know about it.
    static constexpr uint32_t task = 0x80390000;
    void SetUp() override {
        Section57Test::SetUp();
        // A full countdown, so that the demo doesn't start in the middle of a cursor test.
        mem.write_u16(task + 0x3C, 900);
        mem.write_u16(0x80037754, 1);
        clear_request();
    }
    void update(uint16_t pressed, uint16_t repeat = 0) {
        pad(pressed, repeat);
        call(s57::title_menu_update_address, {task});
    }
    uint8_t cursor() const { return mem.u8(f::title_menu_cursor); }
};

TEST_F(TitleMenu, CursorWrapsAndMovesTheHighlight) {
    print->clear_calls();
    // Taken before pad() writes the buttons inside update(), so the two controller halfwords are
    // listed among the permitted changes along with the cursor and the countdown. A write anywhere
    // else would be described in the result.
    const testbench::MemorySnapshot before(rdram());
    update(0, 0x0800);
    EXPECT_EQ(before.describe_unexpected({{f::title_menu_cursor, 1}, {task + 0x3C, 2}, {0x80089478, 2}, {0x80089480, 2}}, sp()),
              "");
    // Up from row 0 goes to row 4, the last visible one. Entry 5 can't be reached this way.
    EXPECT_EQ(cursor(), 4u);
    ASSERT_EQ(print->calls().size(), 1u);
    EXPECT_EQ(print->calls()[0].a2, 158u);
    EXPECT_EQ(print->calls()[0].a3, 0x801CECFCu);
    update(0, 0x0400);
    EXPECT_EQ(cursor(), 0u);
    update(0, 0x0C00);
    EXPECT_EQ(cursor(), 0u) << "up, then down, in one frame";
    // A move sets the count to 900 and the same frame then lowers it, which leaves 899.
    EXPECT_EQ(mem.u16(task + 0x3C), 899u) << "every move restarts the countdown";
}

TEST_F(TitleMenu, ChoicesInstallTheirSubScreens) {
    struct Case {
        uint8_t cursor;
        uint16_t flags;
        uint32_t handler;
    };
    // The second number goes into the flag halfword at 0x80037754: row 4 opens its screen with 1
    // but does nothing with 2. Cursor 7 is no entry at all, so the handler stays and the cursor
    // goes back to 0.
    const Case cases[] = {{0, 1, 0x801C3940}, {1, 1, 0x801C3CDC}, {2, 1, 0x801C40F8}, {3, 1, 0x801C4960},
                          {4, 1, 0x801C5108}, {4, 2, 0x12345678}, {5, 1, 0x801C2050}, {7, 1, 0x12345678}};
    for (const Case& c : cases) {
        // A marker in the handler word. If it is still there after the press, no handler was
        // installed.
        mem.write_u32(task + 0x1C, 0x12345678);
        mem.write_u8(f::title_menu_cursor, c.cursor);
        mem.write_u16(0x80037754, c.flags);
        // A level other than 0, so that the reset made by the new-game choice can be seen.
        mem.write_u8(game_state + 0x1D, 2);
        // No host task, so entry 5 has to install its handler on the menu task itself.
        mem.write_u32(f::menu_host_task, 0);
        update(0x2000);
        EXPECT_EQ(handler_of(task), c.handler) << int{c.cursor} << " " << c.flags;
        if (c.cursor == 0) {
            EXPECT_EQ(mem.u8(game_state + 0x1D), 0u);
        }
        if (c.cursor == 7) {
            EXPECT_EQ(cursor(), 0u);
        }
    }
}

TEST_F(TitleMenu, TheHiddenEntryBlanksTheMenuAndHandsTheHostTaskTheList) {
    mem.write_u8(f::title_menu_cursor, 5);
    // With a host task present, the handler of the scene list goes to that task.
    mem.write_u32(f::menu_host_task, 0x803A0000);
    print->clear_calls();
    update(0x8000);
    EXPECT_EQ(handler_of(0x803A0000), s57::scene_select_init_address);
    // One line comes before the blanking, so the entry for slot s is at index 1 + s. All six slots
    // get the same text at position 0, 0.
    ASSERT_EQ(print->calls().size(), 7u);
    for (uint32_t slot = 0; slot <= 5; ++slot) {
        const auto& p = print->calls()[1 + slot];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{slot, 0, 0, 0x801CED0C}));
    }
}

TEST_F(TitleMenu, CountdownAndTheScreenFadeAndTheSecretLine) {
    // This byte marks a running screen fade. The countdown is already at 0 and both a move and a
    // confirm are pressed, yet none of the three may have an effect.
    mem.write_u8(game_state + 0x164, 1);
    mem.write_u16(task + 0x3C, 0);
    update(0x8000, 0x0800);
    EXPECT_EQ(cursor(), 0u);
    EXPECT_EQ(request()[0], 0u) << "nothing while a screen fade runs";
    mem.write_u8(game_state + 0x164, 0);
    // Three controllers holding the mask print the secret line.
    for (uint32_t held : {0x80089476u, 0x80089496u, 0x800894B6u}) mem.write_u16(held, 0x0C30);
    print->clear_calls();
    // Row 0 would install the new-game screen, so finding title_end_idle below shows that the
    // countdown had the last word.
    mem.write_u8(f::title_menu_cursor, 0);
    update(0x8000);  // the choice, then the countdown that reads 0 overrides it
    ASSERT_GE(print->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[0].a0, print->calls()[0].a1, print->calls()[0].a2,
                                     print->calls()[0].a3}),
              (std::vector<uint32_t>{10, 20, 20, 0x801CECEC}));
    EXPECT_EQ(handler_of(task), s57::title_end_idle_address);
    EXPECT_EQ(request(), (std::vector<uint32_t>{10, 100, 20, 1, 30}));
    // The count was still 0 after the frame with the fade, and the lowering in this frame wraps
    // it.
    EXPECT_EQ(mem.u16(task + 0x3C), 0xFFFFu);
}

}  // namespace
