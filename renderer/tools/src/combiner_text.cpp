/*
 * Turns packed render state words into readable text, chiefly the two combine words as one formula
 * per cycle. Each formula is built in steps: cut four selectors out of the words, map each
 * selector to a name, then print name and raw number together. Colour selectors need a mapping per
 * operand because the same number names different inputs in different slots, while alpha selectors
 * index their tables directly.
 */
#include "lumbrix/combiner_text.h"

namespace Lumbrix {

namespace {

// Both ends are inclusive: bits(0x00A00000, 20, 23) shifts down to 0xA and masks with 0xF, giving
// 10. The width must stay below 32, or the mask's shift is undefined.
std::uint32_t bits(std::uint32_t word, int low, int high) { return (word >> low) & ((1u << (high - low + 1)) - 1); }

struct CycleInputs {
    std::uint32_t a, b, c, d;
};

CycleInputs colorInputs(std::uint32_t l, std::uint32_t h, int cycle) {
    if (cycle == 0) return {bits(l, 20, 23), bits(h, 28, 31), bits(l, 15, 19), bits(h, 15, 17)};
    return {bits(l, 5, 8), bits(h, 24, 27), bits(l, 0, 4), bits(h, 6, 8)};
}

CycleInputs alphaInputs(std::uint32_t l, std::uint32_t h, int cycle) {
    if (cycle == 0) return {bits(l, 12, 14), bits(h, 12, 14), bits(l, 9, 11), bits(h, 9, 11)};
    // Cycle 1 takes all four alpha selectors from h, whereas cycle 0 takes a and c from l.
    return {bits(h, 21, 23), bits(h, 3, 5), bits(h, 18, 20), bits(h, 0, 2)};
}

// Maps a slot's selector to an index in the table of colorCombinerInputName. Selectors 0 to 5
// agree in all four slots; here 6 becomes 19 (C_ONE), 7 becomes 16 (C_NOISE) and 8 to 15 become 20
// (C_ZERO).
std::uint32_t nameIndexA(std::uint32_t v) { return v <= 5 ? v : v == 6 ? 19 : v == 7 ? 16 : 20; }
std::uint32_t nameIndexB(std::uint32_t v) { return v <= 5 ? v : v == 6 ? 6 : v == 7 ? 17 : 20; }
std::uint32_t nameIndexC(std::uint32_t v) {
    if (v <= 5) return v;
    if (v <= 14) return v + 1;  // 6 -> 7 (key scale) ... 14 -> 15
    return v == 15 ? 18 : 20;
}
std::uint32_t nameIndexD(std::uint32_t v) { return v <= 5 ? v : v == 6 ? 19 : 20; }

// Keeps the raw selector beside each name, since several selectors share C_ZERO: selectors 1, 8,
// 4, 7 for colour give "(C_TEXEL0(1) - C_ZERO(8)) * C_SHADE(4) + C_ZERO(7)".
std::string formula(const std::string& a, std::uint32_t va, const std::string& b, std::uint32_t vb,
                    const std::string& c, std::uint32_t vc, const std::string& d, std::uint32_t vd) {
    return "(" + a + "(" + std::to_string(va) + ") - " + b + "(" + std::to_string(vb) + ")) * " + c + "(" +
           std::to_string(vc) + ") + " + d + "(" + std::to_string(vd) + ")";
}

}  // namespace

std::string colorCombinerInputName(std::uint32_t nameIndex) {
    static const char* const names[] = {
        "C_COMBINED",     "C_TEXEL0",         "C_TEXEL1",       "C_PRIMITIVE",       "C_SHADE",
        "C_ENVIRONMENT",  "C_KEY_CENTER",     "C_KEY_SCALE",    "C_COMBINED_ALPHA",  "C_TEXEL0_ALPHA",
        "C_TEXEL1_ALPHA", "C_PRIMITIVE_ALPHA", "C_SHADE_ALPHA", "C_ENV_ALPHA",       "C_LOD_FRACTION",
        "C_PRIM_LOD_FRAC", "C_NOISE",         "C_K4",           "C_K5",              "C_ONE",
        "C_ZERO",
    };
    return nameIndex < std::size(names) ? names[nameIndex] : "C_UNKNOWN";
}

std::string colorCombinerText(std::uint32_t combineL, std::uint32_t combineH, int cycle) {
    const CycleInputs in = colorInputs(combineL, combineH, cycle);
    return formula(colorCombinerInputName(nameIndexA(in.a)), in.a, colorCombinerInputName(nameIndexB(in.b)), in.b,
                   colorCombinerInputName(nameIndexC(in.c)), in.c, colorCombinerInputName(nameIndexD(in.d)), in.d);
}

std::string alphaCombinerText(std::uint32_t combineL, std::uint32_t combineH, int cycle) {
    static const char* const abd[] = {"A_COMBINED", "A_TEXEL0", "A_TEXEL1", "A_PRIMITIVE",
                                      "A_SHADE",    "A_ENVIRONMENT", "A_ONE", "A_ZERO"};
    static const char* const c[] = {"A_LOD_FRACTION", "A_TEXEL0",      "A_TEXEL1",        "A_PRIMITIVE",
                                    "A_SHADE",        "A_ENVIRONMENT", "A_PRIM_LOD_FRAC", "A_ZERO"};
    const CycleInputs in = alphaInputs(combineL, combineH, cycle);
    // Each alpha selector is three bits wide, so it stays within 0 to 7 and the eight-entry tables
    // need no bounds check.
    return formula(abd[in.a], in.a, abd[in.b], in.b, c[in.c], in.c, abd[in.d], in.d);
}

std::string drawAttributeName(std::uint32_t bit) {
    switch (bit) {
    case 0: return "Zero";
    case 1: return "UID";
    case 2: return "Tris";
    case 5: return "Scissor";
    case 7: return "Combine";
    case 8: return "Texture";
    case 9: return "OtherMode";
    case 11: return "GeometryMode";
    case 12: return "PrimColor";
    case 13: return "EnvColor";
    case 14: return "FogColor";
    case 15: return "FillColor";
    case 16: return "BlendColor";
    case 18: return "Lights";
    case 26: return "Extended";
    default: return "Unknown";
    }
}

bool hasUnitTextureSteps(std::int16_t dsdx, std::int16_t dtdy) {
    return (dsdx == 1024 || dsdx == -1024) && (dtdy == 1024 || dtdy == -1024);
}

}  // namespace Lumbrix
