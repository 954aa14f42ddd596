// The layout engine: boxes (box-sizing, percentages, dp, min/max, auto
// margins), block flow, single-line flex in four directions, absolute and
// relative positioning, inline text with wrapping at spaces (none under
// white-space: nowrap), and the scroll extents of overflowing boxes. Display
// values of the table family are laid out as block: nothing in the UI asks
// for table layout.
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "rml/Context.h"
#include "rml/ElementDocument.h"
#include "rml/FontEngine.h"
#include "rml/RenderInterface.h"
#include "layout_internal.h"
#include "style_internal.h"

namespace Rml {
namespace {

using P = PropertyId;

// The numbers in these four enums are compared directly with the keyword integers read from
// properties, so their order must match the keyword values. ReadBoxStyle folds values of 7 and
// above back into this list.
enum Display { DisplayNone = 0, DisplayBlock, DisplayInline, DisplayInlineBlock, DisplayFlowRoot, DisplayFlex, DisplayInlineFlex };
enum Position { Static = 0, Relative, Absolute, Fixed };
enum Justify { JStart = 0, JEnd, JCenter, JBetween, JAround, JEvenly };
enum Align { AStart = 0, AEnd, ACenter, ABaseline, AStretch };

// Stands for a size that is not known yet. Tests for a known size are written as `>= 0`, so a real
// size must not be negative; content sizes are clamped to zero for that reason.
constexpr float indefinite = -1.0f;

// A length before it is resolved against its reference.
struct Length {
    enum Kind { Auto, Px, Percent } kind = Auto;
    float value = 0;
    // `fallback` answers for auto and for a percentage of an unknown reference. 50% of 300 gives
    // 150, while 50% of `indefinite` gives the fallback. Callers that must tell the cases apart
    // ask Definite first.
    float Resolve(float reference, float fallback = 0) const {
        if (kind == Px) return value;
        if (kind == Percent) return reference >= 0 ? value * reference / 100.0f : fallback;
        return fallback;
    }
    bool IsAuto() const { return kind == Auto; }
    // A percentage of an unknown reference counts as auto.
    bool Definite(float reference) const { return kind == Px || (kind == Percent && reference >= 0); }
};

}  // namespace

// Holds the state of a single pass. Styles are cached by element address, so an instance must not
// be kept across a style change or the removal of an element.
class LayoutEngine {
public:
    explicit LayoutEngine(float dp) : dp_(dp) {}

    void LayoutDocument(ElementDocument& document, Vector2f viewport) {
        std::vector<Element*> absolutes;
        viewport_ = viewport;
        // The null parent ends the walk in GetAbsoluteLeft and GetAbsoluteTop, which makes the
        // document the origin of absolute coordinates.
        document.offset_parent_ = nullptr;
        LayoutBox(document, viewport.x, viewport.x, viewport.y, std::nullopt, std::nullopt, absolutes, true);
        const Edges& m = document.box_.margin;
        // Other boxes get their position from the parent that lays them out. The document has
        // none, so it is set here at its own margins, after LayoutBox has resolved them.
        document.box_.position = {m.left, m.top};
    }

private:
    // Lengths stay unresolved because their references differ by use and are known only during
    // layout. Borders do not depend on a reference and are already in pixels.
    struct BoxStyle {
        int display, position, box_sizing, overflow_x, overflow_y;
        Length width, height, min_width, min_height, max_width, max_height;
        Length margin[4], padding[4], inset[4];  // top, right, bottom, left
        float border[4];
        int flex_direction, justify, align_items, align_self;
        float grow, shrink;
        Length basis, row_gap, column_gap;
    };

    // Keywords such as auto or none all become Auto, and the caller decides what that means. A dp
    // value is scaled here, so 10dp at a ratio of 1.5 is 15 pixels; units without a case are taken
    // as pixels.
    Length ToLength(const Property* p) const {
        if (!p) return {};
        switch (p->unit) {
        case Unit::KEYWORD: return {};
        case Unit::PERCENT: return {Length::Percent, p->Get<float>()};
        case Unit::DP: return {Length::Px, p->Get<float>() * dp_};
        default: return {Length::Px, p->Get<float>()};
        }
    }

    // Styles do not change during a pass: each element's is read once.
    const BoxStyle& Resolve(const Element& e) {
        // References into an unordered_map survive later insertions. LayoutBox and others rely on
        // that: they keep an element's style while resolving its children adds more entries.
        auto [it, added] = box_styles_.try_emplace(&e);
        if (added) it->second = ReadBoxStyle(e);
        return it->second;
    }

    BoxStyle ReadBoxStyle(const Element& e) const {
        BoxStyle s;
        auto kw = [&](P id) { return e.GetProperty(id)->Get<int>(); };
        auto len = [&](P id) { return ToLength(e.GetProperty(id)); };
        s.display = kw(P::Display);
        // The table family lays out as block.
        if (s.display >= 7) s.display = s.display == 8 ? DisplayInlineBlock : DisplayBlock;
        s.position = kw(P::Position);
        s.box_sizing = kw(P::BoxSizing);
        s.overflow_x = kw(P::OverflowX);
        s.overflow_y = kw(P::OverflowY);
        s.width = len(P::Width);
        s.height = len(P::Height);
        s.min_width = len(P::MinWidth);
        s.min_height = len(P::MinHeight);
        s.max_width = len(P::MaxWidth);
        s.max_height = len(P::MaxHeight);
        // These four arrays share the order top, right, bottom, left. Indices 0 to 3 have that
        // meaning in every later use of margin, padding, inset and border.
        const P margins[] = {P::MarginTop, P::MarginRight, P::MarginBottom, P::MarginLeft};
        const P paddings[] = {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft};
        const P borders[] = {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth};
        const P insets[] = {P::Top, P::Right, P::Bottom, P::Left};
        for (int i = 0; i < 4; ++i) {
            s.margin[i] = len(margins[i]);
            s.padding[i] = len(paddings[i]);
            s.inset[i] = len(insets[i]);
            // With a reference of 0 a percentage or keyword border width comes out as zero, and a
            // negative width is raised to zero.
            s.border[i] = std::max(0.0f, len(borders[i]).Resolve(0));
        }
        s.flex_direction = kw(P::FlexDirection);
        s.justify = kw(P::JustifyContent);
        s.align_items = kw(P::AlignItems);
        s.align_self = kw(P::AlignSelf);
        // ResolveFlexible divides by the sum of these factors and reads the sign of its results,
        // so negative factors are cut off here.
        s.grow = std::max(0.0f, e.GetProperty(P::FlexGrow)->Get<float>());
        s.shrink = std::max(0.0f, e.GetProperty(P::FlexShrink)->Get<float>());
        s.basis = len(P::FlexBasis);
        s.row_gap = len(P::RowGap);
        s.column_gap = len(P::ColumnGap);
        return s;
    }

    static bool IsText(const Element& e) { return e.GetTagName() == "#text"; }
    static bool IsInlineLevel(const Element& e, const BoxStyle& s) {
        return IsText(e) || s.display == DisplayInline || s.display == DisplayInlineBlock || s.display == DisplayInlineFlex;
    }
    static bool IsOutOfFlow(const BoxStyle& s) { return s.position == Absolute || s.position == Fixed; }

    // Starts the tree from empty boxes, so an element that the pass skips, such as one with
    // display none, ends with zero size. The scroll position is left alone and is later clamped to
    // the new extent.
    static void Clear(Element& e) {
        e.box_ = Box{};
        e.scroll_size_ = {};
        if (auto* text = dynamic_cast<ElementText*>(&e)) text->lines_.clear();
        for (auto& child : e.children_) Clear(*child);
    }

    // Horizontal/vertical padding + border.
    static float EdgesX(const Box& b) { return b.padding.left + b.padding.right + b.border.left + b.border.right; }
    static float EdgesY(const Box& b) { return b.padding.top + b.padding.bottom + b.border.top + b.border.bottom; }

