// The input widgets driven through the engine's real input: radio, slider,
// text input and toggle, and the pulsing focus colour on a fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rml/ElementDocument.h"
#include "testbench/fake_clock.h"
#include "ui_fixture.h"
#include "zephrui/input_widgets.h"
#include "zephrui/mod_menu_services.h"

namespace {

using namespace zephrui;
using Rml::Input::KI_LEFT;
using Rml::Input::KI_RIGHT;

// The fake clock counts in nanoseconds, so this is one millisecond: advancing by 375 * ms reaches
// the middle of a 750 ms pulse.
constexpr int64_t ms = 1'000'000;

// Compares all four channels, alpha included, so a wrong opacity fails as well as a wrong hue.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Reads the colour the engine holds for the element, not one remembered by the widget, so a test
// sees whether the style really arrived there.
Color background(const Element* e) {
    const Rml::Colourb c = e->get_base()->GetProperty(Rml::PropertyId::BackgroundColor)->Get<Rml::Colourb>();
    return {c.red, c.green, c.blue, c.alpha};
}

class InputWidgets : public uitest::OpenContextTest {
protected:
    // The base runs first because the lines after it use id. The document must be shown before the
    // engine can hit or focus its elements.
    void SetUp() override {
        OpenContextTest::SetUp();
        // Throws away what setting up has queued, so a test that counts queued callbacks sees only
        // its own.
        take_queued_ui_callbacks();
        id.get_document()->Show();
    }
    // Runs the widgets' pending updates first, then lets the engine work out boxes from the
    // resulting styles. Call it before reading positions or clicking, since both depend on
    // finished layout.
    void Layout() {
        id.process_updates();
        context->Update();
    }
    // A press and a release at a point, through the engine.
    void ClickAt(float x, float y) {
        // The move has to come first: the engine sends button events to the element it holds as
        // hovered, not to a point given with the button.
        context->ProcessMouseMove(static_cast<int>(x), static_cast<int>(y), 0);
        context->ProcessMouseButtonDown(0, 0);
        context->ProcessMouseButtonUp(0, 0);
    }
    // Aims at the middle of the element's box, so the engine's own hit test picks the target. A
    // child lying over the middle would receive the click first.
    void ClickOn(const Element* e) {
        ClickAt(e->get_absolute_left() + e->get_base()->GetOffsetWidth() / 2,
                e->get_absolute_top() + e->get_base()->GetOffsetHeight() / 2);
    }
    // Gives the text of the first child only. An element with no child, or whose first child is
    // not a text node, gives an empty string, because the cast then yields null.
    static std::string Text(const Element* e) {
        auto* text = dynamic_cast<Rml::ElementText*>(e->get_base()->GetFirstChild());
        return text ? text->GetText() : "";
    }
    // Declared before use_clock, so it is built first and destroyed last; the scoped object refers
    // to it for its whole life.
    testbench::FakeClock clock;
    testbench::ScopedHostClock use_clock{clock};
};

// One pulse runs from the light colour to the dark one in half the period and back in the other
// half, so 0 ms and 750 ms give the same colour.
TEST(PulseColor, FromTheStartThroughTheMiddleAndBack) {
    testbench::FakeClock clock;
    testbench::ScopedHostClock use_clock(clock);
    EXPECT_TRUE(same(pulse_color(750), {162, 239, 246, 255}));
    clock.advance(375 * ms);
    EXPECT_TRUE(same(pulse_color(750), {23, 214, 232, 255}));
    clock.advance(375 * ms);
    EXPECT_TRUE(same(pulse_color(750), {162, 239, 246, 255}));
    // The clock now stands at 937.5 ms, which is 187 whole milliseconds into the second pulse. Red
    // has gone 187/375 of the way from 162 to 23: 162 - 139 * 0.4987 = 92.7, cut to 92.
    clock.advance(187 * ms + ms / 2);  // whole milliseconds only: 187 of 750
    EXPECT_TRUE(same(pulse_color(750), {92, 226, 239, 255}));
    // A period of zero gives the start colour whatever the time, so callers need not guard against
    // it.
    EXPECT_TRUE(same(pulse_color(0), {162, 239, 246, 255}));
}

// Follows one radio through clicks and then through values set by code, with one list recording
// the calls from both.
TEST_F(InputWidgets, RadioChecksTheFirstOptionAndClicksCallOncePerChange) {
    auto* radio = make_under<Radio>(id.get_root_element());
    std::vector<uint32_t> changes;
    radio->add_index_changed_callback([&](uint32_t i) { changes.push_back(i); });
    for (const char* text : {"A", "B", "C"}) radio->add_option(text);
    for (RadioOption* option : radio->get_options()) option->set_width(80, Unit::Dp);
    Layout();
    const auto& options = radio->get_options();
    EXPECT_TRUE(options[0]->is_style_enabled("checked"));
    // The first option became checked while the options were being added, and that selection is
    // not reported as a change.
    EXPECT_TRUE(changes.empty());
    ClickOn(options[2]);
    EXPECT_EQ(radio->get_index(), 2u);
    EXPECT_FALSE(options[0]->is_style_enabled("checked"));
    EXPECT_TRUE(options[2]->is_style_enabled("checked"));
    EXPECT_EQ(context->GetFocusElement(), options[2]->get_base());
    // Clicking the option that is already checked must not call again, so the list still holds the
    // single 2.
    ClickOn(options[2]);
    EXPECT_EQ(changes, (std::vector<uint32_t>{2}));

    // A float is cut to an index, not rounded: 1.9 selects option 1, where rounding would give 2.
    radio->set_input_value(1.9f);
    EXPECT_EQ(radio->get_index(), 1u);
    EXPECT_TRUE(options[1]->is_style_enabled("checked"));
    // Setting the value from code moves the check mark without a call; the one entry is still from
    // the click.
    EXPECT_EQ(changes.size(), 1u);
    // An index past the options changes nothing.
    radio->set_index(3);
    radio->set_input_value(7u);
    EXPECT_EQ(radio->get_index(), 1u);
    EXPECT_TRUE(options[1]->is_style_enabled("checked"));
    // std::get throws if the variant holds another type, so this also checks that the radio
    // reports its value as uint32_t.
    EXPECT_EQ(std::get<uint32_t>(radio->get_element_value()), 1u);
}

// Navigation set on the radio has to end up on its options, since they are the elements that take
// the focus.
TEST_F(InputWidgets, RadioNavigationReachesTheOptions) {
    auto* radio = make_under<Radio>(id.get_root_element());
    for (const char* text : {"A", "B", "C"}) radio->add_option(text);
    for (RadioOption* option : radio->get_options()) option->set_width(80, Unit::Dp);
    const auto& options = radio->get_options();
    radio->set_nav_manual(NavDirection::Right, "#after");
    radio->set_nav_manual(NavDirection::Down, "#below");
    // Reads a navigation target as an element selector. A direction left on auto holds a keyword
    // instead, which is why the first option's left is checked by its unit.
    const auto nav = [](const Element* e, Rml::PropertyId p) { return e->get_base()->GetProperty(p)->Get<std::string>(); };
    // The options form a row, so only the last one leads out to the right; the others lead to
    // their right-hand neighbour by id.
    EXPECT_EQ(nav(options[2], Rml::PropertyId::NavRight), "#after");
    EXPECT_EQ(nav(options[1], Rml::PropertyId::NavRight), "#" + options[2]->get_id());
    EXPECT_EQ(options[0]->get_base()->GetProperty(Rml::PropertyId::NavLeft)->unit, Rml::Unit::KEYWORD);  // still auto
    // Down leaves the row from any position, so each option gets the same target.
    for (RadioOption* option : options) EXPECT_EQ(nav(option, Rml::PropertyId::NavDown), "#below");
    Layout();
    options[0]->focus();
    context->ProcessKeyDown(KI_RIGHT, 0);
    EXPECT_EQ(context->GetFocusElement(), options[1]->get_base());
    context->ProcessKeyDown(Rml::Input::KI_RETURN, 0);  // the controller's accept
    EXPECT_EQ(radio->get_index(), 1u);
}

// Focusing the radio itself hands the focus to the selected option, and the hand-over is complete
// only after an update round.
TEST_F(InputWidgets, RadioPassesFocusOnToTheSelectedOption) {
    auto* radio = make_under<Radio>(id.get_root_element());
    for (const char* text : {"A", "B"}) radio->add_option(text);
    // Selects the second option, so the test can tell passing to the selected option from passing
    // to the first.
    radio->set_index_silent(1);
    std::vector<bool> focus;
    radio->set_focus_callback([&](bool f) { focus.push_back(f); });
    Layout();
    radio->focus();
    EXPECT_NE(context->GetFocusElement(), radio->get_base());
    id.process_updates();
    EXPECT_EQ(context->GetFocusElement(), radio->get_options()[1]->get_base());
    // Pins the whole sequence of calls, a false followed by two trues, so a change in how focus
    // travels between radio and option shows up here.
    EXPECT_EQ(focus, (std::vector<bool>{false, true, true}));
    // The focused option's text pulses while it keeps the focus.
    clock.advance(375 * ms);
    id.process_updates();
    const Rml::Colourb text = radio->get_options()[1]->get_base()->GetProperty(Rml::PropertyId::Color)->Get<Rml::Colourb>();
    EXPECT_EQ(text, (Rml::Colourb{23, 214, 232, 255}));
}

// A slider 380 dp wide: its label takes 60 + 20, the bar the other 300.
struct SliderCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // A step of 0 turns rounding off and makes the arrow keys do nothing.
    double min, max, step;
    SliderType type;
    double set;          // set_value first (NaN: leave the start value)
    const char* action;  // "" | "left-end" | "right-end" (drags) | "right" | "left" | "right2" (keys)
    // The value expected once the action and an update round are over; it may lie above max,
    // because rounding to a step comes after clamping.
    double value;
    const char* label;
    // Counts changes made by pointer or keys. The callback is in place before set_value runs, so
    // the rows with 0 also show that set_value makes no call.
    int callbacks;
};

