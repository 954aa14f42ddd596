#version 450
// A triangle over the top-left of the target: corners at pixels (8, 8),
// (56.25, 8) and (8, 56.25) of a 64 x 64 target, so no edge passes through
// a pixel centre.
const vec2 corners[3] = vec2[](vec2(-0.75, -0.75), vec2(0.7578125, -0.75), vec2(-0.75, 0.7578125));

void main() {
    gl_Position = vec4(corners[gl_VertexIndex], 0.0, 1.0);
}
