#version 450
// Reads a colour image as another guest pixel format, through a palette in
// texture memory when one is given.
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "framebuffer_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(push_constant) uniform FbReinterpretCB {
    layout(offset = 0) uvec2 resolution;
    layout(offset = 8) float sampleScale;
    layout(offset = 12) uint srcSiz;
    layout(offset = 16) uint srcFmt;
    layout(offset = 20) uint dstSiz;
    layout(offset = 24) uint dstFmt;
    layout(offset = 28) uint tlutFormat;
    layout(offset = 32) uint ditherPattern;
    layout(offset = 36) uint ditherRandomSeed;
    layout(offset = 40) uvec2 ditherOffset;
    layout(offset = 48) uint usesHDR;
} gConstants;
layout(set = 0, binding = 1) uniform texture2D gInputColor;
layout(set = 0, binding = 2) uniform utexture1D gInputTLUT;
layout(set = 0, binding = 3) writeonly uniform image2D gOutput;

uint tlutByte(uint address) {
    return texelFetch(gInputTLUT, int(address & 4095u), 0).r;
}

void main() {
    uvec2 coord = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(coord, gConstants.resolution)))
        return;
    uvec2 src = uvec2(uint(floor(float(coord.x) * gConstants.sampleScale)), coord.y);
    vec4 color = texelFetch(gInputColor, ivec2(src), 0);
    bool oddColumn = (coord.x & 1u) != 0u;
    vec4 result = color;
    if (gConstants.srcFmt == 0u && gConstants.srcSiz == 2u && gConstants.dstSiz == 1u && gConstants.tlutFormat > 0u) {
        uvec2 ditherCoord = src + gConstants.ditherOffset;
        uint seed = initRand(gConstants.ditherRandomSeed, ditherCoord.y * gConstants.resolution.x + ditherCoord.x, 16u);
        uint dither = DitherPatternValue(gConstants.ditherPattern, ditherCoord, seed);
        uint v = Float4ToRGBA16(color, dither, gConstants.usesHDR != 0u);
        uint index = (v >> (oddColumn ? 0u : 8u)) & 255u;
        uint entry = (tlutByte(2048u + 8u * index) << 8) | tlutByte(2049u + 8u * index);
        if (gConstants.tlutFormat == 0x8001u)
            result = RGBA16ToFloat4(entry);
        else if (gConstants.tlutFormat == 0xC001u)
            result = vec4(vec3(float(entry >> 8) / 255.0), float(entry & 255u) / 255.0);
        else
            result = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        float c = oddColumn ? color.g : color.r;
        if (gConstants.srcSiz == 1u && gConstants.dstSiz == 1u && (gConstants.dstFmt == 2u || gConstants.dstFmt == 4u)) {
            result = vec4(roundEven(clamp(c, 0.0, 1.0) * 255.0) / 255.0);
        } else if (gConstants.srcSiz == 1u && gConstants.dstSiz == 1u && gConstants.dstFmt == 3u) {
            uint b = uint(roundEven(clamp(c, 0.0, 1.0) * 255.0));
            uint i = (b >> 4) & 15u;
            uint a = b & 15u;
            result = vec4(vec3(float((i << 4) | i)), float((a << 4) | a)) / 255.0;
        } else if (gConstants.srcFmt == 0u && gConstants.srcSiz == 2u && gConstants.dstFmt == 3u && gConstants.dstSiz == 2u) {
            uvec4 q = uvec4(roundEven(clamp(color * 1023.0, 0.0, 1023.0)));
            uint w = (q.r << 22) | (q.g << 12) | (q.b << 2) | (q.a > 0u ? 3u : 0u);
            result = vec4(vec3(float((w >> 16) & 0xFFFFu) / 65535.0), float(w & 0xFFFFu) / 65535.0);
        }
    }
    imageStore(gOutput, ivec2(coord), result);
}
