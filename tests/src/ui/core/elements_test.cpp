// The element library: the button's state colours, the label presets, the
// clickable's button and drag rules, scroll-container directions and the
// widgets' element ids; events arrive through the engine's dispatch.
#include "zephrui/elements.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using namespace zephrui;
using P = Rml::PropertyId;

// Creates widgets under the root, sends them engine events by name and reads back what they look
// like and which callbacks ran. Tables for buttons, labels and scroll containers drive
// parameterised tests; the remaining tests follow one widget through a sequence of states. Results
// are read in two ways: GetProperty on the engine element also returns inherited and default
// values, while the widget's own properties show just what it set itself, which is how the tests
// prove that something was left unset.
class Widgets : public uitest::OpenContextTest {
protected:
    template <typename T, typename... A>
    T* make(A&&... args) {
        return make_under<T>(id.get_root_element(), std::forward<A>(args)...);
    }
};

// Channels are int so that -1 can mean "no colour", a value that a byte cannot hold.
struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
// gtest finds this operator through the argument's namespace and uses it when a comparison fails;
// without it a mismatch would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// The colour the engine element shows, or -1s when none is set.
Rgba colour(const Element& element, P id) {
    const Rml::Property* property = element.get_base()->GetProperty(id);
    // The unit is checked before the value is read as a colour, so a property of another kind
    // reports as unset.
    if (!property || property->unit != Rml::Unit::COLOUR) return {-1, -1, -1, -1};
    const auto c = property->Get<Rml::Colourb>();
    return {c.red, c.green, c.blue, c.alpha};
}

// There is no null check here, so use it only for properties that the widget sets or the engine
// has a default for.
float number(const Element& element, P id) { return element.get_base()->GetProperty(id)->Get<float>(); }

struct ButtonCase {
    const char* name;
    uint32_t style;
    bool hovered, focused, disabled;
    Rgba border, background, text;
};

// Within a style the rows vary nothing but the alpha of one colour, so purple(204) over purple(13)
// reads as a strong border on a faint fill.
constexpr Rgba purple(int a) { return {185, 125, 242, a}; }
constexpr Rgba cyan(int a) { return {23, 214, 232, a}; }

// Hovered then disabled is a look of its own, not the disabled one: the primary fill has alpha 19
// against 3, its border 63 against 51, and the text keeps the brighter hover grey at alpha 128.
const ButtonCase button_cases[] = {
    {"PrimaryBase", 0, false, false, false, purple(204), purple(13), {204, 204, 204, 255}},
    {"PrimaryHover", 0, true, false, false, purple(255), purple(76), {242, 242, 242, 255}},
    {"PrimaryFocus", 0, false, true, false, purple(255), purple(76), {242, 242, 242, 255}},
    {"PrimaryDisabled", 0, false, false, true, purple(51), purple(3), {204, 204, 204, 128}},
    {"PrimaryHoveredThenDisabled", 0, true, false, true, purple(63), purple(19), {242, 242, 242, 128}},
    {"SecondaryBase", 1, false, false, false, cyan(204), cyan(13), {204, 204, 204, 255}},
    {"SecondaryHover", 1, true, false, false, cyan(255), cyan(76), {242, 242, 242, 255}},
    {"SecondaryHoveredThenDisabled", 1, true, false, true, cyan(63), cyan(19), {242, 242, 242, 128}},
    // Style 2: only the text colours; the engine's defaults stay (black
    // border, transparent background).
    {"Style2Base", 2, false, false, false, {0, 0, 0, 255}, {0, 0, 0, 0}, {204, 204, 204, 255}},
    {"Style2Hover", 2, true, false, false, {0, 0, 0, 255}, {0, 0, 0, 0}, {242, 242, 242, 255}},
    {"Style2HoveredThenDisabled", 2, true, false, true, {0, 0, 0, 255}, {0, 0, 0, 0}, {242, 242, 242, 128}},
};

