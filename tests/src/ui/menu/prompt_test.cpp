// The modal prompt in a started engine: the four forms, replacing an open
// prompt, the buttons' actions, the colours of the variants and the layout
// of the window; and the "Saved" badge on an injected clock.
#include "zephrui/prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbench/fake_clock.h"
#include "ui_fixture.h"
#include "vantrel/host_clock.h"
#include "velquora/game/port_settings.h"
#include "zephrui/ui_services.h"

namespace {

using namespace zephrui;
using P = Rml::PropertyId;

// Drives the prompt and the autosave badge through their public calls and reads the outcome back
// from the live UI elements. A prompt test opens a form, runs a frame so that queued texts arrive,
// sends events straight to the buttons, and then compares texts, colours, focus or the log that
// the callbacks wrote. A badge test moves a fake clock and checks visibility and printed lines
// after each update. Prompt and badge keep state outside the fixtures, so each fixture resets it
// before initialising and again on the way down.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as (r,g,b,a);
// without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Returns -1 in every channel when the property is missing or is not a colour. Real channels are
// bytes from 0 to 255, so such a result fails the comparison instead of matching by accident.
Rgba colour_of(const Rml::Element* element, P id) {
    const Rml::Property* property = element->GetProperty(id);
    if (!property || property->unit != Rml::Unit::COLOUR) return {-1, -1, -1, -1};
    const auto c = property->Get<Rml::Colourb>();
    return {c.red, c.green, c.blue, c.alpha};
}

int display_of(const Element* element) { return element->get_base()->GetProperty(P::Display)->Get<int>(); }

// Looks only at the first child. An element with no children, or whose first child is not a text
// node, gives an empty string, which is what the form table expects for unused buttons.
std::string text_of(const Element* element) {
    const auto* text = dynamic_cast<const Rml::ElementText*>(element->get_base()->GetFirstChild());
    return text ? text->GetText() : std::string();
}

class PromptTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The reset comes before init so that nothing from an earlier test survives, and the parts
        // are fetched last because they belong to the context that init has just built.
        reset_prompt_for_tests();
        init_prompt_context();
        parts = prompt_parts();
    }
    void TearDown() override {
        reset_prompt_for_tests();
        UiTest::TearDown();
    }
    // The frame's part: queued texts reach the engine.
    void frame() { update_shown_contexts(); }
    // k is the zero-based button index, 0 to 2. The event is dispatched synchronously, so the
    // button's action has already run when this returns and the log can be checked without a
    // frame.
    void press(int k) { parts.buttons[k]->get_base()->DispatchEvent("click", {}); }
    // Confirm sits on button 0 and cancel on button 2; button 1 stays hidden in this form. The
    // default focus of 1 selects button 2. Callbacks passed here usually capture the fixture, so
    // they must not run after it is gone.
    void open_choice(const std::string& header, std::function<void()> confirm, std::function<void()> cancel,
                     int focus = 1) {
        open_choice_prompt(header, "body", "Yes", "No", std::move(confirm), std::move(cancel), ButtonVariant::Success,
                           ButtonVariant::Danger, focus, "");
    }

    PromptParts parts;
    std::vector<std::string> log;
};

TEST_F(PromptTest, ReplacingAnOpenPromptShowsTheNewTextsThenRunsTheOldCancelOnceOutsideTheLock) {
    open_choice("First", [&] { log.push_back("confirm first"); }, [&] {
        // The new prompt is in place and the prompt lock is free.
        frame();
        // Reading the header here records the order of events: "Second" can only appear if the new
        // texts were stored before the old cancel was called. The frame just above is needed
        // because texts are queued until then.
        log.push_back("cancel first while header=" + text_of(parts.header) + " open=" +
                      (is_prompt_open() ? "yes" : "no"));
    });
    frame();
    EXPECT_EQ(text_of(parts.header), "First");
    open_choice("Second", [&] { log.push_back("confirm second"); }, [&] { log.push_back("cancel second"); });
    // No frame or press lies between the second open and this check, so the old cancel must have
    // run inside the open call itself.
    EXPECT_EQ(log, (std::vector<std::string>{"cancel first while header=Second open=yes"}));
    press(2);
    // Only the second cancel is added, which shows that the first one was dropped after its single
    // run.
    EXPECT_EQ(log, (std::vector<std::string>{"cancel first while header=Second open=yes", "cancel second"}));
    EXPECT_FALSE(is_prompt_open());
}

