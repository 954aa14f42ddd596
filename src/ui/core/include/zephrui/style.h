// A style: a set of engine property values kept by property id, with the
// typed setters through which the whole UI layer (and mods) build the look
// of styles and elements. Every setter ends in the virtual `set_property`:
// a bare style only records the value, an element (element.h) also applies
// it to its engine element at once.
//
// The numbers of `Unit` and of the keyword enums are passed by mods as
// plain integers and keep their values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "rml/Property.h"
#include "zephrui/events.h"
#include "zephrui/ids.h"

namespace zephrui {

// How a length is meant; any other value sets the number with the engine's
// unknown unit.
enum class Unit : uint32_t { Float = 0, Dp = 1, Percent = 2 };

// r, g, b, a bytes, not premultiplied; a = 255 is opaque.
struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

enum class Visibility : uint32_t { Visible = 0, Hidden = 1 };
enum class Position : uint32_t { Absolute = 0, Relative = 1 };
enum class Display : uint32_t {
    None = 0, Block, Inline, InlineBlock, FlowRoot, Flex, InlineFlex, Table, InlineTable, TableRow,
    TableRowGroup, TableColumn, TableColumnGroup, TableCell
};
enum class JustifyContent : uint32_t { FlexStart = 0, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class FlexDirection : uint32_t { Row = 0, Column = 1, RowReverse = 2, ColumnReverse = 3 };
enum class AlignItems : uint32_t { FlexStart = 0, FlexEnd, Center, Baseline, Stretch };
enum class Overflow : uint32_t { Visible = 0, Hidden, Auto, Scroll };
enum class Cursor : uint32_t { None = 0, Pointer = 1 };
enum class TextAlign : uint32_t { Left = 0, Right, Center, Justify };
enum class TextTransform : uint32_t { None = 0, Capitalize, Uppercase, Lowercase };
enum class Drag : uint32_t { None = 0, Drag, DragDrop, Block, Clone };
enum class TabIndex : uint32_t { None = 0, Auto = 1 };
enum class FontStyle : uint32_t { Normal = 0, Italic = 1 };

class Style {
public:
    Style() = default;
    Style(const Style&) = delete;
    Style& operator=(const Style&) = delete;

    // Slot 0: records the value under its id, replacing an earlier one.
    virtual void set_property(Rml::PropertyId id, const Rml::Property& property);
    virtual ~Style() = default;
    // Navigation: keyword auto / none, "#" + the target's id text, or a
    // string as given. A direction above Left names no property and sets
    // nothing.
    virtual void set_nav_auto(NavDirection direction);
    virtual void set_nav_none(NavDirection direction);
    virtual void set_nav(NavDirection direction, Element* target);
    virtual void set_nav_manual(NavDirection direction, const std::string& value);
    virtual bool is_element() const { return false; }

    const std::map<Rml::PropertyId, Rml::Property>& properties() const { return properties_; }
    ResourceId resource_id() const { return resource_id_; }
    void set_resource_id(ResourceId id) { resource_id_ = id; }

    // The setters.
    void set_visibility(Visibility visibility);
    void set_position(Position position);
    void set_left(float value, Unit unit);
    void set_top(float value, Unit unit);
    void set_right(float value, Unit unit);
    void set_bottom(float value, Unit unit);
    void set_width(float value, Unit unit);
    void set_height(float value, Unit unit);
    void set_width_auto();
    void set_height_auto();
    void set_min_width(float value, Unit unit);
    void set_min_height(float value, Unit unit);
    void set_max_width(float value, Unit unit);
    void set_max_height(float value, Unit unit);
    void set_padding(float value, Unit unit);
    void set_padding_left(float value, Unit unit);
    void set_padding_top(float value, Unit unit);
    void set_padding_right(float value, Unit unit);
    void set_padding_bottom(float value, Unit unit);
    void set_margin(float value, Unit unit);
    void set_margin_left(float value, Unit unit);
    void set_margin_top(float value, Unit unit);
    void set_margin_right(float value, Unit unit);
    void set_margin_bottom(float value, Unit unit);
    void set_margin_auto();
    void set_margin_left_auto();
    void set_margin_top_auto();
    void set_margin_right_auto();
    void set_margin_bottom_auto();
    void set_border_width(float value, Unit unit);
    void set_border_left_width(float value, Unit unit);
    void set_border_top_width(float value, Unit unit);
    void set_border_right_width(float value, Unit unit);
    void set_border_bottom_width(float value, Unit unit);
    void set_border_radius(float value, Unit unit);
    void set_border_top_left_radius(float value, Unit unit);
    void set_border_top_right_radius(float value, Unit unit);
    void set_border_bottom_left_radius(float value, Unit unit);
    void set_border_bottom_right_radius(float value, Unit unit);
    void set_background_color(const Color& color);
    void set_border_color(const Color& color);
    void set_border_left_color(const Color& color);
    void set_border_top_color(const Color& color);
    void set_border_right_color(const Color& color);
    void set_border_bottom_color(const Color& color);
    void set_color(const Color& color);
    void set_cursor(Cursor cursor);
    void set_opacity(float opacity);
    void set_display(Display display);
    void set_justify_content(JustifyContent justify);
    void set_flex_grow(float grow);
    void set_flex_shrink(float shrink);
    void set_flex_basis(float value, Unit unit);
    void set_flex_basis_auto();
    void set_flex_auto(float grow, float shrink);
    void set_flex(float grow, float shrink, float basis, Unit unit);
    void set_flex_direction(FlexDirection direction);
    void set_align_items(AlignItems align);
    void set_overflow(Overflow overflow);
    void set_overflow_x(Overflow overflow);
    void set_overflow_y(Overflow overflow);
    void set_font_size(float value, Unit unit);
    void set_letter_spacing(float value, Unit unit);
    void set_line_height(float value, Unit unit);
    void set_font_style(FontStyle style);
    void set_font_weight(uint32_t weight);
    void set_text_align(TextAlign align);
    void set_text_transform(TextTransform transform);
    void set_gap(float value, Unit unit);
    void set_row_gap(float value, Unit unit);
    void set_column_gap(float value, Unit unit);
    void set_drag(Drag drag);
    void set_tab_index(TabIndex index);
    void set_font_family(std::string_view family);

private:
    std::map<Rml::PropertyId, Rml::Property> properties_;
    ResourceId resource_id_ = no_resource;
};

// The engine unit of a `Unit` value.
Rml::Unit to_rml_unit(Unit unit);

}  // namespace zephrui
