// RDP state as text a developer can read: one cycle of the colour or alpha
// combiner as its formula, the names of the draw-attribute bits, and the
// set of those bits a draw call carries.
#pragma once

#include <cstdint>
#include <string>

namespace Lumbrix {

// "(A(a) - B(b)) * C(c) + D(d)" of cycle 0, or of cycle 1 for any other
// `cycle`; `combineL` is the setting's first word, `combineH` its second.
std::string colorCombinerText(std::uint32_t combineL, std::uint32_t combineH, int cycle);
std::string alphaCombinerText(std::uint32_t combineL, std::uint32_t combineH, int cycle);
// "C_COMBINED" ... "C_ZERO", "C_UNKNOWN" past the table.
std::string colorCombinerInputName(std::uint32_t nameIndex);

std::string drawAttributeName(std::uint32_t bit);

// The draw attributes changed since a draw call, one bit per attribute;
// bit numbers are taken modulo 32.
class DrawAttributes {
public:
    DrawAttributes() = default;
    explicit DrawAttributes(std::uint32_t raw) : bits_(raw) {}
    void clear() { bits_ = 0; }
    void set(std::uint32_t bit) { bits_ |= 1u << (bit & 31); }
    void reset(std::uint32_t bit) { bits_ &= ~(1u << (bit & 31)); }
    bool test(std::uint32_t bit) const { return (bits_ >> (bit & 31)) & 1u; }
    bool any() const { return bits_ != 0; }
    std::uint32_t raw() const { return bits_; }

private:
    std::uint32_t bits_ = 0;
};

// Texture steps of a textured rectangle (1024 = 1.0) that are each one texel
// per pixel, either way.
bool hasUnitTextureSteps(std::int16_t dsdx, std::int16_t dtdy);

}  // namespace Lumbrix
