// Layout: a table of small documents, each with the border boxes worked out
// by hand; dp ratios; scrolling of an overflowing box; dirty tracking.
#include <gtest/gtest.h>

#include <functional>

#include "engine_fixture.h"
#include "rml/ElementDocument.h"

namespace {

using Rml::Rectanglef;

// With this sheet a div that sets no inline display lays out as a block; the flex and table cases
// override it inline.
constexpr const char* base_sheet = "<style>body { display: block; } div { display: block; }</style>";

// Each pair in boxes is an element id and its border box as x, y, width, height; ids left out are
// not checked. The struct holds bare pointers, so the text behind name and body must outlive the
// table.
struct LayoutCase {
    const char* name;
    const char* body;
    float dp_ratio;
    std::vector<std::pair<const char*, Rectanglef>> boxes;
};

// Three 50px items in a 390px row leave 240px for justify-content to share out. That splits into
// whole pixels in each mode: space-around gives 240 / 3 = 80 per item, 40 on either side, hence
// 40, 170 and 300.
std::string Row(const char* justify) {
    return std::string("<div id='c' style='display:flex; width:390px; height:20px; justify-content:") + justify +
           "'><div id='a' style='width:50px'/><div id='b' style='width:50px'/><div id='d' style='width:50px'/></div>";
}

// The container is 100 by 100, so an item 40px high leaves 60px of cross space: flex-end puts its
// top at 60, center at 30. The caller leaves the height out to let stretch set it.
std::string Align(const char* align, const char* item) {
    return std::string("<div style='display:flex; width:100px; height:100px; align-items:") + align + "'><div id='i' style='" +
           item + "'/></div>";
}

// These strings own the text that layout_cases points into through c_str(), so they must live at
// namespace scope and be defined above the table, since such objects are built in order of
// definition. Cases pick them by position, so a reorder changes what each case tests.
const std::string rows[] = {Row("flex-start"), Row("flex-end"), Row("center"), Row("space-between"), Row("space-around"),
                            Row("space-evenly")};
const std::string aligns[] = {Align("flex-start", "width:20px;height:40px"), Align("flex-end", "width:20px;height:40px"),
                              Align("center", "width:20px;height:40px"), Align("baseline", "width:20px;height:40px"),
                              Align("stretch", "width:20px")};

// The items set no height, so the 20 comes from the row stretching them; only x depends on the
// justify mode.
std::vector<std::pair<const char*, Rectanglef>> Three(float a, float b, float d) {
    return {{"a", {a, 0, 50, 20}}, {"b", {b, 0, 50, 20}}, {"d", {d, 0, 50, 20}}};
}

// Some rows worked out. Grow: 320 - 20 gap = 300, shared 1:2 as 100 and 200, so b starts at 120.
// Shrink: 400 in 300 is 100 too much, taken in proportion to shrink times basis, 200 to 600, so a
// loses 25 and b 75. AbsoluteInsetZero: the border box is 200 + 10 + 4 = 214 wide and its padding
// box starts at 10 + 2 = 12. PercentagesAndMinMax: 10% of 400 is 40, raised to 100 by min-width.
const LayoutCase layout_cases[] = {
    {"FlexRowGrowWithGap",
     "<div id='c' style='display:flex; width:320px; height:50px; gap:20px'><div id='a' style='flex-grow:1'/>"
     "<div id='b' style='flex-grow:2'/></div>",
     1, {{"c", {0, 0, 320, 50}}, {"a", {0, 0, 100, 50}}, {"b", {120, 0, 200, 50}}}},
    {"FlexRowShrinkWeightedByBasis",
     "<div style='display:flex; width:300px; height:10px'><div id='a' style='width:200px'/>"
     "<div id='b' style='width:200px; flex-shrink:3'/></div>",
     1, {{"a", {0, 0, 175, 10}}, {"b", {175, 0, 125, 10}}}},
    {"FlexBasisPercentAndLength",
     "<div style='display:flex; width:300px; height:10px'><div id='a' style='flex-basis:50%'/>"
     "<div id='b' style='flex: 1 1 30px'/></div>",
     1, {{"a", {0, 0, 150, 10}}, {"b", {150, 0, 150, 10}}}},
    {"JustifyFlexStart", rows[0].c_str(), 1, Three(0, 50, 100)},
    {"JustifyFlexEnd", rows[1].c_str(), 1, Three(240, 290, 340)},
    {"JustifyCenter", rows[2].c_str(), 1, Three(120, 170, 220)},
    {"JustifySpaceBetween", rows[3].c_str(), 1, Three(0, 170, 340)},
    {"JustifySpaceAround", rows[4].c_str(), 1, Three(40, 170, 300)},
    {"JustifySpaceEvenly", rows[5].c_str(), 1, Three(60, 170, 280)},
    {"AlignFlexStart", aligns[0].c_str(), 1, {{"i", {0, 0, 20, 40}}}},
    {"AlignFlexEnd", aligns[1].c_str(), 1, {{"i", {0, 60, 20, 40}}}},
    {"AlignCenter", aligns[2].c_str(), 1, {{"i", {0, 30, 20, 40}}}},
    {"AlignBaselineAsFlexStart", aligns[3].c_str(), 1, {{"i", {0, 0, 20, 40}}}},
    {"AlignStretch", aligns[4].c_str(), 1, {{"i", {0, 0, 20, 100}}}},
    {"FlexColumnGrowAndStretch",
     "<div style='display:flex; flex-direction:column; width:100px; height:300px'><div id='a' style='flex-grow:1'/>"
     "<div id='b' style='height:100px'/></div>",
     1, {{"a", {0, 0, 100, 200}}, {"b", {0, 200, 100, 100}}}},
    {"FlexColumnReverse",
     "<div style='display:flex; flex-direction:column-reverse; width:100px; height:300px'><div id='a' style='flex-grow:1'/>"
     "<div id='b' style='height:100px'/></div>",
     1, {{"a", {0, 100, 100, 200}}, {"b", {0, 0, 100, 100}}}},
    {"FlexRowReverse",
     "<div style='display:flex; flex-direction:row-reverse; width:300px; height:10px'><div id='a' style='width:50px'/>"
     "<div id='b' style='width:50px'/></div>",
     1, {{"a", {250, 0, 50, 10}}, {"b", {200, 0, 50, 10}}}},
    {"FlexColumnGapAndPadding",
     "<div style='display:flex; flex-direction:column; width:100px; padding:5px; row-gap:10px'>"
     "<div id='a' style='height:20px'/><div id='b' style='height:20px'/></div>",
     1, {{"a", {5, 5, 100, 20}}, {"b", {5, 35, 100, 20}}}},
    {"AutoMarginsCentreABlock",
     "<div style='width:500px'><div id='m' style='width:100px; height:10px; margin: 0 auto'/></div>", 1,
     {{"m", {200, 0, 100, 10}}}},
    {"AutoMarginsCentreAFlexItem",
     "<div style='display:flex; width:400px; height:100px'><div id='m' style='width:100px; height:50px; margin:auto'/></div>", 1,
     {{"m", {150, 25, 100, 50}}}},
    {"AbsoluteInsetZeroFillsThePaddingBox",
     "<div id='p' style='position:relative; width:200px; height:100px; margin-left:10px; padding:5px; border:2px'>"
     "<div id='abs' style='position:absolute; top:0; right:0; bottom:0; left:0'/></div>",
     1, {{"p", {10, 0, 214, 114}}, {"abs", {12, 2, 210, 110}}}},
    {"AbsoluteRightBottom",
     "<div style='position:relative; width:200px; height:100px'>"
     "<div id='abs' style='position:absolute; right:10px; bottom:20px; width:30px; height:40px'/></div>",
     1, {{"abs", {160, 40, 30, 40}}}},
    {"FixedIsPlacedOnTheViewport",
     "<div style='position:relative; margin:50px; width:100px; height:100px'>"
     "<div id='f' style='position:fixed; right:0; bottom:0; width:10px; height:10px'/></div>",
     1, {{"f", {1270, 710, 10, 10}}}},
    {"PercentagesAndMinMax",
     "<div style='width:400px; height:200px'><div id='a' style='width:50%; height:25%'/>"
     "<div id='b' style='width:10%; min-width:100px; height:50px; max-height:10px'/>"
     "<div id='d' style='width:90%; max-width:200px; height:5px'/></div>",
     1, {{"a", {0, 0, 200, 50}}, {"b", {0, 50, 100, 10}}, {"d", {0, 60, 200, 5}}}},
    {"BoxSizing",
     "<div id='bb' style='box-sizing:border-box; width:100px; height:50px; padding:10px; border:5px'/>"
     "<div id='cb' style='width:100px; height:50px; padding:10px; border:5px'/>",
     1, {{"bb", {0, 0, 100, 50}}, {"cb", {0, 50, 130, 80}}}},
    {"DpAtRatio1", "<div id='d' style='width:100dp; height:20dp; margin-left:10dp'/>", 1, {{"d", {10, 0, 100, 20}}}},
    {"DpAtRatio2", "<div id='d' style='width:100dp; height:20dp; margin-left:10dp'/>", 2, {{"d", {20, 0, 200, 40}}}},
    {"RelativeOffsets", "<div id='r' style='position:relative; left:10px; top:5px; width:10px; height:10px'/>", 1,
     {{"r", {10, 5, 10, 10}}}},
    {"DisplayNoneTakesNoRoomAndVisibilityHiddenDoes",
     "<div style='width:100px'><div id='n' style='display:none; height:30px'/>"
     "<div id='h' style='visibility:hidden; height:7px'/><div id='after' style='height:10px'/></div>",
     1, {{"n", {0, 0, 0, 0}}, {"h", {0, 0, 100, 7}}, {"after", {0, 7, 100, 10}}}},
    {"TableDisplayLaysOutAsBlock",
     "<div id='t' style='display:table; height:10px'/><div id='u' style='display:table-cell; height:10px'/>", 1,
     {{"t", {0, 0, 1280, 10}}, {"u", {0, 10, 1280, 10}}}},
    {"BlockFillsTheViewportAndStacks",
     "<div id='x' style='height:10px; margin:4px 0'/><div id='y' style='height:10px'/>", 1,
     {{"x", {0, 4, 1280, 10}}, {"y", {0, 18, 1280, 10}}}},
};

class Layout : public uitest::EngineTest {};

class LayoutTable : public uitest::EngineTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, GivesTheExpectedBorderBoxes) {
    const LayoutCase& c = GetParam();
    // Set before the load and the update, so the first layout already scales dp: at ratio 2, 100dp
    // is 200.
    context->SetDensityIndependentPixelRatio(c.dp_ratio);
    Rml::ElementDocument* document = Load(c.body, base_sheet);
    ASSERT_NE(document, nullptr);
    context->Update();
    const auto dump = Rml::DumpLayout(*document);
    for (const auto& [id, box] : c.boxes) {
        // at() throws on a missing id, so this check has to come first. An element with
        // display:none is expected in the dump too, with an all-zero box.
        ASSERT_TRUE(dump.count(id)) << id;
        const Rectanglef& got = dump.at(id);
        EXPECT_EQ(got, box) << id << ": got " << got.x << "," << got.y << " " << got.width << "x" << got.height;
    }
}

