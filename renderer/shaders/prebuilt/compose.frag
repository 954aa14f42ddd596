#version 450
// Combines the lighting buffers into the final colour.
layout(set = 0, binding = 0) uniform sampler gSampler;
layout(set = 0, binding = 2) uniform texture2D gDiffuse;
layout(set = 0, binding = 3) uniform texture2D gDirectLight;
layout(set = 0, binding = 4) uniform texture2D gIndirectLight;
layout(set = 0, binding = 5) uniform texture2D gReflection;
layout(set = 0, binding = 6) uniform texture2D gRefraction;
layout(set = 0, binding = 7) uniform texture2D gTransparent;
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

const float inverseGamma = 0.4545454680919647;

vec4 sampled(texture2D image) {
    return textureLod(sampler2D(image, gSampler), inUV, 0.0);
}

void main() {
    vec4 d = sampled(gDiffuse);
    vec3 rgb;
    if (d.a > 0.000001) {
        vec3 lit = pow(d.rgb * (sampled(gDirectLight).rgb + sampled(gIndirectLight).rgb), vec3(inverseGamma));
        rgb = mix(pow(d.rgb, vec3(inverseGamma)), lit, d.a) + sampled(gReflection).rgb + sampled(gRefraction).rgb +
              sampled(gTransparent).rgb;
    } else {
        rgb = pow(d.rgb, vec3(inverseGamma));
    }
    outColor = vec4(rgb, 1.0);
}
