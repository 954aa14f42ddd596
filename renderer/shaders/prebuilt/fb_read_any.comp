#version 450
// Converts guest framebuffer pixels into the change images. Built twice: with
// FULL_READ every pixel is converted and flagged; without it only pixels
// that differ from the previous upload are, and they are counted.
#extension GL_GOOGLE_include_directive : require
#include "framebuffer_common.glsl"
#include "fb_common_cb.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 1) uniform usamplerBuffer gNewInput;
layout(set = 0, binding = 2) uniform usamplerBuffer gCurInput;
layout(set = 0, binding = 3, std430) buffer OutputCount { uint gOutputCount[]; };
layout(set = 1, binding = 0) writeonly uniform image2D gOutputChangeColor;
layout(set = 1, binding = 1) writeonly uniform image2D gOutputChangeDepth;
layout(set = 1, binding = 2) writeonly uniform uimage2D gOutputChangeBoolean;

void main() {
    uvec2 coord = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(coord, gConstants.resolution)))
        return;
    int bufferIndex = int(coord.y * gConstants.resolution.x + coord.x);
    ivec2 pixelCoord = ivec2(gConstants.offset + coord);
    uint newValue = texelFetch(gNewInput, bufferIndex).r;
#ifndef FULL_READ
    if (newValue == texelFetch(gCurInput, bufferIndex).r) {
        imageStore(gOutputChangeBoolean, pixelCoord, uvec4(0u));
        return;
    }
#endif
    uint swappedUint = EndianSwapUINT(newValue, gConstants.siz);
    if (gConstants.fmt == 5u)
        imageStore(gOutputChangeDepth, pixelCoord, vec4(Depth16ToFloat(swappedUint)));
    else
        imageStore(gOutputChangeColor, pixelCoord, UINTToFloat4(swappedUint, gConstants.siz, gConstants.fmt));
    imageStore(gOutputChangeBoolean, pixelCoord, uvec4(1u));
#ifndef FULL_READ
    atomicAdd(gOutputCount[0], 1u);
#endif
}
