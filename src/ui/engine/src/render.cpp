// Context::Render: turns the laid-out documents into triangle geometry for
// the render interface. Each visible element paints its background (the
// padding box) and its border ring, rounded by its corner radii; an img
// paints its picture over its content box; text nodes paint one quad per
// glyph from the font atlas. Opacity multiplies down the tree. Elements
// paint before their children; positioned children paint after the
// in-flow ones. Overflow that is not visible scissors the content at the
// padding box.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "rml/Context.h"
#include "rml/Debugger.h"
#include "rml/Elements.h"
#include "rml/FontEngine.h"
#include "rml/RenderInterface.h"

namespace Rml {

namespace {

using P = PropertyId;

// Nine points make eight segments, an even number, so that a border can change colour at the
// middle of the arc.
constexpr int arc_points = 9;  // points on a rounded corner's quarter circle

// A closed ring of points, corner after corner; per_corner holds how many of them belong to each
// corner.
struct Outline {
    std::vector<Vector2f> points;
    int per_corner[4] = {1, 1, 1, 1};
};

// Only alpha is scaled, and rounded to the nearest step: an alpha of 200 at opacity 0.5 becomes
// 100.
Colourb Faded(Colourb c, float opacity) {
    c.alpha = static_cast<uint8_t>(std::lround(static_cast<float>(c.alpha) * std::clamp(opacity, 0.0f, 1.0f)));
    return c;
}

// Paints one frame. Paint walks the tree and decides what is drawn, its helpers fill vertices_ and
// indices_, and Draw sends them to the render interface. The helpers share these buffers, so a
// shape must be drawn before the next one clears them. The scissor state is remembered from
// element to element, so while documents are painted only Clip may change it.
class Painter {
public:
    Painter(RenderInterface& render, float dp) : render_(render), dp_(dp) {}

    void PaintDocument(Element& document) { Paint(document, 1.0f); }

    // Rasterises every glyph the documents' text needs, so the atlas pages
    // exist as textures before the first draw names them.
    static void TouchGlyphs(const Element& e) {
        if (const auto* text = dynamic_cast<const ElementText*>(&e)) {
            for (const TextLine& line : text->GetLines())
                for (char32_t c : DecodeUtf8(line.text)) FontEngine::GetGlyph(text->GetFontFace(), c);
        }
        // Goes through hidden elements too; this may rasterise glyphs that are not drawn, but
        // leaves out none that are.
        for (int i = 0; i < e.GetNumChildren(); ++i) TouchGlyphs(*e.GetChild(i));
    }

private:
    // Resolves a length to pixels: with a reference of 200, 10% gives 20, and with a ratio of 1.5,
    // 10dp gives 15. A missing property or a keyword counts as 0.
    float Length(const Element& e, P id, float reference) const {
        const Property* p = e.GetProperty(id);
        if (!p) return 0;
        switch (p->unit) {
        case Unit::PERCENT: return p->Get<float>() * reference / 100.0f;
        case Unit::DP: return p->Get<float>() * dp_;
        case Unit::KEYWORD: return 0;
        default: return p->Get<float>();
        }
    }

    void Paint(Element& e, float opacity) {
        // Returning here leaves out the whole subtree, unlike the visibility test below, which
        // leaves out only the element's own painting.
        if (e.GetProperty(P::Display)->Get<int>() == 0) return;
        // A text node takes the product of its ancestors as it is. For elements the factors
        // multiply: 0.5 inside 0.5 paints at 0.25.
        if (e.GetTagName() != "#text") opacity *= std::clamp(e.GetProperty(P::Opacity)->Get<float>(), 0.0f, 1.0f);
        if (opacity <= 0) return;
        // The region comes from the parent, so an element's own overflow cuts its children but not
        // its own background and border. It is set anew for each element, because painting an
        // earlier sibling's children may have changed it.
        Clip(e.GetParentNode());
        // The children are still visited when this fails, since each of them is tested for its own
        // visibility.
        if (e.GetProperty(P::Visibility)->Get<int>() == 0) {
            if (const auto* text = dynamic_cast<const ElementText*>(&e)) PaintText(*text, opacity);
            else PaintBox(e, opacity);
        }
        // In-flow children first, then the positioned ones over them.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < e.GetNumChildren(); ++i) {
                Element& child = *e.GetChild(i);
                // Text nodes count as in-flow. Each child falls in exactly one of the two passes,
                // so it is painted once, together with its whole subtree.
                const bool positioned = child.GetTagName() != "#text" && child.GetProperty(P::Position)->Get<int>() != 0;
                if (positioned == (pass == 1)) Paint(child, opacity);
            }
        // The caret comes after the children so that it lies over the field's text. The cast below
        // relies on IsTextField having checked the element.
        if (IsTextField(&e) && e.IsPseudoClassSet("focus") && e.GetProperty(P::Visibility)->Get<int>() == 0)
            PaintCaret(static_cast<const ElementFormControlInput&>(e), opacity);
    }

