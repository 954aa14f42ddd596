// How many textures the raster texture-array set holds for the texture
// cache's slots: made anew with half again the room when a workload needs
// more than it holds, never shrunk, and never beyond the layout's length
// (said once when the cache's slots run past it).
#pragma once

#include <cstdint>

namespace Lumbrix {

class TextureArrayRoom {
public:
    explicit TextureArrayRoom(std::uint32_t length) : layoutLength(length == 0 ? 1 : length) {}

    // True when the set must be made anew for `textureCount` slots (it
    // needs one more than the count); `held` is then the new room.
    bool update(std::uint32_t textureCount);

    std::uint32_t held = 0;  // 0: no set yet

private:
    std::uint32_t layoutLength;
    bool warned = false;
};

}  // namespace Lumbrix
