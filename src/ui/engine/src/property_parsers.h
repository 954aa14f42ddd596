// The engine's value parsers (registered with the style-sheet property registry).
#pragma once

#include "rml/PropertyParser.h"

namespace Rml {

// Reads a whole text as a float followed by a suffix; false when the text
// does not start with a number.
bool ParseFloatWithSuffix(const String& text, float& number, String& suffix);

String ToLowerAscii(String text);
String TrimSpace(const String& text);

class PropertyParserNumber : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap&) const override;
};

// Lengths in px or dp (a bare number is px) and, when `percent`, in %.
class PropertyParserLength : public PropertyParser {
public:
    explicit PropertyParserLength(bool percent) : percent_(percent) {}
    bool ParseValue(Property& property, const String& value, const ParameterMap&) const override;

private:
    bool percent_;
};

// One of the keywords of the parameter map; the property's value is the
// keyword's value.
class PropertyParserKeyword : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;
};

// Any text; surrounding quotes are taken off.
class PropertyParserString : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap&) const override;
};

// Font weights: the keywords of the parameter map or a number from 1 to
// 1000, both as a keyword whose value is the weight.
class PropertyParserWeight : public PropertyParser {
public:
    bool ParseValue(Property& property, const String& value, const ParameterMap& parameters) const override;
};

}  // namespace Rml