    // A size property as a border-box size.
    static float ToBorderBox(const BoxStyle& s, float value, float edges) { return s.box_sizing == 1 ? value : value + edges; }

    // The maximum is applied before the minimum, so the minimum wins when they conflict. The
    // result does not fall below the edges, which keeps the content size from going negative. With
    // content-box sizing, edges of 20, a maximum of 100 and a minimum of 150, a size of 300 first
    // becomes 120 and then 170.
    static float Clamp(const BoxStyle& s, float border_size, bool horizontal, float reference, float edges) {
        const Length& max = horizontal ? s.max_width : s.max_height;
        const Length& min = horizontal ? s.min_width : s.min_height;
        if (max.Definite(reference)) border_size = std::min(border_size, ToBorderBox(s, max.Resolve(reference), edges));
        float low = edges;
        if (min.Definite(reference)) low = std::max(low, ToBorderBox(s, min.Resolve(reference), edges));
        return std::max(border_size, low);
    }

    // Percentages on all four sides, top and bottom included, refer to the width of the containing
    // block, as CSS defines. Auto margins become 0 here and get their share later, once the size
    // of the box is known.
    void ResolveEdges(Element& e, const BoxStyle& s, float cb_width) {
        Box& b = e.box_;
        b.margin = {s.margin[0].Resolve(cb_width), s.margin[1].Resolve(cb_width), s.margin[2].Resolve(cb_width),
                    s.margin[3].Resolve(cb_width)};
        b.padding = {s.padding[0].Resolve(cb_width), s.padding[1].Resolve(cb_width), s.padding[2].Resolve(cb_width),
                     s.padding[3].Resolve(cb_width)};
        b.border = {s.border[0], s.border[1], s.border[2], s.border[3]};
    }

    // The picture's size of an img, asked once per source.
    static Vector2f ImageSize(Element& e) {
        const String source = e.GetAttribute<String>("src", String());
        // The source is recorded before loading, so a picture that fails to load is not requested
        // again in every pass. A changed `src` releases the old texture first.
        if (!e.image_loaded_ || e.image_source_ != source) {
            RenderInterface* render = GetRenderInterface();
            if (render && e.image_texture_) render->ReleaseTexture(e.image_texture_);
            e.image_texture_ = 0;
            e.image_size_ = {};
            e.image_source_ = source;
            e.image_loaded_ = true;
            if (render && !source.empty() && !render->LoadTexture(e.image_texture_, e.image_size_, source)) {
                e.image_texture_ = 0;
                e.image_size_ = {};
            }
        }
        return {static_cast<float>(e.image_size_.x), static_cast<float>(e.image_size_.y)};
    }

    // The widest the element's border box gets when nothing wraps.
    float MaxContentWidth(Element& e) {
        if (IsText(e)) return InlineWidth(e);
        const BoxStyle& s = Resolve(e);
        if (s.display == DisplayNone) return 0;
        // No containing width is known while measuring, so percentages count as zero. This
        // overwrites the edges in the box, and LayoutBox has to resolve them again with the real
        // width.
        ResolveEdges(e, s, 0);
        const float edges = EdgesX(e.box_);
        // A pixel width settles the answer without visiting the children.
        if (s.width.kind == Length::Px) return Clamp(s, ToBorderBox(s, s.width.value, edges), true, indefinite, edges);
        float content = 0;
        if (e.GetTagName() == "img") {
            content = ImageSize(e).x;
        } else if (s.display == DisplayFlex || s.display == DisplayInlineFlex) {
            const bool row = s.flex_direction < 2;
            int count = 0;
            for (auto& child : e.children_) {
                if (!IsText(*child)) {
                    const BoxStyle& cs = Resolve(*child);
                    if (cs.display == DisplayNone || IsOutOfFlow(cs)) continue;
                }
                const float w = OuterWidth(*child);
                // Items in a row add up, while in a column the widest one counts. Three row items
                // of 40, 50 and 60 with a gap of 10 come to 170.
                content = row ? content + w : std::max(content, w);
                ++count;
            }
            if (row && count > 1) content += (count - 1) * s.column_gap.Resolve(0);
        } else {
            // `run` is the width of the inline content since the last break. A br or a block child
            // closes it, and the result is the widest run or block found.
            float run = 0;
            for (auto& child : e.children_) {
                if (IsText(*child)) {
                    run += InlineWidth(*child);
                    continue;
                }
                const BoxStyle& cs = Resolve(*child);
                if (cs.display == DisplayNone || IsOutOfFlow(cs)) continue;
                if (child->GetTagName() == "br") {
                    content = std::max(content, run);
                    run = 0;
                } else if (IsInlineLevel(*child, cs)) {
                    run += OuterWidth(*child);
                } else {
                    content = std::max({content, run, OuterWidth(*child)});
                    run = 0;
                }
            }
            content = std::max(content, run);
        }
        // The reference is unknown here, so percentage limits are ignored and only pixel limits
        // apply.
        return Clamp(s, content + edges, true, indefinite, edges);
    }

    // Adds the horizontal margins as CSS defines them for the margin box. Auto and percentage
    // margins count as zero in this measure.
    float OuterWidth(Element& e) {
        const float w = MaxContentWidth(e);
        if (IsText(e)) return w;
        const BoxStyle& s = Resolve(e);
        return w + s.margin[1].Resolve(0) + s.margin[3].Resolve(0);
    }

