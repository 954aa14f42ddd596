/*
 * Turns the video interface registers into lines of text with an indent depth, ready for a viewer
 * to print. viRegisterLines walks the registers in a fixed order and cuts packed words into fields
 * with bits, while Lines collects the text and remembers the current depth. Headings open a group,
 * and the lines after them belong to it until the next heading or top line.
 */
#include "lumbrix/vi_register_view.h"

#include <cstdint>
#include <utility>

#include "lumbrix/projection.h"

namespace Lumbrix {

namespace {

// Both ends are included: bits(0x0300, 8, 9) shifts to 3 and masks with 3, giving 3. The full
// 32-bit width has its own mask because shifting 1u by 32 is undefined.
std::uint32_t bits(std::uint32_t word, int low, int high) {
    return (word >> low) & ((high - low == 31) ? 0xFFFFFFFFu : ((1u << (high - low + 1)) - 1));
}

class Lines {
public:
    // The heading itself is stored at depth 0 whatever came before, so groups don't nest; the
    // lines after it get depth 1.
    void heading(const char* text) {
        lines.push_back({0, text});
        depth_ = 1;
    }
    // A line of the view itself, closing the heading's group.
    void top(std::string text) {
        depth_ = 0;
        lines.push_back({depth_, std::move(text)});
    }
    void line(std::string text) { lines.push_back({depth_, std::move(text)}); }
    // Shared by the Burst and V Burst groups, whose words have the same layout. It adds no
    // heading, so the caller must open one first.
    void burst(std::uint32_t word) {
        line(format_string("H Sync Width: %u", bits(word, 0, 7)));
        line(format_string("Color Width: %u", bits(word, 8, 15)));
        line(format_string("V Sync Width: %u", bits(word, 16, 19)));
        line(format_string("Color Start: %u", bits(word, 20, 29)));
    }
    std::vector<ViewLine> lines;

private:
    int depth_ = 0;
};

}  // namespace

std::vector<ViewLine> viRegisterLines(const VI& vi) {
    // Both tables are indexed by a two-bit field, so they need exactly four entries to cover
    // values 0 to 3.
    static const char* const types[] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
    static const char* const modes[] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY", "Unknown"};
    const std::uint32_t s = vi.status;
    Lines out;
    out.heading("Status:");
    out.line(format_string("Type: %s", types[bits(s, 0, 1)]));
    out.line(format_string("Gamma Dither Enable: %u", bits(s, 2, 2)));
    out.line(format_string("Gamma Correction Enable: %u", bits(s, 3, 3)));
    out.line(format_string("Divot Enable: %u", bits(s, 4, 4)));
    out.line(format_string("V Bus Clock Enable: %u", bits(s, 5, 5)));
    out.line(format_string("Serrate: %u", bits(s, 6, 6)));
    out.line(format_string("Test Mode: %u", bits(s, 7, 7)));
    out.line(format_string("Anti-Aliasing Mode: %s", modes[bits(s, 8, 9)]));
    out.line(format_string("Reserved: %u", bits(s, 10, 10)));
    out.line(format_string("Diagnostics: %u", bits(s, 11, 11)));
    out.line(format_string("Pixel Advance: %u", bits(s, 12, 15)));
    out.line(format_string("Dither Filter: %u", bits(s, 16, 16)));
    out.top(format_string("Origin: %u / 0x%X", vi.origin, vi.origin));
    out.top(format_string("Width: %u", vi.width));
    out.top(format_string("Intr: %u", vi.vIntr));
    out.top(format_string("V Current Line: %u", vi.vCurrent));
    out.heading("Burst:");
    out.burst(vi.burst);
    out.top(format_string("V Sync: %u", vi.vSync));
    out.heading("H Sync:");
    out.line(format_string("H Sync: %u", bits(vi.hSync, 0, 11)));
    out.line(format_string("Leap: %u", bits(vi.hSync, 16, 20)));
    out.heading("Leap:");
    // Here and in the two regions the first value sits in the high half of the word and the second
    // in the low half.
    out.line(format_string("Leap A: %u", bits(vi.leap, 16, 27)));
    out.line(format_string("Leap B: %u", bits(vi.leap, 0, 11)));
    out.heading("H Region:");
    out.line(format_string("H Start: %u", bits(vi.hStart, 16, 25)));
    out.line(format_string("H End: %u", bits(vi.hStart, 0, 9)));
    out.heading("V Region:");
    out.line(format_string("V Start: %u", bits(vi.vStart, 16, 25)));
    out.line(format_string("V End: %u", bits(vi.vStart, 0, 9)));
    out.heading("V Burst:");
    out.burst(vi.vBurst);
    out.heading("X Transform:");
    out.line(format_string("X Scale: %f", static_cast<double>(vi.xScaleFactor())));
    out.line(format_string("X Offset: %f", static_cast<double>(vi.xOffset())));
    out.heading("Y Transform:");
    out.line(format_string("Y Scale: %f", static_cast<double>(vi.yScaleFactor())));
    out.line(format_string("Y Offset: %f", static_cast<double>(vi.yOffset())));
    return out.lines;
}

}  // namespace Lumbrix
