// The seventy style setters for mods. Each resolves a0 (an element or a bare
// style) and forwards to the `Style` setter of the same name; the setter
// maps the value as its table says, so none of them raises an error of its
// own. A setter given the none handle has nothing to act on and does
// nothing.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "ui_api_internal.h"
#include "zephrui/style.h"

namespace zephrui::api {
namespace {

// The setter is a template argument, so each instantiation is a plain function of its own with the
// (rdram, ctx) signature an export entry holds, and the member to call needs no lookup at run
// time.
template <void (Style::*Setter)(float, Unit)>
void length_setter(uint8_t*, zephr_context* ctx) {
    // The length arrives in a1 as raw single-precision bits and must be reinterpreted, not
    // converted: 0x42C80000 becomes 100.0, where a numeric cast would give 1120403456. The unit is
    // a plain integer in a2.
    if (Style* style = get_element_arg0(ctx)) (style->*Setter)(float_bits(a1(ctx)), static_cast<Unit>(a2(ctx)));
}

template <void (Style::*Setter)(float)>
void number_setter(uint8_t*, zephr_context* ctx) {
    // As with lengths, a1 holds float bits: 0x3F000000 reaches the setter as 0.5.
    if (Style* style = get_element_arg0(ctx)) (style->*Setter)(float_bits(a1(ctx)));
}

// The enumerator reaches the setter as it stands; the setter knows its range.
template <typename Enum, void (Style::*Setter)(Enum)>
void keyword_setter(uint8_t*, zephr_context* ctx) {
    // The cast does no range check. For set_font_weight Enum is uint32_t itself, so a weight of
    // 700 passes through unchanged.
    if (Style* style = get_element_arg0(ctx)) (style->*Setter)(static_cast<Enum>(a1(ctx)));
}

// An export's name as a template argument, for the fatal path.
template <std::size_t N>
struct ExportName {
    // N counts the terminating null, so the copy stays a valid C string: "zephrui_set_color" has
    // 17 characters and N is 18. The constructor must stay implicit and constexpr for a string
    // literal to serve directly as a template argument.
    constexpr ExportName(const char (&text)[N]) { std::copy_n(text, N, chars); }
    // Must stay public: a class type used as a template argument may not have private members.
    char chars[N];
};

// Name is passed in because __func__ would read color_setter in every instantiation and not tell
// which export failed.
template <ExportName Name, void (Style::*Setter)(const Color&)>
void color_setter(uint8_t* rdram, zephr_context* ctx) {
    Style* style = get_element_arg0(ctx);
    // The colour is read before the style is tested, so an unreadable colour is fatal even when
    // the handle is none.
    const std::optional<zephr::GuestColor> c = zephr::get_color_arg1(rdram, ctx);
    if (!c) mod_api_fatal(api_file, __LINE__, Name.chars, "attempted to read a colour from outside guest memory");
    if (style) (style->*Setter)(Color{c->r, c->g, c->b, c->a});
}

template <void (Style::*Setter)()>
void auto_setter(uint8_t*, zephr_context* ctx) {
    if (Style* style = get_element_arg0(ctx)) (style->*Setter)();
}

}  // namespace

// Appends to the list, leaving entries already in it alone.
void add_setter_exports(std::vector<ApiExport>& exports) {
// One token gives both the export name and the member, so the two cannot drift apart:
// LENGTH(set_left) yields "zephrui_set_left" and length_setter<&Style::set_left>. A name that
// Style lacks fails to compile.
#define LENGTH(name) ApiExport{"zephrui_" #name, length_setter<&Style::name>}
#define NUMBER(name) ApiExport{"zephrui_" #name, number_setter<&Style::name>}
#define KEYWORD(name, Enum) ApiExport{"zephrui_" #name, keyword_setter<Enum, &Style::name>}
#define COLOR(name) ApiExport{"zephrui_" #name, color_setter<"zephrui_" #name, &Style::name>}
#define AUTO(name) ApiExport{"zephrui_" #name, auto_setter<&Style::name>}
    const ApiExport setters[] = {
        KEYWORD(set_visibility, Visibility),
        KEYWORD(set_position, Position),
        LENGTH(set_left),
        LENGTH(set_top),
        LENGTH(set_right),
        LENGTH(set_bottom),
        LENGTH(set_width),
        LENGTH(set_height),
        AUTO(set_width_auto),
        AUTO(set_height_auto),
        LENGTH(set_min_width),
        LENGTH(set_min_height),
        LENGTH(set_max_width),
        LENGTH(set_max_height),
        LENGTH(set_padding),
        LENGTH(set_padding_left),
        LENGTH(set_padding_top),
        LENGTH(set_padding_right),
        LENGTH(set_padding_bottom),
        LENGTH(set_margin),
        LENGTH(set_margin_left),
        LENGTH(set_margin_top),
        LENGTH(set_margin_right),
        LENGTH(set_margin_bottom),
        AUTO(set_margin_auto),
        AUTO(set_margin_left_auto),
        AUTO(set_margin_top_auto),
        AUTO(set_margin_right_auto),
        AUTO(set_margin_bottom_auto),
        LENGTH(set_border_width),
        LENGTH(set_border_left_width),
        LENGTH(set_border_top_width),
        LENGTH(set_border_right_width),
        LENGTH(set_border_bottom_width),
        LENGTH(set_border_radius),
        LENGTH(set_border_top_left_radius),
        LENGTH(set_border_top_right_radius),
        LENGTH(set_border_bottom_left_radius),
        LENGTH(set_border_bottom_right_radius),
        COLOR(set_background_color),
        COLOR(set_border_color),
        COLOR(set_border_left_color),
        COLOR(set_border_top_color),
        COLOR(set_border_right_color),
        COLOR(set_border_bottom_color),
        COLOR(set_color),
        KEYWORD(set_cursor, Cursor),
        NUMBER(set_opacity),
        KEYWORD(set_display, Display),
        KEYWORD(set_justify_content, JustifyContent),
        NUMBER(set_flex_grow),
        NUMBER(set_flex_shrink),
        LENGTH(set_flex_basis),
        AUTO(set_flex_basis_auto),
        KEYWORD(set_flex_direction, FlexDirection),
        KEYWORD(set_align_items, AlignItems),
        KEYWORD(set_overflow, Overflow),
        KEYWORD(set_overflow_x, Overflow),
        KEYWORD(set_overflow_y, Overflow),
        LENGTH(set_font_size),
        LENGTH(set_letter_spacing),
        LENGTH(set_line_height),
        KEYWORD(set_font_style, FontStyle),
        KEYWORD(set_font_weight, uint32_t),
        KEYWORD(set_text_align, TextAlign),
        LENGTH(set_gap),
        LENGTH(set_row_gap),
        LENGTH(set_column_gap),
        KEYWORD(set_drag, Drag),
        KEYWORD(set_tab_index, TabIndex),
    };
#undef LENGTH
#undef NUMBER
#undef KEYWORD
#undef COLOR
#undef AUTO
    // Checked at compile time, so adding or removing a row means changing this number too.
    static_assert(std::size(setters) == 70);
    exports.insert(exports.end(), std::begin(setters), std::end(setters));
}

}  // namespace zephrui::api