// Adds the table's parameter to the widget fixture, so each row gets its own engine context and
// clock.
class SliderTable : public InputWidgets, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderTable, ValueLabelAndCallbacks) {
    const SliderCase& c = GetParam();
    auto* slider = make_under<Slider>(id.get_root_element(), c.type);
    slider->set_width(380, Unit::Dp);
    // The range and step go in before the value, so that set_value clamps and rounds with the
    // row's own numbers.
    slider->set_min_value(c.min);
    slider->set_max_value(c.max);
    slider->set_step_value(c.step);
    int calls = 0;
    slider->add_value_changed_callback([&](double) { ++calls; });
    // NaN compares unequal to everything, itself included, so only isnan can recognise the marker.
    if (!std::isnan(c.set)) slider->set_value(c.set);
    Layout();
    Clickable* bar = slider->bar();
    // The drags below rely on this width, so the test stops here if the layout differs.
    ASSERT_FLOAT_EQ(bar->get_client_width(), 300);
    const float y = bar->get_absolute_top() + 4;
    const std::string action = c.action;
    if (action == "left-end" || action == "right-end") {
        // A press on the bar (one change), then a drag past its end (the
        // second): the pointer past the bar's ends counts as its ends.
        context->ProcessMouseMove(static_cast<int>(bar->get_absolute_left()) + 10, static_cast<int>(y), 0);
        // With 0 to 95 in steps of 10, a press 10 px along the 300 px bar means about 3.2, which
        // rounds to 0: the first change, from 50. The drag to the right end then gives 95, rounded
        // to 100: the second.
        context->ProcessMouseButtonDown(0, 0);
        context->ProcessMouseMove(action == "left-end" ? -50 : 2000, static_cast<int>(y), 0);
        context->ProcessMouseButtonUp(0, 0);
    }
    if (action == "right" || action == "left" || action == "right2") {
        slider->focus();
        const auto key = action == "left" ? KI_LEFT : KI_RIGHT;
        context->ProcessKeyDown(key, 0);
        if (action == "right2") context->ProcessKeyDown(key, 0);
        EXPECT_EQ(context->GetFocusElement(), slider->get_base());  // the arrows do not move the focus
    }
    id.process_updates();
    EXPECT_DOUBLE_EQ(slider->get_value(), c.value);
    EXPECT_EQ(Text(slider->value_label()), c.label);
    EXPECT_EQ(calls, c.callbacks);
}

