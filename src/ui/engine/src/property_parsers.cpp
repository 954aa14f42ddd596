/*
 * Turns the text of style values into a typed value and its unit. Numbers, lengths and numeric
 * weights go through ParseFloatWithSuffix, which splits a text into a number and the rest, while
 * keywords are looked up in lower case in the parameter map. Colours are read as hex digits, as
 * rgb or rgba, or as a name. A parser writes to the property only once it has accepted the text,
 * so a return of false leaves the property as it was.
 */
#include "property_parsers.h"

#include <cstdlib>

namespace Rml {

// Only A to Z change, so the other bytes of UTF-8 text pass through and the locale plays no part.
String ToLowerAscii(String text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

String TrimSpace(const String& text) {
    const char* space = " \t\r\n\f";
    const size_t begin = text.find_first_not_of(space);
    // Text of nothing but white space ends here; with begin at npos, substr would throw.
    if (begin == String::npos) return {};
    const size_t end = text.find_last_not_of(space);
    return text.substr(begin, end - begin + 1);
}

// Empty items are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty item, so a
// caller can check the number of items.
StringList ExpandString(const String& text, char separator) {
    StringList items;
    size_t start = 0;
    while (true) {
        const size_t next = text.find(separator, start);
        items.push_back(TrimSpace(text.substr(start, next == String::npos ? String::npos : next - start)));
        if (next == String::npos) break;
        start = next + 1;
    }
    return items;
}

bool ParseFloatWithSuffix(const String& text, float& number, String& suffix) {
    const char* begin = text.c_str();
    // strtof would also read "inf", "nan" and hexadecimal numbers.
    const char* p = begin;
    if (*p == '+' || *p == '-') ++p;
    // After the optional sign comes a digit, or a dot with a digit behind it: "-.5" passes, "."
    // and "px" do not. The text ends in a zero character, so p[1] after a dot can be read.
    if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9'))) return false;
    char* end = nullptr;
    number = std::strtof(begin, &end);
    // "12px" gives 12 and "px". A space stays in the suffix, so the length parser refuses "12 px".
    suffix.assign(end);
    return true;
}

bool PropertyParserNumber::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    float number = 0;
    String suffix;
    if (!ParseFloatWithSuffix(value, number, suffix) || !suffix.empty()) return false;
    property.value = number;
    property.unit = Unit::NUMBER;
    return true;
}

bool PropertyParserLength::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    float number = 0;
    String suffix;
    if (!ParseFloatWithSuffix(value, number, suffix)) return false;
    suffix = ToLowerAscii(suffix);
    Unit unit;
    if (suffix.empty() || suffix == "px") unit = Unit::PX;
    else if (suffix == "dp") unit = Unit::DP;
    else if (suffix == "%" && percent_) unit = Unit::PERCENT;
    else return false;
    property.value = number;
    property.unit = unit;
    return true;
}

bool PropertyParserKeyword::ParseValue(Property& property, const String& value, const ParameterMap& parameters) const {
    // The keys of the map must be in lower case, or they are not found.
    auto it = parameters.find(ToLowerAscii(value));
    if (it == parameters.end()) return false;
    property.value = it->second;
    property.unit = Unit::KEYWORD;
    return true;
}

bool PropertyParserString::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    String text = value;
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    property.value = text;
    property.unit = Unit::STRING;
    return true;
}

bool PropertyParserWeight::ParseValue(Property& property, const String& value, const ParameterMap& parameters) const {
    // A failed keyword lookup leaves the property alone, so the number can still be tried; "650.5"
    // is then stored as 650.
    if (PropertyParserKeyword().ParseValue(property, value, parameters)) return true;
    float number = 0;
    String suffix;
    if (!ParseFloatWithSuffix(value, number, suffix) || !suffix.empty() || number < 1 || number > 1000) return false;
    property.value = static_cast<int>(number);
    property.unit = Unit::KEYWORD;
    return true;
}

// Colours ------------------------------------------------------------------

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int Clamp255(long v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); }

// Truncates toward zero, then clamps; a value far out of range (or NaN)
// never reaches the integer conversion.
int TruncateClamp255(double v) {
    // The test is negated so that NaN, for which the comparison is false, also gives 0.
    if (!(v > -1.0)) return 0;
    if (v >= 256.0) return 255;
    return Clamp255(static_cast<long>(v));
}

// The integer at the start of the text; 0 when there is none.
long LeadingInteger(const String& text) { return std::strtol(text.c_str(), nullptr, 10); }

bool EndsWithPercent(const String& item) { return !item.empty() && item.back() == '%'; }

