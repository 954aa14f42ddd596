// Conversions between the console's pixel and depth words and GPU colours,
// the console's dither patterns and the noise hash, shared by the
// framebuffer shaders.

uint EndianSwapUINT16(uint i) {
    return ((i << 8) | (i >> 8)) & 0xFFFFu;
}

uint EndianSwapUINT32(uint i) {
    return (i << 24) | ((i & 0xFF00u) << 8) | ((i >> 8) & 0xFF00u) | (i >> 24);
}

uint EndianSwapUINT(uint i, uint siz) {
    if (siz == 0u || siz == 1u)
        return i;
    if (siz == 2u)
        return EndianSwapUINT16(i);
    if (siz == 3u)
        return EndianSwapUINT32(i);
    return 0u;
}

float Depth16ToFloat(uint i) {
    uint exponent = (i & 0xE000u) >> 13;
    uint mantissa = (i & 0x1FFCu) >> 2;
    uint value = (mantissa << (6u - min(6u, exponent))) + (0x40000u - (0x40000u >> exponent));
    return float(value) / float(32768 * 8 - 1);
}

// The 16-bit depth word of a depth in 0..1; the delta-z bits stay 0.
uint FloatToDepth16(float depth) {
    uint z = uint(roundEven(clamp(depth, 0.0, 1.0) * 262143.0));
    uint exponent = uint(clamp(31 - findMSB(~(z << 14)), 0, 7));
    uint mantissa = z >> (6u - min(6u, exponent));
    return (exponent << 13) | ((mantissa << 2) & 0x1FFCu);
}

uint Expand5To8(uint c) {
    return (c << 3) | (c >> 2);
}

vec4 RGBA16ToFloat4(uint v) {
    uint r = Expand5To8((v >> 11) & 31u);
    uint g = Expand5To8((v >> 6) & 31u);
    uint b = Expand5To8((v >> 1) & 31u);
    return vec4(vec3(r, g, b) / 255.0, (v & 1u) != 0u ? 1.0 : 0.0);
}

vec4 RGBA32ToFloat4(uint v) {
    return vec4(float(v >> 24), float((v >> 16) & 255u), float((v >> 8) & 255u), float(v & 255u)) / 255.0;
}

vec4 I8ToFloat4(uint v) {
    return vec4(float(v) / 255.0);
}

vec4 UINTToFloat4(uint i, uint siz, uint fmt) {
    if (siz == 1u)
        return I8ToFloat4(i);
    if (siz == 2u && fmt == 0u)
        return RGBA16ToFloat4(i);
    if (siz == 3u && fmt == 0u)
        return RGBA32ToFloat4(i);
    return vec4(0.0);
}

uint FloatToUINT8(float x) {
    return uint(roundEven(clamp(x, 0.0, 1.0) * 255.0));
}

uint Float4ToRGBA16(vec4 c, uint dither, bool usesHDR) {
    uvec3 rgb = uvec3(roundEven(clamp(c.rgb * 255.0, 0.0, 255.0)));
    float coverageRange = usesHDR ? 65535.0 : 255.0;
    uint a = ((int(roundEven(c.a * coverageRange)) % 8) & 4) != 0 ? 1u : 0u;
    rgb = min(rgb + uvec3(dither), uvec3(255u)) >> 3;
    return (rgb.r << 11) | (rgb.g << 6) | (rgb.b << 1) | a;
}

uint Float4ToRGBA32(vec4 c) {
    return (FloatToUINT8(c.r) << 24) | (FloatToUINT8(c.g) << 16) | (FloatToUINT8(c.b) << 8) | FloatToUINT8(c.a);
}

uint Float4ToUINT(vec4 c, uint siz, uint fmt, bool oddColumn, uint dither, bool usesHDR) {
    if (siz == 1u && (fmt == 4u || fmt == 2u))
        return FloatToUINT8(oddColumn ? c.g : c.r);
    if (siz == 2u && fmt == 0u)
        return Float4ToRGBA16(c, dither, usesHDR);
    if (siz == 3u && fmt == 0u)
        return Float4ToRGBA32(c);
    return 0u;
}

// The TEA round function used as a hash. The key words are shared by every
// noise function of the renderer.
const uint noiseKey0 = 0xA341316Cu;
const uint noiseKey1 = 0xC8013EA4u;
const uint noiseKey2 = 0xAD90777Du;
const uint noiseKey3 = 0x7E95761Eu;

uint initRand(uint val0, uint val1, uint backoff) {
    uint a = val0;
    uint b = val1;
    uint sum = 0u;
    for (uint n = 0u; n < backoff; n++) {
        sum += 0x9E3779B9u;
        a += ((b << 4) + noiseKey0) ^ (b + sum) ^ ((b >> 5) + noiseKey1);
        b += ((a << 4) + noiseKey2) ^ (a + sum) ^ ((a >> 5) + noiseKey3);
    }
    return a;
}

const uint DitherPatternBayer[16] = uint[16](0u, 4u, 1u, 5u, 4u, 0u, 5u, 1u, 3u, 7u, 2u, 6u, 7u, 3u, 6u, 2u);
const uint DitherPatternMagicSquare[16] = uint[16](0u, 6u, 1u, 7u, 4u, 2u, 5u, 3u, 3u, 5u, 2u, 4u, 7u, 1u, 6u, 0u);

uint DitherPatternIndex(uvec2 coord) {
    return ((coord.y & 3u) << 2) + (coord.x & 3u);
}

uint DitherPatternValue(uint pattern, uvec2 coord, uint randomSeed) {
    if (pattern == 0u)
        return DitherPatternMagicSquare[DitherPatternIndex(coord)];
    if (pattern == 1u)
        return DitherPatternBayer[DitherPatternIndex(coord)];
    if (pattern == 2u)
        return randomSeed & 7u;
    return 0u;
}
