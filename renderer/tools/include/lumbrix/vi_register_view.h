// The frame debugger's view of the video-interface registers as lines of
// text: each field decoded from its register, a heading ending in a colon
// indenting the lines of its group. The debugger draws them read-only.
#pragma once

#include <string>
#include <vector>

#include "lumbrix/vi.h"

namespace Lumbrix {

struct ViewLine {
    int depth = 0;  // 0 for the view's own lines, 1 under a heading
    std::string text;
    bool operator==(const ViewLine&) const = default;
};

std::vector<ViewLine> viRegisterLines(const VI& vi);

}  // namespace Lumbrix