// The case name becomes the test's suffix, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LayoutTable, ::testing::ValuesIn(layout_cases),
                         [](const ::testing::TestParamInfo<LayoutCase>& case_info) { return std::string(case_info.param.name); });

TEST_F(Layout, AnOverflowAutoBoxScrollsItsContentAndClipsToItsPaddingBox) {
    Rml::ElementDocument* document = Load(
        "<div id='s' style='overflow:auto; width:100px; height:100px; padding:10px; border:1px'>"
        "<div id='c1' style='height:100px'/><div id='c2' style='height:100px'/><div id='c3' style='height:100px'/></div>",
        base_sheet);
    context->Update();
    Rml::Element* s = document->GetElementById("s");
    Rml::Element* c3 = document->GetElementById("c3");
    // Client size is content plus padding without the border: 100 + 2 * 10 = 120, with no
    // scrollbar width taken off.
    EXPECT_EQ(s->GetClientWidth(), 120.0f);
    EXPECT_EQ(s->GetClientHeight(), 120.0f);
    EXPECT_EQ(s->GetScrollHeight(), 320.0f);  // 10 + 300 + 10
    // This difference is the largest scroll offset, the limit that ScrollIntoView runs into below.
    EXPECT_EQ(s->GetScrollHeight() - s->GetClientHeight(), 200.0f);
    Rectanglef clip;
    // The region comes from the clipping ancestor s and not from c3 itself: it starts inside the
    // 1px border.
    ASSERT_TRUE(c3->GetClippingRegion(clip));
    EXPECT_EQ(clip, (Rectanglef{1, 1, 120, 120}));
    EXPECT_EQ(c3->GetAbsoluteTop(), 211.0f);

    // No Update follows the scroll calls, so the absolute getters have to reflect a new offset at
    // once. Unscrolled, c3 is at 1 + 10 + 200 = 211; at the capped offset of 200 it is at 11.
    c3->ScrollIntoView();
    EXPECT_EQ(s->GetScrollTop(), 200.0f);  // 210 wanted, kept within the range
    EXPECT_EQ(c3->GetAbsoluteTop(), 11.0f);
    s->SetScrollTop(-5);
    EXPECT_EQ(s->GetScrollTop(), 0.0f);
    s->SetScrollTop(50);
    EXPECT_EQ(document->GetElementById("c1")->GetAbsoluteTop(), 11.0f - 50.0f);
    Rectanglef none;
    // s clips its content, not its parent, and nothing above clips either, so there is no region
    // to report.
    EXPECT_FALSE(s->GetParentNode()->GetClippingRegion(none));
}