    // Lays out `e` and its content: its edges and border-box size, and its
    // children's boxes. `available` is the width its margin box may take.
    void LayoutBox(Element& e, float available, float cb_width, float cb_height, std::optional<float> forced_width,
                   std::optional<float> forced_height, std::vector<Element*>& absolutes, bool is_root = false) {
        // A forced size is a border-box size and overrides the style without being clamped again,
        // so the flex and absolute code clamp before passing one. `absolutes` collects out-of-flow
        // descendants whose containing block lies further up.
        const BoxStyle& s = Resolve(e);
        Box& b = e.box_;
        ResolveEdges(e, s, cb_width);
        const float ex = EdgesX(b), ey = EdgesY(b);
        const bool is_image = e.GetTagName() == "img";
        const Vector2f picture = is_image ? ImageSize(e) : Vector2f{};

        float width;
        if (forced_width) {
            width = *forced_width;
        } else if (s.width.Definite(cb_width)) {
            width = Clamp(s, ToBorderBox(s, s.width.Resolve(cb_width), ex), true, cb_width, ex);
            // Auto margins share what the box leaves of its line.
            const float rest = available - width - b.margin.left - b.margin.right;
            // With 400 available and a width of 300, two auto margins get 50 each and a single one
            // gets 100. A box too wide for its line gets 0 and stays at the left edge.
            if (s.margin[3].IsAuto() && s.margin[1].IsAuto()) b.margin.left = b.margin.right = std::max(0.0f, rest / 2);
            else if (s.margin[3].IsAuto()) b.margin.left = std::max(0.0f, rest);
            else if (s.margin[1].IsAuto()) b.margin.right = std::max(0.0f, rest);
        } else if (is_image) {
            // Without a width, a definite height scales the picture in proportion: a 200 by 100
            // picture at a content height of 50 becomes 100 wide.
            float w = picture.x;
            if (s.height.Definite(cb_height) && picture.y > 0)
                w = picture.x * (ToBorderBox(s, s.height.Resolve(cb_height), ey) - ey) / picture.y;
            width = Clamp(s, w + ex, true, cb_width, ex);
        } else if (!is_root && (IsInlineLevel(e, s) || IsOutOfFlow(s))) {
            // Shrink to fit: as wide as the unwrapped content asks for, but no wider than the room
            // left after the margins.
            width = Clamp(s, std::min(MaxContentWidth(e), std::max(0.0f, available - b.margin.left - b.margin.right)),
                          true, cb_width, ex);
        } else {
            // An ordinary block fills its line. With 500 available and margins of 10 on both sides
            // it is 480 wide.
            width = Clamp(s, available - b.margin.left - b.margin.right, true, cb_width, ex);
        }
        b.size.x = width;
        const float content_width = std::max(0.0f, width - ex);

        // The sources of a known height in order of precedence: the forced one, the style, and for
        // a picture its proportions. If none applies, the height follows from the content laid out
        // below.
        std::optional<float> definite_height = forced_height;
        if (!definite_height && s.height.Definite(cb_height))
            definite_height = Clamp(s, ToBorderBox(s, s.height.Resolve(cb_height), ey), false, cb_height, ey);
        if (!definite_height && is_image)
            definite_height = Clamp(s, (picture.x > 0 ? picture.y * content_width / picture.x : picture.y) + ey, false,
                                    cb_height, ey);
        // Percentage heights of the children resolve against this. An auto height is passed on as
        // unknown, so they count as auto.
        const float content_height_ref = definite_height ? std::max(0.0f, *definite_height - ey) : indefinite;

        std::vector<Element*> own_absolutes;
        const bool positioned = s.position != Static || is_root;
        // A positioned box is the containing block for the absolute boxes below it and gathers
        // them in its own list. Any other box passes on the list of its ancestor.
        std::vector<Element*>& child_absolutes = positioned ? own_absolutes : absolutes;
        if (is_root) {
            // This points at a local of the root's call. It can be used for the whole pass because
            // the calls for all other boxes run inside that one.
            fixed_ = &own_absolutes;
            fixed_owner_ = &e;
        }

        float used = 0;
        if (s.display == DisplayFlex || s.display == DisplayInlineFlex)
            used = LayoutFlex(e, s, content_width, content_height_ref, child_absolutes);
        else
            used = LayoutFlow(e, content_width, content_height_ref, child_absolutes);

        // The final height has to stand before absolute boxes are placed, since bottom insets and
        // percentage heights are measured from it. The scroll extent comes last so that it takes
        // in those boxes as well.
        b.size.y = definite_height ? *definite_height : Clamp(s, used + ey, false, cb_height, ey);

        for (Element* absolute : own_absolutes) LayoutAbsolute(*absolute, e);
        ComputeScrollExtent(e);
    }

    // An absolutely positioned box waits for its containing block: the
    // nearest positioned ancestor, or for a fixed one the document.
    void Defer(Element& e, std::vector<Element*>& absolutes) {
        (Resolve(e).position == Fixed && fixed_ ? *fixed_ : absolutes).push_back(&e);
    }

    // Places `child` at (x, y) of its margin box within its parent's
    // border box, with its relative offsets.
    void Place(Element& child, Element& parent, float x, float y) {
        Box& b = child.box_;
        // `position` is the corner of the border box in the parent's border box, so the margins
        // are added to the margin corner received here.
        b.position = {x + b.margin.left, y + b.margin.top};
        child.offset_parent_ = &parent;
        if (IsText(child)) return;
        const BoxStyle& s = Resolve(child);
        // A relative offset moves the finished box alone. The caller's cursor does not see it, so
        // the following siblings stay where they were. When both insets of an axis are set, left
        // wins over right and top over bottom.
        if (s.position == Relative) {
            const float w = parent.box_.size.x, h = parent.box_.size.y;
            if (!s.inset[3].IsAuto()) b.position.x += s.inset[3].Resolve(w);
            else if (!s.inset[1].IsAuto()) b.position.x -= s.inset[1].Resolve(w);
            if (!s.inset[0].IsAuto()) b.position.y += s.inset[0].Resolve(h);
            else if (!s.inset[2].IsAuto()) b.position.y -= s.inset[2].Resolve(h);
        }
    }

    void LayoutAbsolute(Element& e, Element& block) {
        const BoxStyle& s = Resolve(e);
        // A fixed box is placed on the viewport, measured from the
        // document's border box (which sits at its margins).
        Box viewport;
        viewport.size = viewport_;
        // Negative borders shift the viewport's origin into the document's coordinates. With
        // document margins of 8, `top: 0` gives a y of -8, and the document's own position of 8
        // brings it back to 0 on screen.
        viewport.border = {-block.box_.margin.top, 0, 0, -block.box_.margin.left};
        const bool fixed = s.position == Fixed && &block == fixed_owner_;
        const Box& cb = fixed ? viewport : block.box_;
        // Insets and percentages refer to the padding box of the containing block, so its borders
        // are taken off but its padding is not.
        const float pw = fixed ? viewport_.x : cb.size.x - cb.border.left - cb.border.right;
        const float ph = fixed ? viewport_.y : cb.size.y - cb.border.top - cb.border.bottom;
        ResolveEdges(e, s, pw);
        const Box& b = e.box_;
        const float l = s.inset[3].Resolve(pw), r = s.inset[1].Resolve(pw);
        const float t = s.inset[0].Resolve(ph), bt = s.inset[2].Resolve(ph);
        // Two opposite insets with an auto size fix that size. In a block 400 wide, a left of 10
        // and a right of 30 with no margins give a width of 360. Otherwise LayoutBox picks the
        // size.
        std::optional<float> width, height;
        if (s.width.IsAuto() && !s.inset[3].IsAuto() && !s.inset[1].IsAuto())
            width = Clamp(s, pw - l - r - b.margin.left - b.margin.right, true, pw, EdgesX(b));
        if (s.height.IsAuto() && !s.inset[0].IsAuto() && !s.inset[2].IsAuto())
            height = Clamp(s, ph - t - bt - b.margin.top - b.margin.bottom, false, ph, EdgesY(b));
        // `e` is itself positioned and keeps its absolute descendants in its own list, so nothing
        // arrives in this one.
        std::vector<Element*> nested;
        LayoutBox(e, pw - (s.inset[3].IsAuto() ? 0 : l) - (s.inset[1].IsAuto() ? 0 : r), pw, ph, width, height, nested);
        Box& laid = e.box_;
        // Auto margins centre a box whose insets are both set.
        if (!s.inset[3].IsAuto() && !s.inset[1].IsAuto() && s.margin[3].IsAuto() && s.margin[1].IsAuto())
            laid.margin.left = laid.margin.right = std::max(0.0f, (pw - l - r - laid.size.x) / 2);
        // This matters when the height is set or limited. With 300 of height, insets of 0 and a
        // box 100 high, the top and bottom margins become 100 each.
        if (!s.inset[0].IsAuto() && !s.inset[2].IsAuto() && s.margin[0].IsAuto() && s.margin[2].IsAuto())
            laid.margin.top = laid.margin.bottom = std::max(0.0f, (ph - t - bt - laid.size.y) / 2);
        float x = cb.border.left + cb.padding.left + laid.margin.left;  // the content corner when no inset is set
        if (!s.inset[3].IsAuto()) x = cb.border.left + l + laid.margin.left;
        else if (!s.inset[1].IsAuto()) x = cb.border.left + pw - r - laid.margin.right - laid.size.x;
        // Without a vertical inset the box starts at the top of the content area, not where it
        // would have stood in the flow. A top inset takes precedence over a bottom one.
        float y = cb.border.top + cb.padding.top + laid.margin.top;
        if (!s.inset[0].IsAuto()) y = cb.border.top + t + laid.margin.top;
        else if (!s.inset[2].IsAuto()) y = cb.border.top + ph - bt - laid.margin.bottom - laid.size.y;
        laid.position = {x, y};
        e.offset_parent_ = &block;
    }

