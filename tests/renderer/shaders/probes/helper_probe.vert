#version 450
// One triangle with its corners at (0, 0), (extent, 0) and (0, extent) of a
// 16 x 16 target in the upper left quarter of a 32 x 32 viewport (nothing
// is clipped): at extent 16 its long edge crosses the target along
// x + y = 16; at 32 it covers the target with no edge on it. The texture
// coordinate is the pixel position.
layout(push_constant) uniform Extent {
    float extent;
};
layout(location = 0) out vec2 pixel;

void main() {
    const vec2 corners[3] = vec2[](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0));
    pixel = corners[gl_VertexIndex] * extent;
    gl_Position = vec4(pixel / 16.0 - 1.0, 0.0, 1.0);
}
