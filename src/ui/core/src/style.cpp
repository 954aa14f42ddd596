// The style core and its typed setters: each builds one engine property
// value and hands it to the virtual set_property, once for every engine
// property it covers, in the order listed.
#include "zephrui/style.h"

#include <initializer_list>

#include "zephrui/element.h"

namespace zephrui {
namespace {

using P = Rml::PropertyId;

// The unit goes through to_rml_unit, so length(50, Unit::Percent) is 50 with Rml's PERCENT. A Unit
// value that function doesn't list yields a property with unit UNKNOWN; nothing here rejects it.
Rml::Property length(float value, Unit unit) { return Rml::Property(value, to_rml_unit(unit)); }
// The index is a position in the engine's keyword list for one property, so the same number
// differs in meaning between properties: 0 is "auto" for a width or margin but "none" for a nav
// direction.
Rml::Property keyword(int index) { return Rml::Property(index, Rml::Unit::KEYWORD); }
Rml::Property number(float value) { return Rml::Property(value, Rml::Unit::NUMBER); }
// Channels are handed over in r, g, b, a order, with alpha last and no scaling or premultiplying.
Rml::Property colour(const Color& c) { return Rml::Property(Rml::Colourb(c.r, c.g, c.b, c.a), Rml::Unit::COLOUR); }

// A keyword that is the enum's own value while it is below `count`, else
// the property's default keyword.
int keyword_or(uint32_t value, uint32_t count, int fallback) {
    // The value is unsigned, so a negative enum value cast by the caller becomes very large and
    // takes the fallback too. With count 4, value 3 is kept and value 4 becomes the fallback.
    return value < count ? static_cast<int>(value) : fallback;
}

// Shared by the nav setters, which test the result for Invalid before they write.
P nav_property(NavDirection direction) {
    switch (direction) {
    case NavDirection::Up: return P::NavUp;
    case NavDirection::Right: return P::NavRight;
    case NavDirection::Down: return P::NavDown;
    case NavDirection::Left: return P::NavLeft;
    }
    // Reached only by a value outside the four named directions, such as a cast integer; Invalid
    // then makes the setter do nothing.
    return P::Invalid;
}

}  // namespace

// A plain Float length counts as pixels. A value outside the three cases gives UNKNOWN, which
// callers receive without any error signal.
Rml::Unit to_rml_unit(Unit unit) {
    switch (unit) {
    case Unit::Float: return Rml::Unit::PX;
    case Unit::Dp: return Rml::Unit::DP;
    case Unit::Percent: return Rml::Unit::PERCENT;
    }
    return Rml::Unit::UNKNOWN;
}

// The base version only stores the value under its id, and a second write to the same id replaces
// the first. Because the setters reach it by virtual call, an override sees each property they
// write, including the separate sides of a shorthand such as set_padding.
void Style::set_property(Rml::PropertyId id, const Rml::Property& property) { properties_[id] = property; }

// In the engine's nav list keyword 1 is "auto", which leaves the choice of the next element to the
// engine. It shares its property with set_nav_none and set_nav_manual, so the last of these calls
// decides.
void Style::set_nav_auto(NavDirection direction) {
    if (const P id = nav_property(direction); id != P::Invalid) set_property(id, keyword(1));
}

// Keyword 0 is "none": no navigation in this direction.
void Style::set_nav_none(NavDirection direction) {
    if (const P id = nav_property(direction); id != P::Invalid) set_property(id, keyword(0));
}

// The target is stored as an id selector, not as a pointer: id "ok" becomes "#ok". The id is read
// now, so a later change of the target's id isn't followed, and the style holds no reference to
// the element. A null target gives just "#".
void Style::set_nav(NavDirection direction, Element* target) {
    set_nav_manual(direction, "#" + (target ? target->get_id() : std::string()));
}

// The text is stored as it stands, as a STRING and not a keyword. A caller naming an element by id
// has to include the "#", which set_nav adds for itself.
void Style::set_nav_manual(NavDirection direction, const std::string& value) {
    if (const P id = nav_property(direction); id != P::Invalid)
        set_property(id, Rml::Property(Rml::Variant(value), Rml::Unit::STRING));
}

// Enumerated keywords ------------------------------------------------------

void Style::set_visibility(Visibility visibility) {
    // A value of 2 or more writes nothing, so an earlier visibility stays. This differs from the
    // setters built on keyword_or, which write a default instead. The enum's numbers are used
    // directly as engine keywords, so their order must match the engine's list.
    if (static_cast<uint32_t>(visibility) < 2) set_property(P::Visibility, keyword(static_cast<int>(visibility)));
}

// Only these two values are written; with any other, the position set before remains in place.
void Style::set_position(Position position) {
    // The engine's list is "static, relative, absolute, fixed".
    if (position == Position::Absolute) set_property(P::Position, keyword(2));
    else if (position == Position::Relative) set_property(P::Position, keyword(1));
}

// Values 0 to 13 pass through as engine keywords, and 14 or more becomes 1, "block". The fallback
// isn't 0 as in the similar setters, because 0 is "none" here and would hide the element.
void Style::set_display(Display display) {
    set_property(P::Display, keyword(keyword_or(static_cast<uint32_t>(display), 14, 1)));
}

// Six values are accepted as they are; 6 and above become keyword 0, "flex-start".
void Style::set_justify_content(JustifyContent justify) {
    set_property(P::JustifyContent, keyword(keyword_or(static_cast<uint32_t>(justify), 6, 0)));
}

void Style::set_flex_direction(FlexDirection direction) {
    // The engine's list is "row, row-reverse, column, column-reverse".
    static constexpr int keywords[] = {0, 2, 1, 3};
    // The enum orders its values differently from the engine, so the table translates: value 1
    // gives keyword 2 (column) and value 2 gives keyword 1 (row-reverse), while 0 and 3 stay the
    // same.
    const auto value = static_cast<uint32_t>(direction);
    // The bound is also what keeps the table index in range, so it has to change together with the
    // table. Larger values leave the property unwritten.
    if (value < 4) set_property(P::FlexDirection, keyword(keywords[value]));
}

// Five values pass through, and 5 or more becomes keyword 0.
void Style::set_align_items(AlignItems align) {
    set_property(P::AlignItems, keyword(keyword_or(static_cast<uint32_t>(align), 5, 0)));
}

// Both axes get the same keyword, replacing whatever set_overflow_x or set_overflow_y wrote
// before. To have the axes differ, call the single-axis setter afterwards.
void Style::set_overflow(Overflow overflow) {
    const Rml::Property value = keyword(keyword_or(static_cast<uint32_t>(overflow), 4, 0));
    set_property(P::OverflowX, value);
    set_property(P::OverflowY, value);
}

// Leaves the vertical axis alone; the range check and fallback are those of set_overflow.
void Style::set_overflow_x(Overflow overflow) {
    set_property(P::OverflowX, keyword(keyword_or(static_cast<uint32_t>(overflow), 4, 0)));
}

void Style::set_overflow_y(Overflow overflow) {
    set_property(P::OverflowY, keyword(keyword_or(static_cast<uint32_t>(overflow), 4, 0)));
}

// The cursor is a name, not a keyword index. "pointer" is one of the names
// SystemInterface_SDL::SetMouseCursor recognises, so the spelling must agree in both places. Other
// enum values write nothing.
void Style::set_cursor(Cursor cursor) {
    if (cursor == Cursor::None) set_property(P::Cursor, Rml::Property(Rml::Variant(std::string()), Rml::Unit::STRING));
    else if (cursor == Cursor::Pointer) set_property(P::Cursor, Rml::Property(Rml::Variant("pointer"), Rml::Unit::STRING));
}

// Values 0 and 1 are written directly; a larger one is ignored and keeps the earlier style.
void Style::set_font_style(FontStyle style) {
    if (static_cast<uint32_t>(style) < 2) set_property(P::FontStyle, keyword(static_cast<int>(style)));
}

// Only the low 16 bits count, so 700 stays 700 but 65936 (65536 + 400) becomes 400. No check is
// made that the weight is one a font offers.
void Style::set_font_weight(uint32_t weight) {
    // The weight keyword's value is the weight itself (normal 400, bold 700).
    set_property(P::FontWeight, keyword(static_cast<int>(weight & 0xFFFF)));
}

// Values 0 to 3 map straight to keywords, anything above to 0.
void Style::set_text_align(TextAlign align) {
    set_property(P::TextAlign, keyword(keyword_or(static_cast<uint32_t>(align), 4, 0)));
}

void Style::set_text_transform(TextTransform transform) {
    set_property(P::TextTransform, keyword(keyword_or(static_cast<uint32_t>(transform), 4, 0)));
}

// Five drag modes pass through; an unlisted value becomes 0, "none", so the element can't be
// dragged.
void Style::set_drag(Drag drag) { set_property(P::Drag, keyword(keyword_or(static_cast<uint32_t>(drag), 5, 0))); }

// Anything but Auto is written as 0, "none", which takes the element out of tab order.
void Style::set_tab_index(TabIndex index) { set_property(P::TabIndex, keyword(index == TabIndex::Auto ? 1 : 0)); }

// The view is copied into a string of its own, so the caller's buffer needs to live only until
// this call returns.
void Style::set_font_family(std::string_view family) {
    set_property(P::FontFamily, Rml::Property(Rml::Variant(std::string(family)), Rml::Unit::UNKNOWN));
}

// Lengths ------------------------------------------------------------------

void Style::set_left(float value, Unit unit) { set_property(P::Left, length(value, unit)); }
void Style::set_top(float value, Unit unit) { set_property(P::Top, length(value, unit)); }
void Style::set_right(float value, Unit unit) { set_property(P::Right, length(value, unit)); }
void Style::set_bottom(float value, Unit unit) { set_property(P::Bottom, length(value, unit)); }
void Style::set_width(float value, Unit unit) { set_property(P::Width, length(value, unit)); }
void Style::set_height(float value, Unit unit) { set_property(P::Height, length(value, unit)); }
// Writes the same property as set_width, so "auto" and a length replace each other and the later
// call wins.
void Style::set_width_auto() { set_property(P::Width, keyword(0)); }
void Style::set_height_auto() { set_property(P::Height, keyword(0)); }
void Style::set_min_width(float value, Unit unit) { set_property(P::MinWidth, length(value, unit)); }
void Style::set_min_height(float value, Unit unit) { set_property(P::MinHeight, length(value, unit)); }
void Style::set_max_width(float value, Unit unit) { set_property(P::MaxWidth, length(value, unit)); }
void Style::set_max_height(float value, Unit unit) { set_property(P::MaxHeight, length(value, unit)); }

// Writes all four sides, so a single-side setter must come after it to have an effect:
// set_padding(8) then set_padding_left(2) leaves 2 on the left and 8 elsewhere, while the reverse
// order leaves 8 everywhere.
void Style::set_padding(float value, Unit unit) {
    const Rml::Property p = length(value, unit);
    for (P id : {P::PaddingLeft, P::PaddingTop, P::PaddingRight, P::PaddingBottom}) set_property(id, p);
}
void Style::set_padding_left(float value, Unit unit) { set_property(P::PaddingLeft, length(value, unit)); }
void Style::set_padding_top(float value, Unit unit) { set_property(P::PaddingTop, length(value, unit)); }
void Style::set_padding_right(float value, Unit unit) { set_property(P::PaddingRight, length(value, unit)); }
void Style::set_padding_bottom(float value, Unit unit) { set_property(P::PaddingBottom, length(value, unit)); }

// As with padding, this overwrites any side set earlier. Negative values aren't filtered.
void Style::set_margin(float value, Unit unit) {
    const Rml::Property p = length(value, unit);
    for (P id : {P::MarginLeft, P::MarginTop, P::MarginRight, P::MarginBottom}) set_property(id, p);
}
void Style::set_margin_left(float value, Unit unit) { set_property(P::MarginLeft, length(value, unit)); }
void Style::set_margin_top(float value, Unit unit) { set_property(P::MarginTop, length(value, unit)); }
void Style::set_margin_right(float value, Unit unit) { set_property(P::MarginRight, length(value, unit)); }
void Style::set_margin_bottom(float value, Unit unit) { set_property(P::MarginBottom, length(value, unit)); }
// Keyword 0 is "auto" for each margin, and it replaces a length given before.
void Style::set_margin_auto() {
    for (P id : {P::MarginLeft, P::MarginTop, P::MarginRight, P::MarginBottom}) set_property(id, keyword(0));
}
void Style::set_margin_left_auto() { set_property(P::MarginLeft, keyword(0)); }
void Style::set_margin_top_auto() { set_property(P::MarginTop, keyword(0)); }
void Style::set_margin_right_auto() { set_property(P::MarginRight, keyword(0)); }
void Style::set_margin_bottom_auto() { set_property(P::MarginBottom, keyword(0)); }

// Sets widths only; the colours are separate properties, written by set_border_color and its
// single-side variants.
void Style::set_border_width(float value, Unit unit) {
    const Rml::Property p = length(value, unit);
    for (P id : {P::BorderTopWidth, P::BorderBottomWidth, P::BorderLeftWidth, P::BorderRightWidth}) set_property(id, p);
}
void Style::set_border_left_width(float value, Unit unit) { set_property(P::BorderLeftWidth, length(value, unit)); }
void Style::set_border_top_width(float value, Unit unit) { set_property(P::BorderTopWidth, length(value, unit)); }
void Style::set_border_right_width(float value, Unit unit) { set_property(P::BorderRightWidth, length(value, unit)); }
void Style::set_border_bottom_width(float value, Unit unit) { set_property(P::BorderBottomWidth, length(value, unit)); }

// One radius for all four corners, replacing any corner set earlier.
void Style::set_border_radius(float value, Unit unit) {
    const Rml::Property p = length(value, unit);
    for (P id : {P::BorderTopLeftRadius, P::BorderTopRightRadius, P::BorderBottomLeftRadius, P::BorderBottomRightRadius})
        set_property(id, p);
}
void Style::set_border_top_left_radius(float value, Unit unit) { set_property(P::BorderTopLeftRadius, length(value, unit)); }
void Style::set_border_top_right_radius(float value, Unit unit) { set_property(P::BorderTopRightRadius, length(value, unit)); }
void Style::set_border_bottom_left_radius(float value, Unit unit) { set_property(P::BorderBottomLeftRadius, length(value, unit)); }
void Style::set_border_bottom_right_radius(float value, Unit unit) { set_property(P::BorderBottomRightRadius, length(value, unit)); }

void Style::set_font_size(float value, Unit unit) { set_property(P::FontSize, length(value, unit)); }
void Style::set_letter_spacing(float value, Unit unit) { set_property(P::LetterSpacing, length(value, unit)); }
void Style::set_line_height(float value, Unit unit) { set_property(P::LineHeight, length(value, unit)); }

// Built from the two single-axis setters, so the row gap is written first and either can still be
// changed alone afterwards.
void Style::set_gap(float value, Unit unit) {
    set_row_gap(value, unit);
    set_column_gap(value, unit);
}
void Style::set_row_gap(float value, Unit unit) { set_property(P::RowGap, length(value, unit)); }
void Style::set_column_gap(float value, Unit unit) { set_property(P::ColumnGap, length(value, unit)); }

void Style::set_flex_basis(float value, Unit unit) { set_property(P::FlexBasis, length(value, unit)); }
// Keyword 0 is "auto": the basis comes from the item's own size. It replaces a length from
// set_flex_basis.
void Style::set_flex_basis_auto() { set_property(P::FlexBasis, keyword(0)); }

// Colours and numbers --------------------------------------------------------

void Style::set_background_color(const Color& color) { set_property(P::BackgroundColor, colour(color)); }
// There is no single engine property behind this; the colour is converted once and written to each
// of the four sides.
void Style::set_border_color(const Color& color) {
    const Rml::Property p = colour(color);
    for (P id : {P::BorderTopColor, P::BorderBottomColor, P::BorderLeftColor, P::BorderRightColor}) set_property(id, p);
}
void Style::set_border_left_color(const Color& color) { set_property(P::BorderLeftColor, colour(color)); }
void Style::set_border_top_color(const Color& color) { set_property(P::BorderTopColor, colour(color)); }
void Style::set_border_right_color(const Color& color) { set_property(P::BorderRightColor, colour(color)); }
void Style::set_border_bottom_color(const Color& color) { set_property(P::BorderBottomColor, colour(color)); }
void Style::set_color(const Color& color) { set_property(P::Color, colour(color)); }

// The number is passed on unclamped, so keeping it between 0 and 1 is up to the caller.
void Style::set_opacity(float opacity) { set_property(P::Opacity, number(opacity)); }
void Style::set_flex_grow(float grow) { set_property(P::FlexGrow, number(grow)); }
void Style::set_flex_shrink(float shrink) { set_property(P::FlexShrink, number(shrink)); }

// Writes grow, shrink and basis together, so no basis from an earlier set_flex survives. The basis
// is always "auto" here; use set_flex to give it a length.
void Style::set_flex_auto(float grow, float shrink) {
    set_flex_grow(grow);
    set_flex_shrink(shrink);
    set_flex_basis_auto();
}

// The unit applies to the basis alone, as grow and shrink are plain numbers. With (1, 0, 50,
// Unit::Percent) an item starts at half its container, may grow and doesn't shrink.
void Style::set_flex(float grow, float shrink, float basis, Unit unit) {
    set_flex_grow(grow);
    set_flex_shrink(shrink);
    set_flex_basis(basis, unit);
}

}  // namespace zephrui