float PercentChannel(const String& item) {
    // The factor 2.55 takes 100% to 255; "50%" gives about 127.5, which the callers truncate to
    // 127.
    const float percent = std::strtof(item.substr(0, item.size() - 1).c_str(), nullptr);
    return percent * 2.55f;
}

bool ParseHex(const String& value, Colourb& colour) {
    const size_t length = value.size();
    // The lengths include the '#', so three or four digits make 4 or 5 characters.
    const bool short_form = length == 4 || length == 5;
    if (!(short_form || length == 7 || length == 9)) return false;
    uint8_t channels[4] = {0, 0, 0, 255};
    const size_t count = short_form ? length - 1 : (length - 1) / 2;
    for (size_t i = 0; i < count; ++i) {
        const char first = value[1 + (short_form ? i : 2 * i)];
        const char second = short_form ? first : value[2 + 2 * i];
        const int hi = HexDigit(first), lo = HexDigit(second);
        if (hi < 0 || lo < 0) return false;
        // In the short form one digit serves as both: "#f80" gives 255, 136 and 0, and alpha keeps
        // its initial 255.
        channels[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    colour = Colourb(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool ParseFunctional(const String& value, Colourb& colour) {
    const size_t open = value.find('(');
    if (open == String::npos) return false;
    const size_t close = value.rfind(')');
    // Without a closing parenthesis the arguments run to the end of the text.
    const size_t end = (close == String::npos || close < open) ? value.size() : close;
    StringList items = ExpandString(value.substr(open + 1, end - open - 1), ',');
    const bool has_alpha = value.size() > 3 && value[3] == 'a';
    if (has_alpha ? items.size() != 4 : items.size() != 3) return false;
    // Alpha is multiplied by 255 below, so this becomes 65025 and clamps to 255, fully opaque.
    if (!has_alpha) items.push_back("255");

    int channels[4];
    for (int i = 0; i < 3; ++i) {
        const String& item = items[static_cast<size_t>(i)];
        channels[i] = EndsWithPercent(item) ? TruncateClamp255(static_cast<double>(PercentChannel(item))) : Clamp255(LeadingInteger(item));
    }
    // A plain alpha is a fraction: "0.5" gives 127.5, stored as 127.
    const String& alpha = items[3];
    if (EndsWithPercent(alpha))
        channels[3] = TruncateClamp255(static_cast<double>(PercentChannel(alpha)));
    else
        channels[3] = TruncateClamp255(std::strtod(alpha.c_str(), nullptr) * 255.0);
    colour = Colourb(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                     static_cast<uint8_t>(channels[2]), static_cast<uint8_t>(channels[3]));
    return true;
}

}  // namespace

const std::unordered_map<String, Colourb>& PropertyParserColour::NameTable() {
    static const std::unordered_map<String, Colourb> table = {
        {"black", {0, 0, 0, 255}},        {"silver", {192, 192, 192, 255}}, {"gray", {128, 128, 128, 255}},
        {"grey", {128, 128, 128, 255}},   {"white", {255, 255, 255, 255}},  {"maroon", {128, 0, 0, 255}},
        {"red", {255, 0, 0, 255}},        {"orange", {255, 165, 0, 255}},   {"purple", {128, 0, 128, 255}},
        {"fuchsia", {255, 0, 255, 255}},  {"green", {0, 128, 0, 255}},      {"lime", {0, 255, 0, 255}},
        {"olive", {128, 128, 0, 255}},    {"yellow", {255, 255, 0, 255}},   {"navy", {0, 0, 128, 255}},
        {"blue", {0, 0, 255, 255}},       {"teal", {0, 128, 128, 255}},     {"aqua", {0, 255, 255, 255}},
        {"transparent", {0, 0, 0, 0}},    {"whitesmoke", {245, 245, 245, 255}},
    };
    return table;
}

// Builds the shared table when a parser is made, not at the first colour name.
PropertyParserColour::PropertyParserColour() { NameTable(); }

bool PropertyParserColour::ParseValue(Property& property, const String& value, const ParameterMap&) const {
    if (value.empty()) return false;
    Colourb colour;
    if (value[0] == '#') {
        if (!ParseHex(value, colour)) return false;
    } else if (value.compare(0, 3, "rgb") == 0) {
        if (!ParseFunctional(value, colour)) return false;
    } else {
        const auto& names = NameTable();
        auto it = names.find(ToLowerAscii(value));
        if (it == names.end()) return false;
        colour = it->second;
    }
    property.value = colour;
    property.unit = Unit::COLOUR;
    return true;
}

}  // namespace Rml