    // Block flow: block boxes stacked, runs of inline content in lines.
    float LayoutFlow(Element& e, float content_width, float content_height, std::vector<Element*>& absolutes) {
        const Box& b = e.box_;
        const float left = b.border.left + b.padding.left;
        const float top = b.border.top + b.padding.top;
        float cursor = 0;
        std::vector<Element*> run;
        // Neighbouring inline children must be laid out together to share lines. They collect in
        // `run` until a block child or the end of the list sends them off.
        auto flush = [&] {
            if (run.empty()) return;
            cursor += LayoutInline(e, run, content_width, left, top + cursor, absolutes);
            run.clear();
        };
        for (auto& owned : e.children_) {
            Element& child = *owned;
            if (IsText(child)) {
                run.push_back(&child);
                continue;
            }
            const BoxStyle& cs = Resolve(child);
            if (cs.display == DisplayNone) continue;
            // An out-of-flow child takes no room and does not end the run, so text on either side
            // of it continues on the same line.
            if (IsOutOfFlow(cs)) {
                Defer(child, absolutes);
                continue;
            }
            if (IsInlineLevel(child, cs)) {
                run.push_back(&child);
                continue;
            }
            flush();
            LayoutBox(child, content_width, content_width, content_height, std::nullopt, std::nullopt, absolutes);
            Place(child, e, left, top + cursor);
            // Vertical margins add up and do not collapse: a bottom margin of 10 followed by a top
            // margin of 20 leaves 30 between two blocks.
            cursor += child.box_.margin.top + child.box_.size.y + child.box_.margin.bottom;
        }
        // Lays out the inline children that follow the last block; without it trailing text would
        // get no lines and add no height.
        flush();
        return cursor;
    }

    // Inline content ------------------------------------------------------

    struct TextStyle {
        FontFaceHandle* font = nullptr;
        float letter_spacing = 0;
        float line_height = 0;
        int transform = 0;
        int align = 0;
        bool nowrap = false;  // white-space: nowrap keeps a block's text on one line
    };

    // Cached like the box styles. For a text node callers pass its parent, since the text is drawn
    // in the parent's style.
    const TextStyle& ResolveText(const Element& e) {
        auto [it, added] = text_styles_.try_emplace(&e);
        if (added) it->second = ReadTextStyle(e);
        return it->second;
    }

    TextStyle ReadTextStyle(const Element& e) const {
        TextStyle t;
        FontDescription d;
        d.family = e.GetProperty(P::FontFamily)->Get<String>();
        d.style = e.GetProperty(P::FontStyle)->Get<int>() == 1 ? Style::FontStyle::Italic : Style::FontStyle::Normal;
        d.weight = e.GetProperty(P::FontWeight)->Get<int>();
        d.size = FontSize(e);
        t.font = GetFontFaceHandle(d);
        const Property* spacing = e.GetProperty(P::LetterSpacing);
        t.letter_spacing = spacing->unit == Unit::KEYWORD ? 0 : ToLength(spacing).Resolve(0);
        const Property* line = e.GetProperty(P::LineHeight);
        // A plain number multiplies the font size, so 1.5 at 20 pixels gives 30. A percentage also
        // refers to the font size, and a length stands by itself.
        if (line->unit == Unit::NUMBER) t.line_height = line->Get<float>() * d.size;
        else t.line_height = ToLength(line).Resolve(d.size);
        t.transform = e.GetProperty(P::TextTransform)->Get<int>();
        t.align = e.GetProperty(P::TextAlign)->Get<int>();
        t.nowrap = e.GetProperty(P::WhiteSpace)->Get<int>() == 2;
        return t;
    }

    float FontSize(const Element& e) const {
        const Property* p = e.GetProperty(P::FontSize);
        // A percentage refers to the parent's size, so the walk goes up until a size that is not a
        // percentage is found, with 12 above the root. 150% within a parent of 20 gives 30.
        if (p->unit == Unit::PERCENT) return (e.GetParentNode() ? FontSize(*e.GetParentNode()) : 12.0f) * p->Get<float>() / 100.0f;
        return ToLength(p).Resolve(0);
    }

    // The text of a node as drawn: white space collapsed, transformed.
    static String DrawnText(const String& text, int transform) {
        String out;
        bool space = false, word_start = true;
        for (char c : text) {
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
                space = true;
                continue;
            }
            // A run of white space is written as one blank only when another character follows, so
            // "a \n b" becomes "a b". White space at the end is added after the loop and lets
            // CollectPieces see that the next node must be set apart.
            if (space && !out.empty()) out.push_back(' ');
            if (space) word_start = true;
            space = false;
            const auto u = static_cast<unsigned char>(c);
            // Case changes apply to ASCII alone. Bytes of a multi-byte UTF-8 character pass
            // through unchanged, which keeps the sequence whole.
            if (u < 0x80) {
                if (transform == 2 || (transform == 1 && word_start)) c = static_cast<char>(std::toupper(u));
                else if (transform == 3) c = static_cast<char>(std::tolower(u));
            }
            word_start = false;
            out.push_back(c);
        }
        if (space) out.push_back(' ');
        return out;
    }

    // Measures the text as a single line. Blanks at both ends are trimmed because they take no
    // room at the edge of a line.
    float InlineWidth(Element& text) {
        const Element* parent = text.GetParentNode();
        if (!parent) return 0;
        const TextStyle& t = ResolveText(*parent);
        String drawn = DrawnText(static_cast<ElementText&>(text).GetText(), t.transform);
        while (!drawn.empty() && drawn.front() == ' ') drawn.erase(0, 1);
        while (!drawn.empty() && drawn.back() == ' ') drawn.pop_back();
        return FontEngine::GetStringWidth(t.font, drawn, t.letter_spacing);
    }

    // One piece of a line: a word of a text node, or an atomic box.
    struct Piece {
        // The blank between two words belongs to the later piece as `space_before`, so it
        // disappears by itself when that piece opens a line. `x` is first counted from the start
        // of the line and later from the block's border box.
        Element* owner;
        String text;  // for words
        float width;
        float height;  // line height of the word, or the box's margin height
        bool space_before;
        bool line_break;
        float x = 0;
    };

    void CollectPieces(Element& e, std::vector<Piece>& pieces, float content_width, std::vector<Element*>& absolutes) {
        if (IsText(e)) {
            // Measuring in a flex container can lay the same text out more than once in a pass;
            // without this its lines would pile up.
            static_cast<ElementText&>(e).lines_.clear();
            const TextStyle& t = ResolveText(*e.GetParentNode());
            const String drawn = DrawnText(static_cast<ElementText&>(e).GetText(), t.transform);
            bool space = false;
            size_t i = 0;
            while (i < drawn.size()) {
                if (drawn[i] == ' ') {
                    space = true;
                    ++i;
                    continue;
                }
                size_t end = drawn.find(' ', i);
                if (end == String::npos) end = drawn.size();
                String word = drawn.substr(i, end - i);
                const float w = FontEngine::GetStringWidth(t.font, word, t.letter_spacing);
                pieces.push_back({&e, std::move(word), w, t.line_height, space, false});
                space = false;
                i = end;
            }
            // A blank at the end of a node has no following word here to carry it. An empty piece
            // hands it on to the next piece, which may come from another element.
            if (space) pieces.push_back({&e, String(), 0, 0, true, false});
            return;
        }
        const BoxStyle& s = Resolve(e);
        if (s.display == DisplayNone) return;
        if (IsOutOfFlow(s)) {
            Defer(e, absolutes);
            return;
        }
        if (e.GetTagName() == "br") {
            // The break carries the line height of its own style, so a line that holds nothing
            // else still has a height.
            pieces.push_back({&e, String(), 0, ResolveText(e).line_height, false, true});
            return;
        }
        // The children of a plain inline element join the same list as their surroundings, so its
        // words wrap along with the text around it. FinishInline gives the element its box
        // afterwards.
        if (s.display == DisplayInline && e.GetTagName() != "img") {
            ResolveEdges(e, s, content_width);
            for (auto& child : e.children_) CollectPieces(*child, pieces, content_width, absolutes);
            return;
        }
        // An atomic inline box: inline-block, inline-flex, img.
        LayoutBox(e, content_width, content_width, indefinite, std::nullopt, std::nullopt, absolutes);
        const Box& b = e.box_;
        // An atomic box enters the line with its margin box as width and height, and wraps as one
        // piece.
        pieces.push_back({&e, String(), b.margin.left + b.size.x + b.margin.right, b.margin.top + b.size.y + b.margin.bottom,
                          false, false});
    }