class ButtonStates : public Widgets, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonStates, ShowTheColoursOfTheirStyleAndStates) {
    const ButtonCase& c = GetParam();
    auto* button = make<Button>("OK", static_cast<ButtonStyle>(c.style));
    Rml::Element* base = button->get_base();
    // Hover has to come before disabling, because a disabled button does not take up the hover
    // state and the combined rows could never be reached.
    if (c.hovered) base->DispatchEvent("mouseover", {});
    if (c.focused) button->focus();
    if (c.disabled) button->set_enabled(false);
    // The engine keeps a border colour for each side, so all four are compared with the one
    // expected value.
    for (P side : {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor})
        EXPECT_EQ(colour(*button, side), c.border);
    EXPECT_EQ(colour(*button, P::BackgroundColor), c.background);
    EXPECT_EQ(colour(*button, P::Color), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, ButtonStates, ::testing::ValuesIn(button_cases),
                         [](const ::testing::TestParamInfo<ButtonCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(Widgets, HoveringADisabledButtonLeavesHoverOffAndLeavingEndsHoverWithDisabled) {
    auto* button = make<Button>("OK", ButtonStyle::Primary);
    button->set_enabled(false);
    button->get_base()->DispatchEvent("mouseover", {});
    EXPECT_FALSE(button->is_style_enabled("hover"));
    EXPECT_EQ(colour(*button, P::BackgroundColor), purple(3));

    // A second button is needed: the first was disabled before the pointer came, so it cannot show
    // hover and disabled together.
    auto* other = make<Button>("Hi", ButtonStyle::Primary);
    other->get_base()->DispatchEvent("mouseover", {});
    other->set_enabled(false);
    EXPECT_EQ(colour(*other, P::BackgroundColor), purple(19));
    // Leaving is handled even while disabled; otherwise the fill would stay at 19 and the button
    // would still be in hover when enabled again.
    other->get_base()->DispatchEvent("mouseout", {});
    EXPECT_EQ(colour(*other, P::BackgroundColor), purple(3));
}

TEST_F(Widgets, ADisabledButtonIgnoresClicksAndEnablingRestoresCursorAndFocus) {
    auto* button = make<Button>("OK", ButtonStyle::Secondary);
    // The callbacks capture this vector by reference and append their own number, which shows that
    // both run and in which order.
    std::vector<int> calls;
    button->add_pressed_callback([&] { calls.push_back(1); });
    button->add_pressed_callback([&] { calls.push_back(2); });
    button->get_base()->DispatchEvent("click", {});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    button->set_enabled(false);
    button->get_base()->DispatchEvent("click", {});
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(button->get_base()->GetProperty(P::Cursor)->Get<std::string>(), "");
    EXPECT_EQ(button->get_base()->GetProperty(P::Focus)->Get<int>(), 0);

    button->set_enabled(true);
    button->get_base()->DispatchEvent("click", {});
    // Two calls from the first click and two from this one; the click made while disabled was
    // dropped and not kept for later.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(button->get_base()->GetProperty(P::Cursor)->Get<std::string>(), "pointer");
    EXPECT_EQ(button->get_base()->GetProperty(P::Focus)->Get<int>(), 1);
}

TEST_F(Widgets, AButtonHasItsBaseLookTagAndTypeName) {
    auto* button = make<Button>("OK", ButtonStyle::Primary);
    EXPECT_EQ(button->get_base()->GetTagName(), "button");
    // rfind with position 0 can match only at the start, so a result of 0 means the id begins with
    // this prefix. What follows it is left open.
    EXPECT_EQ(button->get_base()->GetId().rfind("Button-", 0), 0u);
    EXPECT_FLOAT_EQ(number(*button, P::PaddingTop), 23.0f);
    EXPECT_EQ(button->get_base()->GetProperty(P::PaddingTop)->unit, Rml::Unit::DP);
    EXPECT_FLOAT_EQ(number(*button, P::BorderLeftWidth), 1.1f);
    EXPECT_FLOAT_EQ(number(*button, P::BorderTopLeftRadius), 12.0f);
    EXPECT_FLOAT_EQ(number(*button, P::FontSize), 28.0f);
    EXPECT_FLOAT_EQ(number(*button, P::LetterSpacing), 3.08f);
    EXPECT_FLOAT_EQ(number(*button, P::LineHeight), 28.0f);
    EXPECT_EQ(button->get_base()->GetProperty(P::FontWeight)->Get<int>(), 700);
    EXPECT_EQ(button->button_style(), ButtonStyle::Primary);
}

struct LabelCase {
    uint32_t style;
    Rgba text;  // -1s: not set
    float size, spacing, line;
    int weight;  // 0: nothing set
};

// Spacing is an absolute length, not a ratio: styles 0 and 3 share 2.52 at sizes 18 and 36. The
// line height equals the size in every row.
const LabelCase label_cases[] = {
    {0, purple(255), 18, 2.52f, 18, 400},
    {1, {-1, -1, -1, -1}, 20, 0, 20, 400},
    {2, {-1, -1, -1, -1}, 28, 3.08f, 28, 700},
    {3, {-1, -1, -1, -1}, 36, 2.52f, 36, 700},
    {4, {-1, -1, -1, -1}, 0, 0, 0, 0},
};

class LabelPresets : public Widgets, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelPresets, SetTheirTableRowAndFontStyleNormal) {
    const LabelCase& c = GetParam();
    auto* label = make<Label>("Text", static_cast<LabelStyle>(c.style));
    // A copy of what the label itself set, so a value that merely comes from the engine's defaults
    // or from a parent is not in it.
    std::map<P, Rml::Property> own(label->properties().begin(), label->properties().end());
    // Must come before the lookup by [], which would insert an empty property for a missing key.
    ASSERT_TRUE(own.count(P::FontStyle));
    EXPECT_EQ(own[P::FontStyle].Get<int>(), 0);
    if (c.text.r >= 0) {
        EXPECT_EQ(colour(*label, P::Color), c.text);
    } else {
        // Not setting the colour at all differs from setting a default one: the label then takes
        // its text colour from its ancestors.
        EXPECT_FALSE(own.count(P::Color));
    }
    if (c.weight == 0) {
        // Style 4: font style Normal and the element core's own values only.
        for (P p : {P::FontSize, P::LetterSpacing, P::LineHeight, P::FontWeight}) EXPECT_FALSE(own.count(p));
        return;
    }
    EXPECT_FLOAT_EQ(own[P::FontSize].Get<float>(), c.size);
    EXPECT_FLOAT_EQ(own[P::LetterSpacing].Get<float>(), c.spacing);
    EXPECT_FLOAT_EQ(own[P::LineHeight].Get<float>(), c.line);
    EXPECT_EQ(own[P::FontWeight].Get<int>(), c.weight);
    EXPECT_EQ(own[P::FontSize].unit, Rml::Unit::DP);
}

INSTANTIATE_TEST_SUITE_P(Table, LabelPresets, ::testing::ValuesIn(label_cases));

TEST_F(Widgets, AClickableTakesOnlyLeftPressesAndDragsOnlyWhenDraggable) {
    auto* clickable = make<Clickable>(true);
    std::vector<std::string> seen;
    // Coordinates are cut to whole numbers so that each call becomes a short string, and one list
    // shows order, kind and values together.
    clickable->add_clicked_callback([&](float x, float y) { seen.push_back("click " + std::to_string(int(x)) + "," + std::to_string(int(y))); });
    clickable->add_pressed_callback([&](float x, float y) { seen.push_back("press " + std::to_string(int(x)) + "," + std::to_string(int(y))); });
    clickable->add_dragged_callback([&](float x, float, DragPhase phase) {
        seen.push_back("drag " + std::to_string(int(x)) + " " + std::to_string(int(phase)));
    });
    Rml::Element* base = clickable->get_base();
    base->DispatchEvent("click", {{"mouse_x", 5.0f}, {"mouse_y", 6.0f}});
    base->DispatchEvent("mousedown", {{"button", 0}, {"mouse_x", 7.0f}, {"mouse_y", 8.0f}});
    base->DispatchEvent("mousedown", {{"button", 1}});
    base->DispatchEvent("mousedown", {{"button", 2}});
    base->DispatchEvent("mouseup", {{"button", 0}});
    base->DispatchEvent("dragstart", {{"mouse_x", 1.0f}});
    base->DispatchEvent("drag", {{"mouse_x", 2.0f}});
    base->DispatchEvent("dragend", {{"mouse_x", 3.0f}});
    // Nine events, five entries: presses of buttons 1 and 2 and the release leave no trace. The
    // three drag events map to phases 1, 2 and 3.
    EXPECT_EQ(seen, (std::vector<std::string>{"click 5,6", "press 7,8", "drag 1 1", "drag 2 2", "drag 3 3"}));
    EXPECT_EQ(base->GetProperty(P::Drag)->Get<int>(), 1);
    EXPECT_EQ(base->GetProperty(P::Cursor)->Get<std::string>(), "pointer");

    // The callbacks still write to this same vector, so after clearing it any entry must come from
    // the disabled clickable.
    seen.clear();
    clickable->set_enabled(false);
    base->DispatchEvent("click", {});
    base->DispatchEvent("mousedown", {{"button", 0}});
    base->DispatchEvent("drag", {});
    base->DispatchEvent("mouseover", {});
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(clickable->is_style_enabled("hover"));
    EXPECT_TRUE(clickable->is_style_enabled("disabled"));

    auto* fixed = make<Clickable>(false);
    bool dragged = false;
    fixed->add_dragged_callback([&](float, float, DragPhase) { dragged = true; });
    fixed->get_base()->DispatchEvent("dragstart", {});
    fixed->get_base()->DispatchEvent("drag", {});
    EXPECT_FALSE(dragged);
    // The fixed clickable does not even ask for drag events: the bit is missing from its mask, so
    // dragging is settled at creation and not on arrival.
    EXPECT_EQ(fixed->events_enabled() & event_mask(EventType::Drag), 0u);
    // 0x23E has bits 1 to 5 and bit 9 set; the Focus bit is then taken out. The comparison is
    // exact, so asking for one more event type fails here.
    EXPECT_EQ(clickable->events_enabled(), 0x23Eu & ~event_mask(EventType::Focus));
}

// The two flags say whether a maximum size is set on that axis; the overflow numbers are the
// engine's keyword values.
struct ScrollCase {
    uint32_t direction;
    bool max_width, max_height;
    int overflow_x, overflow_y;
};

class ScrollDirections : public Widgets, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollDirections, LimitAndScrollOnlyTheirAxis) {
    const ScrollCase& c = GetParam();
    auto* scroll = make<ScrollContainer>(static_cast<ScrollDirection>(c.direction));
    std::map<P, Rml::Property> own(scroll->properties().begin(), scroll->properties().end());
    EXPECT_FLOAT_EQ(own[P::Width].Get<float>(), 100.0f);
    EXPECT_EQ(own[P::Width].unit, Rml::Unit::PERCENT);
    EXPECT_EQ(own[P::Height].unit, Rml::Unit::PERCENT);
    EXPECT_FLOAT_EQ(own[P::FlexGrow].Get<float>(), 1.0f);
    EXPECT_EQ(own[P::FlexBasis].unit, Rml::Unit::PERCENT);
    // Tested by presence in the widget's own values, since the engine has a default for these
    // properties and would return something either way.
    EXPECT_EQ(own.count(P::MaxWidth) > 0, c.max_width);
    EXPECT_EQ(own.count(P::MaxHeight) > 0, c.max_height);
    EXPECT_EQ(scroll->get_base()->GetProperty(P::OverflowX)->Get<int>(), c.overflow_x);
    EXPECT_EQ(scroll->get_base()->GetProperty(P::OverflowY)->Get<int>(), c.overflow_y);
}

// Direction 0 limits the width and scrolls in x, direction 1 does the same for height and y, and
// direction 2 does neither.
INSTANTIATE_TEST_SUITE_P(Table, ScrollDirections,
                         ::testing::Values(ScrollCase{0, true, false, 2, 0}, ScrollCase{1, false, true, 0, 2},
                                           ScrollCase{2, false, false, 0, 0}));

TEST_F(Widgets, TagsAndElementIdsFollowTheTypeNames) {
    struct Row {
        Element* element;
        const char* tag;
        const char* prefix;
    };
    // The prefix is not always the class name: Image gives "ImageView-". The checks after the loop
    // use rows 0 and 1 by position, and one casts to Image, so these two must stay in front.
    const Row rows[] = {
        {make<Image>("thumb.png"), "img", "ImageView-"},
        {make<Container>(FlexDirection::Column, JustifyContent::Center, 0u), "div", "Container-"},
        {make<Span>("x"), "span", "Span-"},
        {make<Label>(LabelStyle::Small), "div", "Label-"},
        {make<Clickable>(false), "div", "Clickable-"},
        {make<ScrollContainer>(ScrollDirection::Vertical), "div", "ScrollContainer-"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.element->get_base()->GetTagName(), row.tag);
        EXPECT_EQ(row.element->get_base()->GetId().rfind(row.prefix, 0), 0u) << row.element->get_base()->GetId();
    }
    EXPECT_EQ(rows[0].element->get_base()->GetAttribute<std::string>("src", ""), "thumb.png");
    static_cast<Image*>(rows[0].element)->set_src("other.png");
    EXPECT_EQ(rows[0].element->get_base()->GetAttribute<std::string>("src", ""), "other.png");
    const auto* container = rows[1].element->get_base();
    EXPECT_EQ(container->GetProperty(P::FlexDirection)->Get<int>(), 2);  // column
    EXPECT_EQ(container->GetProperty(P::JustifyContent)->Get<int>(), 2);  // center
}

}  // namespace
