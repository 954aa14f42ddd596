// What a raster shader pair must do, in the five words a draw records: the
// two words of the colour-combiner command, the two other-mode words and the
// renderer's flags. The same 20 bytes are the shaders' RenderParams record,
// so a description is copied unchanged into the ubershader's per-draw buffer.
#pragma once

#include <cstdint>
#include <string>

namespace Lumbrix {

struct ShaderDescription {
    std::uint32_t ccL = 0;
    std::uint32_t ccH = 0;
    std::uint32_t omL = 0;
    std::uint32_t omH = 0;
    std::uint32_t flags = 0;

    // XXH3-64 (seed 0) of the 20 bytes as they lie in memory: the key of
    // every raster shader cache.
    std::uint64_t hash() const;

    // One HLSL statement block that declares `rp` and assigns the five words.
    std::string toHLSL() const;

    bool operator==(const ShaderDescription&) const = default;
};
static_assert(sizeof(ShaderDescription) == 20);

// The two entry-point wrappers of one description.
struct RasterShaderText {
    std::string vertexShader;
    std::string pixelShader;
};

// The HLSL entry points that the Direct3D 12 path compiles and links against
// the prebuilt raster libraries (RasterShader::generateShaderText, in
// raster_shader.h); a pure function of the words.

}  // namespace Lumbrix
