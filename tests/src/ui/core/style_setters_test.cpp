// The typed setters: which engine properties each sets, in which order, with
// which unit and value; on a bare style and on an element.
#include <gtest/gtest.h>

#include <functional>

#include "ui_fixture.h"
#include "zephrui/style.h"

namespace {

using namespace zephrui;
using P = Rml::PropertyId;
using U = Rml::Unit;

// Runs a table of setter calls twice: once against a bare style that logs its set_property calls,
// and once against a real element whose engine properties are read back. Each row holds a name, a
// callable that invokes one setter, and the exact properties, units and values it must yield. Both
// parameterized tests take their input from the same table, so a new row is covered on both paths.
// An empty expected list means that the setter must change nothing.
struct Set {
    P id;
    Rml::Property value;
};

// Keeps every set_property call in order.
class RecordingStyle : public Style {
public:
    // Logs first and then forwards, so the base class still stores the property as it would
    // without the recorder. The list keeps order and repeated calls, which a map of properties
    // would lose.
    void set_property(Rml::PropertyId id, const Rml::Property& property) override {
        calls.push_back({id, property});
        Style::set_property(id, property);
    }
    std::vector<Set> calls;
};

struct SetterCase {
    const char* name;
    // Takes the base class by reference, so the same callable drives both the recorder and an
    // Element. set_property is virtual, so each setter ends in the override of the object passed
    // in.
    std::function<void(Style&)> call;
    // In call order: the bare style test compares by index, so a setter that swaps two sides
    // fails.
    std::vector<Set> expected;
};

Rml::Property px(float v) { return {v, U::PX}; }
// The int matters: the engine's variant compares the stored type as well as the number, so a
// keyword built from a float would not equal the one set.
Rml::Property kw(int v) { return {v, U::KEYWORD}; }
Rml::Property num(float v) { return {v, U::NUMBER}; }
Rml::Property rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {Rml::Colourb(r, g, b, a), U::COLOUR}; }
// The unit defaults to STRING, but it is compared too, which is why the font family row has to
// pass UNKNOWN.
Rml::Property text(const char* s, U unit = U::STRING) { return {Rml::String(s), unit}; }

// Four different channel values, so that swapped channels show up as a mismatch.
const Color c{1, 2, 3, 4};

