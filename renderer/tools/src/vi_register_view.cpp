#include "lumbrix/vi_register_view.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace Lumbrix {

namespace {

std::uint32_t bits(std::uint32_t word, int low, int high) {
    return (word >> low) & ((high - low == 31) ? 0xFFFFFFFFu : ((1u << (high - low + 1)) - 1));
}

class Lines {
public:
    void heading(const char* text) {
        lines.push_back({0, text});
        depth_ = 1;
    }
    void top(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        depth_ = 0;
        va_list args;
        va_start(args, format);
        add(format, args);
        va_end(args);
    }
    void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        add(format, args);
        va_end(args);
    }
    void burst(std::uint32_t word) {
        line("H Sync Width: %u", bits(word, 0, 7));
        line("Color Width: %u", bits(word, 8, 15));
        line("V Sync Width: %u", bits(word, 16, 19));
        line("Color Start: %u", bits(word, 20, 29));
    }
    std::vector<ViewLine> lines;

private:
    void add(const char* format, va_list args) {
        char text[128];
        std::vsnprintf(text, sizeof text, format, args);
        lines.push_back({depth_, text});
    }
    int depth_ = 0;
};

}  // namespace

std::vector<ViewLine> viRegisterLines(const VI& vi) {
    static const char* const types[] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
    static const char* const modes[] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY", "Unknown"};
    const std::uint32_t s = vi.status;
    Lines out;
    out.heading("Status:");
    out.line("Type: %s", types[bits(s, 0, 1)]);
    out.line("Gamma Dither Enable: %u", bits(s, 2, 2));
    out.line("Gamma Correction Enable: %u", bits(s, 3, 3));
    out.line("Divot Enable: %u", bits(s, 4, 4));
    out.line("V Bus Clock Enable: %u", bits(s, 5, 5));
    out.line("Serrate: %u", bits(s, 6, 6));
    out.line("Test Mode: %u", bits(s, 7, 7));
    out.line("Anti-Aliasing Mode: %s", modes[bits(s, 8, 9)]);
    out.line("Reserved: %u", bits(s, 10, 10));
    out.line("Diagnostics: %u", bits(s, 11, 11));
    out.line("Pixel Advance: %u", bits(s, 12, 15));
    out.line("Dither Filter: %u", bits(s, 16, 16));
    out.top("Origin: %u / 0x%X", vi.origin, vi.origin);
    out.top("Width: %u", vi.width);
    out.top("Intr: %u", vi.vIntr);
    out.top("V Current Line: %u", vi.vCurrent);
    out.heading("Burst:");
    out.burst(vi.burst);
    out.top("V Sync: %u", vi.vSync);
    out.heading("H Sync:");
    out.line("H Sync: %u", bits(vi.hSync, 0, 11));
    out.line("Leap: %u", bits(vi.hSync, 16, 20));
    out.heading("Leap:");
    out.line("Leap A: %u", bits(vi.leap, 16, 27));
    out.line("Leap B: %u", bits(vi.leap, 0, 11));
    out.heading("H Region:");
    out.line("H Start: %u", bits(vi.hStart, 16, 25));
    out.line("H End: %u", bits(vi.hStart, 0, 9));
    out.heading("V Region:");
    out.line("V Start: %u", bits(vi.vStart, 16, 25));
    out.line("V End: %u", bits(vi.vStart, 0, 9));
    out.heading("V Burst:");
    out.burst(vi.vBurst);
    out.heading("X Transform:");
    out.line("X Scale: %f", static_cast<double>(vi.xScaleFactor()));
    out.line("X Offset: %f", static_cast<double>(vi.xOffset()));
    out.heading("Y Transform:");
    out.line("Y Scale: %f", static_cast<double>(vi.yScaleFactor()));
    out.line("Y Offset: %f", static_cast<double>(vi.yOffset()));
    return out.lines;
}

}  // namespace Lumbrix
