#version 450
// Shows one buffer of the lighting path, chosen by the visualisation mode.
#extension GL_GOOGLE_include_directive : require
#include "framebuffer_common.glsl"
#define BINDING_RT_PARAMS 25
#include "raytracing_params.glsl"
layout(set = 0, binding = 46, rgba32f) readonly uniform image2D gShadingPosition;
layout(set = 0, binding = 47, rgba32f) readonly uniform image2D gShadingNormal;
layout(set = 0, binding = 48, rgba32f) readonly uniform image2D gShadingSpecular;
layout(set = 0, binding = 49, rgba32f) readonly uniform image2D gDiffuse;
layout(set = 0, binding = 50, r32i) readonly uniform iimage2D gInstanceId;
layout(set = 0, binding = 51, rgba32f) readonly uniform image2D gDirectLightAccum;
layout(set = 0, binding = 52, rgba32f) readonly uniform image2D gIndirectLightAccum;
layout(set = 0, binding = 53, rgba32f) readonly uniform image2D gReflection;
layout(set = 0, binding = 54, rgba32f) readonly uniform image2D gRefraction;
layout(set = 0, binding = 55, rgba32f) readonly uniform image2D gTransparent;
layout(set = 0, binding = 56, rg32f) readonly uniform image2D gFlow;
layout(set = 0, binding = 57, r32f) readonly uniform image2D gReactiveMask;
layout(set = 0, binding = 58, r32f) readonly uniform image2D gLockMask;
layout(set = 0, binding = 60, r32f) readonly uniform image2D gDepth;
layout(set = 0, binding = 65, rgba32f) readonly uniform image2D gFilteredDirectLight;
layout(set = 0, binding = 66, rgba32f) readonly uniform image2D gFilteredIndirectLight;
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

const float inverseGamma = 0.4545454680919647;

vec4 gammaOf(vec4 c) {
    return vec4(pow(c.rgb, vec3(inverseGamma)), 1.0);
}

vec4 flowArrows(vec2 q) {
    vec2 c = floor(q / 32.0) * 32.0 + 16.0;
    vec2 e = c + imageLoad(gFlow, ivec2(c)).xy;
    vec2 segment = e - c;
    float lengthSquared = dot(segment, segment);
    float t = lengthSquared > 0.0 ? clamp(dot(q - c, segment) / lengthSquared, 0.0, 1.0) : 0.0;
    return distance(q, c + segment * t) < 1.0 ? vec4(1.0) : vec4(0.0);
}

void main() {
    vec2 q = inUV * RtParams.resolution.xy;
    ivec2 texel = ivec2(q);
    switch (RtParams.visualizationMode) {
    case 1: outColor = vec4(imageLoad(gShadingPosition, texel).rgb, 1.0); break;
    case 2: outColor = vec4((imageLoad(gShadingNormal, texel).rgb + 1.0) * 0.5, 1.0); break;
    case 3: outColor = vec4(imageLoad(gShadingSpecular, texel).rgb, 1.0); break;
    case 4: outColor = gammaOf(imageLoad(gDiffuse, texel)); break;
    case 5: {
        int id = imageLoad(gInstanceId, texel).r;
        if (id < 0) {
            outColor = vec4(0.0);
        } else {
            uint x = initRand(uint(id), 0u, 16u);
            uint x1 = 1664525u * x + 1013904223u;
            uint x2 = 1664525u * x1 + 1013904223u;
            uint x3 = 1664525u * x2 + 1013904223u;
            outColor = vec4(vec3(x1 & 0xFFFFFFu, x2 & 0xFFFFFFu, x3 & 0xFFFFFFu) / 16777216.0, 1.0);
        }
        break;
    }
    case 6: outColor = gammaOf(imageLoad(gDirectLightAccum, texel)); break;
    case 7: outColor = gammaOf(imageLoad(gFilteredDirectLight, texel)); break;
    case 8: outColor = gammaOf(imageLoad(gIndirectLightAccum, texel)); break;
    case 9: outColor = gammaOf(imageLoad(gFilteredIndirectLight, texel)); break;
    case 10: outColor = vec4(imageLoad(gReflection, texel).rgb, 1.0); break;
    case 11: outColor = vec4(imageLoad(gRefraction, texel).rgb, 1.0); break;
    case 12: outColor = vec4(imageLoad(gTransparent, texel).rgb, 1.0); break;
    case 13: outColor = flowArrows(q); break;
    case 14: outColor = vec4(vec3(imageLoad(gReactiveMask, texel).r), 1.0); break;
    case 15: outColor = vec4(vec3(imageLoad(gLockMask, texel).r), 1.0); break;
    case 16: outColor = vec4(vec3(imageLoad(gDepth, texel).r), 1.0); break;
    default: outColor = vec4(0.5, 0.5, 0.5, 1.0); break;
    }
}
