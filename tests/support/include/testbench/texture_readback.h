// The copy-out that device tests read pixels back through: a whole texture
// (subresource 0, in the copy-source layout) into a host buffer as tightly
// packed rows, then the barrier that lets the host read the buffer.
#pragma once

#include <cstdint>

#include "torvid/render_objects.h"

namespace testbench {

inline void recordTextureReadback(torvid::RenderCommandList& list, torvid::RenderTexture* texture,
                                  torvid::RenderBuffer* buffer, torvid::RenderFormat format, std::uint32_t width,
                                  std::uint32_t height) {
    using namespace torvid;
    const RenderTextureBarrier toCopy{texture, RenderTextureLayout::COPY_SOURCE};
    list.barriers(RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
    RenderTextureCopyLocation destination;
    destination.buffer = buffer;
    destination.type = RenderTextureCopyType::PLACED_FOOTPRINT;
    destination.placedFootprint = {format, width, height, 1, width, 0};
    RenderTextureCopyLocation source;
    source.texture = texture;
    source.type = RenderTextureCopyType::SUBRESOURCE;
    list.copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    const RenderBufferBarrier toHost{buffer, RenderBufferAccess::READ};
    list.barriers(RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);
}

}  // namespace testbench
