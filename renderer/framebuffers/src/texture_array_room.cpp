#include "lumbrix/texture_array_room.h"

#include <algorithm>
#include <cstdio>

namespace Lumbrix {

bool TextureArrayRoom::update(std::uint32_t textureCount) {
    if (held != 0 && held >= textureCount + 1) return false;
    const std::uint32_t room = (3 * textureCount + 3) / 2;
    // The layout holds no more: the slots beyond it are not bound.
    const std::uint32_t capped = std::min(room, layoutLength);
    if (capped < textureCount + 1 && !warned) {
        std::fprintf(stderr, "The texture array holds %u textures; %u texture slots are in use.\n", capped,
                     textureCount);
        warned = true;
    }
    if (capped == held) return false;
    held = capped;
    return true;
}

}  // namespace Lumbrix
