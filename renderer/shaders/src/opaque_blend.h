#pragma once

#include "torvid/render_records.h"

namespace Lumbrix {

// A colour target written as it comes: source times one, destination times
// zero, all four channels written, blending off.
inline torvid::RenderBlendDesc opaqueBlend() {
    using namespace torvid;
    RenderBlendDesc blend;
    blend.blendEnabled = false;
    blend.srcBlend = RenderBlend::ONE;
    blend.dstBlend = RenderBlend::ZERO;
    blend.blendOp = RenderBlendOperation::ADD;
    blend.srcBlendAlpha = RenderBlend::ONE;
    blend.dstBlendAlpha = RenderBlend::ZERO;
    blend.blendOpAlpha = RenderBlendOperation::ADD;
    blend.renderTargetWriteMask = static_cast<std::uint8_t>(RenderColorWriteEnable::ALL);
    return blend;
}

} // namespace Lumbrix
