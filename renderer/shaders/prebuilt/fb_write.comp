#version 450
// Writes a colour or depth target back into guest pixels. Built as the
// colour writer, the depth writer (DEPTH) and the multisampled depth writer
// (DEPTH and MULTISAMPLED), which reads sample 0.
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "framebuffer_common.glsl"
#include "fb_common_cb.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 1) writeonly uniform uimageBuffer gOutput;
#ifdef MULTISAMPLED
layout(set = 1, binding = 0) uniform texture2DMS gInput;
#else
layout(set = 1, binding = 0) uniform texture2D gInput;
#endif

void main() {
    uvec2 coord = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(coord, gConstants.resolution)))
        return;
    uvec2 offsetCoord = gConstants.offset + coord;
    uint dstIndex = offsetCoord.y * gConstants.resolution.x + offsetCoord.x;
#ifdef DEPTH
    // Level 0, or sample 0 of a multisampled target.
    float depth = texelFetch(gInput, ivec2(offsetCoord), 0).r;
    imageStore(gOutput, int(dstIndex), uvec4(EndianSwapUINT16(FloatToDepth16(depth))));
#else
    vec4 color = texelFetch(gInput, ivec2(offsetCoord), 0);
    bool oddColumn = (offsetCoord.x & 1u) != 0u;
    uint randomSeed = initRand(gConstants.ditherRandomSeed, dstIndex, 16u);
    uint ditherValue = DitherPatternValue(gConstants.ditherPattern, offsetCoord, randomSeed);
    uint value = Float4ToUINT(color, gConstants.siz, gConstants.fmt, oddColumn, ditherValue, gConstants.usesHDR != 0u);
    imageStore(gOutput, int(dstIndex), uvec4(EndianSwapUINT(value, gConstants.siz)));
#endif
}