    // Lays out a run of inline children of `block` from (left, top) of its
    // border box; returns the height of the lines.
    float LayoutInline(Element& block, const std::vector<Element*>& run, float content_width, float left, float top,
                       std::vector<Element*>& absolutes) {
        std::vector<Piece> pieces;
        for (Element* e : run) CollectPieces(*e, pieces, content_width, absolutes);
        const TextStyle& block_text = ResolveText(block);
        const float space_fallback = block_text.font ? FontEngine::GetStringWidth(block_text.font, " ", block_text.letter_spacing) : 0;

        struct Line {
            // The pieces of a line are the half-open range from `first` to `last`.
            size_t first, last;
            float width, height;
            bool forced = false;  // ended by <br/>
        };
        std::vector<Line> lines;
        Line line{0, 0, 0, 0};
        // A blank is measured in the style of the word that follows it. An atomic box has no text
        // style of its own here and uses the block's.
        auto space_width = [&](const Piece& p) {
            if (!IsText(*p.owner)) return space_fallback;
            const TextStyle& t = ResolveText(*p.owner->GetParentNode());
            return FontEngine::GetStringWidth(t.font, " ", t.letter_spacing);
        };
        for (size_t i = 0; i < pieces.size(); ++i) {
            Piece& p = pieces[i];
            if (p.line_break) {
                // The break belongs to the line it ends, and the next line starts with the piece
                // after it.
                line.height = std::max(line.height, p.height);
                line.last = i + 1;
                line.forced = true;
                lines.push_back(line);
                line = {i + 1, i + 1, 0, 0};
                continue;
            }
            const bool empty = line.last == line.first || line.width == 0;
            float gap = (p.space_before && !empty) ? space_width(p) : 0;
            // The blank is passed on without widening the line. If the next word wraps, nothing of
            // it remains.
            if (p.text.empty() && IsText(*p.owner)) {  // trailing space of a node
                if (i + 1 < pieces.size()) pieces[i + 1].space_before = true;
                p.width = 0;
                p.x = line.width;
                line.last = i + 1;
                continue;
            }
            // A piece that opens a line is kept there even if it is too wide, since moving it down
            // would not help. With a width of 100, a line at 60, a gap of 5 and a word of 40, the
            // sum of 105 wraps the word, and its gap is dropped.
            if (!empty && !block_text.nowrap && line.width + gap + p.width > content_width) {
                lines.push_back(line);
                line = {i, i, 0, 0};
                gap = 0;
            }
            p.x = line.width + gap;
            line.width = p.x + p.width;
            line.height = std::max(line.height, p.height);
            line.last = i + 1;
        }
        // No line is added when nothing follows the last one, so a break at the very end does not
        // open an empty line.
        if (line.last > line.first) lines.push_back(line);

        float y = 0;
        for (const Line& l : lines) {
            float shift = 0;
            if (block_text.align == 1) shift = content_width - l.width;
            else if (block_text.align == 2) shift = (content_width - l.width) / 2;
            // Justified lines (all but the last and those a <br/> ends) share
            // the rest of the line among their spaces.
            float per_gap = 0;
            // The address comparison finds the last line, so the loop has to go over `lines` by
            // reference.
            if (block_text.align == 3 && !l.forced && &l != &lines.back()) {
                int gaps = 0;
                // Starts at the second piece because a blank before the first is not drawn. A line
                // of 270 in a width of 300 with three gaps widens each by 10. The loop that places
                // the pieces must count gaps by the same test, or the line misses its edge.
                for (size_t i = l.first + 1; i < l.last; ++i)
                    if (pieces[i].space_before && pieces[i].width > 0) ++gaps;
                if (gaps > 0) per_gap = (content_width - l.width) / static_cast<float>(gaps);
            }
            int gaps_before = 0;
            for (size_t i = l.first; i < l.last; ++i) {
                Piece& p = pieces[i];
                if (i > l.first && p.space_before && p.width > 0) ++gaps_before;
                p.x += left + shift + per_gap * static_cast<float>(gaps_before);
                // Words are centred in the height of their line: one with a line height of 14 in a
                // line of 20 starts 3 pixels down. Atomic boxes below go to the top of the line
                // instead.
                const float py = top + y + (l.height - p.height) / 2;
                if (IsText(*p.owner)) {
                    if (!p.text.empty())
                        static_cast<ElementText*>(p.owner)->lines_.push_back({p.text, {p.x, py}, p.width});
                } else if (p.owner->GetTagName() != "br") {
                    p.owner->box_.position = {p.x + p.owner->box_.margin.left, top + y + p.owner->box_.margin.top};
                }
            }
            y += l.height;
        }
        // Text nodes and inline elements: boxes around what they hold,
        // positions relative to their parents.
        for (Element* e : run) FinishInline(*e);
        return y;
    }

    // Gives an inline element or text node the box around its pieces
    // (block-relative until here), then makes positions parent-relative.
    void FinishInline(Element& e) {
        Rectanglef bounds{};
        bool any = false;
        auto grow = [&](Vector2f p, Vector2f size) {
            if (!any) bounds = {p.x, p.y, size.x, size.y};
            // The far edges are worked out before `bounds` moves, because they depend on its old
            // corner.
            const float x1 = std::max(bounds.x + bounds.width, p.x + size.x), y1 = std::max(bounds.y + bounds.height, p.y + size.y);
            bounds.x = std::min(bounds.x, p.x);
            bounds.y = std::min(bounds.y, p.y);
            bounds.width = x1 - bounds.x;
            bounds.height = y1 - bounds.y;
            any = true;
        };
        if (auto* text = dynamic_cast<ElementText*>(&e)) {
            const Element* parent = text->GetParentNode();
            const float h = parent ? ResolveText(*parent).line_height : 0;
            // Font, spacing and line height are copied into the text node, so that it holds what
            // its lines were measured with.
            if (parent) {
                text->font_ = ResolveText(*parent).font;
                text->letter_spacing_ = ResolveText(*parent).letter_spacing;
            }
            text->line_height_ = h;
            for (const TextLine& l : text->lines_) grow(l.position, {l.width, h});
            for (TextLine& l : text->lines_) l.position = {l.position.x - bounds.x, l.position.y - bounds.y};
        } else {
            const BoxStyle& s = Resolve(e);
            if (s.display == DisplayNone || IsOutOfFlow(s)) return;
            if (s.display != DisplayInline || e.GetTagName() == "img" || e.GetTagName() == "br") {
                e.offset_parent_ = e.GetParentNode();
                return;  // atomic: positioned already
            }
            // Children are finished first, while their positions still count from the block, so
            // that their boxes can be joined. Empty ones are left out, since their zero position
            // would stretch the bounds to the block's corner.
            for (auto& child : e.children_) {
                FinishInline(*child);
                const Box& cb = child->box_;
                if (cb.size.x > 0 || cb.size.y > 0) grow(cb.position, cb.size);
            }
        }
        e.box_.position = {bounds.x, bounds.y};
        e.box_.size = {bounds.width, bounds.height};
        e.offset_parent_ = e.GetParentNode();
        // Children were block-relative: make them relative to this box.
        for (auto& child : e.children_) {
            // An absolute child is placed against another box and must not be shifted. For the
            // others, two children at 30 and 80 in an element that starts at 30 end up at 0 and
            // 50.
            if (child->offset_parent_ != &e) continue;
            child->box_.position.x -= bounds.x;
            child->box_.position.y -= bounds.y;
        }
    }