TEST_F(Layout, ClientAndAbsoluteGettersReadTheBorderBox) {
    Rml::ElementDocument* document =
        Load("<div style='padding:7px'><div id='e' style='width:50px; height:20px; border:3px; padding:2px; margin:4px'/></div>",
             base_sheet);
    context->Update();
    Rml::Element* e = document->GetElementById("e");
    // The border box starts after the parent's padding and the element's margin: 7 + 4 = 11. Its
    // own border and padding do not move this point.
    EXPECT_EQ(e->GetAbsoluteLeft(), 11.0f);
    EXPECT_EQ(e->GetAbsoluteTop(), 11.0f);
    // Width is 50 + 4 padding + 6 border = 60, height 20 + 4 + 6 = 30. The client size below
    // leaves the border out: 54 and 24.
    EXPECT_EQ(e->GetOffsetWidth(), 60.0f);
    EXPECT_EQ(e->GetOffsetHeight(), 30.0f);
    EXPECT_EQ(e->GetClientLeft(), 3.0f);
    EXPECT_EQ(e->GetClientTop(), 3.0f);
    EXPECT_EQ(e->GetClientWidth(), 54.0f);
    EXPECT_EQ(e->GetClientHeight(), 24.0f);
}

TEST_F(Layout, AFrameWithNothingDirtyDoesNoLayout) {
    Rml::ElementDocument* document = Load("<div id='a' style='height:10px'/>", base_sheet);
    context->Update();
    const int first = document->GetLayoutCount();
    EXPECT_EQ(first, 1);
    context->Update();
    context->Update();
    EXPECT_EQ(document->GetLayoutCount(), first);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    Rml::Element* a = document->GetElementById("a");
    // The order matters: "removed child" takes away the div that "child" appended. No rule matches
    // the class "wide", yet setting it is still expected to cost a layout.
    const Change changes[] = {
        {"property", [&] { a->SetProperty("height", "20px"); }},
        {"class", [&] { a->SetClass("wide", true); }},
        {"child", [&] { a->AppendChild(document->CreateElement("div")); }},
        {"removed child", [&] { a->RemoveChild(a->GetFirstChild()); }},
        {"text", [&] { a->AppendChild(document->CreateTextNode("x")); }},
        {"dimensions", [&] { context->SetDimensions({640, 480}); }},
        {"dp ratio", [&] { context->SetDensityIndependentPixelRatio(2); }},
    };
    int expected = first;
    for (const Change& change : changes) {
        change.apply();
        // Each change must cost exactly one layout, done by the next Update. The second Update
        // catches a change that leaves the document dirty.
        context->Update();
        EXPECT_EQ(document->GetLayoutCount(), ++expected) << change.what;
        context->Update();
        EXPECT_EQ(document->GetLayoutCount(), expected) << change.what;
    }
    // The changes add up: the height is still the 20px of the first one, which a dp ratio of 2
    // does not scale, and the width follows the new 640px viewport.
    EXPECT_EQ(a->GetOffsetHeight(), 20.0f);
    EXPECT_EQ(a->GetOffsetWidth(), 640.0f);
}

}  // namespace
