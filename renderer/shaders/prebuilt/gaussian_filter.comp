#version 450
// A small Gaussian blur from three bilinear taps and one texel, weighted by
// where the texel lies on the image's edges.
#extension GL_EXT_samplerless_texture_functions : require
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(push_constant) uniform TextureCB {
    layout(offset = 0) uvec2 TextureSize;
    layout(offset = 8) vec2 TexelSize;
} gConstants;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) writeonly uniform image2D gOutput;
layout(set = 0, binding = 3) uniform sampler gSampler;

vec4 tap(float a, float b) {
    return textureLod(sampler2D(gInput, gSampler), vec2(a, b) * gConstants.TexelSize, 0.0);
}

void main() {
    uvec2 coord = gl_GlobalInvocationID.xy;
    float x = float(coord.x);
    float y = float(coord.y);
    uint lastX = gConstants.TextureSize.x - 1u;
    uint lastY = gConstants.TextureSize.y - 1u;
    vec4 s0 = tap(x + 0.1130175, y + 0.1130175);
    vec4 s1 = tap(x + 1.5, y + 0.1130172);
    vec4 s2 = tap(x + 0.1130172, y + 1.5);
    vec4 s3 = texelFetch(gInput, ivec2(coord) + 1, 0);
    vec4 w;
    bool left = coord.x == 0u, right = coord.x == lastX, top = coord.y == 0u, bottom = coord.y == lastY;
    if (!left && !right && !top && !bottom)
        w = vec4(0.5198270082473755, 0.20116400718688965, 0.20116400718688965, 0.07784699648618698);
    else if (left && top)
        w = vec4(0.37579038739204407, 0.23722700774669647, 0.23722700774669647, 0.1497555822134018);
    else if (right && top)
        w = vec4(0.6130173802375793, 0.0, 0.38698258996009827, 0.0);
    else if (left && bottom)
        w = vec4(0.6130173802375793, 0.38698258996009827, 0.0, 0.0);
    else if (right && bottom)
        w = vec4(1.0, 0.0, 0.0, 0.0);
    else if (left)
        w = vec4(0.44197916984558105, 0.2790104150772095, 0.1710381954908371, 0.10797221213579178);
    else if (right)
        w = vec4(0.7209895849227905, 0.0, 0.2790104150772095, 0.0);
    else if (top)
        w = vec4(0.44197916984558105, 0.1710381954908371, 0.2790104150772095, 0.10797221213579178);
    else
        w = vec4(0.7209895849227905, 0.2790104150772095, 0.0, 0.0);
    imageStore(gOutput, ivec2(coord), w.x * s0 + w.y * s1 + w.z * s2 + w.w * s3);
}