    // Flex ------------------------------------------------------------------

    struct Item {
        Element* e;
        BoxStyle s;
        // `basis` is the size before flexing and `target` the size after limits and flexing. Both
        // are border-box sizes along the main axis, as are `min` and `max`.
        float basis, target, min, max, margin_main, margin_cross;
        bool frozen;
        float cross;
        // A layout made while measuring: kept when the final size is the
        // same, with the absolutely positioned boxes it found.
        bool laid = false;
        std::vector<Element*> pending;
    };

    float LayoutFlex(Element& e, const BoxStyle& s, float content_width, float content_height, std::vector<Element*>& absolutes) {
        // Directions 0 and 1 are rows, 2 and 3 columns, and the odd ones run in reverse. The main
        // axis is horizontal for a row and vertical for a column.
        const bool row = s.flex_direction < 2;
        const bool reverse = s.flex_direction == 1 || s.flex_direction == 3;
        const Box& b = e.box_;
        const float main_size = row ? content_width : content_height;  // may be indefinite
        const float gap = row ? s.column_gap.Resolve(content_width) : s.row_gap.Resolve(content_height, 0);

        std::vector<Item> items;
        for (auto& owned : e.children_) {
            Element& child = *owned;
            if (IsText(child)) {
                // Bare text in a flex box: laid out as a box of its own lines.
                Item item{&child, BoxStyle{}, 0, 0, 0, 0, 0, 0, false, 0, false, {}};
                item.s.display = DisplayInline;
                item.basis = row ? InlineWidth(child) : 0;
                items.push_back(item);
                continue;
            }
            Item item{&child, Resolve(child), 0, 0, 0, 0, 0, 0, false, 0, false, {}};
            if (item.s.display == DisplayNone) continue;
            if (IsOutOfFlow(item.s)) {
                Defer(child, absolutes);
                continue;
            }
            // The edges are needed right away to turn content-box sizes into border-box ones.
            // LayoutBox resolves them again later.
            ResolveEdges(child, item.s, content_width);
            const Box& cb = child.box_;
            const float edges = row ? EdgesX(cb) : EdgesY(cb);
            const Length& size = row ? item.s.width : item.s.height;
            // The starting size comes from flex-basis, then from width or height, and last from
            // the content.
            if (item.s.basis.Definite(main_size)) item.basis = ToBorderBox(item.s, item.s.basis.Resolve(main_size), edges);
            else if (size.Definite(main_size)) item.basis = ToBorderBox(item.s, size.Resolve(main_size), edges);
            else if (row) item.basis = MaxContentWidth(child);
            else {
                // The content height of a column item is known only after a layout. Its absolute
                // descendants go to `pending` and not to `absolutes`, since the item may be laid
                // out again and would list them twice.
                LayoutBox(child, content_width, content_width, content_height, CrossFor(item, row, content_width), std::nullopt,
                          item.pending);
                item.laid = true;
                item.basis = child.box_.size.y;
            }
            const Length& max = row ? item.s.max_width : item.s.max_height;
            const Length& min = row ? item.s.min_width : item.s.min_height;
            item.max = max.Definite(main_size) ? ToBorderBox(item.s, max.Resolve(main_size), edges) : std::numeric_limits<float>::max();
            // Without a minimum of its own an item may shrink down to its padding and border.
            item.min = std::max(edges, min.Definite(main_size) ? ToBorderBox(item.s, min.Resolve(main_size), edges) : 0.0f);
            items.push_back(item);
        }
        for (Item& item : items) {
            if (IsText(*item.e)) continue;
            const Box& cb = item.e->box_;
            item.margin_main = row ? cb.margin.left + cb.margin.right : cb.margin.top + cb.margin.bottom;
            item.margin_cross = row ? cb.margin.top + cb.margin.bottom : cb.margin.left + cb.margin.right;
            // std::clamp needs an upper bound that is not below the lower one. Raising it to `min`
            // meets that and lets the minimum win over the maximum.
            item.target = std::clamp(item.basis, item.min, std::max(item.min, item.max));
        }
        for (Item& item : items)
            if (IsText(*item.e)) item.target = item.basis;

        const float gaps = items.size() > 1 ? gap * static_cast<float>(items.size() - 1) : 0;
        // With an unknown main size there is no space to share, so the items keep their starting
        // sizes, clamped to their limits.
        if (main_size >= 0) ResolveFlexible(items, main_size - gaps);

        // Cross sizes.
        const float cross_ref = row ? content_height : content_width;
        float line_cross = 0;
        for (Item& item : items) {
            if (IsText(*item.e)) {
                item.cross = row ? ResolveText(e).line_height : 0;
                line_cross = std::max(line_cross, item.cross);
                continue;
            }
            if (row) {
                item.pending.clear();
                // The height of a row item depends on how its content wraps, so it is laid out at
                // its final width before the height of the line can be found.
                LayoutBox(*item.e, item.target + item.margin_main, content_width, content_height, item.target, std::nullopt,
                          item.pending);
                item.laid = true;
                item.cross = item.e->box_.size.y;
            } else {
                item.cross = CrossFor(item, row, content_width).value_or(0);
                // A column item without a definite width takes its unwrapped width here, up to the
                // room there is. Stretching may widen it further down.
                if (!CrossFor(item, row, content_width)) item.cross = std::min(MaxContentWidth(*item.e), std::max(0.0f, content_width - item.margin_cross));
            }
            line_cross = std::max(line_cross, item.cross + item.margin_cross);
        }
        // A known container size sets the cross size of the line; otherwise its largest item does.
        const float cross_size = cross_ref >= 0 ? cross_ref : line_cross;

        // Main positions.
        float used_main = gaps;
        int auto_margins = 0;
        for (Item& item : items) {
            used_main += item.target + item.margin_main;
            if (IsText(*item.e)) continue;
            const Length* m = item.s.margin;
            auto_margins += row ? (m[3].IsAuto() ? 1 : 0) + (m[1].IsAuto() ? 1 : 0) : (m[0].IsAuto() ? 1 : 0) + (m[2].IsAuto() ? 1 : 0);
        }
        const float container_main = main_size >= 0 ? main_size : used_main;
        // Negative when the items overflow the container, which the cases below have to allow for.
        const float free = container_main - used_main;
        float offset = 0, between = 0, auto_share = 0;
        const int n = static_cast<int>(items.size());
        // Auto margins take the free space ahead of justify-content, which then has nothing left
        // to distribute. With 60 free and two auto margins, each gets 30.
        if (auto_margins > 0 && free > 0) {
            auto_share = free / static_cast<float>(auto_margins);
        } else {
            // Take 120 free and three items: "between" puts 60 between neighbours, "around" 40
            // with 20 at the ends, "evenly" 30 everywhere. On overflow the first packs the items
            // at the start, and the other two centre them.
            switch (s.justify) {
            case JEnd: offset = free; break;
            case JCenter: offset = free / 2; break;
            case JBetween: between = free > 0 && n > 1 ? free / static_cast<float>(n - 1) : 0; break;
            case JAround:
                if (free > 0) between = free / static_cast<float>(n), offset = between / 2;
                else offset = free / 2;
                break;
            case JEvenly:
                if (free > 0) between = free / static_cast<float>(n + 1), offset = between;
                else offset = free / 2;
                break;
            default: break;
            }
        }

        const float origin_main = row ? b.border.left + b.padding.left : b.border.top + b.padding.top;
        const float origin_cross = row ? b.border.top + b.padding.top : b.border.left + b.padding.left;
        float cursor = offset;
        for (Item& item : items) {
            Element& child = *item.e;
            // An align_self of 0 means auto and defers to the container. The remaining values are
            // those of Align plus one, so 5 stands for AStretch.
            const int align = item.s.align_self == 0 || IsText(child) ? s.align_items : item.s.align_self - 1;
            const Length* m = item.s.margin;
            const bool cross_auto = row ? item.s.height.IsAuto() : item.s.width.IsAuto();
            if (IsText(child)) {
                const float start = reverse ? container_main - cursor - item.target : cursor;
                LayoutTextItem(child, e, row, origin_main + start, origin_cross, item.target, cross_size);
                cursor += item.target + between;
                continue;
            }
            // Auto margins take their share of the free space.
            Box& cb = child.box_;
            float lead = row ? cb.margin.left : cb.margin.top;
            float trail = row ? cb.margin.right : cb.margin.bottom;
            // The share goes into `lead` and `trail` and not into the box's margins, since a new
            // layout of the child would overwrite those.
            if (auto_share > 0) {
                if (row ? m[3].IsAuto() : m[0].IsAuto()) lead += auto_share;
                if (row ? m[1].IsAuto() : m[2].IsAuto()) trail += auto_share;
            }
            float cross = item.cross;
            const bool cross_margin_auto = row ? (m[0].IsAuto() || m[2].IsAuto()) : (m[3].IsAuto() || m[1].IsAuto());
            if (align == AStretch && cross_auto && !cross_margin_auto) {
                // The stretched size still obeys the item's limits. The cross axis is horizontal
                // in a column, hence `!row` for the direction.
                cross = Clamp(item.s, cross_size - item.margin_cross, !row, cross_ref, row ? EdgesY(cb) : EdgesX(cb));
            }
            std::optional<float> fw = row ? std::optional<float>(item.target) : std::optional<float>(cross);
            std::optional<float> fh = row ? std::optional<float>(cross) : std::optional<float>(item.target);
            const Edges kept_margin = cb.margin;
            // If the measured size is already final the layout is kept, and the absolute boxes it
            // found are handed on now. Otherwise the child is laid out anew and reports them
            // directly, so either way they are listed once.
            if (item.laid && child.box_.size.x == *fw && child.box_.size.y == *fh)
                absolutes.insert(absolutes.end(), item.pending.begin(), item.pending.end());
            else
                LayoutBox(child, row ? item.target : content_width, content_width, content_height, fw, fh, absolutes);
            child.box_.margin = kept_margin;
            const float outer_main = lead + item.target + trail;
            // A reversed direction mirrors the position: in a container of 300, a first item of
            // 100 at cursor 0 starts at 200.
            const float start = reverse ? container_main - cursor - outer_main : cursor;
            float cross_pos = 0;
            const float cross_margin_lead = row ? cb.margin.top : cb.margin.left;
            const float cross_outer = cross + item.margin_cross;
            if (cross_margin_auto) {
                const bool lead_auto = row ? m[0].IsAuto() : m[3].IsAuto();
                const bool trail_auto = row ? m[2].IsAuto() : m[1].IsAuto();
                const float rest = std::max(0.0f, cross_size - cross_outer);
                // Two auto margins centre the item, a leading one pushes it to the far side, and a
                // trailing one leaves it at the start. They take precedence over the alignment.
                cross_pos = lead_auto && trail_auto ? rest / 2 : lead_auto ? rest : 0;
            } else if (align == AEnd) {
                cross_pos = cross_size - cross_outer;
            } else if (align == ACenter) {
                cross_pos = (cross_size - cross_outer) / 2;
            }
            const float main_pos = origin_main + start + lead;
            const float cross_abs = origin_cross + cross_pos + cross_margin_lead;
            // Place() adds the margins; hand it the margin-box corner.
            if (row) Place(child, e, main_pos - cb.margin.left, cross_abs - cb.margin.top);
            else Place(child, e, cross_abs - cb.margin.left, main_pos - cb.margin.top);
            // The gap lies between items, so none follows the last. `used_main` counted it the
            // same way.
            cursor += outer_main + between + (&item == &items.back() ? 0 : gap);
        }
        // The result is the content height. For a column that is the main size, which equals the
        // sum of the items when the container's height was unknown.
        return row ? (content_height >= 0 ? content_height : line_cross) : container_main;
    }

