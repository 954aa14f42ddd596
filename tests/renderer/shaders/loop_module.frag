#version 450
// A module the raster build must refuse: it loops.
layout(location = 0) out vec4 color;
layout(constant_id = 0) const uint count = 4u;
void main() {
    float sum = 0.0;
    for (uint i = 0u; i < count; i++)
        sum += float(i) * gl_FragCoord.x;
    color = vec4(sum);
}
