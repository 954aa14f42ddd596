/*
 * Picks the stored DXIL or SPIRV blob for a format; any other format gets a default ShaderBlob.
 */
#include "lumbrix/shader_blob.h"

namespace Lumbrix {

ShaderBlob ShaderBlobs::forFormat(torvid::RenderShaderFormat format) const {
    switch (format) {
    case torvid::RenderShaderFormat::DXIL:
        return dxil;
    case torvid::RenderShaderFormat::SPIRV:
        return spirv;
    default:
        return {};
    }
}

}  // namespace Lumbrix
