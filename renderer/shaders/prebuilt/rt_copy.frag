#version 450
// Copies between colour and depth targets through the console's 16-bit
// depth word. COLOR_TO_DEPTH picks the direction; SAMPLES, when defined, is
// the sample count of a multisampled source, whose smallest depth is kept
// (a single sample keeps its own, every depth word being at most 1.0).
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#include "framebuffer_common.glsl"

layout(push_constant) uniform RenderTargetCopyCB {
    layout(offset = 0) uint usesHDR;
} gConstants;
#ifdef SAMPLES
layout(set = 0, binding = 1) uniform texture2DMS gInput;
#else
layout(set = 0, binding = 1) uniform texture2D gInput;
#endif
// The full-screen triangle's uv, declared so that the stage interfaces match;
// the copy addresses texels by the fragment's position instead.
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

#ifdef SAMPLES
vec4 inputSample(ivec2 texel, int s) { return texelFetch(gInput, texel, s); }
const int sampleCount = SAMPLES;
#else
vec4 inputSample(ivec2 texel, int s) { return texelFetch(gInput, texel, 0); }
const int sampleCount = 1;
#endif

void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
#ifdef COLOR_TO_DEPTH
    float depth = 1.0;
    for (int s = 0; s < sampleCount; s++) {
        uint v = Float4ToRGBA16(inputSample(texel, s), 0u, gConstants.usesHDR != 0u);
        depth = min(depth, Depth16ToFloat(v));
    }
    outColor = vec4(0.0);
    gl_FragDepth = depth;
#else
    float depth = 1.0;
    for (int s = 0; s < sampleCount; s++)
        depth = min(depth, inputSample(texel, s).r);
    uint v = FloatToDepth16(depth);
    outColor = vec4(vec3(Expand5To8((v >> 11) & 31u), Expand5To8((v >> 6) & 31u), Expand5To8((v >> 1) & 31u)) / 255.0,
                    float(v & 1u));
#endif
}
