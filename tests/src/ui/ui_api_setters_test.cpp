// The seventy style setters: each export with its arguments, and the
// property texts it leaves in the resource's overrides.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rml/StyleSheetSpecification.h"
#include "testbench/memory_diff.h"
#include "ui_api_fixture.h"

namespace {

using namespace uiapitest;

// An override as text: lengths with px, dp or %, a unit the engine does not
// know as "?", keywords by their name, colours as rgba(r,g,b,a).
std::string property_text(Rml::PropertyId id, const Rml::Property& p) {
    char number[32];
    // %g drops trailing zeros, so 100.0 becomes "100" and 2.5 stays "2.5". The expected texts in
    // the tables rely on this form.
    const auto num = [&] {
        std::snprintf(number, sizeof number, "%g", static_cast<double>(p.value.Get<float>()));
        return std::string(number);
    };
    switch (p.unit) {
    case Rml::Unit::PX: return num() + "px";
    case Rml::Unit::DP: return num() + "dp";
    case Rml::Unit::PERCENT: return num() + "%";
    case Rml::Unit::NUMBER: return num();
    case Rml::Unit::UNKNOWN: return num() + "?";
    case Rml::Unit::KEYWORD: {
        // A keyword is stored as a number that has meaning only for its own property, which is why
        // the id is needed to find the name. If there is no definition or no name, the bare number
        // is returned, so a mismatch still shows something readable.
        const int value = p.value.Get<int>();
        const Rml::PropertyDefinition* definition = Rml::StyleSheetSpecification::GetProperty(id);
        const std::string name = definition ? definition->GetKeywordName(value) : std::string();
        return name.empty() ? std::to_string(value) : name;
    }
    case Rml::Unit::COLOUR: {
        const auto c = p.value.Get<Rml::Colourb>();
        return "rgba(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
               std::to_string(c.alpha) + ")";
    }
    // Any other unit is read as a string and put in quotes, so that it can't be mistaken for a
    // keyword. The cursor case shows it: its expected text is 'pointer' with the quotes.
    default: return "'" + p.value.Get<std::string>() + "'";
    }
}

using Texts = std::map<std::string, std::string>;

// One call and its whole outcome. The handle is not part of the case, because run() puts it in
// front as the first argument. The expected map is compared in full, so a setter that records one
// property too many fails just like one that records too few.
struct SetterCase {
    const char* name;  // the export without "zephrui_"
    // Raw argument words: float bits, a keyword number or a guest address, depending on the
    // setter. Cases that need fewer arguments leave the rest 0.
    uint32_t a1, a2;
    Texts expected;
};

// Floats are passed as their bit patterns in integer arguments. Here the exponent gives 2^6 = 64
// and the fraction 1.5625, and 64 * 1.5625 = 100.
constexpr uint32_t f100 = 0x42C80000;  // 100.0
constexpr uint32_t f2_5 = 0x40200000;  // 2.5
// A guest address, not the colour itself. SetUp writes the four bytes there, which read back as
// rgba(255,0,0,128).
constexpr uint32_t colour = 0x80100000;  // bytes 0xFF 0x00 0x00 0x80

// For setters that write one value to four sides or corners. The names are map keys, so their
// order here doesn't matter.
Texts four(const char* a, const char* b, const char* c, const char* d, const std::string& text) {
    return {{a, text}, {b, text}, {c, text}, {d, text}};
}

// One entry for each setter, with no name used twice. Among the lengths the unit argument is 0 for
// px, 1 for dp and 2 for %; 3 is outside that set and must be recorded as an unknown unit with the
// number kept. A new style setter needs an entry here and both counts of 70 raised, or the
// coverage test fails.
const std::vector<SetterCase> cases = {
    // lengths: a1 float bits, a2 unit
    {"set_left", f100, 0, {{"left", "100px"}}},
    {"set_top", f100, 1, {{"top", "100dp"}}},
    {"set_right", f100, 2, {{"right", "100%"}}},
    {"set_bottom", f100, 3, {{"bottom", "100?"}}},
    {"set_width", f100, 2, {{"width", "100%"}}},
    {"set_height", f2_5, 1, {{"height", "2.5dp"}}},
    {"set_min_width", f100, 0, {{"min-width", "100px"}}},
    {"set_min_height", f100, 0, {{"min-height", "100px"}}},
    {"set_max_width", f100, 0, {{"max-width", "100px"}}},
    {"set_max_height", f100, 0, {{"max-height", "100px"}}},
    {"set_padding", f2_5, 0, four("padding-top", "padding-right", "padding-bottom", "padding-left", "2.5px")},
    {"set_padding_left", f100, 0, {{"padding-left", "100px"}}},
    {"set_padding_top", f100, 0, {{"padding-top", "100px"}}},
    {"set_padding_right", f100, 0, {{"padding-right", "100px"}}},
    {"set_padding_bottom", f100, 0, {{"padding-bottom", "100px"}}},
    {"set_margin", f2_5, 1, four("margin-top", "margin-right", "margin-bottom", "margin-left", "2.5dp")},
    {"set_margin_left", f100, 0, {{"margin-left", "100px"}}},
    {"set_margin_top", f100, 0, {{"margin-top", "100px"}}},
    {"set_margin_right", f100, 0, {{"margin-right", "100px"}}},
    {"set_margin_bottom", f100, 0, {{"margin-bottom", "100px"}}},
    {"set_border_width", f2_5, 0,
     four("border-top-width", "border-right-width", "border-bottom-width", "border-left-width", "2.5px")},
    {"set_border_left_width", f100, 0, {{"border-left-width", "100px"}}},
    {"set_border_top_width", f100, 0, {{"border-top-width", "100px"}}},
    {"set_border_right_width", f100, 0, {{"border-right-width", "100px"}}},
    {"set_border_bottom_width", f100, 0, {{"border-bottom-width", "100px"}}},
    {"set_border_radius", f2_5, 0,
     four("border-top-left-radius", "border-top-right-radius", "border-bottom-left-radius",
          "border-bottom-right-radius", "2.5px")},
    {"set_border_top_left_radius", f100, 0, {{"border-top-left-radius", "100px"}}},
    {"set_border_top_right_radius", f100, 0, {{"border-top-right-radius", "100px"}}},
    {"set_border_bottom_left_radius", f100, 0, {{"border-bottom-left-radius", "100px"}}},
    {"set_border_bottom_right_radius", f100, 0, {{"border-bottom-right-radius", "100px"}}},
    {"set_flex_basis", f100, 2, {{"flex-basis", "100%"}}},
    {"set_font_size", f100, 0, {{"font-size", "100px"}}},
    {"set_letter_spacing", f2_5, 0, {{"letter-spacing", "2.5px"}}},
    {"set_line_height", f100, 2, {{"line-height", "100%"}}},
    {"set_gap", f2_5, 0, {{"row-gap", "2.5px"}, {"column-gap", "2.5px"}}},
    {"set_row_gap", f100, 0, {{"row-gap", "100px"}}},
    {"set_column_gap", f100, 0, {{"column-gap", "100px"}}},
    // plain numbers
    {"set_opacity", f2_5, 0, {{"opacity", "2.5"}}},
    {"set_flex_grow", f100, 0, {{"flex-grow", "100"}}},
    {"set_flex_shrink", f2_5, 0, {{"flex-shrink", "2.5"}}},
    // keywords
    {"set_visibility", 1, 0, {{"visibility", "hidden"}}},
    {"set_position", 0, 0, {{"position", "absolute"}}},
    {"set_cursor", 1, 0, {{"cursor", "'pointer'"}}},
    {"set_display", 6, 0, {{"display", "inline-flex"}}},
    {"set_justify_content", 5, 0, {{"justify-content", "space-evenly"}}},
    {"set_flex_direction", 1, 0, {{"flex-direction", "column"}}},
    {"set_align_items", 3, 0, {{"align-items", "baseline"}}},
    {"set_overflow", 3, 0, {{"overflow-x", "scroll"}, {"overflow-y", "scroll"}}},
    {"set_overflow_x", 1, 0, {{"overflow-x", "hidden"}}},
    {"set_overflow_y", 2, 0, {{"overflow-y", "auto"}}},
    {"set_font_style", 1, 0, {{"font-style", "italic"}}},
    {"set_font_weight", 0x000102BC, 0, {{"font-weight", "bold"}}},  // low 16 bits: 700
    {"set_text_align", 3, 0, {{"text-align", "justify"}}},
    {"set_drag", 2, 0, {{"drag", "drag-drop"}}},
    {"set_tab_index", 1, 0, {{"tab-index", "auto"}}},
    // colours: a1 guest pointer
    {"set_background_color", colour, 0, {{"background-color", "rgba(255,0,0,128)"}}},
    {"set_border_color", colour, 0,
     four("border-top-color", "border-right-color", "border-bottom-color", "border-left-color", "rgba(255,0,0,128)")},
    {"set_border_left_color", colour, 0, {{"border-left-color", "rgba(255,0,0,128)"}}},
    {"set_border_top_color", colour, 0, {{"border-top-color", "rgba(255,0,0,128)"}}},
    {"set_border_right_color", colour, 0, {{"border-right-color", "rgba(255,0,0,128)"}}},
    {"set_border_bottom_color", colour, 0, {{"border-bottom-color", "rgba(255,0,0,128)"}}},
    {"set_color", colour, 0, {{"color", "rgba(255,0,0,128)"}}},
    // automatic
    {"set_width_auto", 0, 0, {{"width", "auto"}}},
    {"set_height_auto", 0, 0, {{"height", "auto"}}},
    {"set_margin_auto", 0, 0, four("margin-top", "margin-right", "margin-bottom", "margin-left", "auto")},
    {"set_margin_left_auto", 0, 0, {{"margin-left", "auto"}}},
    {"set_margin_top_auto", 0, 0, {{"margin-top", "auto"}}},
    {"set_margin_right_auto", 0, 0, {{"margin-right", "auto"}}},
    {"set_margin_bottom_auto", 0, 0, {{"margin-bottom", "auto"}}},
    {"set_flex_basis_auto", 0, 0, {{"flex-basis", "auto"}}},
};

// The keyword fallbacks: out of range gives the first keyword (block for
// display), or leaves the property alone.
const std::vector<SetterCase> fallbacks = {
    {"set_display", 99, 0, {{"display", "block"}}},
    {"set_visibility", 2, 0, {}},
    {"set_position", 2, 0, {}},
    {"set_cursor", 2, 0, {}},
    {"set_flex_direction", 4, 0, {}},
    {"set_font_style", 2, 0, {}},
    {"set_justify_content", 6, 0, {{"justify-content", "flex-start"}}},
    {"set_align_items", 5, 0, {{"align-items", "flex-start"}}},
    {"set_overflow_y", 4, 0, {{"overflow-y", "visible"}}},
    {"set_text_align", 4, 0, {{"text-align", "left"}}},
    {"set_drag", 5, 0, {{"drag", "none"}}},
    {"set_tab_index", 2, 0, {{"tab-index", "none"}}},
};

class UiApiSetters : public UiApiTest {
protected:
    // Makes a new style for each case, so the result holds only what this one setter wrote and the
    // order of the cases has no influence. For {"set_gap", f2_5, 0} it calls zephrui_set_gap with
    // the style, the bits of 2.5 and 0, and returns row-gap and column-gap, both "2.5px".
    Texts run(const SetterCase& c) {
        const uint32_t style = call("zephrui_create_style", {context_});
        const std::string name = std::string("zephrui_") + c.name;
        call(name.c_str(), {style, c.a1, c.a2});
        return overrides(*resource<zephrui::Style>(style));
    }
    // Turns the recorded properties into a map from property name to text. Being sorted by name,
    // two results compare equal whatever order the properties were stored in, and a failure prints
    // names instead of ids.
    static Texts overrides(const zephrui::Style& style) {
        Texts texts;
        for (const auto& [id, p] : style.properties())
            texts[Rml::StyleSheetSpecification::GetPropertyName(id)] = property_text(id, p);
        return texts;
    }
    void SetUp() override {
        UiApiTest::SetUp();
        // The colour setters read through this guest address, so the bytes must be in place before
        // any of them is called.
        mem.write_bytes(colour, {0xFF, 0x00, 0x00, 0x80});
        context_ = open_new_context();
    }
    uint32_t context_ = 0;
};

TEST_F(UiApiSetters, EveryOneOfTheSeventyRecordsItsPropertyTexts) {
    std::set<std::string> covered;
    for (const SetterCase& c : cases) {
        EXPECT_EQ(run(c), c.expected) << c.name;
        // insert() reports false for a name already seen. Without this check a copied entry could
        // take the place of a setter that was left out.
        EXPECT_TRUE(covered.insert(std::string("zephrui_") + c.name).second) << c.name;
    }
    EXPECT_EQ(covered.size(), 70u);
    // Every setter export of the interface is in the table.
    size_t setters = 0;
    for (const auto& e : zephrui::ui_api_exports()) {
        const std::string n = e.name;
        // rfind with position 0 looks only at the start of the name, so this is a prefix test. The
        // set_text, set_input, set_nav and set_context exports are left out because they are not
        // style setters; any other export that begins with zephrui_set_ counts as one and must be
        // in the table.
        const bool setter = n.rfind("zephrui_set_", 0) == 0 && n != "zephrui_set_text" &&
                            n.rfind("zephrui_set_input", 0) != 0 && n.rfind("zephrui_set_nav", 0) != 0 &&
                            n.rfind("zephrui_set_context", 0) != 0;
        if (setter) {
            ++setters;
            EXPECT_EQ(covered.count(n), 1u) << n;
        }
    }
    // Together the checks work in both directions: 70 different names in the table, 70 setters
    // among the exports, and each of those found in the table. Neither side can then hold a name
    // the other lacks.
    EXPECT_EQ(setters, 70u);
}

TEST_F(UiApiSetters, KeywordFallbacks) {
    // Each case starts from an empty style, so an empty expected map means that nothing was
    // recorded. set_display with 99 must give "block", while set_visibility with 2 must leave no
    // entry. The argument is printed as well, since it is what makes the case a fallback.
    for (const SetterCase& c : fallbacks) EXPECT_EQ(run(c), c.expected) << c.name << " " << c.a1;
}

TEST_F(UiApiSetters, VisibilityTwoLeavesAnEarlierValueAlone) {
    const uint32_t element = call("zephrui_create_element", {context_, root});
    call("zephrui_set_visibility", {element, 1});
    // On a new style, ignoring a bad value and clearing the property look the same. Setting hidden
    // first tells them apart: a clear would make at() throw, and a default would change the text.
    call("zephrui_set_visibility", {element, 2});
    const auto& p = resource(element)->properties().at(Rml::PropertyId::Visibility);
    EXPECT_EQ(property_text(Rml::PropertyId::Visibility, p), "hidden");
}

TEST_F(UiApiSetters, OnAnElementTheValueReachesTheEngineAtOnce) {
    const uint32_t element = call("zephrui_create_element", {context_, root});
    call("zephrui_set_width", {element, f100, 2});
    // Reads the engine element's own property, not the resource's record that properties()
    // returns, so a setter that only noted the value would be caught here.
    const Rml::Property* width = resource(element)->get_base()->GetLocalProperty(Rml::PropertyId::Width);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->unit, Rml::Unit::PERCENT);
    EXPECT_EQ(width->value.Get<float>(), 100.0f);
    // The order matters: the setter for all sides comes first and the one for a single side then
    // replaces just its own. Left ends at 2.5px and top keeps 100px.
    call("zephrui_set_padding", {element, f100, 0});
    call("zephrui_set_padding_left", {element, f2_5, 0});
    EXPECT_EQ(property_text(Rml::PropertyId::PaddingLeft, resource(element)->properties().at(Rml::PropertyId::PaddingLeft)), "2.5px");
    EXPECT_EQ(property_text(Rml::PropertyId::PaddingTop, resource(element)->properties().at(Rml::PropertyId::PaddingTop)), "100px");
}

