// Widgets laid out by the engine: a Primary button's height, the geometry
// getters, and the prompt's tree centred at two screen sizes with dp
// lengths doubling with the ratio.
#include <gtest/gtest.h>

#include "rml/ElementDocument.h"
#include "rml/FontEngine.h"
#include "ui_fixture.h"
#include "zephrui/elements.h"

namespace {

using namespace zephrui;

// The tests build small widget trees in an open UI context, run a layout pass and compare the
// resulting boxes with sums worked out from line heights, paddings, borders and margins. Widgets
// are made through the fixture, which hands them to the context as resources. Geometry is read
// only after `Layout`, because setters and texts take effect in the boxes through that pass. The
// prompt test repeats the pass with screen size and dp ratio both doubled and expects each box to
// double with them.
class WidgetLayout : public uitest::OpenContextTest {
protected:
    void SetUp() override {
        OpenContextTest::SetUp();
        // The engine has to be running before fonts are loaded, hence after the base SetUp. A
        // missing font file is a fatal failure, so gtest skips the test body.
        ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    }
    template <typename T, typename... A>
    T* make(Element* parent, A&&... args) {
        return make_under<T>(parent, std::forward<A>(args)...);
    }
    Element* plain(Element* parent) { return make<Element>(parent, 0u, std::string("div"), false); }
    void Layout() {
        // The UI context goes first, so that whatever its updates change is seen by the engine's
        // own update after it.
        id.process_updates();
        context->Update();
    }
};

TEST_F(WidgetLayout, APrimaryOkButtonIsLineHeightPlusPaddingPlusBorderTall) {
    context->SetDimensions({1920, 1080});
    Element* column = make<Container>(id.get_root_element(), FlexDirection::Column, JustifyContent::FlexStart, 0u);
    auto* button = make<Button>(column, "OK", ButtonStyle::Primary);
    Layout();
    EXPECT_FLOAT_EQ(button->get_base()->GetOffsetHeight(), 76.2f);  // 28 + 2 x 23 + 2 x 1.1
    EXPECT_FLOAT_EQ(button->get_client_left(), 1.1f);
    EXPECT_FLOAT_EQ(button->get_client_top(), 1.1f);
    // The client box leaves out the borders but keeps the padding: 76.2 - 2.2 = 74.
    EXPECT_FLOAT_EQ(button->get_client_height(), 74.0f);
    // The column takes its content's width: the bold text with its letter
    // spacing and the padding.
    Rml::FontFaceHandle* bold = Rml::GetFontFaceHandle({"DejaVu Sans", Rml::Style::FontStyle::Normal, 700, 28});
    // Guards the measurement below: a face of another weight would give the width of the wrong
    // glyphs.
    ASSERT_EQ(Rml::FontEngine::GetWeight(bold), 700);
    // The 46 is the horizontal padding, 23 on either side.
    EXPECT_FLOAT_EQ(button->get_client_width(), Rml::FontEngine::GetStringWidth(bold, "OK", 3.08f) + 46.0f);
    // Laid out more than once inside the flex column, the text keeps one line.
    auto* text = dynamic_cast<Rml::ElementText*>(button->get_base()->GetFirstChild());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetLines().size(), 1u);
    EXPECT_EQ(text->GetLines()[0].text, "OK");
    EXPECT_EQ(button->get_absolute_left(), 0.0f);
    EXPECT_EQ(button->get_absolute_top(), 0.0f);
}

// The prompt's window: a flex column of at most 700 dp, centred by auto
// margins in a layer over the whole screen.
struct Prompt {
    // These pointers only observe; the widgets belong to the context they were added to.
    Element *window, *header, *content, *row;
    Button* buttons[3];
};

