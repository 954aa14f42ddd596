// The two prebuilt forms of one fixed shader, and the choice between them by
// the render interface's shader format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "torvid/render_enums.h"

namespace Lumbrix {

struct ShaderBlob {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

struct ShaderBlobs {
    ShaderBlob dxil;  // empty where the DirectX shader compiler is not available
    ShaderBlob spirv;

    // DXIL for Direct3D 12, SPIR-V for Vulkan; any other format gets the
    // empty blob, from which the device makes an empty shader.
    ShaderBlob forFormat(torvid::RenderShaderFormat format) const;
};

}  // namespace Lumbrix
