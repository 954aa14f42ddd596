#version 450
// Moves the average luminance towards the histogram's mean, leaving bin 0
// (pixels darker than 0.000001) out of the mean.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(push_constant) uniform HistogramAverageCB {
    layout(offset = 0) uint pixelCount;
    layout(offset = 4) float minLuminance;
    layout(offset = 8) float luminanceRange;
    layout(offset = 12) float timeDelta;
    layout(offset = 16) float tau;
} gConstants;
layout(set = 0, binding = 1, std430) readonly buffer Histogram { uint LuminanceHistogram[64]; };
layout(set = 0, binding = 2, r32f) uniform image2D LuminanceOutput;

shared uint weighted[64];

void main() {
    uint i = gl_LocalInvocationIndex;
    uint count = LuminanceHistogram[i];
    weighted[i] = count * i;
    barrier();
    for (uint width = 32u; width > 0u; width >>= 1) {
        if (i < width)
            weighted[i] += weighted[i + width];
        barrier();
    }
    if (i == 0u) {
        float previous = imageLoad(LuminanceOutput, ivec2(0)).r;
        if (isinf(previous) || isnan(previous))
            previous = 1.0;
        float counted = max(float(gConstants.pixelCount) - float(count), 1.0);
        float mean = (float(weighted[0]) / counted - 1.0) / 62.0;
        float target = mean * gConstants.luminanceRange + gConstants.minLuminance;
        float result = previous + (target - previous) * (1.0 - exp(-gConstants.timeDelta * gConstants.tau));
        imageStore(LuminanceOutput, ivec2(0), vec4(max(result, 0.000001)));
    }
}
