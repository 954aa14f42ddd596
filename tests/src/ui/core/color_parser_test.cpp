// The colour parser: hexadecimal, rgb()/rgba() with fractional alpha, names.
#include <gtest/gtest.h>

#include <optional>

#include "../engine/engine_fixture.h"
#include "rml/StyleSheetSpecification.h"
#include "zephrui/color_parser.h"

namespace {

// Feeds a table of strings straight to the colour parser, then checks the same parser from inside
// the engine. Each row pairs an input with the bytes it must give, or with nullopt where parsing
// must fail, and the parameterised body makes one ParseValue call per row on a property that
// already holds a value. The last test installs the parser and reads colours back from a loaded
// document, so the sheet, the inline style and a later SetProperty call all have to reach it.
struct ColourCase {
    const char* value;
    std::optional<Rml::Colourb> expected;  // empty: the value fails
};

class ColourParserTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourParserTest, ParsesOrFailsLeavingThePropertyAlone) {
    zephrui::PropertyParserColorHack parser;
    // A length in pixels cannot pass for a colour, so a failed parse that still wrote to the
    // property shows up in the comparison below.
    const Rml::Property before(7.0f, Rml::Unit::PX);
    Rml::Property property = before;
    const bool parsed = parser.ParseValue(property, GetParam().value, {});
    // ASSERT and not EXPECT: if the parser accepted a row that should fail, going on would
    // dereference an empty optional.
    ASSERT_EQ(parsed, GetParam().expected.has_value());
    if (parsed) {
        EXPECT_EQ(property.unit, Rml::Unit::COLOUR);
        const Rml::Colourb c = property.Get<Rml::Colourb>();
        const Rml::Colourb e = *GetParam().expected;
        // The channels are bytes and would print as characters; the casts make a mismatch readable
        // as numbers.
        EXPECT_EQ(c, e) << int(c.red) << "," << int(c.green) << "," << int(c.blue) << "," << int(c.alpha);
    } else {
        EXPECT_EQ(property, before);
    }
}

constexpr Rml::Colourb kWhite{255, 255, 255, 255};

// Short forms double each digit, so #1a3 gives 0x11, 0xaa, 0x33. Fractions are cut, not rounded:
// 0.5 of 255 is 127.5 and gives 127. An rgba alpha of 255 is a fraction far above 1 that clamps to
// opaque.
INSTANTIATE_TEST_SUITE_P(
    Values, ColourParserTest,
    ::testing::Values(
        // hexadecimal lengths 4, 5, 7 and 9 (with the '#')
        ColourCase{"#FFF", kWhite}, ColourCase{"#fff", kWhite}, ColourCase{"#ffffff", kWhite},
        ColourCase{"#ffff", kWhite}, ColourCase{"#1a3", Rml::Colourb{0x11, 0xaa, 0x33, 255}},
        ColourCase{"#1a38", Rml::Colourb{0x11, 0xaa, 0x33, 0x88}},
        ColourCase{"#00000080", Rml::Colourb{0, 0, 0, 128}}, ColourCase{"#12345", std::nullopt},
        ColourCase{"#ggg", std::nullopt}, ColourCase{"#", std::nullopt}, ColourCase{"#1234567890", std::nullopt},
        // rgba's alpha: a fraction or a percentage, clamped
        ColourCase{"rgba(255, 0, 0, 0.5)", Rml::Colourb{255, 0, 0, 127}},
        ColourCase{"rgba(255, 0, 0, 50%)", Rml::Colourb{255, 0, 0, 127}},
        ColourCase{"rgba(255, 0, 0, 1)", Rml::Colourb{255, 0, 0, 255}},
        ColourCase{"rgba(255, 0, 0, 255)", Rml::Colourb{255, 0, 0, 255}},
        ColourCase{"rgba(255, 0, 0, -1)", Rml::Colourb{255, 0, 0, 0}},
        ColourCase{"rgba(255,0,0,1e300)", Rml::Colourb{255, 0, 0, 255}},
        // channels: percentages, leading integers, clamping
        ColourCase{"rgb(100%, 50%, 0%)", Rml::Colourb{255, 127, 0, 255}},
        ColourCase{"rgb(300, -5, 20)", Rml::Colourb{255, 0, 20, 255}},
        ColourCase{"rgb(1.9, 12px, )", Rml::Colourb{1, 12, 0, 255}},
        ColourCase{"rgb(1, 2, 3", Rml::Colourb{1, 2, 3, 255}},
        ColourCase{"rgb(1, 2)", std::nullopt}, ColourCase{"rgba(1, 2, 3)", std::nullopt},
        ColourCase{"rgb(1, 2, 3, 4)", std::nullopt}, ColourCase{"rgb 1, 2, 3", std::nullopt},
        // "rgb" is case-sensitive: "RGB(...)" is looked up as a name
        ColourCase{"RGB(1, 2, 3)", std::nullopt},
        // names, in any case
        ColourCase{"RED", Rml::Colourb{255, 0, 0, 255}}, ColourCase{"Red", Rml::Colourb{255, 0, 0, 255}},
        ColourCase{"Transparent", Rml::Colourb{0, 0, 0, 0}},
        ColourCase{"whitesmoke", Rml::Colourb{245, 245, 245, 255}},
        ColourCase{"grey", Rml::Colourb{128, 128, 128, 255}}, ColourCase{"darkred", std::nullopt},
        ColourCase{"", std::nullopt}));

TEST(ColourNameTable, HoldsTheTwentyNames) {
    const auto& table = zephrui::PropertyParserColorHack::color_name_table();
    EXPECT_EQ(table.size(), 20u);
    EXPECT_EQ(table.at("orange"), (Rml::Colourb{255, 165, 0, 255}));
    EXPECT_EQ(table.at("teal"), (Rml::Colourb{0, 128, 128, 255}));
}

class InstalledColourParserTest : public uitest::EngineTest {};

TEST_F(InstalledColourParserTest, ReachesSheetsInlineStylesAndCode) {
    zephrui::install_color_parser_hack();
    EXPECT_TRUE(system.lines.empty()) << "the engine's parser is already this one";
    // border-color is a shorthand, so reading border-left-color below also covers a value that was
    // spread over the four sides. There 25% of 255 is 63.75, cut to 63.
    Rml::ElementDocument* document =
        Load(R"x(<div id="a" style="border-color: rgba(0, 0, 255, 25%)"/>)x",
             "<style>div { color: rgba(10, 20, 30, 0.5); background-color: #0f08; }</style>");
    Rml::Element* a = document->GetElementById("a");
    EXPECT_EQ(a->GetProperty("color")->Get<Rml::Colourb>(), (Rml::Colourb{10, 20, 30, 127}));
    EXPECT_EQ(a->GetProperty("background-color")->Get<Rml::Colourb>(), (Rml::Colourb{0, 255, 0, 0x88}));
    EXPECT_EQ(a->GetProperty("border-left-color")->Get<Rml::Colourb>(), (Rml::Colourb{0, 0, 255, 63}));
    // Setting from code replaces the sheet's colour; 0.1 of 255 is 25.5, cut to 25.
    ASSERT_TRUE(a->SetProperty("color", "rgba(255, 255, 255, 0.1)"));
    EXPECT_EQ(a->GetProperty("color")->Get<Rml::Colourb>(), (Rml::Colourb{255, 255, 255, 25}));
}

}  // namespace