TEST_F(PromptTest, OpeningWhileHiddenDropsTheStoredCancelAndConfirmRunsOnlyConfirm) {
    open_choice("One", [&] { log.push_back("confirm one"); }, [&] { log.push_back("cancel one"); });
    // Confirm hides the prompt without running its cancel. Opening "Two" afterwards must not run
    // "cancel one" either, since nothing is being replaced.
    press(0);
    EXPECT_EQ(log, (std::vector<std::string>{"confirm one"}));
    EXPECT_FALSE(is_prompt_open());
    open_choice("Two", [&] { log.push_back("confirm two"); }, [&] { log.push_back("cancel two"); });
    EXPECT_EQ(log, (std::vector<std::string>{"confirm one"}));
    EXPECT_TRUE(is_prompt_open());
    // Closing from code takes the cancel path, just as pressing button 2 does.
    close_prompt();
    EXPECT_EQ(log, (std::vector<std::string>{"confirm one", "cancel two"}));
}

TEST_F(PromptTest, ClosingWithNothingShownRunsNothingAndTheInfoButtonAndCloseRunTheSameAction) {
    close_prompt();
    EXPECT_FALSE(is_prompt_open());
    open_info_prompt("Info", "text", "OK", [&] { log.push_back("ok"); }, ButtonVariant::Tertiary, "");
    press(2);
    open_info_prompt("Info", "text", "OK", [&] { log.push_back("ok again"); }, ButtonVariant::Tertiary, "");
    close_prompt();
    // The second close finds the prompt already hidden, so "ok again" must appear once and not
    // twice.
    close_prompt();
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "ok again"}));
}

TEST_F(PromptTest, APromptOpenedByAnActionStaysOpen) {
    open_choice("First", [&] {
        open_info_prompt("Next", "text", "OK", [&] { log.push_back("next ok"); }, ButtonVariant::Tertiary, "");
    }, [&] { log.push_back("cancel first"); });
    // The confirm action runs while "First" still counts as open, so the nested open treats it as
    // a replacement and runs its cancel. The press must not hide the prompt after the action
    // returns, or "Next" would vanish at once.
    press(0);
    frame();
    EXPECT_TRUE(is_prompt_open());
    EXPECT_EQ(text_of(parts.header), "Next");
    // The first prompt's cancel ran when the next one replaced it.
    EXPECT_EQ(log, (std::vector<std::string>{"cancel first"}));
    press(2);
    EXPECT_FALSE(is_prompt_open());
    EXPECT_EQ(log, (std::vector<std::string>{"cancel first", "next ok"}));
}

// One row per form. focus is the argument handed to the open call, while autofocus is the button
// index expected from it; forms 2 and 3 take no such argument, so their focus value is not used.
// row is the Display value of the button row.
struct FormCase {
    const char* name;
    int form;  // 0 choice, 1 three buttons, 2 info, 3 notification
    int focus;
    int row;
    int buttons[3];  // Display values: 0 none, 1 block
    const char* texts[3];
    int autofocus;  // button index
};

// Focus 0 leads to button 0 and focus 1 to button 2, even with three buttons, where the middle one
// is never the target. The notification expects button 0 although its buttons are hidden.
const FormCase form_cases[] = {
    {"ChoiceFocus0", 0, 0, 5, {1, 0, 1}, {"Yes", "", "No"}, 0},
    {"ChoiceFocus1", 0, 1, 5, {1, 0, 1}, {"Yes", "", "No"}, 2},
    {"ThreeButtons", 1, 1, 5, {1, 1, 1}, {"A", "B", "C"}, 2},
    {"ThreeButtonsFocus0", 1, 0, 5, {1, 1, 1}, {"A", "B", "C"}, 0},
    {"Info", 2, 0, 5, {0, 0, 1}, {"", "", "OK"}, 2},
    {"Notification", 3, 1, 0, {0, 0, 0}, {"", "", ""}, 0},
};

class PromptForms : public PromptTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(PromptForms, ShowTheirRowButtonsTextsAndAutofocus) {
    const FormCase& c = GetParam();
    switch (c.form) {
        case 0:
            open_choice_prompt("H", "C", "Yes", "No", {}, {}, ButtonVariant::Success, ButtonVariant::Danger, c.focus, "");
            break;
        case 1:
            open_prompt("H", "C", "A", "B", "C", {}, {}, {}, ButtonVariant::Primary, ButtonVariant::Secondary,
                        ButtonVariant::Warning, c.focus, "");
            break;
        case 2: open_info_prompt("H", "C", "OK", {}, ButtonVariant::Tertiary, ""); break;
        default: open_notification("H", "C", ""); break;
    }
    // Texts are only readable after a frame, so it has to come before the checks.
    frame();
    EXPECT_TRUE(is_prompt_open());
    EXPECT_EQ(text_of(parts.header), "H");
    EXPECT_EQ(text_of(parts.content), "C");
    EXPECT_EQ(display_of(parts.button_row), c.row);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(display_of(parts.buttons[k]), c.buttons[k]) << "button " << k + 1;
        EXPECT_EQ(text_of(parts.buttons[k]), c.texts[k]) << "button " << k + 1;
    }
    // First the element the context remembers as its autofocus, then the one the engine has really
    // focused; both must be the same button.
    EXPECT_EQ(parts.context.get_autofocus_element(), parts.buttons[c.autofocus]);
    EXPECT_EQ(context->GetFocusElement(), parts.buttons[c.autofocus]->get_base());
}

