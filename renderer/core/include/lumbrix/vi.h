// A snapshot of the console's fourteen video-interface registers with what
// the renderer reads from them (framebuffer, output size, gamma, changes),
// and the short history of snapshots that estimates the game's frame rate.
#pragma once

#include <cstdint>

namespace Lumbrix {

struct VI {
    std::uint32_t status = 0;
    std::uint32_t origin = 0;
    std::uint32_t width = 0;
    std::uint32_t vIntr = 0;
    std::uint32_t vCurrent = 0;
    std::uint32_t burst = 0;
    std::uint32_t vSync = 0;
    std::uint32_t hSync = 0;
    std::uint32_t leap = 0;
    std::uint32_t hStart = 0;
    std::uint32_t vStart = 0;
    std::uint32_t vBurst = 0;
    std::uint32_t xScale = 0;
    std::uint32_t yScale = 0;

    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Rect {
        float left, top, right, bottom;
    };

    // The texel-size code: 0 for blank and reserved, 2 for 16-bit, 3 for 32-bit.
    std::uint32_t pixelSize() const;
    bool visible() const;
    std::uint32_t framebufferAddress() const;
    Size viewRectangle() const;
    float gamma() const;
    float xScaleFactor() const;
    float yScaleFactor() const;
    float xOffset() const;
    float yOffset() const;
    Rect sourceRectangle() const { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    Rect targetRectangle() const { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    bool sameGeometry(const VI& other) const;
    bool differs(const VI& other) const;
};

struct VIHistory {
    struct Entry {
        VI vi;
        std::uint32_t value = 0;
    };
    Entry entries[3] = {};
    std::uint32_t intervals[8] = {};
    std::uint32_t currentEntry = 0;
    std::uint32_t currentInterval = 0;

    void pushVI(const VI& vi, std::uint32_t value);
    void pushInterval(std::uint32_t n);
    const Entry& current() const { return entries[currentEntry]; }
    // Distinct frames a second at a 60 Hz VI; 0 when there is no estimate.
    std::uint32_t estimateRate() const;
    // The same under a chosen rule (the switch picks one for the process).
    std::uint32_t estimateRate(bool legacy) const;
};

// Whether VQ_LUMBRIX_LEGACY_VI_RATE exists (its value is ignored); read once.
bool usesLegacyViRate();

}  // namespace Lumbrix
