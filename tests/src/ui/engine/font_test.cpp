// Fonts and text: widths with kerning and letter spacing against FreeType's
// own numbers, fallback faces, weight choice, the atlas handed to the
// renderer, bad font files, notdef, and paragraphs wrapped into lines.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "rml/ElementDocument.h"
#include "rml/FontEngine.h"
#include "rml/RenderInterface.h"

namespace {

// The tests read real font files from this directory, so the machine running them needs the DejaVu
// TrueType faces installed there. The trailing slash lets a file name be appended as it is.
const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";

// Advances and kerning of a text read straight from the font file.
float FreeTypeWidth(const std::string& file, float size, const std::u32string& text) {
    // The helper opens its own library and face, so the expected width owes nothing to what the
    // engine has loaded or cached.
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
    // FreeType takes the size in 26.6 fixed point, hence the factor 64. At 72 dpi a point equals a
    // pixel, so size 32 becomes 2048 and means an em of 32 px. The width of 0 means the same as
    // the height.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64), 72, 72);
    float width = 0;
    FT_UInt previous = 0;
    for (char32_t c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        // Index 0 is the missing glyph and also the starting value, so the first character adds no
        // kerning, nor does one that follows a character absent from the face.
        if (previous) {
            FT_Vector kern{};
            // The unfitted mode gives kerning scaled to the size but not rounded to the pixel
            // grid, so fractions of a pixel survive the division by 64.
            FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern);
            width += static_cast<float>(kern.x) / 64.0f;
        }
        FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING);
        // The linear advance is the unhinted width in 16.16 fixed point, which is why it is
        // divided by 65536 while the 26.6 kerning is divided by 64.
        width += static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
        previous = index;
    }
    // The face goes before the library, because closing the library also destroys the faces still
    // open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return width;
}

TEST(Utf8, DecodesEveryLengthAndReplacesMalformedBytes) {
    // Pairs of input bytes and expected code points, from one to four bytes per character. In the
    // last row E2 asks for two more bytes but 28 is a plain "(", so E2 alone turns into U+FFFD,
    // "(" is decoded for itself, and A1 is left as a stray continuation byte with a replacement of
    // its own.
    const std::pair<std::string, std::u32string> table[] = {
        {"", U""},
        {"Az", U"Az"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x99\x82", U"\U0001F642"},
        {"a\xC3", U"a\uFFFD"},             // cut short
        {"\x80z", U"\uFFFDz"},             // stray continuation byte
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // bad continuation
    };
    for (const auto& [in, out] : table) EXPECT_EQ(Rml::DecodeUtf8(in), out) << in;
}

using uitest::RecordingRenderInterface;

class Fonts : public uitest::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the faces are loaded. A failed assertion here also
        // keeps the test body from running, so the tests can count on the regular and the bold
        // face.
        EngineTest::SetUp();
        ASSERT_TRUE(Rml::LoadFontFace(dejavu + "DejaVuSans.ttf"));
        ASSERT_TRUE(Rml::LoadFontFace(dejavu + "DejaVuSans-Bold.ttf"));
    }
    // The family may be a comma separated list, as in a style sheet. The tests vary the size too,
    // so handles are asked for by family, weight and size together.
    Rml::FontFaceHandle* Face(const char* family, int weight, float size) {
        return Rml::GetFontFaceHandle({family, Rml::Style::FontStyle::Normal, weight, size});
    }
};

TEST_F(Fonts, AVAVIsAsWideAsItsAdvancesPlusKerning) {
    Rml::FontFaceHandle* face = Face("DejaVu Sans", 400, 32);
    ASSERT_NE(face, nullptr);
    const float expected = FreeTypeWidth(dejavu + "DejaVuSans.ttf", 32, U"AVAV");
    // A text of one character has no pair in it, so adding four separate widths gives the advances
    // without kerning.
    const float unkerned = FreeTypeWidth(dejavu + "DejaVuSans.ttf", 32, U"A") * 2 + FreeTypeWidth(dejavu + "DejaVuSans.ttf", 32, U"V") * 2;
    // Without this check the test would also pass for a font or an engine that has no kerning at
    // all.
    EXPECT_LT(expected, unkerned - 1.0f);  // the pair is kerned
    EXPECT_FLOAT_EQ(Rml::FontEngine::GetStringWidth(face, "AVAV"), expected);
    // Letter spacing is added after the last character as well: four characters give 4 * 1.5 = 6
    // px, not the 4.5 px of the three gaps.
    EXPECT_FLOAT_EQ(Rml::FontEngine::GetStringWidth(face, "AVAV", 1.5f), expected + 4 * 1.5f);
}