TEST_F(UiApiSetters, TheNoneHandleDoesNothing) {
    // Each resource a setter could reach holds a value of its own: the root,
    // an element and a bare style.
    const uint32_t element = call("zephrui_create_element", {context_, root});
    const uint32_t style = call("zephrui_create_style", {context_});
    // Gives all three the width 2.5dp, a value no case in the table writes: set_width uses 100%
    // and set_width_auto uses auto. If a call with the none handle fell through to one of them,
    // its width would change visibly.
    for (const uint32_t handle : {root, element, style}) call("zephrui_set_width", {handle, f2_5, 1});
    // Looks the resources up again at each call, so the comparison after the loop sees their
    // present state and not a copy kept from before.
    const auto everyOverride = [&] {
        return std::vector<Texts>{overrides(*zephrui::get_current_context().get_root_element()),
                                  overrides(*resource(element)), overrides(*resource<zephrui::Style>(style))};
    };
    const std::vector<Texts> before = everyOverride();
    // Shows that the root really holds its value. If the preparation had recorded nothing,
    // comparing two empty maps later would pass without proving anything.
    ASSERT_EQ(before[0].at("width"), "2.5dp");
    // Taken after the preparation, so the writes made by creating and styling the resources don't
    // count as changes.
    const testbench::MemorySnapshot memory(rdram());

    constexpr uint64_t untouched = 0x5EAD5EAD5EAD5EADull;
    for (const SetterCase& c : cases) {
        // r2 is the register for return values. The marker is written again before each call, so a
        // setter that returns something is reported under its own name and doesn't spoil the cases
        // after it.
        ctx.r2 = untouched;
        call((std::string("zephrui_") + c.name).c_str(), {none, c.a1, c.a2});
        EXPECT_EQ(ctx.r2, untouched) << c.name;
    }
    EXPECT_EQ(everyOverride(), before);
    // The overrides are only the resource's record. This looks at the engine's side of the root as
    // well, where a stray width would also have arrived.
    const Rml::Property* width =
        zephrui::get_current_context().get_root_element()->get_base()->GetLocalProperty(Rml::PropertyId::Width);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->unit, Rml::Unit::DP);
    EXPECT_EQ(width->value.Get<float>(), 2.5f);
    // The empty list allows no changed guest memory, and an empty description means that none was
    // found. A setter must not write to guest memory for the none handle, even where its argument
    // is a valid colour address.
    EXPECT_EQ(memory.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

}  // namespace
