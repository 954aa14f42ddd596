#version 450
// Presents the video interface's picture: the video area of the texture,
// gamma applied, black outside it. With PIXEL_SHARP the coordinate is snapped
// so that a linear sampler keeps texels sharp and blends only across the one
// screen pixel on a texel edge.
layout(push_constant) uniform VideoInterfaceCB {
    layout(offset = 0) vec2 videoResolution;
    layout(offset = 8) vec2 textureResolution;
    layout(offset = 16) float gamma;
} gConstants;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) uniform sampler gSampler;
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

void main() {
#ifdef PIXEL_SHARP
    vec2 q = inUV * gConstants.videoResolution;
    vec2 centre = floor(q + 0.5);
    vec2 s = clamp((q - centre) / fwidth(q) + centre, centre - 0.5, centre + 0.5);
    vec2 p = s / gConstants.textureResolution;
#else
    vec2 p = inUV * gConstants.videoResolution / gConstants.textureResolution;
#endif
    vec2 edge = gConstants.videoResolution / gConstants.textureResolution;
    vec2 halfTexel = 0.5 / gConstants.textureResolution;
    vec4 c = textureLod(sampler2D(gInput, gSampler), clamp(p, halfTexel, edge - halfTexel), 0.0);
    c = pow(c, vec4(gConstants.gamma));
    vec2 outside = step(edge, p);
    outColor = vec4(c.rgb * max(1.0 - outside.x - outside.y, 0.0), 1.0);
}
