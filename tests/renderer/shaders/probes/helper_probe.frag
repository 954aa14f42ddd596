#version 450
// Every invocation reads the same word of a storage buffer (8.0) and samples
// a 16 x 2 ramp, filtered, with explicit derivatives, that many texels to
// the right of its own pixel. Red: the sample; green: how much the word
// differs across the 2 x 2 quad, over 32 (0 when helper invocations read it
// as the others do).
layout(set = 0, binding = 0, std430) readonly buffer Word {
    float shift;
};
layout(set = 0, binding = 1) uniform sampler linearClamp;
layout(set = 0, binding = 2) uniform texture2D ramp;
layout(location = 0) in vec2 pixel;
layout(location = 0) out vec4 color;

void main() {
    const float s = shift;
    const vec2 uv = vec2((pixel.x + s) / 16.0, 0.25);
    const float texel = textureGrad(sampler2D(ramp, linearClamp), uv, vec2(1.0 / 16.0, 0.0), vec2(0.0, 1.0 / 2.0)).r;
    color = vec4(texel, (abs(dFdx(s)) + abs(dFdy(s))) / 32.0, 0.0, 1.0);
}
