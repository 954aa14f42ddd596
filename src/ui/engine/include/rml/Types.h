// Basic value types of the UI engine: strings, colours, vectors, the variant
// that carries attribute, parameter and property values, and the owning
// pointer of elements.
//
// The engine keeps the names and shapes that the UI layer calls (namespace
// `Rml`), and provides only what that layer uses.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Rml {

using String = std::string;
using StringList = std::vector<String>;

class Element;
class ElementDocument;
class Context;
class Event;
class EventListener;

using ElementPtr = std::unique_ptr<Element>;

// An 8-bit RGBA colour, not premultiplied.
struct Colourb {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    constexpr Colourb() = default;
    constexpr Colourb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : red(r), green(g), blue(b), alpha(a) {}
    friend constexpr bool operator==(const Colourb&, const Colourb&) = default;
};

template <typename T>
struct Vector2 {
    T x{}, y{};
    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
};
using Vector2f = Vector2<float>;
using Vector2i = Vector2<int>;

// A tagged value. Numbers convert among each other, to and from text, and to
// bool; a text that is no number reads as 0.
class Variant {
public:
    enum Type { NONE, BOOL, INT, INT64, FLOAT, DOUBLE, STRING, COLOURB };

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(int v) : value_(v) {}
    Variant(int64_t v) : value_(v) {}
    Variant(unsigned v) : value_(static_cast<int64_t>(v)) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(const char* v) : value_(String(v)) {}
    Variant(String v) : value_(std::move(v)) {}
    Variant(Colourb v) : value_(v) {}

    Type GetType() const { return static_cast<Type>(value_.index()); }

    // The value as T; `fallback` when it cannot be converted.
    template <typename T>
    T Get(T fallback = T()) const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::variant<std::monostate, bool, int, int64_t, float, double, String, Colourb> value_;
};

using Dictionary = std::unordered_map<String, Variant>;
using XMLAttributes = Dictionary;

template <> bool Variant::Get<bool>(bool) const;
template <> int Variant::Get<int>(int) const;
template <> int64_t Variant::Get<int64_t>(int64_t) const;
template <> unsigned Variant::Get<unsigned>(unsigned) const;
// A negative number wraps ("-1" gives the largest value); a number beyond
// the 64-bit range gives the fallback.
template <> uint64_t Variant::Get<uint64_t>(uint64_t) const;
template <> float Variant::Get<float>(float) const;
template <> double Variant::Get<double>(double) const;
template <> String Variant::Get<String>(String) const;
template <> Colourb Variant::Get<Colourb>(Colourb) const;

}  // namespace Rml