    // A focused text field's caret: a line one pixel wide, as tall as the
    // text's line, after the shown text before it.
    void PaintCaret(const ElementFormControlInput& input, float opacity) {
        const ElementText* node = input.GetDisplayNode();
        const Box& b = input.GetBox();
        float x = input.GetAbsoluteLeft() + b.border.left + b.padding.left;
        float y = input.GetAbsoluteTop() + b.border.top + b.padding.top;
        // Without a text node that has a font, the caret starts at the content box's corner and
        // takes that box's height.
        float height = b.size.y - b.border.top - b.border.bottom - b.padding.top - b.padding.bottom;
        if (node && node->GetFontFace()) {
            // A node that has a font but no lines yet places the caret at the node's own corner.
            const TextLine* line = node->GetLines().empty() ? nullptr : &node->GetLines().front();
            x = node->GetAbsoluteLeft() + (line ? line->position.x : 0);
            y = node->GetAbsoluteTop() + (line ? line->position.y : 0);
            height = node->GetLineHeight();
            x += FontEngine::GetStringWidth(node->GetFontFace(), input.GetDisplayTextBeforeCaret(), node->GetLetterSpacing());
        }
        if (height <= 0) return;
        // The left edge is rounded to a whole pixel, so that the one-pixel line does not spread
        // over two columns.
        Quad({std::round(x), y, 1, height}, Faded(input.GetProperty(P::Color)->Get<Colourb>(), opacity), {0, 0}, {0, 0});
        Draw(0);
    }

    // The scissor for what `parent` holds: its clipping region, if any.
    void Clip(const Element* parent) {
        Rectanglef region;
        const bool clip = parent && parent->GetClippingRegion(region);
        if (!clip) {
            if (scissor_on_) render_.EnableScissorRegion(false);
            scissor_on_ = false;
            return;
        }
        // Rounded outward so that partly covered pixels stay inside: x 10.4 with width 5 ends at
        // 15.4, and gives 10 to 16, a width of 6.
        const int x0 = static_cast<int>(std::floor(region.x)), y0 = static_cast<int>(std::floor(region.y));
        const int x1 = static_cast<int>(std::ceil(region.x + region.width));
        const int y1 = static_cast<int>(std::ceil(region.y + region.height));
        const int rect[4] = {x0, y0, x1 - x0, y1 - y0};
        if (!scissor_on_) render_.EnableScissorRegion(true);
        // The rectangle is sent again only when it differs from the last one or the scissor was
        // off, which spares a call for each sibling with the same region.
        if (!scissor_on_ || !std::equal(rect, rect + 4, scissor_)) render_.SetScissorRegion(x0, y0, rect[2], rect[3]);
        std::copy(rect, rect + 4, scissor_);
        scissor_on_ = true;
    }

    // Points of a rounded rectangle, clockwise from the top-left corner's
    // left end; a square corner is one point.
    static Outline RoundedRect(Rectanglef r, const float radii[4], const int per_corner[4]) {
        Outline o;
        const Vector2f corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
        // From each corner, the direction towards the inside; a radius times this leads to the
        // centre of the arc.
        const Vector2f inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int c = 0; c < 4; ++c) {
            o.per_corner[c] = per_corner[c];
            const float radius = radii[c];
            const Vector2f centre{corners[c].x + inward[c].x * radius, corners[c].y + inward[c].y * radius};
            // With y pointing down, the angle pi is the left end of the top-left arc, and adding a
            // quarter turn reaches its top end. Each next corner starts a quarter turn later,
            // which keeps the ring clockwise.
            const float start = std::numbers::pi_v<float> * (1.0f + 0.5f * static_cast<float>(c));
            for (int k = 0; k < per_corner[c]; ++k) {
                // A corner of one point has no step to divide by, so t is 0; with radius 0 the
                // point is the corner itself.
                const float t = per_corner[c] > 1 ? static_cast<float>(k) / static_cast<float>(per_corner[c] - 1) : 0;
                const float a = start + t * std::numbers::pi_v<float> / 2;
                o.points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
        }
        return o;
    }