TEST_F(Fonts, BoldPicksTheBoldFaceAndTheFamilyListFallsThrough) {
    EXPECT_EQ(Rml::FontEngine::GetWeight(Face("DejaVu Sans", 700, 16)), 700);
    EXPECT_EQ(Rml::FontEngine::GetWeight(Face("DejaVu Sans", 400, 16)), 400);
    // No face of weight 800 is loaded, so the request settles for the 700 one.
    EXPECT_EQ(Rml::FontEngine::GetWeight(Face("DejaVu Sans", 800, 16)), 700);
    // The unknown first name is passed over and the quotes around the second are not part of the
    // name. An empty list, below, still ends at a loaded face.
    EXPECT_EQ(Rml::FontEngine::GetFamily(Face("Missing, 'DejaVu Sans'", 400, 16)), "DejaVu Sans");
    EXPECT_EQ(Rml::FontEngine::GetFamily(Face("", 400, 16)), "DejaVu Sans");
}

TEST_F(Fonts, ACodePointMissingFromThePrimaryFaceComesFromTheFallback) {
    // Loaded without the second argument, the mono face serves its own family but is not a
    // fallback for others.
    ASSERT_TRUE(Rml::LoadFontFace(dejavu + "DejaVuSansMono.ttf"));
    Rml::FontFaceHandle* mono = Face("DejaVu Sans Mono", 400, 20);
    ASSERT_EQ(Rml::FontEngine::GetFamily(mono), "DejaVu Sans Mono");
    // U+01C4 is in DejaVu Sans but not in its Mono face; nothing is a
    // fallback yet, so the mono face draws notdef.
    EXPECT_TRUE(Rml::FontEngine::GetGlyph(mono, 0x01C4).notdef);

    ASSERT_TRUE(Rml::LoadFontFace(dejavu + "DejaVuSerif.ttf", true));
    // Size 21 asks for a handle other than the size 20 one, which has already settled on notdef
    // for this code point before the fallback was there.
    Rml::FontFaceHandle* fresh = Face("DejaVu Sans Mono", 400, 21);
    const Rml::GlyphPlacement g = Rml::FontEngine::GetGlyph(fresh, 0x01C4);
    EXPECT_TRUE(g.from_fallback);
    EXPECT_FALSE(g.notdef);
    // Comparing with the serif file shows which face supplied the glyph, and that it was scaled to
    // the 21 px of the face that asked for it.
    EXPECT_FLOAT_EQ(g.advance, FreeTypeWidth(dejavu + "DejaVuSerif.ttf", 21, U"\u01C4"));
    EXPECT_FALSE(Rml::FontEngine::GetGlyph(fresh, 'A').from_fallback);
}

TEST_F(Fonts, AMissingGlyphDrawsNotdef) {
    Rml::FontFaceHandle* face = Face("DejaVu Sans", 400, 24);
    // A private use code point at the very end of Unicode, for which the loaded faces have no
    // glyph.
    const Rml::GlyphPlacement g = Rml::FontEngine::GetGlyph(face, 0x10FFFD);
    EXPECT_TRUE(g.notdef);
    EXPECT_GT(g.advance, 0.0f);
    EXPECT_GE(g.page, 0);  // the notdef box has ink
    EXPECT_GT(g.size.x, 0);
}

TEST_F(Fonts, AnUnloadableFontIsSkippedWithOneLine) {
    // Lines logged during set-up are dropped, so the count of two below covers just the two failed
    // loads.
    system.lines.clear();
    EXPECT_FALSE(Rml::LoadFontFace("/nonexistent/font.ttf"));
    // This path fails for another reason than the first: the file can exist, but its content is
    // not a font.
    EXPECT_FALSE(Rml::LoadFontFace("/etc/hostname"));
    ASSERT_EQ(system.lines.size(), 2u);
    EXPECT_NE(system.lines[0].find("/nonexistent/font.ttf"), std::string::npos);
    // The failed loads leave the faces from the set-up in use.
    EXPECT_EQ(Rml::FontEngine::GetFamily(Face("", 400, 16)), "DejaVu Sans");
}

