// Context::Render: the draw calls a laid-out document gives a recording
// render interface.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "rml/FontEngine.h"

namespace {

class Drawing : public uitest::EngineTest {
protected:
    // The font is read from a fixed system path, so these tests need DejaVu Sans installed there.
    // If the ASSERT fails, gtest skips the test body but still runs TearDown.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        Rml::SetRenderInterface(&render);
    }
    // The engine was given the address of the render member, so that is cleared before the
    // fixture, and the recorder with it, is destroyed.
    void TearDown() override {
        Rml::SetRenderInterface(nullptr);
        EngineTest::TearDown();
    }
    // Show has to come before Render, as a hidden document draws nothing, and the list is cleared
    // after Update so that it holds just this Render's draws. The ASSERT leaves only this helper
    // and not the calling test, so callers check the draw count before they index into draws.
    void Frame(Rml::ElementDocument* document) {
        ASSERT_NE(document, nullptr);
        document->Show();
        context->Update();
        render.draws.clear();
        context->Render();
    }
    uitest::RecordingRenderInterface render;
};

constexpr const char* block = "display: block; ";

TEST_F(Drawing, TwoBoxesAndATextLine) {
    Frame(Load(std::string("<div style='") + block + "width: 100px; height: 50px; background-color: #ff0000;'/>" +
               "<div style='" + block + "width: 100px; height: 50px; background-color: #0000ff; border: 2px #00ff00;'/>" +
               "<div style='" + block + "font-family: DejaVu Sans; font-size: 16px; color: #ffffff;'>Hi</div>"));
    ASSERT_EQ(render.draws.size(), 4u);
    // The first box: one quad over its border box.
    const auto& a = render.draws[0];
    // Vertex 0 is the top left corner and vertex 2 the bottom right; the six indices form two
    // triangles that share the diagonal between them.
    ASSERT_EQ(a.vertices.size(), 4u);
    EXPECT_EQ(a.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(a.texture, 0u);
    EXPECT_EQ(a.vertices[0].position, (Rml::Vector2f{0, 0}));
    EXPECT_EQ(a.vertices[2].position, (Rml::Vector2f{100, 50}));
    EXPECT_EQ(a.vertices[0].colour, (Rml::Colourb{255, 0, 0, 255}));
    // The second: its padding box, then a ring of four side quads.
    const auto& b = render.draws[1];
    ASSERT_EQ(b.vertices.size(), 4u);
    // The box starts at y = 50 under the first one. Its 2px border moves the padding box to 2, 52,
    // and 100 by 50 from there ends at 102, 102.
    EXPECT_EQ(b.vertices[0].position, (Rml::Vector2f{2, 52}));
    EXPECT_EQ(b.vertices[2].position, (Rml::Vector2f{102, 102}));
    const auto& ring = render.draws[2];
    EXPECT_EQ(ring.vertices.size(), 16u);
    EXPECT_EQ(ring.indices.size(), 24u);
    EXPECT_EQ(ring.vertices[0].colour, (Rml::Colourb{0, 255, 0, 255}));
    EXPECT_EQ(ring.vertices[0].position, (Rml::Vector2f{0, 50}));
    // The text: two glyph quads from the atlas page's texture.
    const auto& text = render.draws[3];
    // Both glyphs of "Hi" share one draw: 2 * 4 vertices and 2 * 6 indices.
    EXPECT_EQ(text.vertices.size(), 8u);
    EXPECT_EQ(text.indices.size(), 12u);
    EXPECT_EQ(text.texture, Rml::FontEngine::GetPageTexture(0));
    EXPECT_GE(text.texture, 100u);
    // The text line starts at 50 + 54 = 104, as the second box is 50 high plus two 2px borders.
    EXPECT_GT(text.vertices[0].position.y, 104.0f);
    for (const auto& draw : render.draws) EXPECT_FALSE(draw.scissor);
    EXPECT_EQ(render.transforms, (std::vector<bool>{false}));
}

TEST_F(Drawing, OverflowHiddenScissorsAtThePaddingBox) {
    Frame(Load(std::string("<div style='") + block +
               "position: absolute; left: 20px; top: 30px; width: 60px; height: 40px; padding: 5px; border: 3px #ffffff; "
               "overflow: hidden; background-color: #202020;'>"
               "<div style='" + block + "width: 200px; height: 200px; background-color: #ff0000;'/></div>"
               "<div style='" + block + "width: 10px; height: 10px; background-color: #00ff00;'/>"));
    // The sibling, then the positioned box's background, border ring and child. Draw order is not
    // markup order here.
    ASSERT_EQ(render.draws.size(), 4u);
    // The in-flow sibling paints first, the positioned box over it.
    EXPECT_EQ(render.draws[0].vertices[0].colour, (Rml::Colourb{0, 255, 0, 255}));
    // The clipping box's own background and border are not clipped by itself.
    for (int i : {0, 1, 2}) EXPECT_FALSE(render.draws[static_cast<size_t>(i)].scissor) << i;
    // Its child is: the padding box is 23, 33, 70 x 50.
    const auto& child = render.draws[3];
    EXPECT_EQ(child.vertices[0].colour, (Rml::Colourb{255, 0, 0, 255}));
    EXPECT_TRUE(child.scissor);
    // The border gives 20 + 3 and 30 + 3, the padding 60 + 10 and 40 + 10.
    EXPECT_EQ(std::vector<int>(child.scissor_region, child.scissor_region + 4), (std::vector<int>{23, 33, 70, 50}));
    // Render leaves the scissor off.
    EXPECT_FALSE(render.scissor_on);
}

// An empty vertices list means that no draw at all is expected, not a draw without vertices.
struct BoxCase {
    const char* name;
    const char* style;
    std::vector<size_t> vertices;  // per draw
};

class BoxGeometry : public Drawing, public testing::WithParamInterface<BoxCase> {};

TEST_P(BoxGeometry, GivesTheExpectedDraws) {
    Frame(Load(std::string("<div style='") + block + "width: 80px; height: 40px; " + GetParam().style + "'/>"));
    std::vector<size_t> counts;
    for (const auto& draw : render.draws) counts.push_back(draw.vertices.size());
    EXPECT_EQ(counts, GetParam().vertices);
}

// Rounded: 4 corners of 9 points make a 36-point outline, and its 36 segments of 4 vertices make a
// ring of 144. With opacity 0 or hidden visibility the background must not reach the interface,
// even as a transparent draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxGeometry,
    testing::Values(BoxCase{"Transparent", "", {}},
                    BoxCase{"Background", "background-color: #123456;", {4}},
                    BoxCase{"BorderOnly", "border: 1px #ffffff;", {16}},
                    // Each rounded corner is nine points; the ring has a quad per segment.
                    BoxCase{"Rounded", "background-color: #123456; border: 2px #ffffff; border-radius: 8px;", {36, 144}},
                    BoxCase{"HalfOpacity", "background-color: #123456; opacity: 0;", {}},
                    BoxCase{"Hidden", "background-color: #123456; visibility: hidden;", {}}),
    [](const testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

TEST_F(Drawing, OpacityMultipliesDownTheTree) {
    Frame(Load(std::string("<div style='") + block + "opacity: 0.5; width: 10px; height: 10px;'>" + "<div style='" +
               block + "opacity: 0.5; width: 10px; height: 10px; background-color: #ff0000c8;'/></div>"));
    // The outer div has no background, so only the inner one draws, with both opacities applied to
    // its alpha.
    ASSERT_EQ(render.draws.size(), 1u);
    EXPECT_EQ(render.draws[0].vertices[0].colour.alpha, 50);  // 200 x 0.25
}

TEST_F(Drawing, AnImageDrawsItsTextureOverItsContentBox) {
    Frame(Load("<img src='thumb.png' style='display: block; padding: 4px;'/>"));
    ASSERT_EQ(render.draws.size(), 1u);
    EXPECT_EQ(render.draws[0].texture, 7u);
    EXPECT_EQ(render.draws[0].vertices[0].position, (Rml::Vector2f{4, 4}));
    // No size is styled, so the content box takes the image's own 64 by 32: 4 + 64 = 68 and 4 + 32
    // = 36.
    EXPECT_EQ(render.draws[0].vertices[2].position, (Rml::Vector2f{68, 36}));
    EXPECT_EQ(render.draws[0].vertices[2].tex_coord, (Rml::Vector2f{1, 1}));
}

TEST_F(Drawing, HiddenDocumentsAndNoRenderInterfaceDrawNothing) {
    // Frame is not used here, because it would show the document.
    ASSERT_NE(Load("<div style='display: block; width: 5px; height: 5px; background-color: #ff0000;'/>"), nullptr);
    context->Update();
    context->Render();
    EXPECT_TRUE(render.draws.empty());
    // Now the document is shown but has nowhere to draw: Render has to cope with a null interface,
    // and the recorder stays empty.
    Rml::SetRenderInterface(nullptr);
    context->GetDocument(0)->Show();
    context->Update();
    context->Render();
    EXPECT_TRUE(render.draws.empty());
}

}  // namespace
