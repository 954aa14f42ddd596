#version 450
// Resizes an image with four bilinear taps placed as a bicubic filter.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(push_constant) uniform BicubicCB {
    layout(offset = 0) uvec2 InputResolution;
    layout(offset = 8) uvec2 OutputResolution;
} gConstants;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) writeonly uniform image2D gOutput;
layout(set = 0, binding = 3) uniform sampler gSampler;

vec4 tap(float a, float b) {
    return textureLod(sampler2D(gInput, gSampler), vec2(a, b) / vec2(gConstants.OutputResolution), 0.0);
}

void main() {
    uvec2 coord = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(coord, gConstants.OutputResolution)))
        return;
    float x = float(coord.x);
    float y = float(coord.y);
    // -0.5 + 0.38636366 and 1.5 - 0.25.
    float a0 = x - 0.11363635;
    float a1 = x + 1.25;
    float b0 = y - 0.11363635;
    float b1 = y + 1.25;
    const float k = 0.9166667;
    vec4 top = mix(tap(a1, b1), tap(a0, b1), k);
    vec4 bottom = mix(tap(a1, b0), tap(a0, b0), k);
    imageStore(gOutput, ivec2(coord), mix(top, bottom, k));
}