// Rows that cast an integer to an enum pin what a setter does with a value it has no case for:
// Display 14 falls back to keyword 1, while Position 2 makes no call at all. A keyword need not
// equal its enumerator: Position::Absolute gives keyword 2, yet the value 2 cast to Position sets
// nothing. The font weight is cut to 16 bits, so 65936 - 65536 leaves 400.
const SetterCase cases[] = {
    {"LeftPx", [](Style& s) { s.set_left(10, Unit::Float); }, {{P::Left, px(10)}}},
    {"TopDp", [](Style& s) { s.set_top(2.5f, Unit::Dp); }, {{P::Top, {2.5f, U::DP}}}},
    {"WidthPercent", [](Style& s) { s.set_width(50, Unit::Percent); }, {{P::Width, {50.0f, U::PERCENT}}}},
    {"UnitThreeIsUnknown", [](Style& s) { s.set_left(10, static_cast<Unit>(3)); }, {{P::Left, {10.0f, U::UNKNOWN}}}},
    {"HeightAuto", [](Style& s) { s.set_height_auto(); }, {{P::Height, kw(0)}}},
    {"Padding", [](Style& s) { s.set_padding(4, Unit::Float); },
     {{P::PaddingLeft, px(4)}, {P::PaddingTop, px(4)}, {P::PaddingRight, px(4)}, {P::PaddingBottom, px(4)}}},
    {"Margin", [](Style& s) { s.set_margin(3, Unit::Float); },
     {{P::MarginLeft, px(3)}, {P::MarginTop, px(3)}, {P::MarginRight, px(3)}, {P::MarginBottom, px(3)}}},
    {"MarginAuto", [](Style& s) { s.set_margin_auto(); },
     {{P::MarginLeft, kw(0)}, {P::MarginTop, kw(0)}, {P::MarginRight, kw(0)}, {P::MarginBottom, kw(0)}}},
    {"BorderWidth", [](Style& s) { s.set_border_width(2, Unit::Float); },
     {{P::BorderTopWidth, px(2)}, {P::BorderBottomWidth, px(2)}, {P::BorderLeftWidth, px(2)}, {P::BorderRightWidth, px(2)}}},
    {"BorderRadius", [](Style& s) { s.set_border_radius(6, Unit::Float); },
     {{P::BorderTopLeftRadius, px(6)}, {P::BorderTopRightRadius, px(6)}, {P::BorderBottomLeftRadius, px(6)},
      {P::BorderBottomRightRadius, px(6)}}},
    {"BorderColor", [](Style& s) { s.set_border_color(c); },
     {{P::BorderTopColor, rgba(1, 2, 3, 4)}, {P::BorderBottomColor, rgba(1, 2, 3, 4)},
      {P::BorderLeftColor, rgba(1, 2, 3, 4)}, {P::BorderRightColor, rgba(1, 2, 3, 4)}}},
    {"BackgroundColor", [](Style& s) { s.set_background_color(c); }, {{P::BackgroundColor, rgba(1, 2, 3, 4)}}},
    {"Gap", [](Style& s) { s.set_gap(8, Unit::Dp); }, {{P::RowGap, {8.0f, U::DP}}, {P::ColumnGap, {8.0f, U::DP}}}},
    {"Overflow", [](Style& s) { s.set_overflow(Overflow::Scroll); }, {{P::OverflowX, kw(3)}, {P::OverflowY, kw(3)}}},
    {"OverflowOutOfRange", [](Style& s) { s.set_overflow(static_cast<Overflow>(4)); }, {{P::OverflowX, kw(0)}, {P::OverflowY, kw(0)}}},
    {"Flex", [](Style& s) { s.set_flex(2, 0.5f, 30, Unit::Percent); },
     {{P::FlexGrow, num(2)}, {P::FlexShrink, num(0.5f)}, {P::FlexBasis, {30.0f, U::PERCENT}}}},
    {"FlexAuto", [](Style& s) { s.set_flex_auto(1, 1); }, {{P::FlexGrow, num(1)}, {P::FlexShrink, num(1)}, {P::FlexBasis, kw(0)}}},
    {"OpacityNotClamped", [](Style& s) { s.set_opacity(1.5f); }, {{P::Opacity, num(1.5f)}}},
    {"DisplayNone", [](Style& s) { s.set_display(Display::None); }, {{P::Display, kw(0)}}},
    {"DisplayTableCell", [](Style& s) { s.set_display(Display::TableCell); }, {{P::Display, kw(13)}}},
    {"Display14IsBlock", [](Style& s) { s.set_display(static_cast<Display>(14)); }, {{P::Display, kw(1)}}},
    {"PositionAbsolute", [](Style& s) { s.set_position(Position::Absolute); }, {{P::Position, kw(2)}}},
    {"PositionRelative", [](Style& s) { s.set_position(Position::Relative); }, {{P::Position, kw(1)}}},
    {"Position2SetsNothing", [](Style& s) { s.set_position(static_cast<Position>(2)); }, {}},
    {"Visibility2SetsNothing", [](Style& s) { s.set_visibility(static_cast<Visibility>(2)); }, {}},
    {"VisibilityHidden", [](Style& s) { s.set_visibility(Visibility::Hidden); }, {{P::Visibility, kw(1)}}},
    {"CursorPointer", [](Style& s) { s.set_cursor(Cursor::Pointer); }, {{P::Cursor, text("pointer")}}},
    {"CursorNone", [](Style& s) { s.set_cursor(Cursor::None); }, {{P::Cursor, text("")}}},
    {"Cursor2SetsNothing", [](Style& s) { s.set_cursor(static_cast<Cursor>(2)); }, {}},
    {"FontStyle2SetsNothing", [](Style& s) { s.set_font_style(static_cast<FontStyle>(2)); }, {}},
    {"FontStyleItalic", [](Style& s) { s.set_font_style(FontStyle::Italic); }, {{P::FontStyle, kw(1)}}},
    {"FlexDirectionColumn", [](Style& s) { s.set_flex_direction(FlexDirection::Column); }, {{P::FlexDirection, kw(2)}}},
    {"FlexDirectionRowReverse", [](Style& s) { s.set_flex_direction(FlexDirection::RowReverse); }, {{P::FlexDirection, kw(1)}}},
    {"FlexDirection4SetsNothing", [](Style& s) { s.set_flex_direction(static_cast<FlexDirection>(4)); }, {}},
    {"JustifySpaceEvenly", [](Style& s) { s.set_justify_content(JustifyContent::SpaceEvenly); }, {{P::JustifyContent, kw(5)}}},
    {"Justify6IsFlexStart", [](Style& s) { s.set_justify_content(static_cast<JustifyContent>(6)); }, {{P::JustifyContent, kw(0)}}},
    {"AlignItems5IsFlexStart", [](Style& s) { s.set_align_items(static_cast<AlignItems>(5)); }, {{P::AlignItems, kw(0)}}},
    {"TextAlign4IsLeft", [](Style& s) { s.set_text_align(static_cast<TextAlign>(4)); }, {{P::TextAlign, kw(0)}}},
    {"TextTransformUppercase", [](Style& s) { s.set_text_transform(TextTransform::Uppercase); }, {{P::TextTransform, kw(2)}}},
    {"Drag5IsNone", [](Style& s) { s.set_drag(static_cast<Drag>(5)); }, {{P::Drag, kw(0)}}},
    {"TabIndex2IsNone", [](Style& s) { s.set_tab_index(static_cast<TabIndex>(2)); }, {{P::TabIndex, kw(0)}}},
    {"TabIndexAuto", [](Style& s) { s.set_tab_index(TabIndex::Auto); }, {{P::TabIndex, kw(1)}}},
    {"FontWeightBold", [](Style& s) { s.set_font_weight(700); }, {{P::FontWeight, kw(700)}}},
    {"FontWeightCutTo16Bits", [](Style& s) { s.set_font_weight(65936); }, {{P::FontWeight, kw(400)}}},
    {"FontFamilyUnknownUnit", [](Style& s) { s.set_font_family("Lato"); }, {{P::FontFamily, text("Lato", U::UNKNOWN)}}},
    {"LineHeight", [](Style& s) { s.set_line_height(20, Unit::Float); }, {{P::LineHeight, px(20)}}},
    {"NavAuto", [](Style& s) { s.set_nav_auto(NavDirection::Down); }, {{P::NavDown, kw(1)}}},
    {"NavNone", [](Style& s) { s.set_nav_none(NavDirection::Left); }, {{P::NavLeft, kw(0)}}},
    {"NavManual", [](Style& s) { s.set_nav_manual(NavDirection::Up, "#ok"); }, {{P::NavUp, text("#ok")}}},
    {"NavToAnElementNotAdded", [](Style& s) { s.set_nav(NavDirection::Right, nullptr); }, {{P::NavRight, text("#")}}},
    {"NavDirection4SetsNothing", [](Style& s) { s.set_nav_manual(static_cast<NavDirection>(4), "#x"); }, {}},
};

