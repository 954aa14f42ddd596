// Kept apart from the frame record's headers: the colour helpers bring a
// colour type of their own.
#include "lumbrix/color_conversions.h"
#include "lumbrix/frame_pass.h"

namespace Lumbrix::DebuggerTint {

namespace {

// The debugger's random numbers: a linear congruential step on 32 bits
// (wrapping), the value in [0, 1).
float next(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state & 0xFFFFFFu) / 16777216.0f;
}

}  // namespace

std::uint32_t pack(float r, float g, float b, float a) { return packColorRGBA8({r, g, b, a}); }

namespace {

// The fixed colours, made once.
struct FixedTints {
    std::uint32_t hovered = pack(1.0f, 0.0f, 1.0f, 0.5f);
    std::uint32_t grey = pack(0.25f, 0.25f, 0.25f, 0.5f);
    std::uint32_t allNative = pack(0.25f, 0.75f, 0.25f, 0.5f);
    std::uint32_t someNative = pack(0.25f, 0.25f, 0.75f, 0.5f);
    std::uint32_t noneNative = pack(0.75f, 0.25f, 0.25f, 0.5f);
};

const FixedTints& fixed() {
    static const FixedTints tints;
    return tints;
}

}  // namespace

std::uint32_t hovered() { return fixed().hovered; }
std::uint32_t groupZero() { return fixed().grey; }
std::uint32_t noTiles() { return fixed().grey; }
std::uint32_t allNative() { return fixed().allNative; }
std::uint32_t someNative() { return fixed().someNative; }
std::uint32_t noneNative() { return fixed().noneNative; }

std::uint32_t ungrouped(std::uint32_t matrixIndex) {
    std::uint32_t state = matrixIndex;
    const float r1 = next(state);
    const float r2 = next(state);
    return pack(0.0f, 0.25f * r2, 0.25f + 0.75f * r1, 0.5f);
}

std::uint32_t group(std::uint32_t id) {
    std::uint32_t state = id;
    const float r1 = next(state);
    const float r2 = next(state);
    return pack(0.25f + 0.75f * r2, 0.25f * r1, 0.0f, 0.5f);
}

}  // namespace Lumbrix::DebuggerTint
