// Style property values and the ids of the properties the engine knows.
#pragma once

#include <map>
#include <type_traits>

#include "rml/Types.h"

namespace Rml {

// How a property value is meant.
enum class Unit : uint8_t {
    UNKNOWN = 0,
    KEYWORD,  // an index into the property's keyword list (or the keyword's own value)
    STRING,
    NUMBER,
    PX,
    DP,       // density-independent pixels, scaled by the context's ratio
    PERCENT,
    COLOUR,
};

// Every property the engine styles. The numeric ids order a style's
// properties; they are not an interface.
enum class PropertyId : uint8_t {
    Invalid = 0,
    MarginTop, MarginRight, MarginBottom, MarginLeft,
    PaddingTop, PaddingRight, PaddingBottom, PaddingLeft,
    BorderTopWidth, BorderRightWidth, BorderBottomWidth, BorderLeftWidth,
    BorderTopColor, BorderRightColor, BorderBottomColor, BorderLeftColor,
    BorderTopLeftRadius, BorderTopRightRadius, BorderBottomRightRadius, BorderBottomLeftRadius,
    Display, Position, Top, Right, Bottom, Left, ZIndex,
    Width, MinWidth, MaxWidth, Height, MinHeight, MaxHeight, BoxSizing,
    LineHeight, VerticalAlign,
    OverflowX, OverflowY, Visibility,
    BackgroundColor, Color, ImageColor, Opacity,
    FontFamily, FontStyle, FontWeight, FontSize, LetterSpacing,
    TextAlign, TextDecoration, TextTransform, WhiteSpace,
    Cursor, Drag, TabIndex, Focus, PointerEvents,
    NavUp, NavRight, NavDown, NavLeft,
    FlexDirection, FlexWrap, FlexGrow, FlexShrink, FlexBasis,
    JustifyContent, AlignItems, AlignContent, AlignSelf,
    RowGap, ColumnGap,
    Count
};

enum class ShorthandId : uint8_t {
    Invalid = 0,
    Margin, Padding, BorderWidth, BorderColor, BorderRadius,
    Border, BorderTop, BorderRight, BorderBottom, BorderLeft,
    Overflow, Flex, FlexFlow, Gap, Background, Inset,
    Count
};

class PropertyDefinition;

// One property value with its unit. `specificity` orders values from style
// sheets; -1 is the default of values built in code.
struct Property {
    Variant value;
    Unit unit = Unit::UNKNOWN;
    int specificity = -1;
    const PropertyDefinition* definition = nullptr;

    Property() = default;
    Property(Variant v, Unit u, int spec = -1) : value(std::move(v)), unit(u), specificity(spec) {}
    // Builds the value in place (no Variant is moved, which some compilers
    // under sanitizers mistake for a read of an unset text).
    template <typename V>
        requires std::is_arithmetic_v<V> || std::is_same_v<V, Colourb>
    Property(V v, Unit u, int spec = -1) : value(v), unit(u), specificity(spec) {}

    template <typename T>
    T Get() const { return value.Get<T>(); }

    // The value in style-sheet form ("10px", "2", "#ff0000ff", ...).
    String ToString() const;

    // Two values are equal when their units and values are.
    friend bool operator==(const Property& a, const Property& b) { return a.unit == b.unit && a.value == b.value; }
};

using PropertyDictionary = std::map<PropertyId, Property>;

}  // namespace Rml