// A new fixture object is built for each pair of test and row, and GetParam() gives that row.
class Setters : public uitest::UiTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(Setters, OnABareStyleRecordTheirValuesInOrder) {
    RecordingStyle style;
    GetParam().call(style);
    const std::vector<Set>& expected = GetParam().expected;
    // Stops on a length mismatch, because the loop below indexes the log by the expected size and
    // would read past the end of a shorter one. For a row that expects nothing this is the whole
    // check.
    ASSERT_EQ(style.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Adds the index to failure messages, so a failing four-sided setter tells which side was
        // off.
        SCOPED_TRACE(i);
        EXPECT_EQ(style.calls[i].id, expected[i].id);
        EXPECT_EQ(style.calls[i].value.unit, expected[i].value.unit);
        EXPECT_EQ(style.calls[i].value.value, expected[i].value.value);
        // -1 and null are what a property carries when it was built in code and not parsed from a
        // style sheet.
        EXPECT_EQ(style.calls[i].value.specificity, -1);
        EXPECT_EQ(style.calls[i].value.definition, nullptr);
    }
}

// Reads the engine element right after the call, with no update in between, so a setter that only
// queued its value would fail here.
TEST_P(Setters, OnAnElementTheEngineShowsTheValueAtOnce) {
    const ContextId id = create_context();
    id.open();
    Element element(id.get_root_element(), 0, "div", false);
    // A copy taken after construction, so properties the element already has by then do not count
    // against a row that sets nothing.
    const std::map<P, Rml::Property> before = element.properties();
    GetParam().call(element);
    for (const Set& set : GetParam().expected) {
        // This lookup does not fall back to inherited or default values, so null means the
        // property never reached the element.
        const Rml::Property* shown = element.get_base()->GetLocalProperty(set.id);
        ASSERT_NE(shown, nullptr) << static_cast<int>(set.id);
        EXPECT_EQ(*shown, set.value);
    }
    // With nothing expected the loop above checks nothing, so the number of stored properties has
    // to show that the setter left the element alone.
    if (GetParam().expected.empty()) {
        EXPECT_EQ(element.properties().size(), before.size());
    }
    id.close();
}

// The lambda makes the row's name the last part of the test name, so one row can be picked with a
// filter. Names must therefore be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Setters, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<SetterCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
