// The cascade, shorthands, keyword indices, units and inline styles.
#include "engine_fixture.h"

namespace {

using uitest::EngineTest;

// The n-th colour rule sets red, green and blue to n, so the red value of the result tells which
// rule won. The order counts, because the later of two equally specific rules wins. The * rule
// sets only the font size and so never competes for the colour.
const char* kSheet = R"(
    div { color: #010101; }
    .a { color: #020202; }
    div.a { color: #030303; }
    [data] { color: #040404; }
    #t.id { color: #050505; }
    div:hover { color: #060606; }
    .late { color: #070707; }
    .late { color: #080808; }
    section span { color: #090909; }
    section > span { color: #0a0a0a; }
    .p :focus { color: #0b0b0b; }
    [kind=big] { color: #0c0c0c; }
    * { font-size: 20px; }
)";

struct CascadeCase {
    const char* name;
    const char* rml;      // the element under test has the id "t"
    const char* pseudo;   // a pseudo-class set on it, or ""
    int expected_red;     // 0 for the default colour (white, not inherited)
};

class CascadeTest : public EngineTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(CascadeTest, TheMostSpecificLatestRuleWins) {
    Rml::ElementDocument* document = Load(GetParam().rml, std::string("<style>") + kSheet + "</style>");
    ASSERT_NE(document, nullptr);
    Rml::Element* element = document->GetElementById("t");
    ASSERT_NE(element, nullptr);
    // An empty string means no pseudo-class. It is set after loading and no Update follows, so the
    // new style has to show in the very next GetProperty.
    if (*GetParam().pseudo) element->SetPseudoClass(GetParam().pseudo, true);
    const Rml::Colourb colour = element->GetProperty("color")->Get<Rml::Colourb>();
    const int expected = GetParam().expected_red;
    // An expected 3 means 3, 3, 3 with full alpha. No rule in the sheet uses 0, which leaves it
    // free to mean the white default.
    EXPECT_EQ(colour, expected ? Rml::Colourb(uint8_t(expected), uint8_t(expected), uint8_t(expected), 255)
                               : Rml::Colourb(255, 255, 255, 255));
}

// An id weighs 10000, a class, attribute or pseudo-class 100, a tag 1. So div.a at 101 beats .a at
// 100, while .a and [data] tie at 100 and the later, 4, wins. In id_over_all, #t.id at 10100 beats
// div.a and div:hover at 101. id_selector_misses has the id but not the class, so #t.id does not
// match. In descendant a p stands between section and span, which rules out section > span and
// leaves 9.
INSTANTIATE_TEST_SUITE_P(
    Selectors, CascadeTest,
    ::testing::Values(
        CascadeCase{"type", R"(<div id="t"/>)", "", 1},
        CascadeCase{"class", R"(<span id="t" class="a"/>)", "", 2},
        CascadeCase{"type_and_class", R"(<div id="t" class="a"/>)", "", 3},
        CascadeCase{"attribute_after_class", R"(<span id="t" class="a" data="1"/>)", "", 4},
        CascadeCase{"id_over_all", R"(<div id="t" class="a late id" data="1"/>)", "hover", 5},
        CascadeCase{"id_selector_misses", R"(<p id="t"/>)", "", 0},
        CascadeCase{"pseudo_class", R"(<div id="t"/>)", "hover", 6},
        CascadeCase{"equal_specificity_later_wins", R"(<span id="t" class="late"/>)", "", 8},
        CascadeCase{"child", R"(<section><span id="t"/></section>)", "", 10},
        CascadeCase{"descendant", R"(<section><p><span id="t"/></p></section>)", "", 9},
        CascadeCase{"descendant_with_pseudo", R"(<p class="p"><p><span id="t"/></p></p>)", "focus", 11},
        CascadeCase{"attribute_value", R"(<span id="t" kind="big"/>)", "", 12},
        CascadeCase{"attribute_other_value", R"(<span id="t" kind="small"/>)", "", 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A TEST_F on a parameterised fixture has no parameter, so its body must not call GetParam. The
// attributes drive the pseudo-classes: an empty value counts as set, while false clears the
// pseudo-class and leaves the attribute in place.
TEST_F(CascadeTest, DisabledAndCheckedFollowTheirAttributes) {
    Rml::ElementDocument* document =
        Load(R"(<div id="t" disabled=""/>)", "<style>div:disabled { color: red; } div:checked { color: blue; }</style>");
    Rml::Element* element = document->GetElementById("t");
    EXPECT_TRUE(element->IsPseudoClassSet("disabled"));
    EXPECT_EQ(element->GetProperty("color")->Get<Rml::Colourb>(), Rml::Colourb(255, 0, 0));
    element->SetAttribute("disabled", false);  // present, but false
    EXPECT_TRUE(element->HasAttribute("disabled"));
    EXPECT_FALSE(element->IsPseudoClassSet("disabled"));
    element->SetAttribute("checked", true);
    EXPECT_EQ(element->GetProperty("color")->Get<Rml::Colourb>(), Rml::Colourb(0, 0, 255));
    element->RemoveAttribute("checked");
    // With neither pseudo-class set no rule gives a colour, so the white default returns.
    EXPECT_EQ(element->GetProperty("color")->Get<Rml::Colourb>(), Rml::Colourb(255, 255, 255));
}

TEST(SelectorSpecificity, IdsClassesAndTags) {
    EXPECT_EQ(Rml::SelectorSpecificity("div"), 1);
    // Class, pseudo-class and attribute count 100 each. In the next selector the id adds 10000,
    // the class 100 and the two tags 1 each; combinators add nothing.
    EXPECT_EQ(Rml::SelectorSpecificity(".a:hover [b]"), 300);
    EXPECT_EQ(Rml::SelectorSpecificity("div#x.a > span"), 10102);
    // A combinator with nothing after it makes the selector invalid, which -1 reports.
    EXPECT_EQ(Rml::SelectorSpecificity("div >"), -1);
}

TEST_F(CascadeTest, InlineBeatsTheSheetAndInheritanceFillsTheRest) {
    Rml::ElementDocument* document = Load(R"(<div id="x" class="id" style="color: red; margin: 4px"><span id="s"/></div>)",
                                          std::string("<style>") + kSheet + "</style>");
    // The div has the class "id" but not the id t, so #t.id does not match it. The sheet's div
    // rule does match and loses to the inline red.
    Rml::Element* div = document->GetElementById("x");
    Rml::Element* span = document->GetElementById("s");
    EXPECT_EQ(div->GetProperty("color")->Get<Rml::Colourb>(), Rml::Colourb(255, 0, 0));
    // color is inherited, margin is not.
    EXPECT_EQ(span->GetProperty("color")->Get<Rml::Colourb>(), Rml::Colourb(255, 0, 0));
    EXPECT_EQ(span->GetProperty("margin-top")->Get<float>(), 0.0f);
    // Changing a class restyles at once.
    span->SetClass("a", true);
    // The span's own .a rule beats the colour inherited from the div, even though the div has it
    // inline.
    EXPECT_EQ(span->GetProperty("color")->Get<Rml::Colourb>(), Rml::Colourb(2, 2, 2));
    EXPECT_EQ(span->GetProperty("font-size")->Get<float>(), 20.0f);
}

// expected has to list every property the shorthand sets, because the test compares the count as
// well.
struct ShorthandCase {
    const char* declaration;
    std::vector<std::pair<const char*, const char*>> expected;  // property, value in sheet form
};

class ShorthandTest : public EngineTest, public ::testing::WithParamInterface<ShorthandCase> {};

TEST_P(ShorthandTest, ExpandsIntoItsProperties) {
    Rml::ElementDocument* document = Load(R"(<div id="t"/>)");
    Rml::Element* element = document->GetElementById("t");
    const std::string declaration = GetParam().declaration;
    // Splits at the first colon: "margin: 1px" becomes "margin" and " 1px", so SetProperty has to
    // accept a value with a leading space. A case without a colon would pass its whole text as
    // both name and value, since npos + 1 wraps to 0.
    const size_t colon = declaration.find(':');
    ASSERT_TRUE(element->SetProperty(declaration.substr(0, colon), declaration.substr(colon + 1)));
    for (const auto& [name, value] : GetParam().expected)
        EXPECT_EQ(element->GetProperty(name)->ToString(), value) << name;
    // The element has no inline style, so its local properties are just what the shorthand set; an
    // equal count shows that nothing extra came along.
    EXPECT_EQ(element->GetLocalProperties().size(), GetParam().expected.size());
}

// A missing side is copied from the opposite one: 1px 2dp 3% gives left the 2dp of right. For
// corners the copy runs across the diagonal. An alpha of 0.5 is 127.5 of 255, cut to 127 or 7f. A
// single number in flex makes the basis 0%, and a bare 0 in inset reads as 0px. Without a name
// function gtest numbers the cases from 0, so one put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Shorthands, ShorthandTest,
    ::testing::Values(
        ShorthandCase{"margin: 1px", {{"margin-top", "1px"}, {"margin-right", "1px"}, {"margin-bottom", "1px"}, {"margin-left", "1px"}}},
        ShorthandCase{"margin: 1px auto", {{"margin-top", "1px"}, {"margin-right", "auto"}, {"margin-bottom", "1px"}, {"margin-left", "auto"}}},
        ShorthandCase{"padding: 1px 2dp 3%", {{"padding-top", "1px"}, {"padding-right", "2dp"}, {"padding-bottom", "3%"}, {"padding-left", "2dp"}}},
        ShorthandCase{"border-width: 1px 2px 3px 4px", {{"border-top-width", "1px"}, {"border-right-width", "2px"}, {"border-bottom-width", "3px"}, {"border-left-width", "4px"}}},
        ShorthandCase{"border-radius: 1px 2px", {{"border-top-left-radius", "1px"}, {"border-top-right-radius", "2px"}, {"border-bottom-right-radius", "1px"}, {"border-bottom-left-radius", "2px"}}},
        ShorthandCase{"border-color: red rgba(0, 0, 255, 0.5)", {{"border-top-color", "#ff0000ff"}, {"border-right-color", "#0000ff7f"}, {"border-bottom-color", "#ff0000ff"}, {"border-left-color", "#0000ff7f"}}},
        ShorthandCase{"border: 2dp solid #fff", {{"border-top-width", "2dp"}, {"border-right-width", "2dp"}, {"border-bottom-width", "2dp"}, {"border-left-width", "2dp"},
                                                 {"border-top-color", "#ffffffff"}, {"border-right-color", "#ffffffff"}, {"border-bottom-color", "#ffffffff"}, {"border-left-color", "#ffffffff"}}},
        ShorthandCase{"border-bottom: 1px black", {{"border-bottom-width", "1px"}, {"border-bottom-color", "#000000ff"}}},
        ShorthandCase{"overflow: hidden auto", {{"overflow-x", "hidden"}, {"overflow-y", "auto"}}},
        ShorthandCase{"overflow: scroll", {{"overflow-x", "scroll"}, {"overflow-y", "scroll"}}},
        ShorthandCase{"flex: 2", {{"flex-grow", "2"}, {"flex-shrink", "1"}, {"flex-basis", "0%"}}},
        ShorthandCase{"flex: auto", {{"flex-grow", "1"}, {"flex-shrink", "1"}, {"flex-basis", "auto"}}},
        ShorthandCase{"flex: none", {{"flex-grow", "0"}, {"flex-shrink", "0"}, {"flex-basis", "auto"}}},
        ShorthandCase{"flex: 1 0 10dp", {{"flex-grow", "1"}, {"flex-shrink", "0"}, {"flex-basis", "10dp"}}},
        ShorthandCase{"flex-flow: column wrap", {{"flex-direction", "column"}, {"flex-wrap", "wrap"}}},
        ShorthandCase{"gap: 4dp 8dp", {{"row-gap", "4dp"}, {"column-gap", "8dp"}}},
        ShorthandCase{"background: #00ff00", {{"background-color", "#00ff00ff"}}},
        ShorthandCase{"inset: 0", {{"top", "0px"}, {"right", "0px"}, {"bottom", "0px"}, {"left", "0px"}}}));

TEST_F(ShorthandTest, ABadValueSetsNoneOfItsProperties) {
    Rml::ElementDocument* document = Load(R"(<div id="t"/>)");
    Rml::Element* element = document->GetElementById("t");
    // 1px alone is valid, so setting sides while still parsing would leave some behind. The whole
    // value has to be accepted before any property is set; too many values, five for margin or
    // four for flex, fail the same way.
    EXPECT_FALSE(element->SetProperty("margin", "1px nonsense"));
    EXPECT_FALSE(element->SetProperty("margin", "1px 2px 3px 4px 5px"));
    EXPECT_FALSE(element->SetProperty("flex", "1 2 3 4"));
    EXPECT_TRUE(element->GetLocalProperties().empty());
}

// Code sets these keywords by index, so the lists are pinned.
struct KeywordCase {
    const char* property;
    const char* keyword;
    int index;
};

class KeywordIndexTest : public EngineTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordIndexTest, KeywordHasItsIndex) {
    // The document is built directly, without Load, and used as a plain element, so no sheet or
    // inline style can supply the value.
    Rml::ElementDocument document;
    ASSERT_TRUE(document.SetProperty(GetParam().property, GetParam().keyword));
    const Rml::Property* property = document.GetProperty(GetParam().property);
    // width, for one, takes lengths as well as auto, so it is the unit that tells a keyword's
    // index from a number.
    EXPECT_EQ(property->unit, Rml::Unit::KEYWORD);
    EXPECT_EQ(property->Get<int>(), GetParam().index);
}

// An index belongs to its property's own list, so the same word can differ: auto is 0 for width
// but 1 for nav-up and tab-index. For font-weight the stored number is the weight itself, 400 for
// normal and 300 for a plain 300, still under the unit KEYWORD.
INSTANTIATE_TEST_SUITE_P(
    Lists, KeywordIndexTest,
    ::testing::Values(KeywordCase{"position", "absolute", 2}, KeywordCase{"position", "relative", 1},
                      KeywordCase{"flex-direction", "column", 2}, KeywordCase{"flex-direction", "row-reverse", 1},
                      KeywordCase{"display", "table-cell", 13}, KeywordCase{"display", "flex", 5},
                      KeywordCase{"display", "none", 0}, KeywordCase{"visibility", "hidden", 1},
                      KeywordCase{"overflow-y", "scroll", 3}, KeywordCase{"justify-content", "space-evenly", 5},
                      KeywordCase{"align-items", "stretch", 4}, KeywordCase{"text-align", "justify", 3},
                      KeywordCase{"text-transform", "lowercase", 3}, KeywordCase{"drag", "clone", 4},
                      KeywordCase{"tab-index", "auto", 1}, KeywordCase{"font-style", "italic", 1},
                      KeywordCase{"box-sizing", "border-box", 1}, KeywordCase{"focus", "none", 0},
                      KeywordCase{"nav-up", "auto", 1}, KeywordCase{"width", "auto", 0},
                      KeywordCase{"margin-left", "auto", 0}, KeywordCase{"flex-basis", "auto", 0},
                      KeywordCase{"font-weight", "normal", 400}, KeywordCase{"font-weight", "bold", 700},
                      KeywordCase{"font-weight", "300", 300}));

struct RoundTripCase {
    Rml::PropertyId id;
    Rml::Property property;
};

class RoundTripTest : public EngineTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, SetPropertyThenGetPropertyGivesTheSameUnitAndValue) {
    // The div already has a left from the sheet and one inline, so in the Left cases the new value
    // has to replace the inline 3px and outrank the sheet's 5px.
    Rml::ElementDocument* document = Load(R"(<div id="t" style="left: 3px"/>)", "<style>div { left: 5px; }</style>");
    Rml::Element* element = document->GetElementById("t");
    ASSERT_TRUE(element->SetProperty(GetParam().id, GetParam().property));
    const Rml::Property* read = element->GetProperty(GetParam().id);
    ASSERT_NE(read, nullptr);
    // Unit and value are compared apart before the whole, so a failure shows which one differs.
    EXPECT_EQ(read->unit, GetParam().property.unit);
    EXPECT_EQ(read->value, GetParam().property.value);
    EXPECT_EQ(*read, GetParam().property);
}

// Left gets the same 10 under PX and under UNKNOWN, so a unit normalised on the way would show up.
// The 13 for Display is the index pinned above for table-cell.
INSTANTIATE_TEST_SUITE_P(
    Units, RoundTripTest,
    ::testing::Values(RoundTripCase{Rml::PropertyId::Left, {10.0f, Rml::Unit::PX}},
                      RoundTripCase{Rml::PropertyId::Left, {10.0f, Rml::Unit::UNKNOWN}},
                      RoundTripCase{Rml::PropertyId::Width, {2.5f, Rml::Unit::DP}},
                      RoundTripCase{Rml::PropertyId::Height, {100.0f, Rml::Unit::PERCENT}},
                      RoundTripCase{Rml::PropertyId::Opacity, {0.25f, Rml::Unit::NUMBER}},
                      RoundTripCase{Rml::PropertyId::Display, {13, Rml::Unit::KEYWORD}},
                      RoundTripCase{Rml::PropertyId::FontWeight, {400, Rml::Unit::KEYWORD}},
                      RoundTripCase{Rml::PropertyId::NavDown, {Rml::String("#Button-3"), Rml::Unit::STRING}},
                      RoundTripCase{Rml::PropertyId::FontFamily, {Rml::String("Lato"), Rml::Unit::UNKNOWN}},
                      RoundTripCase{Rml::PropertyId::BackgroundColor, {Rml::Colourb(1, 2, 3, 4), Rml::Unit::COLOUR}}));

TEST_F(RoundTripTest, RemovingTheOwnValueFallsBackToTheSheet) {
    Rml::ElementDocument* document = Load(R"(<div id="t"/>)", "<style>div { left: 5dp; }</style>");
    Rml::Element* element = document->GetElementById("t");
    element->SetProperty(Rml::PropertyId::Left, {7.0f, Rml::Unit::PX});
    // Set by id but removed by name, so both have to reach the same entry. With the 7px gone the
    // sheet's 5dp shows again, while GetLocalProperty, which looks only at the element's own
    // values, gives null.
    element->RemoveProperty("left");
    EXPECT_EQ(element->GetProperty("left")->ToString(), "5dp");
    EXPECT_EQ(element->GetLocalProperty(Rml::PropertyId::Left), nullptr);
}

struct SheetUnitCase {
    const char* declaration;
    const char* property;
    Rml::Unit unit;
    const char* text;
};

class SheetUnitTest : public EngineTest, public ::testing::WithParamInterface<SheetUnitCase> {};

TEST_P(SheetUnitTest, ASheetValueHasItsUnit) {
    Rml::ElementDocument* document =
        Load(R"(<div id="t"/>)", std::string("<style>div { ") + GetParam().declaration + "; }</style>");
    // GetProperty gives the default when no rule sets the property, so even a dropped declaration
    // leaves something to compare.
    const Rml::Property* property = document->GetElementById("t")->GetProperty(GetParam().property);
    EXPECT_EQ(property->unit, GetParam().unit);
    EXPECT_EQ(property->ToString(), GetParam().text);
}

// The property decides what a bare number means: 12 for width becomes 12px, while 1.5 for
// line-height stays a NUMBER. FLEX is matched whatever its case and prints as flex, and the quotes
// round a font name are not stored.
INSTANTIATE_TEST_SUITE_P(
    Units, SheetUnitTest,
    ::testing::Values(SheetUnitCase{"width: 12px", "width", Rml::Unit::PX, "12px"},
                      SheetUnitCase{"width: 12", "width", Rml::Unit::PX, "12px"},
                      SheetUnitCase{"width: 1.5dp", "width", Rml::Unit::DP, "1.5dp"},
                      SheetUnitCase{"width: 50%", "width", Rml::Unit::PERCENT, "50%"},
                      SheetUnitCase{"line-height: 1.5", "line-height", Rml::Unit::NUMBER, "1.5"},
                      SheetUnitCase{"line-height: 20px", "line-height", Rml::Unit::PX, "20px"},
                      SheetUnitCase{"display: FLEX", "display", Rml::Unit::KEYWORD, "flex"},
                      SheetUnitCase{"font-family: \"Lato Latin\"", "font-family", Rml::Unit::STRING, "Lato Latin"},
                      SheetUnitCase{"nav-down: #next", "nav-down", Rml::Unit::STRING, "#next"},
                      SheetUnitCase{"color: rgba(255, 0, 0, 0.5)", "color", Rml::Unit::COLOUR, "#ff00007f"},
                      // A value no parser takes is dropped: the default stays.
                      SheetUnitCase{"width: 12em", "width", Rml::Unit::KEYWORD, "auto"}));

}  // namespace