// NaN serves as the marker because any ordinary number could be a value worth setting.
constexpr double keep = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Slider, SliderTable,
    ::testing::Values(
        SliderCase{"StartsAtFifty", 0, 100, 0, SliderType::Double, keep, "", 50, "50.0", 0},
        SliderCase{"StepHalfRounds2_3", 0, 100, 0.5, SliderType::Double, 2.3, "", 2.5, "2.5", 0},
        SliderCase{"StepHalfRoundsHalvesAway", 0, 100, 0.5, SliderType::Double, 2.25, "", 2.5, "2.5", 0},
        SliderCase{"StepZeroKeepsTheValue", 0, 100, 0, SliderType::Double, 2.25, "", 2.25, "2.2", 0},
        SliderCase{"RoundingAfterClampingAtTheRightEnd", 0, 95, 10, SliderType::Integer, keep, "right-end", 100, "100", 2},
        SliderCase{"RightFromNinetyUnderNinetyFive", 0, 95, 10, SliderType::Integer, 90, "right", 100, "100", 1},
        SliderCase{"LeftEndWithMinimumThreeStepTwo", 3, 100, 2, SliderType::Integer, keep, "left-end", 4, "4", 2},
        SliderCase{"PercentCutsTowardZero", 0, 100, 0, SliderType::Percent, 49.9, "", 49.9, "49%", 0},
        SliderCase{"DoubleShowsOneDecimal", 0, 100, 0, SliderType::Double, 49.9, "", 49.9, "49.9", 0},
        SliderCase{"StepZeroKeysDoNothing", 0, 100, 0, SliderType::Double, 30, "right", 30, "30.0", 0},
        SliderCase{"StepZeroLeftDoesNothing", 0, 100, 0, SliderType::Double, 30, "left", 30, "30.0", 0},
        SliderCase{"TwoRightsStopAtTheMaximum", 0, 100, 10, SliderType::Integer, 90, "right2", 100, "100", 1},
        SliderCase{"LeftSteps", 0, 100, 10, SliderType::Integer, 90, "left", 80, "80", 1},
        SliderCase{"HugeRatioLeftUnrounded", 0, 1e9, 1e-12, SliderType::Double, 1000.123, "", 1000.123, "1000.1", 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Covers the two places where a width or a range of zero would be a divisor, then the handle's
// colour when focused and when disabled.
TEST_F(InputWidgets, SliderHandleGuardsAndPulse) {
    auto* slider = make_under<Slider>(id.get_root_element(), SliderType::Double);
    slider->set_width(380, Unit::Dp);
    // Before any layout the bar has no width: a press changes nothing.
    Rml::Dictionary press{{"button", 0}, {"mouse_x", 10}, {"mouse_y", 0}};
    // Sent straight to the bar, since without a layout the engine has no box to hit with a real
    // mouse press.
    slider->bar()->get_base()->DispatchEvent(Rml::EventId::Mousedown, press);
    EXPECT_DOUBLE_EQ(slider->get_value(), 50);
    // An empty range puts the handle at the left.
    slider->set_min_value(10);
    slider->set_max_value(10);
    // Minimum and maximum are both 10 here, so the position within the range has no meaning; 0
    // percent is the agreed answer.
    slider->set_value(10);
    const Rml::Property* left = slider->handle()->get_base()->GetProperty(Rml::PropertyId::Left);
    EXPECT_EQ(left->unit, Rml::Unit::PERCENT);
    EXPECT_FLOAT_EQ(left->Get<float>(), 0);
    slider->set_max_value(20);
    slider->set_value(15);
    // (15 - 10) / (20 - 10) puts the handle at 50 percent.
    EXPECT_FLOAT_EQ(slider->handle()->get_base()->GetProperty(Rml::PropertyId::Left)->Get<float>(), 50);

    Layout();
    slider->focus();
    clock.advance(375 * ms);
    id.process_updates();
    EXPECT_TRUE(same(background(slider->handle()), pulse_color(750)));
    // The comparison with pulse_color alone would pass if both stood still; the fixed colour
    // proves the pulse has reached its middle.
    EXPECT_TRUE(same(background(slider->handle()), {23, 214, 232, 255}));
    slider->set_enabled(false);
    id.process_updates();
    EXPECT_TRUE(same(background(slider->handle()), {102, 102, 102, 255}));
    // Another half period would change a pulsing colour, so an unchanged grey shows that disabling
    // stops the pulse.
    clock.advance(375 * ms);
    id.process_updates();
    EXPECT_TRUE(same(background(slider->handle()), {102, 102, 102, 255}));
}

// The screen shows bullets while the callbacks and getters deliver what was typed.
TEST_F(InputWidgets, PasswordTextInputDeliversClearText) {
    auto* input = make_under<TextInput>(id.get_root_element(), false);
    EXPECT_EQ(input->get_base()->GetAttribute<std::string>("type", ""), "password");
    std::vector<std::string> texts;
    input->add_text_changed_callback([&](const std::string& t) { texts.push_back(t); });
    Layout();
    input->focus();
    context->ProcessTextInput("pw");
    // Backspace is a change too, so it delivers the shortened text "p".
    context->ProcessKeyDown(Rml::Input::KI_BACK, 0);
    // One accented letter made of two UTF-8 bytes. The text is then three bytes but two
    // characters, and two bullets are expected: the mask counts characters.
    context->ProcessTextInput("\xC3\xA9");
    EXPECT_EQ(texts, (std::vector<std::string>{"pw", "p", "p\xC3\xA9"}));
    EXPECT_EQ(input->get_text(), "p\xC3\xA9");
    EXPECT_EQ(input->get_input_text(), "p\xC3\xA9");
    EXPECT_EQ(Text(input), "\xE2\x80\xA2\xE2\x80\xA2");
    // Setting the text from code replaces it without a call, so the list stays at three entries.
    input->set_text_value("set");
    EXPECT_EQ(input->get_text(), "set");
    EXPECT_EQ(texts.size(), 3u);
    // Unlike set_text_value, this leaves what get_text returns as it was.
    input->set_input_text("other");
    EXPECT_EQ(input->get_text(), "set");
}

// The state and the callback change at the click, while the knob needs 100 ms of clock time and
// update rounds to follow.
TEST_F(InputWidgets, ToggleCallsAtOnceAndSlidesTheKnobOnTheClock) {
    auto* toggle = make_under<Toggle>(id.get_root_element());
    toggle->register_callback(1, 0x80001000, 7);  // counts the events the toggle handles
    std::vector<bool> toggled;
    toggle->add_toggled_callback([&](bool on) { toggled.push_back(on); });
    // Checks the unit along with the number, because 4 and 78 are meaningful only in dp.
    const auto knob_left = [&] {
        const Rml::Property* p = toggle->knob()->get_base()->GetProperty(Rml::PropertyId::Left);
        EXPECT_EQ(p->unit, Rml::Unit::DP);
        return p->Get<float>();
    };
    // Taking the queue also empties it, so each call counts only the updates since the previous
    // take.
    const auto updates = [] {
        int n = 0;
        for (const QueuedCallback& c : take_queued_ui_callbacks()) n += c.event.type == EventType::Update;
        return n;
    };
    EXPECT_FLOAT_EQ(knob_left(), 4);
    Layout();
    ClickOn(toggle);
    EXPECT_EQ(toggled, (std::vector<bool>{true}));
    EXPECT_TRUE(toggle->is_checked());
    // The toggle is already on, but no update has run yet, so the knob is still at its starting
    // place.
    EXPECT_FLOAT_EQ(knob_left(), 4);
    // Drops the callbacks queued by the click, leaving only the animation's updates for the count
    // below.
    take_queued_ui_callbacks();
    clock.advance(50 * ms);
    id.process_updates();
    // Half of the 100 ms has passed, so the knob is midway: (4 + 78) / 2 = 41.
    EXPECT_FLOAT_EQ(knob_left(), 41);
    clock.advance(50 * ms);
    id.process_updates();
    EXPECT_FLOAT_EQ(knob_left(), 78);
    EXPECT_EQ(updates(), 2);
    clock.advance(50 * ms);
    id.process_updates();
    // The toggle gets updates only while the knob moves; a steady one costs nothing per frame.
    EXPECT_EQ(updates(), 0);  // the animation has ended
    EXPECT_FLOAT_EQ(knob_left(), 78);

    // Setting the state from code skips the animation: the knob is back at 4 at once, with no
    // update round and no call.
    toggle->set_checked(false);
    EXPECT_FLOAT_EQ(knob_left(), 4);
    EXPECT_EQ(toggled.size(), 1u);
    toggle->set_enabled(false);
    ClickOn(toggle);
    EXPECT_FALSE(toggle->is_checked());
    EXPECT_EQ(toggled.size(), 1u);
}

// The knob lies on top of the toggle and becomes the engine's hovered element, so the toggle's own
// hover style must also hold while the pointer is over this child.
TEST_F(InputWidgets, TheToggleStaysHoveredWhileThePointerIsOverItsKnob) {
    auto* toggle = make_under<Toggle>(id.get_root_element());
    Layout();
    const Element* knob = toggle->knob();
    const int y = static_cast<int>(toggle->get_absolute_top() + 36);
    context->ProcessMouseMove(static_cast<int>(toggle->get_absolute_left() + 150), y, 0);  // right of the knob
    EXPECT_TRUE(toggle->is_style_enabled("hover"));
    context->ProcessMouseMove(static_cast<int>(knob->get_absolute_left() + 10), y, 0);
    EXPECT_EQ(context->GetHoverElement(), knob->get_base());
    EXPECT_TRUE(toggle->is_style_enabled("hover"));
    context->ProcessMouseMove(600, 600, 0);
    EXPECT_FALSE(toggle->is_style_enabled("hover"));
}

}  // namespace
