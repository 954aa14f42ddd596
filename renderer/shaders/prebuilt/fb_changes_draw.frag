#version 450
// Draws the pixels the game changed into a colour target, or (DEPTH) into a
// depth target with a cleared colour.
#extension GL_EXT_samplerless_texture_functions : require
layout(push_constant) uniform FbChangesDrawCommonCB {
    layout(offset = 0) uvec2 Resolution;
} gConstants;
layout(set = 0, binding = 1) uniform texture2D gColor;
layout(set = 0, binding = 2) uniform texture2D gDepth;
layout(set = 0, binding = 3) uniform utexture2D gBoolean;
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

void main() {
    ivec2 texel = ivec2(inUV * vec2(gConstants.Resolution));
    if (texelFetch(gBoolean, texel, 0).r == 0u)
        discard;
#ifdef DEPTH
    outColor = vec4(0.0);
    gl_FragDepth = texelFetch(gDepth, texel, 0).r;
#else
    outColor = texelFetch(gColor, texel, 0);
#endif
}
