// The console's 320 x 240 NTSC picture as the VI registers describe it, with
// or without the gamma bit, for the presentation tests.
#pragma once

#include "lumbrix/vi.h"

namespace presentation_tests {

inline Lumbrix::VI ntscVI(bool gamma = false) {
    Lumbrix::VI vi;
    vi.status = 0x3002 | (gamma ? 8u : 0u);
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

}  // namespace presentation_tests
