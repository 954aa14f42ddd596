#version 450
// Motion blur and tone mapping of the lit picture.
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_samplerless_texture_functions : require
#define BINDING_RT_PARAMS 0
#include "raytracing_params.glsl"
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform texture2D gFlow;
layout(set = 0, binding = 3) uniform texture2D gLumaAvg;
layout(set = 0, binding = 4) uniform sampler gSampler;
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

void main() {
    vec4 color = textureLod(sampler2D(gInput, gSampler), inUV, 0.0);
    if (RtParams.motionBlurStrength > 0.0 && RtParams.motionBlurSamples > 0u) {
        vec2 flow = textureLod(sampler2D(gFlow, gSampler), inUV, 0.0).xy / RtParams.resolution.xy;
        if (length(flow) > 0.000001) {
            vec2 start = inUV - flow * RtParams.motionBlurStrength * 0.5;
            vec4 sum = vec4(0.0);
            for (uint k = 0u; k < RtParams.motionBlurSamples; k++) {
                float step = float(k) * RtParams.motionBlurStrength / float(RtParams.motionBlurSamples);
                sum += textureLod(sampler2D(gInput, gSampler), clamp(start + flow * step, 0.0, 1.0), 0.0);
            }
            color = sum / float(RtParams.motionBlurSamples);
        }
    }
    color = max(vec4(color.rgb, 1.0), 0.0);
    float exposure = RtParams.tonemapExposure / texelFetch(gLumaAvg, ivec2(0), 0).r;
    vec3 rgb = (color.rgb * exposure - RtParams.tonemapBlack) / (RtParams.tonemapWhite - RtParams.tonemapBlack);
    outColor = clamp(vec4(rgb, 1.0), 0.0, 1.0);
}