INSTANTIATE_TEST_SUITE_P(Table, PromptForms, ::testing::ValuesIn(form_cases),
                         [](const ::testing::TestParamInfo<FormCase>& form) { return std::string(form.param.name); });

struct VariantCase {
    int variant;
    Rgba c;
};

class ButtonVariants : public PromptTest, public ::testing::WithParamInterface<VariantCase> {};

// The variant supplies only red, green and blue; opacity comes from the state. The border goes
// from 204 at rest to 255 on hover or focus, the background from 12 to 76 on hover. Disabling
// changes the text to white at 153.
TEST_P(ButtonVariants, ColourTheFrameAndTheStates) {
    const VariantCase& v = GetParam();
    Button* button = parts.buttons[0];
    parts.context.open();
    set_button_variant(button, static_cast<ButtonVariant>(v.variant));
    parts.context.close();
    Rml::Element* base = button->get_base();
    EXPECT_EQ(colour_of(base, P::BorderLeftColor), (Rgba{v.c.r, v.c.g, v.c.b, 204}));
    EXPECT_EQ(colour_of(base, P::BackgroundColor), (Rgba{v.c.r, v.c.g, v.c.b, 12}));
    base->DispatchEvent("mouseover", {});
    EXPECT_EQ(colour_of(base, P::BorderTopColor), (Rgba{v.c.r, v.c.g, v.c.b, 255}));
    EXPECT_EQ(colour_of(base, P::BackgroundColor), (Rgba{v.c.r, v.c.g, v.c.b, 76}));
    EXPECT_EQ(colour_of(base, P::Color), (Rgba{242, 242, 242, 255}));
    // Hover ends before focus is given, so the full border checked next can only come from the
    // focus state.
    base->DispatchEvent("mouseout", {});
    button->focus();
    EXPECT_EQ(colour_of(base, P::BorderBottomColor), (Rgba{v.c.r, v.c.g, v.c.b, 255}));
    button->blur();
    button->set_enabled(false);
    EXPECT_EQ(colour_of(base, P::Color), (Rgba{255, 255, 255, 153}));
}

// The alpha of 0 in these rows is never read. Values 0 to 5 each have their own colour, while 9
// and -1 both expect plain white.
INSTANTIATE_TEST_SUITE_P(Table, ButtonVariants,
                         ::testing::Values(VariantCase{0, {185, 125, 242, 0}}, VariantCase{1, {23, 214, 232, 0}},
                                           VariantCase{2, {242, 242, 242, 0}}, VariantCase{3, {69, 208, 67, 0}},
                                           VariantCase{4, {248, 96, 57, 0}}, VariantCase{5, {233, 205, 53, 0}},
                                           VariantCase{9, {255, 255, 255, 0}}, VariantCase{-1, {255, 255, 255, 0}}));

// No form is opened here, so these are the colours set up at init. They equal variants 3, 5 and 4
// of the table above for buttons 0, 1 and 2. Events go directly to the element, so the hidden
// middle button can be tested too.
TEST_F(PromptTest, TheButtonsStartWithTheirFixedStateColours) {
    const Rgba hover[3] = {{69, 208, 67, 255}, {233, 205, 53, 255}, {248, 96, 57, 255}};
    for (int k = 0; k < 3; ++k) {
        Rml::Element* base = parts.buttons[k]->get_base();
        EXPECT_EQ(colour_of(base, P::Color), (Rgba{204, 204, 204, 255}));
        base->DispatchEvent("mouseover", {});
        EXPECT_EQ(colour_of(base, P::BorderRightColor), hover[k]);
        EXPECT_EQ(colour_of(base, P::BackgroundColor), (Rgba{hover[k].r, hover[k].g, hover[k].b, 76}));
        base->DispatchEvent("mouseout", {});
    }
    EXPECT_EQ(display_of(parts.buttons[1]), 0);
}