    // A text run that is a flex item: its own lines at (x, y) of the
    // container's border box.
    void LayoutTextItem(Element& text, Element& container, bool row, float main, float cross, float main_extent, float cross_extent) {
        std::vector<Element*> ignored;
        const float width = row ? main_extent : cross_extent;
        const float x = row ? main : cross, y = row ? cross : main;
        // The run gets at least its unwrapped width, even where the item's extent is smaller.
        LayoutInline(container, {&text}, std::max(width, InlineWidth(text)), x, y, ignored);
        text.offset_parent_ = &container;
    }

    static std::optional<float> CrossFor(const Item& item, bool row, float content_width) {
        if (row) return std::nullopt;
        const Box& cb = item.e->box_;
        if (item.s.width.Definite(content_width))
            return Clamp(item.s, ToBorderBox(item.s, item.s.width.Resolve(content_width), EdgesX(cb)), true, content_width, EdgesX(cb));
        return std::nullopt;
    }

    // Grows or shrinks the items' main sizes into `space`, freezing the
    // ones their min or max stops.
    static void ResolveFlexible(std::vector<Item>& items, float space) {
        float hypothetical = 0;
        for (const Item& item : items) hypothetical += item.target + item.margin_main;
        // One direction holds for the whole resolution, decided from the clamped sizes. 250 used
        // out of 300 means growing, 350 means shrinking.
        const bool growing = hypothetical < space;
        for (Item& item : items) {
            // An item is fixed at its clamped size from the start if it cannot flex, or if its
            // limit already works against the direction, such as a maximum below its basis while
            // growing.
            item.frozen = IsText(*item.e) || (growing ? item.s.grow == 0 : item.s.shrink == 0) ||
                          (growing && item.basis > item.target) || (!growing && item.basis < item.target);
            if (item.frozen) continue;
            item.target = item.basis;
        }
        // A round that goes on to another freezes at least one item, so one round more than there
        // are items is enough.
        for (size_t round = 0; round <= items.size(); ++round) {
            float used = 0, factors = 0;
            for (const Item& item : items) {
                used += (item.frozen ? item.target : item.basis) + item.margin_main;
                // Shrinking is weighted by size. Items of 300 and 100 in a space of 300 lose 75
                // and 25 with equal factors, and end at 225 and 75.
                if (!item.frozen) factors += growing ? item.s.grow : item.s.shrink * item.basis;
            }
            if (factors == 0) break;
            const float free = space - used;
            float violation = 0;
            for (Item& item : items) {
                if (item.frozen) continue;
                const float share = growing ? item.s.grow / factors : item.s.shrink * item.basis / factors;
                const float wanted = item.basis + free * share;
                item.target = std::clamp(wanted, item.min, std::max(item.min, item.max));
                // Two items of 100 grow equally into 300, one with a maximum of 120. Both want
                // 150, the clamp leaves a violation of -30, and the limited item is frozen at 120.
                // The next round gives the other 180.
                violation += item.target - wanted;
            }
            if (violation == 0) break;
            // Freeze the items the clamp moved in the direction of the total.
            for (Item& item : items) {
                if (item.frozen) continue;
                const float share = growing ? item.s.grow / factors : item.s.shrink * item.basis / factors;
                const float wanted = item.basis + free * share;
                if ((violation > 0 && item.target > wanted) || (violation < 0 && item.target < wanted)) item.frozen = true;
            }
        }
    }

    // Scrolling -------------------------------------------------------------

