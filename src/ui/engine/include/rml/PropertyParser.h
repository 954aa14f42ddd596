// Parsers that turn a style-sheet value text into a property value. The
// style-sheet property registry holds one parser per kind of value under a
// name ("number", "length", "length_percent", "keyword", "string", "color").
#pragma once

#include "rml/Property.h"

namespace Rml {

// Parser parameters: for the keyword parser, each keyword with its value.
using ParameterMap = std::unordered_map<String, int>;

class PropertyParser {
public:
    virtual ~PropertyParser() = default;
    // Parses `value` into `property`; on failure returns false and leaves
    // the property as it was.
    virtual bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const = 0;
};

// Colours: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb() and rgba() with
// integer or percent channels, and twenty colour names. The alpha of rgba()
// is a fraction from 0 to 1 or a percentage; every channel is clamped to
// 0..255.
class PropertyParserColour : public PropertyParser {
public:
    PropertyParserColour();
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;

    // The colour names (lower case) with their colours.
    static const std::unordered_map<String, Colourb>& NameTable();
};

// Splits at `separator` and trims white space around each item; empty items
// are kept.
StringList ExpandString(const String& text, char separator);

}  // namespace Rml