TEST_F(Fonts, TheAtlasGivenToGenerateTextureHasCoverageInsideTheGlyphBox) {
    RecordingRenderInterface render;
    Rml::SetRenderInterface(&render);
    Rml::FontFaceHandle* face = Face("DejaVu Sans", 400, 40);
    // Asking for the glyph is what puts it into an atlas page; the Update after it hands that page
    // to the renderer as a texture. Swapping the two would leave nothing to generate.
    const Rml::GlyphPlacement g = Rml::FontEngine::GetGlyph(face, 'W');
    ASSERT_GE(g.page, 0);
    context->Update();
    ASSERT_EQ(render.generated.size(), 1u);
    const int side = Rml::FontEngine::GetPageSize();
    ASSERT_EQ(render.sizes[0], (Rml::Vector2i{side, side}));
    const auto& pixels = render.generated[0];
    // Pixels are four bytes each with alpha last, row after row. On a page of side 512, pixel (2,
    // 1) has its alpha at (512 + 2) * 4 + 3 = 2059.
    auto alpha = [&](int x, int y) { return pixels[static_cast<size_t>((y * side + x) * 4 + 3)]; };
    int inside = 0, outside = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The box is half open: a glyph at x 10 with width 5 covers columns 10 to 14.
            const bool in = x >= g.atlas_position.x && x < g.atlas_position.x + g.size.x && y >= g.atlas_position.y &&
                            y < g.atlas_position.y + g.size.y;
            if (alpha(x, y)) (in ? inside : outside)++;
        }
    // A quarter of the box is a loose lower bound for the ink of a W. The zero outside is possible
    // because W is the one glyph asked for so far.
    EXPECT_GT(inside, g.size.x * g.size.y / 4);
    EXPECT_EQ(outside, 0);
    // 100 is the handle the recorder gave the first texture; the released list further down
    // expects the same number.
    EXPECT_EQ(Rml::FontEngine::GetPageTexture(g.page), 100u);

    // Nothing new: no second texture; a new glyph replaces the page.
    context->Update();
    EXPECT_EQ(render.generated.size(), 1u);
    // The result is not needed: the call is made to put a second glyph on the page, so that the
    // next Update has to send it again.
    Rml::FontEngine::GetGlyph(face, 'Q');
    context->Update();
    EXPECT_EQ(render.generated.size(), 2u);
    EXPECT_EQ(render.released, (std::vector<Rml::TextureHandle>{100}));
    // The recorder is a local variable, so the engine must let go of it before the test returns.
    Rml::SetRenderInterface(nullptr);
}

// The fixed line height makes heights plain multiples of 24, and the 20 px font matches the face
// the tests measure with.
constexpr const char* text_sheet =
    "<style>body { display: block; font-family: 'DejaVu Sans'; font-size: 20px; line-height: 24px; }"
    " div { display: block; } span { display: inline; }</style>";

TEST_F(Fonts, AFixedWidthParagraphWrapsAtSpacesIntoTheExpectedLines) {
    Rml::FontFaceHandle* face = Face("DejaVu Sans", 400, 20);
    const float word = Rml::FontEngine::GetStringWidth(face, "mmmm");
    const float space = Rml::FontEngine::GetStringWidth(face, " ");
    // Room for two words and a space, not three.
    const float width = 2 * word + space + 1;
    // The double space and the line feed must collapse to one space each, or the second word would
    // not start at word + space. The spare pixel in the width keeps rounding in the printed number
    // from pushing that word down.
    Rml::ElementDocument* document =
        Load("<div id='p' style='width:" + std::to_string(width) + "px'>mmmm  mmmm\n mmmm mmmm mmmm</div>", text_sheet);
    context->Update();
    Rml::Element* p = document->GetElementById("p");
    auto* text = dynamic_cast<Rml::ElementText*>(p->GetFirstChild());
    ASSERT_NE(text, nullptr);
    const std::vector<Rml::TextLine> lines = text->GetLines();
    // One entry per word; words on a line share its y.
    std::vector<std::pair<float, float>> placed;
    for (const auto& l : lines) placed.push_back({l.position.x, l.position.y});
    // Five words at two to a line give lines of two, two and one, 24 px apart, hence the height of
    // 72 below.
    const std::vector<std::pair<float, float>> expected = {
        {0, 0}, {word + space, 0}, {0, 24}, {word + space, 24}, {0, 48}};
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(p->GetOffsetHeight(), 72.0f);
}

// The same words under white-space: nowrap stay on one line, past the
// box's width.
TEST_F(Fonts, NowrapKeepsTheWordsOnOneLine) {
    Rml::FontFaceHandle* face = Face("DejaVu Sans", 400, 20);
    const float word = Rml::FontEngine::GetStringWidth(face, "mmmm");
    const float space = Rml::FontEngine::GetStringWidth(face, " ");
    Rml::ElementDocument* document =
        Load("<div id='p' style='white-space: nowrap; width:" + std::to_string(word + 1) + "px'>mmmm mmmm mmmm</div>",
             text_sheet);
    context->Update();
    Rml::Element* p = document->GetElementById("p");
    auto* text = dynamic_cast<Rml::ElementText*>(p->GetFirstChild());
    ASSERT_NE(text, nullptr);
    std::vector<std::pair<float, float>> placed;
    for (const auto& l : text->GetLines()) placed.push_back({l.position.x, l.position.y});
    // Word n starts at n * (word + space), though the box has room for just one word.
    const std::vector<std::pair<float, float>> expected = {{0, 0}, {word + space, 0}, {2 * (word + space), 0}};
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(p->GetOffsetHeight(), 24.0f);
}

