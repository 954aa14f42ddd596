// The setters of the RSP state that vertex processing turns into draw-data
// records: lights, fog, the look-at directions, the viewport stack with its
// clip ratios, and the texture command's state. They store and raise a
// change flag; the records are appended when vertices or projections need
// them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "lumbrix/guest_range.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

constexpr std::uint32_t lightSlots = 8;
// With at most seven counted lights, the ambient record's index stays within the eight slots.
constexpr std::uint32_t maxLightCount = 7;  // the record after the counted lights is the ambient one

// Each 32-bit guest word is held with its bytes reversed, so byte 8 of a big-endian layout is read
// at 11.
std::int8_t guestS8(const std::uint8_t* rdram, std::uint32_t address) {
    return static_cast<std::int8_t>(rdram[address ^ 3]);
}

// Halfwords swap places within their word, so offset 0 is read at 2. The address must be even.
std::int16_t guestS16(const std::uint8_t* rdram, std::uint32_t address) {
    std::int16_t value;
    std::memcpy(&value, rdram + (address ^ 2), 2);
    return value;
}

}  // namespace

// Only the low byte of the index counts, so 0x105 means slot 5. A bad slot or range leaves the
// light and the flag as they were.
void RSP::setLight(std::uint32_t index, std::uint32_t address) {
    // The decoders' index fields are wider than the eight slots.
    if ((index & 0xFF) >= lightSlots) return;
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 16)) return;
    // Copied raw, so the record keeps the guest's word-swapped byte order.
    std::memcpy(lights[index & 0xFF], state->rdram + physical, 16);
    lightsChanged = true;
}

// Writes the color word and its second copy at byte 4, and leaves bytes 8 to 15 of the light
// alone. A host-order word matches the layout that setLight() copies.
void RSP::setLightColor(std::uint32_t index, std::uint32_t value) {
    if ((index & 0xFF) >= lightSlots) return;
    std::uint8_t* light = lights[index & 0xFF];
    std::memcpy(light, &value, 4);
    std::memcpy(light + 4, &value, 4);
    lightsChanged = true;
}

// The cut to a byte precedes the clamp: 9 becomes 7, but 0x100 becomes 0.
void RSP::setLightCount(std::uint32_t count) {
    lightCount = std::min(count & 0xFF, maxLightCount);
    lightsChanged = true;
}

// Reads three signed bytes at offset 8 and scales them to unit length, so (0, 0, 127) becomes (0,
// 0, 1). A zero vector stays zero instead of dividing by zero.
void RSP::setLookAt(bool isY, std::uint32_t address) {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 16)) return;
    float v[3];
    for (int i = 0; i < 3; i++) v[i] = guestS8(state->rdram, physical + 8 + static_cast<std::uint32_t>(i));
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    float* out = isY ? lookAt.y : lookAt.x;
    for (int i = 0; i < 3; i++) out[i] = length == 0.0f ? 0.0f : v[i] / length;
    lookAtChanged = true;
}

// Stores the vectors as given; unlike setLookAt(), it does not normalize them.
void RSP::setLookAtVectors(const float x[3], const float y[3]) {
    std::memcpy(lookAt.x, x, sizeof(lookAt.x));
    std::memcpy(lookAt.y, y, sizeof(lookAt.y));
    lookAtChanged = true;
}

// The bits are reread as signed: 0xFF00 is -256.
void RSP::setFog(std::uint16_t mul, std::uint16_t offset) {
    fog.mul = static_cast<std::int16_t>(mul);
    fog.offset = static_cast<std::int16_t>(offset);
    fogChanged = true;
}

void RSP::setViewport(std::uint32_t address) {
    setViewportAdjusted(address, static_cast<std::uint16_t>(viewportOrigin), static_cast<std::uint16_t>(viewportOffsetX),
                        static_cast<std::uint16_t>(viewportOffsetY));
}

// Halfwords 0 to 2 are the scale and 4 to 6 the translation; 3 and 7 are not used. X and y are in
// quarter pixels, so 640 becomes 160. The offsets are added before the division and share that
// unit: 4 moves the viewport by one pixel.
void RSP::setViewportAdjusted(std::uint32_t address, std::uint16_t origin, std::uint16_t offsetX,
                              std::uint16_t offsetY) {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 16)) return;
    const std::uint8_t* rdram = state->rdram;
    std::int16_t v[8];
    for (int i = 0; i < 8; i++) v[i] = guestS16(rdram, physical + 2 * static_cast<std::uint32_t>(i));
    RSPViewport& viewport = viewportStack[viewportDepth - 1];
    viewport.scale[0] = v[0] / 4.0f;
    viewport.scale[1] = v[1] / 4.0f;
    viewport.scale[2] = v[2] / 1024.0f;
    const std::int32_t x = state->rdp->applyOrigin(v[4], origin) + static_cast<std::int16_t>(offsetX);
    viewport.translate[0] = static_cast<float>(x) / 4.0f;
    viewport.translate[1] = static_cast<float>(v[5] + static_cast<std::int16_t>(offsetY)) / 4.0f;
    viewport.translate[2] = v[6] / 1024.0f;
    // Kept per level because addProjection() records the origin along with the viewport.
    viewportOrigins[viewportDepth - 1] = static_cast<std::int16_t>(origin);
    viewportChanged = true;
}

// Raises no flag: the values apply to later setViewport() calls, not to the viewport already
// loaded.
void RSP::setViewportOrigin(std::uint16_t origin, std::uint16_t offsetX, std::uint16_t offsetY) {
    viewportOrigin = static_cast<std::int16_t>(origin);
    viewportOffsetX = static_cast<std::int16_t>(offsetX);
    viewportOffsetY = static_cast<std::int16_t>(offsetY);
}

// Returns the depth after the call, where pushProjectionMatrix() returns the one before it.
std::int32_t RSP::pushViewport() {
    if (viewportDepth <= viewportStackDepth - 1) {
        viewportStack[viewportDepth] = viewportStack[viewportDepth - 1];
        viewportOrigins[viewportDepth] = viewportOrigins[viewportDepth - 1];
        viewportDepth++;
    }
    return viewportDepth;
}

std::int32_t RSP::popViewport() {
    if (viewportDepth >= 2) {
        viewportDepth--;
        viewportChanged = true;
    }
    return viewportDepth;
}

void RSP::setClipRatio(std::uint32_t index, std::uint16_t value) {
    if (index >= 4) return;  // four ratios; wider decoder fields are ignored
    clipRatios[index] = static_cast<std::int16_t>(value);
    // Clip ratios are recorded with the viewport in addProjection(), so they share its flag.
    viewportChanged = true;
}

void RSP::setClipRatios(std::uint16_t value) {
    // Negated in 32 bits and cut to 16: 2 becomes 0xFFFE, which setClipRatio() stores as -2.
    const auto negated = static_cast<std::uint16_t>(-static_cast<std::int32_t>(value));
    setClipRatio(0, value);
    setClipRatio(1, value);
    setClipRatio(2, negated);
    setClipRatio(3, negated);
}

// Marks nothing dirty: drawIndexedTriangle() compares the tile, levels and on values with the
// pending call's. The level field counts from zero, so 0 is stored as 1.
void RSP::setTexture(std::uint8_t tile, std::uint8_t levels, std::uint8_t on, std::uint16_t scaleS,
                     std::uint16_t scaleT) {
    textureTile = tile;
    textureLevels = static_cast<std::uint8_t>(levels + 1);
    textureOn = on;
    textureScaleS = scaleS;
    textureScaleT = scaleT;
}

}  // namespace Lumbrix
