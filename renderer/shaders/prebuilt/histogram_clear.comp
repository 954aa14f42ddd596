#version 450
// Empties the 64 bins of the luminance histogram.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, std430) buffer Histogram { uint LuminanceHistogram[64]; };

void main() {
    LuminanceHistogram[gl_LocalInvocationIndex] = 0u;
}