// The widget makers come in as functions because `make` is a protected member of the fixture. The
// tree is a container with a backdrop and a layer; the layer holds the window, and the window
// holds header, content and the row of three buttons.
Prompt BuildPrompt(ContextId id, const std::function<Element*(Element*)>& plain,
                   const std::function<Button*(Element*)>& button, const std::function<Label*(Element*, LabelStyle)>& label) {
    Prompt p{};
    Element* container = plain(id.get_root_element());
    container->set_display(Display::Flex);
    container->set_flex_direction(FlexDirection::Column);
    container->set_background_color({0, 0, 0, 0});
    Element* backdrop = plain(container);
    backdrop->set_background_color({190, 184, 219, 25});
    backdrop->set_position(Position::Absolute);
    // Zero on all four edges stretches the absolutely positioned backdrop over its containing
    // block without a size of its own.
    for (auto setter : {&Style::set_top, &Style::set_right, &Style::set_bottom, &Style::set_left}) (backdrop->*setter)(0, Unit::Dp);
    Element* layer = plain(container);
    layer->set_display(Display::Flex);
    layer->set_position(Position::Absolute);
    for (auto setter : {&Style::set_top, &Style::set_right, &Style::set_bottom, &Style::set_left}) (layer->*setter)(0, Unit::Dp);
    layer->set_align_items(AlignItems::Center);
    layer->set_justify_content(JustifyContent::Center);
    p.window = plain(layer);
    Element* w = p.window;
    w->set_display(Display::Flex);
    w->set_position(Position::Relative);
    w->set_flex_auto(1, 1);
    w->set_flex_basis(100, Unit::Percent);
    w->set_flex_direction(FlexDirection::Column);
    w->set_width(100, Unit::Percent);
    // The full width applies up to this limit: a 1920 px screen at ratio 1 gives 700 px, a 3840 px
    // screen at ratio 2 gives 1400 px.
    w->set_max_width(700, Unit::Dp);
    w->set_height_auto();
    w->set_margin_auto();
    w->set_border_width(1.1f, Unit::Dp);
    w->set_border_radius(16, Unit::Dp);
    w->set_border_color({255, 255, 255, 51});
    w->set_background_color({8, 7, 13, 229});
    p.header = label(w, LabelStyle::Large);
    p.header->set_margin(24, Unit::Dp);
    p.content = label(w, LabelStyle::Small);
    p.content->set_margin(24, Unit::Dp);
    // Must follow the call for all sides, which would otherwise put the 24 back. The gap below the
    // header is then the header's own bottom margin alone.
    p.content->set_margin_top(0, Unit::Dp);
    p.row = plain(w);
    p.row->set_display(Display::Flex);
    p.row->set_flex_direction(FlexDirection::Row);
    p.row->set_justify_content(JustifyContent::Center);
    p.row->set_padding_top(24, Unit::Dp);
    p.row->set_padding_bottom(24, Unit::Dp);
    p.row->set_padding_left(12, Unit::Dp);
    p.row->set_padding_right(12, Unit::Dp);
    p.row->set_border_top_width(1.1f, Unit::Dp);
    for (int k = 0; k < 3; ++k) {
        Button* b = p.buttons[k] = button(p.row);
        b->set_min_width(185, Unit::Dp);
        b->set_margin_top(0, Unit::Dp);
        b->set_margin_bottom(0, Unit::Dp);
        b->set_margin_left(12, Unit::Dp);
        b->set_margin_right(12, Unit::Dp);
        b->set_text_align(TextAlign::Center);
    }
    // A button without display takes up neither width nor margins, so the outer two stand next to
    // each other.
    p.buttons[1]->set_display(Display::None);
    return p;
}

TEST_F(WidgetLayout, ThePromptIs700DpWideAndCentredAndDoublesAtTwiceTheRatio) {
    context->SetDimensions({1920, 1080});
    const Prompt p = BuildPrompt(
        id, [&](Element* parent) { return plain(parent); },
        [&](Element* parent) { return make<Button>(parent, std::string_view(), ButtonStyle::Primary); },
        [&](Element* parent, LabelStyle style) { return make<Label>(parent, std::string_view(), style); });
    p.header->set_text("Delete save?");
    p.content->set_text("This cannot be undone.");
    p.buttons[0]->set_text("Yes");
    p.buttons[2]->set_text("No");
    Layout();

    Rml::Element* window = p.window->get_base();
    EXPECT_EQ(window->GetOffsetWidth(), 700.0f);
    EXPECT_EQ(window->GetAbsoluteLeft(), 610.0f);  // (1920 - 700) / 2
    // The height below adds up to 255.5, which puts the top at (1080 - 255.5) / 2 = 412.25.
    EXPECT_EQ(window->GetAbsoluteTop(), (1080.0f - window->GetOffsetHeight()) / 2);
    // Header: 24 + 36 + 24; content: 20 + 24; row: 24 + 76.2 + 24 + 1.1;
    // the window's border 2 x 1.1.
    EXPECT_FLOAT_EQ(window->GetOffsetHeight(), 84.0f + 44.0f + 125.3f + 2.2f);
    // The header spans the window less both borders and its own side margins: 649.8.
    EXPECT_EQ(p.header->get_base()->GetOffsetWidth(), 700.0f - 2.2f - 48.0f);
    // Two buttons of at least 185 with 12 either side, centred in the row.
    Rml::Element* b1 = p.buttons[0]->get_base();
    Rml::Element* b3 = p.buttons[2]->get_base();
    EXPECT_EQ(b1->GetOffsetWidth(), 185.0f);
    EXPECT_FLOAT_EQ(b3->GetAbsoluteLeft() - b1->GetAbsoluteLeft(), 185.0f + 24.0f);
    // The middle between the outer margin edges: the pair is 2 x 209 = 418 wide and runs from 751
    // to 1169, so its centre is half of 1920.
    EXPECT_FLOAT_EQ((b1->GetAbsoluteLeft() - 12.0f + b3->GetAbsoluteLeft() + 185.0f + 12.0f) / 2, 960.0f);
    EXPECT_EQ(p.buttons[1]->get_base()->GetOffsetWidth(), 0.0f);

    const auto small = Rml::DumpLayout(*id.get_document());
    // Screen and ratio must double together: the window's left edge becomes (3840 - 1400) / 2 =
    // 1220, twice the 610 from before. With only one of them changed the centred boxes would not
    // scale evenly.
    context->SetDimensions({3840, 2160});
    context->SetDensityIndependentPixelRatio(2);
    Layout();
    const auto large = Rml::DumpLayout(*id.get_document());
    ASSERT_EQ(small.size(), large.size());
    // Keeps the loop from passing on an empty or nearly empty dump.
    ASSERT_GE(small.size(), 10u);
    for (const auto& [name, box] : small) {
        // `at` throws for a name that the large layout lacks, so a renamed box fails the test too.
        const Rml::Rectanglef& big = large.at(name);
        EXPECT_EQ(big, (Rml::Rectanglef{box.x * 2, box.y * 2, box.width * 2, box.height * 2})) << name;
    }
}

}  // namespace