    void PaintBox(Element& e, float opacity) {
        const Box& b = e.GetBox();
        const float x = e.GetAbsoluteLeft(), y = e.GetAbsoluteTop();
        const Rectanglef outer{x, y, b.size.x, b.size.y};
        const Rectanglef inner{x + b.border.left, y + b.border.top, b.size.x - b.border.left - b.border.right,
                               b.size.y - b.border.top - b.border.bottom};
        // Radii: TL, TR, BR, BL, no more than half the box each.
        const float limit = std::min(outer.width, outer.height) / 2;
        float radii[4];
        const P ids[4] = {P::BorderTopLeftRadius, P::BorderTopRightRadius, P::BorderBottomRightRadius,
                          P::BorderBottomLeftRadius};
        int per_corner[4];
        for (int c = 0; c < 4; ++c) {
            // In a box of 80 by 20 the limit is 10, so two arcs on one side cannot overlap.
            // Percentages refer to the width at every corner. The inner max keeps the clamp's
            // bounds in order if a size is negative.
            radii[c] = std::clamp(Length(e, ids[c], outer.width), 0.0f, std::max(0.0f, limit));
            per_corner[c] = radii[c] > 0 ? arc_points : 1;
        }
        const float side_x[4] = {b.border.left, b.border.right, b.border.right, b.border.left};
        const float side_y[4] = {b.border.top, b.border.top, b.border.bottom, b.border.bottom};
        float inner_radii[4];
        // The wider of the two borders at the corner is taken off: radius 10 with borders of 2 and
        // 4 leaves 6. Where a border is wider than the radius the inner corner is square.
        for (int c = 0; c < 4; ++c) inner_radii[c] = std::max(0.0f, radii[c] - std::max(side_x[c], side_y[c]));
        // The inner outline takes its point counts from the outer radii. An inner radius may be 0
        // where the outer one is not, and its nine points then fall on one spot. Both rings so
        // have equally many points, which the border loop needs to join point i of one to point i
        // of the other.
        const Outline in = RoundedRect(inner, inner_radii, per_corner);

        const Colourb background = Faded(e.GetProperty(P::BackgroundColor)->Get<Colourb>(), opacity);
        if (background.alpha > 0 && inner.width > 0 && inner.height > 0) {
            vertices_.clear();
            indices_.clear();
            for (const Vector2f& p : in.points) vertices_.push_back({p, background, {0, 0}});
            // A fan of triangles from the first point; this fills the outline because a rounded
            // rectangle is convex.
            for (int i = 1; i + 1 < static_cast<int>(in.points.size()); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
            Draw(0);
        }

        if (b.border.top > 0 || b.border.right > 0 || b.border.bottom > 0 || b.border.left > 0) {
            const Outline out = RoundedRect(outer, radii, per_corner);
            const Colourb colours[4] = {Faded(e.GetProperty(P::BorderTopColor)->Get<Colourb>(), opacity),
                                        Faded(e.GetProperty(P::BorderRightColor)->Get<Colourb>(), opacity),
                                        Faded(e.GetProperty(P::BorderBottomColor)->Get<Colourb>(), opacity),
                                        Faded(e.GetProperty(P::BorderLeftColor)->Get<Colourb>(), opacity)};
            // Segment side: a corner's arc is half the side before it (left
            // for the top-left corner) and half the side after it.
            std::vector<int> side;
            for (int c = 0; c < 4; ++c) {
                const int before = (c + 3) % 4;  // sides: 0 top, 1 right, 2 bottom, 3 left
                // With nine points k runs from 0 to 7: segments 0 to 3 take the side before the
                // corner and 4 to 7 the side after it. A square corner has no such segments.
                for (int k = 0; k + 1 < per_corner[c]; ++k) side.push_back(2 * k + 1 < per_corner[c] - 1 ? before : c);
                // Each corner so adds as many entries as it has points, and side can be indexed by
                // point below.
                side.push_back(c);  // from this corner to the next
            }
            vertices_.clear();
            indices_.clear();
            const int n = static_cast<int>(out.points.size());
            for (int i = 0; i < n; ++i) {
                // The last point joins back to the first, which closes the ring.
                const int j = (i + 1) % n;
                const Colourb colour = colours[side[static_cast<size_t>(i)]];
                // Every segment gets four vertices of its own; shared ones would blend the colours
                // where two sides meet.
                const int base = static_cast<int>(vertices_.size());
                vertices_.push_back({out.points[static_cast<size_t>(i)], colour, {0, 0}});
                vertices_.push_back({out.points[static_cast<size_t>(j)], colour, {0, 0}});
                vertices_.push_back({in.points[static_cast<size_t>(j)], colour, {0, 0}});
                vertices_.push_back({in.points[static_cast<size_t>(i)], colour, {0, 0}});
                indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            Draw(0);
        }

        if (e.GetImageTexture() != 0) {
            const Rectanglef content{inner.x + b.padding.left, inner.y + b.padding.top,
                                     inner.width - b.padding.left - b.padding.right,
                                     inner.height - b.padding.top - b.padding.bottom};
            const Colourb colour = Faded(e.GetProperty(P::ImageColor)->Get<Colourb>(), opacity);
            // The texture coordinates from 0 to 1 stretch the whole picture over the content box,
            // and the colour tints it.
            Quad(content, colour, {0, 0}, {1, 1});
            Draw(e.GetImageTexture());
        }
    }

    // Only fills the buffers; the caller must call Draw. Without `append` the earlier contents are
    // dropped, with it several quads go into one draw.
    void Quad(const Rectanglef& r, Colourb colour, Vector2f uv0, Vector2f uv1, bool append = false) {
        if (!append) {
            vertices_.clear();
            indices_.clear();
        }
        // Indices count from the start of the buffer, so an appended quad is offset by the
        // vertices already there.
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{r.x, r.y}, colour, uv0});
        vertices_.push_back({{r.x + r.width, r.y}, colour, {uv1.x, uv0.y}});
        vertices_.push_back({{r.x + r.width, r.y + r.height}, colour, uv1});
        vertices_.push_back({{r.x, r.y + r.height}, colour, {uv0.x, uv1.y}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    // One draw per atlas page a text node uses.
    void PaintText(const ElementText& text, float opacity) {
        FontFaceHandle* font = text.GetFontFace();
        if (!font) return;
        const Colourb colour = Faded(text.GetProperty(P::Color)->Get<Colourb>(), opacity);
        if (colour.alpha == 0) return;
        const float x0 = text.GetAbsoluteLeft(), y0 = text.GetAbsoluteTop();
        // The pages are collected over all lines first, so that a page used by several lines still
        // takes one draw.
        pages_.clear();
        for (const TextLine& line : text.GetLines()) AddPages(font, line.text);
        for (int page : pages_) {
            vertices_.clear();
            indices_.clear();
            for (const TextLine& line : text.GetLines())
                PaintLine(font, line.text, {x0 + line.position.x, y0 + line.position.y}, text.GetLineHeight(),
                          text.GetLetterSpacing(), colour, page);
            Draw(FontEngine::GetPageTexture(page));
        }
    }

public:
    // The outline of the element under the pointer and its caption above
    // it (below when there is no room above).
    void PaintDebugOverlay(const Element& e) {
        const Colourb outline{255, 64, 255, 255};
        const float x = e.GetAbsoluteLeft(), y = e.GetAbsoluteTop(), w = e.GetOffsetWidth(), h = e.GetOffsetHeight();
        vertices_.clear();
        indices_.clear();
        // Four strips, each one pixel thick and just outside the box, are gathered into a single
        // draw; the box itself stays uncovered.
        Quad({x - 1, y - 1, w + 2, 1}, outline, {0, 0}, {0, 0}, true);
        Quad({x - 1, y + h, w + 2, 1}, outline, {0, 0}, {0, 0}, true);
        Quad({x - 1, y, 1, h}, outline, {0, 0}, {0, 0}, true);
        Quad({x + w, y, 1, h}, outline, {0, 0}, {0, 0}, true);
        Draw(0);

        FontFaceHandle* font = GetFontFaceHandle({String(), Style::FontStyle::Normal, 400, 14});
        if (!font) return;
        const String caption = Debugger::DescribeElement(e);
        // The extra 8 leaves 4 pixels on either side of the caption, which is painted from x + 4.
        const float line_height = 18, width = FontEngine::GetStringWidth(font, caption) + 8;
        float top = y - line_height - 3;
        // For a box at y 10 the caption would start at -11, so it goes 2 pixels below the box
        // instead.
        if (top < 0) top = y + h + 2;
        Quad({x, top, width, line_height}, {0, 0, 0, 200}, {0, 0}, {0, 0});
        Draw(0);
        pages_.clear();
        AddPages(font, caption);
        for (int page : pages_) {
            vertices_.clear();
            indices_.clear();
            PaintLine(font, caption, {x + 4, top}, line_height, 0, {255, 255, 255, 255}, page);
            Draw(FontEngine::GetPageTexture(page));
        }
    }

    static void TouchText(FontFaceHandle* font, const String& text) {
        for (char32_t c : DecodeUtf8(text)) FontEngine::GetGlyph(font, c);
    }

private:
    void AddPages(FontFaceHandle* font, const String& text) {
        for (char32_t c : DecodeUtf8(text)) {
            // A glyph with a negative page is on no atlas page and asks for no draw; its advance
            // still counts in PaintLine.
            const int page = FontEngine::GetGlyph(font, c).page;
            if (page >= 0 && std::find(pages_.begin(), pages_.end(), page) == pages_.end()) pages_.push_back(page);
        }
    }

    // The quads of one line's glyphs that lie on `page`, the line's box
    // starting at `top_left`.
    void PaintLine(FontFaceHandle* font, const String& text, Vector2f top_left, float line_height, float letter_spacing,
                   Colourb colour, int page) {
        const FontMetrics metrics = FontEngine::GetMetrics(font);
        const float page_size = static_cast<float>(FontEngine::GetPageSize());
        // The text's height is centred in the line: with line height 20, ascent 12 and descent 4
        // the baseline lies 2 + 12 = 14 below the top. Rounding puts it on a whole pixel.
        const float baseline =
            std::round(top_left.y + (line_height - metrics.ascent - metrics.descent) / 2 + metrics.ascent);
        float pen = top_left.x;
        char32_t previous = 0;
        for (char32_t c : DecodeUtf8(text)) {
            // Kerning and advance are added for every character, also for those on other pages, so
            // that each page's draw puts its glyphs at the same places.
            if (previous) pen += FontEngine::GetKerning(font, previous, c);
            const GlyphPlacement g = FontEngine::GetGlyph(font, c);
            if (g.page == page && g.size.x > 0 && g.size.y > 0) {
                // Only the drawn position is rounded; the pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const Rectanglef r{std::round(pen) + static_cast<float>(g.bearing.x),
                                   baseline - static_cast<float>(g.bearing.y), static_cast<float>(g.size.x),
                                   static_cast<float>(g.size.y)};
                const Vector2f uv0{static_cast<float>(g.atlas_position.x) / page_size,
                                   static_cast<float>(g.atlas_position.y) / page_size};
                const Vector2f uv1{static_cast<float>(g.atlas_position.x + g.size.x) / page_size,
                                   static_cast<float>(g.atlas_position.y + g.size.y) / page_size};
                Quad(r, colour, uv0, uv1, true);
            }
            pen += g.advance + letter_spacing;
            previous = c;
        }
    }

    void Draw(TextureHandle texture) {
        // Nothing is sent for an empty shape, such as a text page without visible glyphs.
        if (indices_.empty()) return;
        render_.RenderGeometry(vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                               static_cast<int>(indices_.size()), texture, {0, 0});
    }

    RenderInterface& render_;
    float dp_;
    // Starts as off, so the render interface's scissor must be off when a painter is made;
    // scissor_ has a meaning only while this is true.
    bool scissor_on_ = false;
    int scissor_[4] = {0, 0, 0, 0};
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> pages_;
};

}  // namespace

// Forgets the picture only if it is loaded and comes from `source`. The size is dropped as well,
// which is why the layout must be done again.
void Element::ReleaseImageTexture(const String& source) {
    if (!image_loaded_ || image_source_ != source) return;
    if (RenderInterface* render = GetRenderInterface(); render && image_texture_) render->ReleaseTexture(image_texture_);
    image_texture_ = 0;
    image_size_ = {};
    image_loaded_ = false;
    DirtyLayout();
}

// The order matters: all glyphs are touched first, then the atlas textures are updated, and only
// then is anything drawn, as draws name the page textures.
void Context::Render() {
    RenderInterface* render = GetRenderInterface();
    if (!render) return;
    for (auto& document : documents_)
        if (document->IsVisible()) Painter::TouchGlyphs(*document);
    const bool overlay = Debugger::IsVisible() && Debugger::GetContext() == this && GetHoverElement();
    FontFaceHandle* caption_font = overlay ? GetFontFaceHandle({String(), Style::FontStyle::Normal, 400, 14}) : nullptr;
    // The caption's characters may not occur in any document, so they are touched here, before the
    // textures are updated.
    if (caption_font) Painter::TouchText(caption_font, Debugger::DescribeElement(*GetHoverElement()));
    FontEngine::UpdateTextures();
    render->SetTransform(nullptr);
    Painter painter(*render, dp_ratio_);
    for (auto& document : documents_)
        if (document->IsVisible()) painter.PaintDocument(*document);
    // The overlay is painted without any clipping, so that its outline and caption show outside
    // the element's scrolled parents.
    render->EnableScissorRegion(false);
    if (Debugger::IsVisible() && Debugger::GetContext() == this)
        if (Element* hover = GetHoverElement()) painter.PaintDebugOverlay(*hover);
}

}  // namespace Rml
