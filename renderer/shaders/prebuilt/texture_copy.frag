#version 450
// Copies texels of a texture; with SAMPLES, the mean of that many samples of
// a multisampled texture.
#extension GL_EXT_samplerless_texture_functions : require
layout(push_constant) uniform TextureCopyCB {
    layout(offset = 0) vec2 uvScroll;
    layout(offset = 8) vec2 uvScale;
} gConstants;
#ifdef SAMPLES
layout(set = 0, binding = 1) uniform texture2DMS gInput;
#else
layout(set = 0, binding = 1) uniform texture2D gInput;
#endif
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

void main() {
    ivec2 texel = ivec2(inUV * gConstants.uvScale + gConstants.uvScroll);
#ifdef SAMPLES
    vec4 sum = vec4(0.0);
    for (int s = 0; s < SAMPLES; s++)
        sum += texelFetch(gInput, texel, s) * (1.0 / float(SAMPLES));
    outColor = sum;
#else
    outColor = texelFetch(gInput, texel, 0);
#endif
}