TEST_F(PromptTest, FocusGoesBackToTheReturnElementWhenThePromptHides) {
    Rml::ElementDocument* menu = context->LoadDocumentFromMemory(
        "<rml><body><button id='import'>Import</button></body></rml>", "menu.rml");
    ASSERT_NE(menu, nullptr);
    // The return element lives in a different document from the prompt, and its context is shown
    // before the prompt opens, so the id has to be found across contexts when focus goes back.
    const ContextId menu_context = create_context_slot(menu);
    show_context(menu_context);
    open_choice_prompt("H", "C", "Yes", "No", {}, {}, ButtonVariant::Success, ButtonVariant::Tertiary, 1, "import");
    EXPECT_EQ(prompt_return_element_id(), "import");
    EXPECT_EQ(context->GetFocusElement(), parts.buttons[2]->get_base());
    press(2);
    EXPECT_EQ(context->GetFocusElement(), menu->GetElementById("import"));
    // A name that is nowhere changes nothing.
    open_info_prompt("H", "C", "OK", {}, ButtonVariant::Tertiary, "gone");
    close_prompt();
    EXPECT_FALSE(is_prompt_open());
}

TEST_F(PromptTest, TheWindowIs700WideAndCentredIn1920By1080) {
    context->SetDimensions({1920, 1080});
    open_choice_prompt("Import a save file?", "There is no save here yet, so nothing will be replaced.",
                       "Choose a file", "Cancel", {}, {}, ButtonVariant::Success, ButtonVariant::Tertiary, 1, "");
    frame();
    // Offsets are valid only after the engine has laid out the document, and the frame before it
    // supplies the texts that determine the height. The expected left edge is (1920 - 700) / 2 =
    // 610.
    context->Update();
    const Rml::Element* window = parts.window->get_base();
    const float width = window->GetOffsetWidth();
    const float height = window->GetOffsetHeight();
    EXPECT_FLOAT_EQ(width, 700.0f);
    EXPECT_FLOAT_EQ(window->GetAbsoluteLeft(), (1920.0f - 700.0f) / 2);
    // Without this, a collapsed window of height 0 placed at 540 would pass the centring check
    // below.
    EXPECT_GT(height, 0.0f);
    // The height depends on the text, so half a pixel is allowed: a height of 301 would centre at
    // 389.5.
    EXPECT_NEAR(window->GetAbsoluteTop(), (1080.0f - height) / 2, 0.5f);
}

// The badge ----------------------------------------------------------------

class BadgeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        reset_autosave_indicator_for_tests();
        // The fake clock goes in before init, so the badge runs on test time from the start,
        // beginning at 0.
        vantrel::set_host_clock(&clock);
        init_autosave_indicator();
    }
    void TearDown() override {
        // The clock is a member of the fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        vantrel::set_host_clock(nullptr);
        reset_autosave_indicator_for_tests();
        UiTest::TearDown();
    }
    testbench::FakeClock clock{0};
};

// Times are in nanoseconds. The first save at 0 would end at 2 s; the second at 1.5 s moves the
// end to 3.5 s. The badge is still shown one nanosecond earlier and gone exactly at 3'500'000'000.
TEST_F(BadgeTest, TwoAutosavesOneAndAHalfSecondsApartKeepTheBadgeUntilTwoSecondsAfterTheSecond) {
    const ContextId badge = autosave_indicator_context();
    testing::internal::CaptureStdout();
    update_autosave_indicator();
    EXPECT_FALSE(is_context_shown(badge));
    notify_autosave();
    update_autosave_indicator();
    EXPECT_TRUE(is_context_shown(badge));
    EXPECT_FALSE(any_shown_context_captures_input());
    EXPECT_FALSE(any_shown_context_captures_mouse());
    clock.set(1'500'000'000);
    notify_autosave();
    update_autosave_indicator();
    clock.set(3'499'999'999);
    update_autosave_indicator();
    EXPECT_TRUE(is_context_shown(badge));
    clock.set(3'500'000'000);
    update_autosave_indicator();
    EXPECT_FALSE(is_context_shown(badge));
    // One more update after hiding must print nothing, which the exact output below confirms.
    update_autosave_indicator();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[autosave] indicator shown\n"
              "[autosave] indicator re-triggered while visible\n"
              "[autosave] indicator hidden\n");
}

TEST_F(BadgeTest, TheNativesAutosaveCallReachesTheBadge) {
    install_port_ui();
    testing::internal::CaptureStdout();
    velquora::game::port_ui().notify_autosave();
    update_autosave_indicator();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[autosave] indicator shown\n");
    EXPECT_TRUE(is_context_shown(autosave_indicator_context()));
    EXPECT_FALSE(velquora::game::port_ui().is_config_menu_shown());
    // The registered UI is global, so it is removed here to keep it from reaching later tests.
    velquora::game::set_port_ui(nullptr);
}

TEST_F(BadgeTest, NothingHappensBeforeTheBadgeExists) {
    // Undoes the init done in SetUp, so both the notification and the update run with no badge
    // context.
    reset_autosave_indicator_for_tests();
    notify_autosave();
    testing::internal::CaptureStdout();
    update_autosave_indicator();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
