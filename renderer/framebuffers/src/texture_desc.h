// The one kind of texture the framebuffer code makes: 2-D, one level, one
// layer, one sample unless the caller sets another.
#pragma once

#include "torvid/render_records.h"

namespace Lumbrix {

inline torvid::RenderTextureDesc texture2DDesc(std::uint32_t width, std::uint32_t height, torvid::RenderFormat format,
                                               torvid::RenderTextureFlags flags) {
    torvid::RenderTextureDesc desc;
    desc.dimension = torvid::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    return desc;
}

}  // namespace Lumbrix
