#version 450
// The full-screen triangle: three vertices without input cover the viewport,
// uv running 0 to 1 across it. The position is the Direct3D one with Y
// flipped once for Vulkan's clip space, so uv (0, 0) lands on the target's
// first pixel.
layout(location = 0) out vec2 outUV;

void main() {
    int index = gl_VertexIndex;
    vec2 uv = vec2(index == 2 ? 2.0 : 0.0, index == 1 ? 2.0 : 0.0);
    outUV = uv;
    gl_Position = vec4(2.0 * uv.x - 1.0, -(1.0 - 2.0 * uv.y), 1.0, 1.0);
}
