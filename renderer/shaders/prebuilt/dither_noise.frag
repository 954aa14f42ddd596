#version 450
// Dither noise added to (NOISE_ADD) or taken from a colour target: per pixel
// three uniform values in [0, 1) from a TEA-hashed seed of the frame count,
// the draw's render index and the pixel, scaled by the frame's strength.
// NOISE_FULL takes noise in (0, 7/255 x strength]; the others centre it.
layout(push_constant) uniform RasterParams {
    layout(offset = 0) uint renderIndex;
} gRaster;
layout(set = 0, binding = 1) uniform FrameParams {
    uint frameCount;
    uint viewUbershaders;
    float ditherNoiseStrength;
} FrParams;
// The ubershader vertex stage's outputs, declared so that the stage
// interfaces match; the noise depends on the pixel alone.
layout(location = 0) in vec2 vertexUV;
layout(location = 1) in vec4 vertexSmoothColor;
layout(location = 2) flat in vec4 vertexFlatColor;
layout(location = 0) out vec4 outColor;

// The key every noise function of the renderer shares.
const uint noiseKey[4] = uint[4](0xA341316Cu, 0xC8013EA4u, 0xAD90777Du, 0x7E95761Eu);

void main() {
    uvec2 pixel = uvec2(floor(gl_FragCoord.xy));
    uint v0 = FrParams.frameCount;
    uint v1 = gRaster.renderIndex * (pixel.y * 65536u + pixel.x);
    uint sum = 0u;
    for (int cycle = 0; cycle < 16; cycle++) {
        sum += 0x9E3779B9u;
        v0 += ((v1 << 4) + noiseKey[0]) ^ (v1 + sum) ^ ((v1 >> 5) + noiseKey[1]);
        v1 += ((v0 << 4) + noiseKey[2]) ^ (v0 + sum) ^ ((v0 >> 5) + noiseKey[3]);
    }
    uint r = v1;
    vec3 u;
    for (int i = 0; i < 3; i++) {
        r = 1664525u * r + 1013904223u;
        u[i] = float(r & 0xFFFFFFu) * (1.0 / 16777216.0);
    }
    float s = FrParams.ditherNoiseStrength;
#if defined(NOISE_ADD)
    vec3 noise = max(u * s * 7.0 / 255.0 - vec3(s * 3.5 / 255.0), vec3(0.0));
#elif defined(NOISE_FULL)
    vec3 noise = max(vec3(s * 7.0 / 255.0) - u * s * 7.0 / 255.0, vec3(0.0));
#else
    vec3 noise = max(vec3(s * 3.5 / 255.0) - u * s * 7.0 / 255.0, vec3(0.0));
#endif
    outColor = vec4(noise, 0.0);
}