    static void ComputeScrollExtent(Element& e) {
        Box& b = e.box_;
        float right = 0, bottom = 0;
        for (auto& child : e.children_) {
            // Positions count from the offset parent, so a child placed against another box cannot
            // be measured here.
            if (child->offset_parent_ != &e) continue;
            const Box& cb = child->box_;
            // Measured from the padding edge: the position includes the left border, which does
            // not scroll.
            right = std::max(right, cb.position.x + cb.size.x + cb.margin.right - b.border.left);
            bottom = std::max(bottom, cb.position.y + cb.size.y + cb.margin.bottom - b.border.top);
        }
        e.scroll_size_ = {right + b.padding.right, bottom + b.padding.bottom};
        // When the content has shrunk or the box has grown, the old scroll position may lie past
        // the end and is pulled back.
        e.scroll_.x = std::clamp(e.scroll_.x, 0.0f, std::max(0.0f, e.GetScrollWidth() - e.GetClientWidth()));
        e.scroll_.y = std::clamp(e.scroll_.y, 0.0f, std::max(0.0f, e.GetScrollHeight() - e.GetClientHeight()));
    }

    float dp_;
    std::vector<Element*>* fixed_ = nullptr;
    const Element* fixed_owner_ = nullptr;
    Vector2f viewport_;
    // These caches are filled on first use and stay unchanged for the rest of the pass.
    std::unordered_map<const Element*, BoxStyle> box_styles_;
    std::unordered_map<const Element*, TextStyle> text_styles_;

public:
    static void ClearTree(Element& e) { Clear(e); }
};

void LayoutDocument(ElementDocument& document) {
    Context* context = document.GetContext();
    // Without a context the viewport is 0 by 0 and the dp ratio 1.
    const Vector2i dims = context ? context->GetDimensions() : Vector2i{};
    const float dp = context ? context->GetDensityIndependentPixelRatio() : 1.0f;
    LayoutEngine::ClearTree(document);
    LayoutEngine(dp).LayoutDocument(document, {static_cast<float>(dims.x), static_cast<float>(dims.y)});
    // Marks extents cached by GetSubtreeExtent as stale; it has to follow the layout so that the
    // new boxes are the ones cached next.
    ++geometry_generation;
}

// Element's layout queries ------------------------------------------------------

float Element::GetAbsoluteLeft() const {
    if (!offset_parent_) return box_.position.x;
    // The parent's scroll is subtracted because it moves the content and not the parent: a child
    // at 50 in a parent at 100 scrolled by 30 is at 120.
    return offset_parent_->GetAbsoluteLeft() - offset_parent_->scroll_.x + box_.position.x;
}

float Element::GetAbsoluteTop() const {
    if (!offset_parent_) return box_.position.y;
    return offset_parent_->GetAbsoluteTop() - offset_parent_->scroll_.y + box_.position.y;
}

void Element::SetScrollLeft(float value) {
    // Scrolling moves the descendants in absolute coordinates without a new layout, so the cached
    // extents have to be dropped here too.
    ++geometry_generation;
    scroll_.x = std::clamp(value, 0.0f, std::max(0.0f, GetScrollWidth() - GetClientWidth()));
}

void Element::SetScrollTop(float value) {
    ++geometry_generation;
    scroll_.y = std::clamp(value, 0.0f, std::max(0.0f, GetScrollHeight() - GetClientHeight()));
}

namespace {
bool Clips(const Element& e, bool vertical) {
    return e.GetProperty(vertical ? PropertyId::OverflowY : PropertyId::OverflowX)->Get<int>() != 0;
}
}  // namespace

// Goes from the nearest ancestor outwards and measures again at each step, because scrolling an
// inner box has moved the element within the outer ones.
void Element::ScrollIntoView(bool align_with_top) {
    for (Element* a = parent_; a; a = a->parent_) {
        const float top = GetAbsoluteTop() - (a->GetAbsoluteTop() + a->GetClientTop());
        const float left = GetAbsoluteLeft() - (a->GetAbsoluteLeft() + a->GetClientLeft());
        if (Clips(*a, true)) {
            // `top` is measured at the current scroll position, so it is added to it. To align the
            // bottom edges, an element at 250 with a height of 30 in a client height of 200
            // scrolls by another 80.
            a->SetScrollTop(a->scroll_.y + (align_with_top ? top : top + box_.size.y - a->GetClientHeight()));
        }
        if (Clips(*a, false)) a->SetScrollLeft(a->scroll_.x + left);
    }
}

// The union of the element's border box and those of its descendants, in absolute coordinates. It
// is recomputed only after the geometry generation has changed, so code that moves boxes must
// raise that counter.
const Rectanglef& Element::GetSubtreeExtent() const {
    const uint64_t generation = geometry_generation;
    if (subtree_extent_generation_ == generation) return subtree_extent_;
    float x0 = GetAbsoluteLeft(), y0 = GetAbsoluteTop();
    float x1 = x0 + box_.size.x, y1 = y0 + box_.size.y;
    for (const ElementPtr& child : children_) {
        const Rectanglef& c = child->GetSubtreeExtent();
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x + c.width);
        y1 = std::max(y1, c.y + c.height);
    }
    subtree_extent_ = {x0, y0, x1 - x0, y1 - y0};
    subtree_extent_generation_ = generation;
    return subtree_extent_;
}

// Goes backwards, so later siblings come first. The result counts all matches, and one above
// `capacity` tells the caller that `out` was too small. A match means the point lies in the
// child's subtree extent, not necessarily in its own box.
int Element::ChildrenAt(Vector2f point, Element** out, int capacity) const {
    int found = 0;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Element& child = **it;
        const Rectanglef& r = child.GetSubtreeExtent();
        // The right and bottom edges are outside, so a point on the border of two adjoining boxes
        // belongs to one of them.
        if (point.x < r.x || point.y < r.y || point.x >= r.x + r.width || point.y >= r.y + r.height) continue;
        if (child.GetPointerStyle().text) continue;
        if (found < capacity) out[found] = &child;
        ++found;
    }
    return found;
}

bool Element::GetOwnClippingBox(Rectanglef& box) const {
    // Clipping on either axis yields a box limited on both. `box` is left untouched when the
    // result is false.
    if (!Clips(*this, false) && !Clips(*this, true)) return false;
    box = {GetAbsoluteLeft() + GetClientLeft(), GetAbsoluteTop() + GetClientTop(), GetClientWidth(), GetClientHeight()};
    return true;
}

// Intersects the clipping boxes of the element and its ancestors. `region` is written only when at
// least one of them clips, so the result must be checked first.
bool Element::GetClippingRegion(Rectanglef& region) const {
    bool any = false;
    for (const Element* a = this; a; a = a->parent_) {
        Rectanglef box;
        if (!a->GetOwnClippingBox(box)) continue;
        if (!any) {
            region = box;
            any = true;
            continue;
        }
        const float x0 = std::max(region.x, box.x), y0 = std::max(region.y, box.y);
        const float x1 = std::min(region.x + region.width, box.x + box.width);
        const float y1 = std::min(region.y + region.height, box.y + box.height);
        // Boxes that do not overlap give a region of zero size instead of a negative one.
        region = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return any;
}

namespace {
void Dump(const Element& e, std::map<String, Rectanglef>& out) {
    // Elements without an id are left out, but their children are still visited. If an id occurs
    // twice, the later element in document order replaces the earlier one.
    if (!e.GetId().empty())
        out[e.GetId()] = {e.GetAbsoluteLeft(), e.GetAbsoluteTop(), e.GetOffsetWidth(), e.GetOffsetHeight()};
    for (int i = 0; i < e.GetNumChildren(); ++i) Dump(*e.GetChild(i), out);
}
}  // namespace

std::map<String, Rectanglef> DumpLayout(const Element& root) {
    std::map<String, Rectanglef> out;
    Dump(root, out);
    return out;
}

}  // namespace Rml
