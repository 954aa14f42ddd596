#version 450
// Counts the pixels of an HDR image into 64 luminance bins; bin 0 holds the
// pixels darker than 0.000001.
#extension GL_EXT_samplerless_texture_functions : require
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(push_constant) uniform LuminanceHistogramCB {
    layout(offset = 0) uint inputWidth;
    layout(offset = 4) uint inputHeight;
    layout(offset = 8) float minLuminance;
    layout(offset = 12) float oneOverLuminanceRange;
} gConstants;
layout(set = 0, binding = 1) uniform texture2D HDRTexture;
layout(set = 0, binding = 2, std430) buffer Histogram { uint LuminanceHistogram[64]; };

shared uint groupHistogram[64];

void main() {
    uint index = gl_LocalInvocationIndex;
    groupHistogram[index] = 0u;
    barrier();
    uvec2 coord = gl_GlobalInvocationID.xy;
    if (coord.x < gConstants.inputWidth && coord.y < gConstants.inputHeight) {
        vec3 rgb = texelFetch(HDRTexture, ivec2(coord), 0).rgb;
        float luminance = dot(rgb, vec3(0.2127, 0.7152, 0.0722));
        uint bin = 0u;
        if (luminance >= 0.000001)
            bin = uint(clamp((luminance - gConstants.minLuminance) * gConstants.oneOverLuminanceRange, 0.0, 1.0) * 62.0 + 1.0);
        atomicAdd(groupHistogram[bin], 1u);
    }
    barrier();
    atomicAdd(LuminanceHistogram[index], groupHistogram[index]);
}
