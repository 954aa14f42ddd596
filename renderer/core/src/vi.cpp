/*
 * Reads a set of video interface registers as a picture with an address, size, scale and gamma,
 * and estimates the frame rate from recent intervals. The VI methods derive their results from the
 * raw register fields on each call and change nothing. VIHistory keeps two ring buffers whose
 * index advances before the write, so it points at the newest entry.
 */
#include "lumbrix/vi.h"

#include <cmath>

#include "zephr/env_switch.h"

namespace Lumbrix {
namespace {

constexpr std::uint32_t pixelTypeMask = 0x3;
constexpr std::uint32_t gammaEnabled = 0x8;
constexpr std::uint32_t serrate = 0x40;

std::int32_t spanStart(std::uint32_t reg) { return static_cast<std::int32_t>((reg >> 16) & 0x3FF); }
std::int32_t spanEnd(std::uint32_t reg) { return static_cast<std::int32_t>(reg & 0x3FF); }

// Rounded to the nearest integer, halves away from zero.
float roundHalfAway(float value) { return std::round(value); }

}  // namespace

std::uint32_t VI::pixelSize() const {
    switch (status & pixelTypeMask) {
        case 2: return 2;
        case 3: return 3;
        default: return 0;
    }
}

bool VI::visible() const { return spanStart(hStart) != 0 && (status & pixelTypeMask) != 0; }

std::uint32_t VI::framebufferAddress() const {
    const std::uint32_t size = pixelSize();
    if (size < 2) return origin;
    // Size 2 means two bytes a pixel and size 3 four. A width of 320 at size 2 makes a line of 640
    // bytes, so origin 0x100280 becomes 0x100000. An origin smaller than the step is returned as
    // it is, since the unsigned subtraction would wrap.
    std::uint32_t line = width << (size - 1);
    if ((status & serrate) != 0 && (vCurrent & 1) != 0) line *= 2;
    return origin < line ? origin : origin - line;
}

VI::Size VI::viewRectangle() const {
    std::uint32_t w = width;
    if ((status & serrate) != 0) {
        const auto hs = static_cast<float>(spanEnd(hStart) - spanStart(hStart));
        // A width of 640 with a span of 640 at scale 2 compares 341.3 with 320, so the width is
        // halved.
        if (static_cast<float>(width) / 1.875f > hs / xScaleFactor()) w >>= 1;
    }
    const auto vs = static_cast<float>(spanEnd(vStart) - spanStart(vStart));
    const float h = roundHalfAway(vs / (2.0f * yScaleFactor() * static_cast<float>(w) / static_cast<float>(width)));
    // A span that ends before it starts is no picture, never a huge size.
    if (w == 0 || !(h > 0.0f)) return {0, 0};
    // Heights are multiples of 4: a span of 474 at scale 1 and full width gives h = 237, and 239 /
    // 4 rounds to 60, so 240.
    return {w, static_cast<std::uint32_t>(4.0f * roundHalfAway((h + 2.0f) / 4.0f))};
}

float VI::gamma() const { return (status & gammaEnabled) != 0 ? 0.45454543828964233f : 1.0f; }

float VI::xScaleFactor() const { return 1024.0f / static_cast<float>(xScale & 0xFFF); }
float VI::yScaleFactor() const { return 1024.0f / static_cast<float>(yScale & 0xFFF); }
float VI::xOffset() const { return static_cast<float>((xScale >> 16) & 0xFFF) / 1024.0f; }
float VI::yOffset() const { return static_cast<float>((yScale >> 16) & 0xFFF) / 1024.0f; }

// Compares only the bits that the size and scale accessors decode; a new origin or status does not
// count.
bool VI::sameGeometry(const VI& other) const {
    return width == other.width && (hStart & 0x03FF03FF) == (other.hStart & 0x03FF03FF) &&
           (vStart & 0x03FF03FF) == (other.vStart & 0x03FF03FF) &&
           (xScale & 0x0FFF0FFF) == (other.xScale & 0x0FFF0FFF) && (yScale & 0x0FFF0FFF) == (other.yScale & 0x0FFF0FFF);
}

bool VI::differs(const VI& other) const {
    return status != other.status || origin != other.origin || width != other.width || vIntr != other.vIntr ||
           vCurrent != other.vCurrent || burst != other.burst || vSync != other.vSync || hSync != other.hSync ||
           leap != other.leap || hStart != other.hStart || vStart != other.vStart || vBurst != other.vBurst ||
           xScale != other.xScale || yScale != other.yScale;
}

void VIHistory::pushVI(const VI& vi, std::uint32_t value) {
    currentEntry = (currentEntry + 1) % 3;
    entries[currentEntry] = {vi, value};
}

void VIHistory::pushInterval(std::uint32_t n) {
    currentInterval = (currentInterval + 1) % 8;
    intervals[currentInterval] = n;
}

std::uint32_t VIHistory::estimateRate() const { return estimateRate(usesLegacyViRate()); }

std::uint32_t VIHistory::estimateRate(bool legacy) const {
    if (legacy) {
        const std::uint32_t newest = intervals[currentInterval];
        // Adding 7 or 6 modulo 8 steps back one or two entries without going negative.
        const std::uint32_t before = intervals[(currentInterval + 7) % 8];
        const std::uint32_t earlier = intervals[(currentInterval + 6) % 8];
        return newest != 0 && newest == before && newest == earlier ? 60 / newest : 0;
    }
    std::uint32_t count = 0, sum = 0;
    for (const std::uint32_t interval : intervals) {
        if (interval != 0) count++;
        sum += interval;
    }
    if (count < 4) return 0;
    // Rounds the mean of the nonzero intervals: 2, 2, 2 and 3 give (9 + 2) / 4 = 2, so a rate of
    // 30.
    const std::uint32_t mean = (sum + count / 2) / count;
    return mean == 0 ? 0 : 60 / mean;
}

bool usesLegacyViRate() {
    // Read once, on the first call; later changes to the environment have no effect.
    static const bool legacy = zephr::env_flag("VQ_LUMBRIX_LEGACY_VI_RATE");
    return legacy;
}

}  // namespace Lumbrix
