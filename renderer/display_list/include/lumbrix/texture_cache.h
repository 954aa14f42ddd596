// What the display-list code asks of the texture cache: whether a texture
// pack replaces a hashed image. The textures code owns the class; this is
// the one query the background commands need before it lands.
#pragma once

#include <cstdint>

namespace Lumbrix {

class TextureCache {
public:
    // Under the cache's lock: true when a loaded replacement level holds `hash`.
    bool hasReplacement(std::uint64_t hash);
};

}  // namespace Lumbrix