TEST_F(Fonts, JustifiedLinesFillTheWidthButTheLastKeepsItsSpaces) {
    Rml::FontFaceHandle* face = Face("DejaVu Sans", 400, 20);
    const float word = Rml::FontEngine::GetStringWidth(face, "mmmm");
    const float space = Rml::FontEngine::GetStringWidth(face, " ");
    // Two words and a space leave 10 px over on the first line, which justifying has to hand to
    // the gap.
    const float width = 2 * word + space + 10;
    Rml::ElementDocument* document = Load(
        "<div id='p' style='text-align:justify; width:" + std::to_string(width) + "px'>mmmm mmmm mmmm mmmm</div>", text_sheet);
    context->Update();
    auto* text = dynamic_cast<Rml::ElementText*>(document->GetElementById("p")->GetFirstChild());
    ASSERT_NE(text, nullptr);
    const std::vector<Rml::TextLine> lines = text->GetLines();
    // Four words on two lines, one entry per word, so index 1 ends the first line and index 3 ends
    // the last.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FLOAT_EQ(lines[1].position.x + word, width);  // first line: the second word ends at the edge
    EXPECT_FLOAT_EQ(lines[3].position.x, word + space);  // last line: left aligned
}

TEST_F(Fonts, BreaksSpansAlignmentAndTransform) {
    Rml::FontFaceHandle* face = Face("DejaVu Sans", 400, 20);
    const float ab = Rml::FontEngine::GetStringWidth(face, "ab");
    // The width is measured in capitals and with the 2 px spacing, as the text is transformed
    // before it is laid out.
    const float upper = Rml::FontEngine::GetStringWidth(face, "HELLO", 2);
    Rml::ElementDocument* document = Load(
        "<div id='c' style='width:200px; text-align:center'>ab<br/>ab</div>"
        "<div id='t' style='text-transform:uppercase; letter-spacing:2px'>hello</div>"
        "<div id='r' style='width:200px; text-align:right'>x <span id='s'>ab</span></div>",
        text_sheet);
    context->Update();
    Rml::Element* c = document->GetElementById("c");
    EXPECT_EQ(c->GetOffsetHeight(), 48.0f);
    // The children are text, br, text, so the second text has index 2 and starts on the second
    // line, at 24.
    auto* first = static_cast<Rml::ElementText*>(c->GetChild(0));
    auto* second = static_cast<Rml::ElementText*>(c->GetChild(2));
    EXPECT_FLOAT_EQ(first->GetAbsoluteLeft(), (200 - ab) / 2);
    EXPECT_FLOAT_EQ(second->GetAbsoluteTop(), 24.0f);

    auto* hello = dynamic_cast<Rml::ElementText*>(document->GetElementById("t")->GetFirstChild());
    ASSERT_NE(hello, nullptr);
    const std::vector<Rml::TextLine> hello_lines = hello->GetLines();
    ASSERT_EQ(hello_lines.size(), 1u);
    EXPECT_EQ(hello_lines[0].text, "HELLO");
    EXPECT_FLOAT_EQ(hello_lines[0].width, upper);

    Rml::Element* s = document->GetElementById("s");
    // The span is the last thing on a right aligned line, so its right edge meets the 200 px of
    // the box while the "x" and the space lie to its left.
    EXPECT_FLOAT_EQ(s->GetAbsoluteLeft() + s->GetOffsetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(s->GetOffsetWidth(), ab);
    EXPECT_FLOAT_EQ(s->GetAbsoluteTop(), 72.0f);  // below 48 + 24
}

TEST_F(Fonts, AnImageTakesTheSizeItsTextureReports) {
    RecordingRenderInterface render;
    Rml::SetRenderInterface(&render);
    Rml::ElementDocument* document = Load(
        "<div><img id='i' src='thumb.png'/></div><div><img id='h' src='thumb.png' style='height:16px'/></div>"
        "<div><img id='m' src='missing.png'/></div>",
        text_sheet);
    context->Update();
    // The recorder's texture measures 64 x 32. With just the height set to 16 the width follows
    // the ratio and becomes 32, and an image whose file is missing takes no width.
    EXPECT_EQ(document->GetElementById("i")->GetOffsetWidth(), 64.0f);
    EXPECT_EQ(document->GetElementById("i")->GetOffsetHeight(), 32.0f);
    EXPECT_EQ(document->GetElementById("h")->GetOffsetWidth(), 32.0f);
    EXPECT_EQ(document->GetElementById("h")->GetOffsetHeight(), 16.0f);
    EXPECT_EQ(document->GetElementById("m")->GetOffsetWidth(), 0.0f);
    Rml::SetRenderInterface(nullptr);
}

}  // namespace
