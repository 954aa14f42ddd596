// Conversions between the alternatives of a variant.
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "rml/Types.h"

namespace Rml {

namespace {

// A text reads as the number at its start; "abc" reads as 0.
double ParseNumber(const String& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    return end == begin ? 0.0 : v;
}

// The case numbers here and in the getters below are positions in this variant's type list, from 0
// for the empty state to 7 for a colour. Reordering or inserting a type shifts them all, and
// `std::get` then throws for the mismatched alternative. Empty and colour values give the
// fallback.
template <typename T>
T NumberOf(const std::variant<std::monostate, bool, int, int64_t, float, double, String, Colourb>& v, T fallback) {
    switch (v.index()) {
        case 1: return static_cast<T>(std::get<bool>(v) ? 1 : 0);
        case 2: return static_cast<T>(std::get<int>(v));
        case 3: return static_cast<T>(std::get<int64_t>(v));
        case 4: return static_cast<T>(std::get<float>(v));
        case 5: return static_cast<T>(std::get<double>(v));
        case 6: return static_cast<T>(ParseNumber(std::get<String>(v)));
        default: return fallback;
    }
}

// The shortest text that reads back as the same number.
template <typename T>
String FormatNumber(T v) {
    // 64 characters are ample for the shortest form of a float or double, so the error code goes
    // unchecked. `to_chars` writes no terminator, hence the string ends at `result.ptr`.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return String(buffer, result.ptr);
}

}  // namespace

template <>
bool Variant::Get<bool>(bool fallback) const {
    // The two words are tested before the number parse, which would read "true" as 0. Other text
    // counts by its number: "2" is true, "abc" false.
    if (value_.index() == 6) {
        const String& s = std::get<String>(value_);
        if (s == "true") return true;
        if (s == "false") return false;
        return ParseNumber(s) != 0.0;
    }
    // Going through double keeps fractions: 0.5 is true, where an int would truncate it to 0.
    return NumberOf<double>(value_, fallback ? 1.0 : 0.0) != 0.0;
}
template <> int Variant::Get<int>(int fallback) const { return NumberOf<int>(value_, fallback); }
template <> int64_t Variant::Get<int64_t>(int64_t fallback) const { return NumberOf<int64_t>(value_, fallback); }
template <>
unsigned Variant::Get<unsigned>(unsigned fallback) const {
    // The 64-bit step holds the full unsigned range, so 3000000000 survives; a stored -1 wraps to
    // 4294967295.
    return static_cast<unsigned>(NumberOf<int64_t>(value_, fallback));
}
template <>
uint64_t Variant::Get<uint64_t>(uint64_t fallback) const {
    switch (value_.index()) {
        case 1: return std::get<bool>(value_) ? 1 : 0;
        case 2: return static_cast<uint64_t>(static_cast<int64_t>(std::get<int>(value_)));
        case 3: return static_cast<uint64_t>(std::get<int64_t>(value_));
        case 4:
        case 5:
        case 6: {
            const double v = NumberOf<double>(value_, 0.0);
            // Both limits lie just inside what int64_t (below) and uint64_t (above) can hold,
            // since casting a double outside the target's range is undefined. NaN fails both
            // comparisons and also gives the fallback.
            if (!(v > -9.2e18 && v < 1.8e19)) return fallback;
            // A negative value passes through int64_t and wraps: -1.5 truncates to -1, then
            // becomes 18446744073709551615.
            return v < 0 ? static_cast<uint64_t>(static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
        }
        default: return fallback;
    }
}
template <> float Variant::Get<float>(float fallback) const { return NumberOf<float>(value_, fallback); }
template <> double Variant::Get<double>(double fallback) const { return NumberOf<double>(value_, fallback); }

template <>
String Variant::Get<String>(String fallback) const {
    switch (value_.index()) {
        case 1: return std::get<bool>(value_) ? "true" : "false";
        case 2: return std::to_string(std::get<int>(value_));
        case 3: return std::to_string(std::get<int64_t>(value_));
        // Formatted as a float, not widened: 0.1f gives "0.1" rather than "0.10000000149011612".
        case 4: return FormatNumber(std::get<float>(value_));
        case 5: return FormatNumber(std::get<double>(value_));
        case 6: return std::get<String>(value_);
        case 7: {
            const Colourb c = std::get<Colourb>(value_);
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", c.red, c.green, c.blue, c.alpha);
            return buffer;
        }
        default: return fallback;
    }
}

template <>
Colourb Variant::Get<Colourb>(Colourb fallback) const {
    // Text is not parsed, so a colour turned into "#ff000080" by the String getter does not read
    // back here.
    return value_.index() == 7 ? std::get<Colourb>(value_) : fallback;
}

}  // namespace Rml
