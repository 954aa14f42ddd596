// One draw call of a workload, as a projection keeps it. The frame-state
// code fills the rest of the record; what the projection itself needs are
// the rectangle and the scissor, which start as the null rectangle.
#pragma once

#include "lumbrix/fixed_rect.h"

namespace Lumbrix {

struct DrawCall {
    FixedRect rect;
    FixedRect scissor;
};

}  // namespace Lumbrix
