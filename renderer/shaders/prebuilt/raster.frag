#version 450
// The raster pixel stage: culling and depth-mode discards, texture
// coordinates and level of detail, texture sampling (native samplers or the
// emulation of texture memory), the colour combiner, alpha compare and the
// blender, whose second output is the per-channel blend factor.
//
// Variants: SPECIALIZED (words as specialization constants, else read per
// draw), FLAT (the flat colour input), DUAL_SOURCE (the second output),
// MULTISAMPLED (the background depth is multisampled). Nothing here may loop:
// the specializer folds only loop-free modules.
#include "raster_interface.glsl"
#include "framebuffer_common.glsl"

layout(set = 0, binding = 7) uniform sampler gLinearWrapWrapSampler;
layout(set = 0, binding = 8) uniform sampler gLinearWrapMirrorSampler;
layout(set = 0, binding = 9) uniform sampler gLinearWrapClampSampler;
layout(set = 0, binding = 10) uniform sampler gLinearMirrorWrapSampler;
layout(set = 0, binding = 11) uniform sampler gLinearMirrorMirrorSampler;
layout(set = 0, binding = 12) uniform sampler gLinearMirrorClampSampler;
layout(set = 0, binding = 13) uniform sampler gLinearClampWrapSampler;
layout(set = 0, binding = 14) uniform sampler gLinearClampMirrorSampler;
layout(set = 0, binding = 15) uniform sampler gLinearClampClampSampler;
layout(set = 0, binding = 16) uniform sampler gNearestWrapWrapSampler;
layout(set = 0, binding = 17) uniform sampler gNearestWrapMirrorSampler;
layout(set = 0, binding = 18) uniform sampler gNearestWrapClampSampler;
layout(set = 0, binding = 19) uniform sampler gNearestMirrorWrapSampler;
layout(set = 0, binding = 20) uniform sampler gNearestMirrorMirrorSampler;
layout(set = 0, binding = 21) uniform sampler gNearestMirrorClampSampler;
layout(set = 0, binding = 22) uniform sampler gNearestClampWrapSampler;
layout(set = 0, binding = 23) uniform sampler gNearestClampMirrorSampler;
layout(set = 0, binding = 24) uniform sampler gNearestClampClampSampler;
layout(set = 1, binding = 0) uniform texture2D gTextures[RASTER_TEXTURE_COUNT];
layout(set = 2, binding = 0) uniform utexture1D gTMEM[RASTER_TEXTURE_COUNT];
#ifdef MULTISAMPLED
layout(set = 3, binding = 2) uniform texture2DMS gBackgroundDepth;
#else
layout(set = 3, binding = 2) uniform texture2D gBackgroundDepth;
#endif

layout(location = 0) in vec2 vertexUV;
layout(location = 1) in vec4 vertexSmoothColor;
#ifdef FLAT
layout(location = 2) flat in vec4 vertexFlatColor;
#endif

#ifdef DUAL_SOURCE
layout(location = 0, index = 0) out vec4 pixelColor;
layout(location = 0, index = 1) out vec4 pixelAlpha;
#else
layout(location = 0) out vec4 pixelColor;
#endif

// The texture memory image that tmemByte reads.
uint tmemTexture;

uint tmemByte(uint address) {
    return texelFetch(gTMEM[tmemTexture], int(address & 4095u), 0).r;
}

#include "tmem_decode.glsl"

// The pseudo-random source: a 16-cycle TEA of (frame, seed), then a linear
// congruential step per use.
uint randomState;

#define TEA_CYCLE(a, b, sum)                                                 \
    sum += 0x9E3779B9u;                                                      \
    a += ((b << 4) + noiseKey0) ^ (b + sum) ^ ((b >> 5) + noiseKey1);        \
    b += ((a << 4) + noiseKey2) ^ (a + sum) ^ ((a >> 5) + noiseKey3);
#define TEA_CYCLE4(a, b, sum) TEA_CYCLE(a, b, sum) TEA_CYCLE(a, b, sum) TEA_CYCLE(a, b, sum) TEA_CYCLE(a, b, sum)

void initRandom(uint frame, uint seed) {
    uint a = frame;
    uint b = seed;
    uint sum = 0u;
    TEA_CYCLE4(a, b, sum)
    TEA_CYCLE4(a, b, sum)
    TEA_CYCLE4(a, b, sum)
    TEA_CYCLE4(a, b, sum)
    randomState = b;
}

float nextRandom() {
    randomState = 1664525u * randomState + 1013904223u;
    return float(randomState & 0xFFFFFFu) * (1.0 / 16777216.0);
}

// The RDP's 9-bit signed wrap of a combiner result, then the clamp.
float wrapCombiner(float v) {
    if (v <= -0.5039215683937073)
        v += 2.007843255996704;
    if (v >= 1.503921627998352)
        v -= 2.007843255996704;
    return clamp(v, 0.0, 1.0);
}

vec4 wrapCombiner(vec4 v) {
    return vec4(wrapCombiner(v.x), wrapCombiner(v.y), wrapCombiner(v.z), wrapCombiner(v.w));
}

// The wider wrap of the value the first cycle reads as its combined input.
float wrapPrepared(float v) {
    if (v <= -256.0 / 255.0)
        v += 512.0 / 255.0;
    if (v >= 256.0 / 255.0)
        v -= 512.0 / 255.0;
    return clamp(v, 0.0, 1.0);
}

struct CombinerInputs {
    vec4 combined;
    vec4 texel0;
    vec4 texel1;
    vec4 prim;
    vec4 shade;
    vec4 env;
    vec3 keyCenter;
    vec3 keyScale;
    float lodFraction;
    float primLODFraction;
    float noise;
    float k4;
    float k5;
};

// The combiner's value table: colour forms.
vec3 combinerColor(CombinerInputs i, uint n) {
    switch (n) {
        case 0u: return i.combined.rgb;
        case 1u: return i.texel0.rgb;
        case 2u: return i.texel1.rgb;
        case 3u: return i.prim.rgb;
        case 4u: return i.shade.rgb;
        case 5u: return i.env.rgb;
        case 6u: return i.keyCenter;
        case 7u: return i.keyScale;
        case 8u: return vec3(i.combined.a);
        case 9u: return vec3(i.texel0.a);
        case 10u: return vec3(i.texel1.a);
        case 11u: return vec3(i.prim.a);
        case 12u: return vec3(i.shade.a);
        case 13u: return vec3(i.env.a);
        case 14u: return vec3(i.lodFraction);
        case 15u: return vec3(i.primLODFraction);
        case 16u: return vec3(i.noise);
        case 17u: return vec3(i.k4);
        case 18u: return vec3(i.k5);
        case 19u: return vec3(1.0);
        default: return vec3(0.0);
    }
}

// The combiner's value table: alpha forms.
float combinerAlpha(CombinerInputs i, uint n) {
    switch (n) {
        case 0u: return i.combined.a;
        case 1u: return i.texel0.a;
        case 2u: return i.texel1.a;
        case 3u: return i.prim.a;
        case 4u: return i.shade.a;
        case 5u: return i.env.a;
        case 6u: return i.lodFraction;
        case 7u: return i.primLODFraction;
        case 8u: return 1.0;
        default: return 0.0;
    }
}

uint colorA(uint f) { return f <= 5u ? f : (f == 6u ? 19u : (f == 7u ? 16u : 20u)); }
uint colorB(uint f) { return f <= 5u ? f : (f == 6u ? 6u : (f == 7u ? 17u : 20u)); }
uint colorC(uint f) {
    if (f <= 5u)
        return f;
    if (f == 6u)
        return 7u;
    if (f <= 14u)
        return f + 1u;
    return f == 15u ? 18u : 20u;
}
uint colorD(uint f) { return f <= 5u ? f : (f == 6u ? 19u : 20u); }
uint alphaABD(uint f) { return f <= 5u ? f : (f == 6u ? 8u : 9u); }
uint alphaC(uint f) { return f == 0u ? 6u : (f <= 5u ? f : (f == 6u ? 7u : 9u)); }

struct CombinerCycle {
    uint ca, cb, cc, cd, aa, ab, ac, ad;
};

CombinerCycle cycle0Fields(RenderParams rp) {
    CombinerCycle c;
    c.ca = colorA((rp.ccL >> 20) & 15u);
    c.cc = colorC((rp.ccL >> 15) & 31u);
    c.aa = alphaABD((rp.ccL >> 12) & 7u);
    c.ac = alphaC((rp.ccL >> 9) & 7u);
    c.cb = colorB((rp.ccH >> 28) & 15u);
    c.cd = colorD((rp.ccH >> 15) & 7u);
    c.ab = alphaABD((rp.ccH >> 12) & 7u);
    c.ad = alphaABD((rp.ccH >> 9) & 7u);
    return c;
}

CombinerCycle cycle1Fields(RenderParams rp) {
    CombinerCycle c;
    c.ca = colorA((rp.ccL >> 5) & 15u);
    c.cc = colorC(rp.ccL & 31u);
    c.cb = colorB((rp.ccH >> 24) & 15u);
    c.aa = alphaABD((rp.ccH >> 21) & 7u);
    c.ac = alphaC((rp.ccH >> 18) & 7u);
    c.cd = colorD((rp.ccH >> 6) & 7u);
    c.ab = alphaABD((rp.ccH >> 3) & 7u);
    c.ad = alphaABD(rp.ccH & 7u);
    return c;
}

// (a - b) * c + d per channel, before the wrap.
vec4 combine(CombinerInputs i, CombinerCycle c) {
    vec3 rgb = (combinerColor(i, c.ca) - combinerColor(i, c.cb)) * combinerColor(i, c.cc) + combinerColor(i, c.cd);
    float a = (combinerAlpha(i, c.aa) - combinerAlpha(i, c.ab)) * combinerAlpha(i, c.ac) + combinerAlpha(i, c.ad);
    return vec4(rgb, a);
}

// The first cycle that runs has no previous result. Decided: it reads as
// combined input its own result computed with a zero combined input, under the
// wider wrap, the value a run of equal pixels leaves behind.
vec4 preparedCombined(CombinerInputs i, CombinerCycle c) {
    i.combined = vec4(0.0);
    vec4 v = combine(i, c);
    return vec4(wrapPrepared(v.x), wrapPrepared(v.y), wrapPrepared(v.z), wrapPrepared(v.w));
}

vec4 sampleNative(uint textureIndex, uint samplerNumber, bool linear, vec2 uv, vec2 dx, vec2 dy) {
#define t gTextures[textureIndex]
    if (linear) {
        switch (samplerNumber) {
            case 1u: return textureGrad(sampler2D(t, gLinearWrapWrapSampler), uv, dx, dy);
            case 2u: return textureGrad(sampler2D(t, gLinearWrapMirrorSampler), uv, dx, dy);
            case 3u: return textureGrad(sampler2D(t, gLinearWrapClampSampler), uv, dx, dy);
            case 4u: return textureGrad(sampler2D(t, gLinearMirrorWrapSampler), uv, dx, dy);
            case 5u: return textureGrad(sampler2D(t, gLinearMirrorMirrorSampler), uv, dx, dy);
            case 6u: return textureGrad(sampler2D(t, gLinearMirrorClampSampler), uv, dx, dy);
            case 7u: return textureGrad(sampler2D(t, gLinearClampWrapSampler), uv, dx, dy);
            case 8u: return textureGrad(sampler2D(t, gLinearClampMirrorSampler), uv, dx, dy);
            default: return textureGrad(sampler2D(t, gLinearClampClampSampler), uv, dx, dy);
        }
    }
    switch (samplerNumber) {
        case 1u: return textureLod(sampler2D(t, gNearestWrapWrapSampler), uv, 0.0);
        case 2u: return textureLod(sampler2D(t, gNearestWrapMirrorSampler), uv, 0.0);
        case 3u: return textureLod(sampler2D(t, gNearestWrapClampSampler), uv, 0.0);
        case 4u: return textureLod(sampler2D(t, gNearestMirrorWrapSampler), uv, 0.0);
        case 5u: return textureLod(sampler2D(t, gNearestMirrorMirrorSampler), uv, 0.0);
        case 6u: return textureLod(sampler2D(t, gNearestMirrorClampSampler), uv, 0.0);
        case 7u: return textureLod(sampler2D(t, gNearestClampWrapSampler), uv, 0.0);
        case 8u: return textureLod(sampler2D(t, gNearestClampMirrorSampler), uv, 0.0);
        default: return textureLod(sampler2D(t, gNearestClampClampSampler), uv, 0.0);
    }
#undef t
}

// One axis of a texel coordinate by a native sampler's address mode (0
// wrap, 1 mirror, 2 clamp) over a texture `size` texels long.
int nativeAxis(int coord, uint mode, int size) {
    if (mode == 2u)
        return clamp(coord, 0, size - 1);
    if (mode == 1u) {
        int m = ((coord % (2 * size)) + 2 * size) % (2 * size);
        return m < size ? m : 2 * size - 1 - m;
    }
    return ((coord % size) + size) % size;
}

// The texel at `coord` of a tile's texture under sampler number 1 to 9
// (wrap, mirror, clamp for u, then for v: 1 is wrap-wrap, 9 clamp-clamp).
vec4 fetchNative(uint textureIndex, uint samplerNumber, ivec2 coord) {
    ivec2 size = max(textureSize(gTextures[textureIndex], 0), ivec2(1));
    uint n = clamp(samplerNumber, 1u, 9u) - 1u;
    ivec2 c = ivec2(nativeAxis(coord.x, n / 3u, size.x), nativeAxis(coord.y, n % 3u, size.y));
    return texelFetch(gTextures[textureIndex], c, 0);
}

// One axis of a texel coordinate of the emulated texture memory: clamp to
// the tile (with the clamp bit, or when there is no mask), mirror on the
// mask's bit, wrap to the mask, as the RDP addresses its tiles.
uint tmemAxis(int coord, int mode, int mask, float lowerRight) {
    int m = clamp(mask, 0, 10);
    if ((mode & 2) != 0 || m == 0)
        coord = clamp(coord, 0, max(int(floor(lowerRight)), 0));
    if ((mode & 1) != 0 && m > 0 && ((coord >> m) & 1) != 0)
        coord = ~coord;
    if (m > 0)
        coord &= (1 << m) - 1;
    return uint(coord);
}

vec4 tmemTexel(TMEMTexelSource source, RDPTile tile, int cms, int cmt, ivec2 coord) {
    vec2 size = vec2(tile.lrs - tile.uls, tile.lrt - tile.ult) * 0.25;
    uvec2 c = uvec2(tmemAxis(coord.x, cms, tile.masks, size.x), tmemAxis(coord.y, cmt, tile.maskt, size.y));
    return decodeTMEMTexel(source, c);
}

// The emulated texture memory, filtered by the texture filter of the other
// modes: point (0), the RDP's three-point bilinear (2), or the mean of the
// four neighbours (3).
vec4 sampleTMEM(RenderParams rp, RDPTile tile, uint textureIndex, int cms, int cmt, vec2 st, bool point) {
    tmemTexture = textureIndex;
    TMEMTexelSource source = TMEMTexelSource(uint(tile.fmt), uint(tile.siz), uint(tile.address), uint(tile.stride),
                                             rp.omH & 0xC000u, uint(tile.palette));
    if (point)
        return tmemTexel(source, tile, cms, cmt, ivec2(floor(st)));
    vec2 s = st - 0.5;
    ivec2 base = ivec2(floor(s));
    vec2 f = s - floor(s);
    vec4 t00 = tmemTexel(source, tile, cms, cmt, base);
    vec4 t10 = tmemTexel(source, tile, cms, cmt, base + ivec2(1, 0));
    vec4 t01 = tmemTexel(source, tile, cms, cmt, base + ivec2(0, 1));
    vec4 t11 = tmemTexel(source, tile, cms, cmt, base + ivec2(1, 1));
    if (((rp.omH >> 12) & 3u) == 3u)
        return (t00 + t10 + t01 + t11) * 0.25;
    if (f.x + f.y < 1.0)
        return t00 + f.x * (t10 - t00) + f.y * (t01 - t00);
    return t11 + (1.0 - f.x) * (t01 - t11) + (1.0 - f.y) * (t10 - t11);
}

vec4 sampleTile(RenderParams rp, uint tileIndex, uint which, vec2 uvSnapped, vec2 uvRaw, vec2 dx, vec2 dy) {
    RDPTile tile = RDPTiles[tileIndex];
    GPUTile gpu = GPUTiles[tileIndex];
    bool raw = (gpu.flags & 2u) != 0u;
    bool copy = cycleTypeOf(rp) == cycleCopy;
    vec2 st = raw ? uvRaw : uvSnapped;
    if ((rp.omH & (1u << 19)) == 0u && (rp.flags & 1u) == 0u)
        st *= 0.5;
    st *= vec2(tile.shifts, tile.shiftt);
    if (!raw)
        st = roundEven(st * 128.0) / 128.0;
    if ((gpu.flags & 32u) != 0u)
        st += 0.5;
    vec2 tcScale = vec2(gpu.tcScale[0], gpu.tcScale[1]);
    st = st * tcScale - vec2(tile.uls, tile.ult) * vec2(gpu.ulScale[0], gpu.ulScale[1]) * 0.25;
    bool point = ((rp.omH >> 12) & 3u) == 0u || copy;
    if (point && (rp.flags & 16u) == 0u && raw)
        st = roundEven(st * 8.0) / 8.0;

    int cms, cmt;
    uint samplerNumber;
    if ((rp.flags & 128u) != 0u) {
        cms = tile.cms;
        cmt = tile.cmt;
        samplerNumber = tile.nativeSampler;
    } else {
        uint shift = which == 0u ? 9u : 13u;
        cms = int((rp.flags >> shift) & 3u);
        cmt = int((rp.flags >> (shift + 2u)) & 3u);
        samplerNumber = (rp.flags >> (which == 0u ? 19u : 23u)) & 15u;
    }
    // Decided: under bit 8 of the flags, a tile whose bit 3 is set has no
    // decoded texture that stands for its texture memory, so it is read
    // through the emulation even when a native sampler was chosen.
    if ((rp.flags & 256u) != 0u && (gpu.flags & 8u) != 0u)
        samplerNumber = 0u;

    vec4 texel;
    if (samplerNumber != 0u) {
        vec2 dimensions = vec2(gpu.textureDimensions[0], gpu.textureDimensions[1]);
        vec2 scale = tcScale * vec2(tile.shifts, tile.shiftt) / dimensions;
        // A point-sampled texel is the one the coordinate lies in, fetched
        // whole with the sampler's address modes: a coordinate on a texel's
        // edge (as every copy-mode pixel's is) names the texel to its right
        // and below, and no filtering footprint can blend it with others.
        if (point)
            texel = fetchNative(gpu.textureIndex, samplerNumber, ivec2(floor(st)));
        else
            texel = sampleNative(gpu.textureIndex, samplerNumber, true, st / dimensions, dx * scale, dy * scale);
    } else {
        texel = sampleTMEM(rp, tile, gpu.textureIndex, cms, cmt, st, point);
    }
    if ((gpu.flags & 1u) != 0u) {
        float n = (rp.flags & (1u << 29)) != 0u ? 65535.0 : 255.0;
        texel.a = ((uint(roundEven(texel.a * n)) % 8u) & 4u) != 0u ? 1.0 : 0.0;
    }
    return texel;
}

vec4 backgroundDepth(RenderParams rp, ivec2 pixel) {
#ifdef MULTISAMPLED
    uint samples = 1u << (rp.flags >> 30);
    float d = texelFetch(gBackgroundDepth, pixel, 0).r;
    if (samples > 1u)
        d += texelFetch(gBackgroundDepth, pixel, 1).r;
    if (samples > 2u) {
        d += texelFetch(gBackgroundDepth, pixel, 2).r;
        d += texelFetch(gBackgroundDepth, pixel, 3).r;
    }
    if (samples > 4u) {
        d += texelFetch(gBackgroundDepth, pixel, 4).r;
        d += texelFetch(gBackgroundDepth, pixel, 5).r;
        d += texelFetch(gBackgroundDepth, pixel, 6).r;
        d += texelFetch(gBackgroundDepth, pixel, 7).r;
    }
    return vec4(d / float(samples));
#else
    return vec4(texelFetch(gBackgroundDepth, pixel, 0).r);
#endif
}

// The blender's colour selectors: 0 combined colour, 2 blend colour, 3 fog
// colour (1, the memory colour, is the target's and never read here).
vec3 blenderColor(uint selector, vec3 combined, RDPParams params) {
    if (selector == 2u)
        return params.blendColor.rgb;
    if (selector == 3u)
        return params.fogColor.rgb;
    return selector == 0u ? combined : vec3(0.0);
}

float blenderA(uint selector, float combinedAlpha, float shadeAlpha, RDPParams params) {
    if (selector == 0u)
        return combinedAlpha;
    if (selector == 1u)
        return params.fogColor.a;
    return selector == 2u ? shadeAlpha : 0.0;
}

float blenderB(uint selector, float a) {
    if (selector == 0u)
        return 1.0 - a;
    return selector == 3u ? 0.0 : 1.0;
}

vec3 blendEquation(vec3 p, vec3 m, float a, float b) {
    return mod(p * a + m * b, 263.0 / 255.0) / max(a + b, 1.0 / 255.0);
}

bool rasterPS(RenderParams rp, vec4 fragCoord, vec2 uv, vec4 smoothColor, vec4 flatColor, bool frontFacing,
              out vec4 resultColor, out vec4 resultAlpha) {
    resultColor = vec4(0.0);
    resultAlpha = vec4(0.0);
    RenderIndices indices = instanceRenderIndices[gRaster.renderIndex];
    uint i = indices.instanceIndex;
    RDPParams params = instanceRDPParams[i];
    uint cycleType = cycleTypeOf(rp);
    bool copy = cycleType == cycleCopy;
    bool fill = cycleType == cycleFill;

    // Derivatives first, while every fragment of the quad runs.
    vec2 uvDx = dFdx(uv);
    vec2 uvDy = dFdy(uv);
    float zDx = dFdx(fragCoord.z);
    float zDy = dFdy(fragCoord.z);

    if (!copy && (rp.flags & 4u) != 0u && frontFacing)
        return false;

    uvec2 pixel = uvec2(floor(fragCoord.xy));
    initRandom(FrParams.frameCount, i * pixel.y * pixel.x);

    float z = fragCoord.z;
    if ((rp.flags & 2u) == 0u) {
        if (z < 0.0 || z > 1.0)
            return false;
    } else {
        if (z > 1.0)
            return false;
        z = max(z, 0.0);
    }

    if (((rp.omL >> 10) & 3u) == 3u) {
        float d = backgroundDepth(rp, ivec2(pixel)).r;
        float dz = (rp.omL & 4u) != 0u ? params.primDepth.y : (abs(zDx) + abs(zDy)) * FbParams.resolutionScale.y;
        uint q = uint(roundEven(d * 262143.0));
        int e = min(clamp(31 - findMSB(~(q << 14)), 0, 7), 3);
        float tolerance = max(0.0005 / float(1 << e), dz);
        if (abs(z - d) > tolerance)
            return false;
    }

    vec2 uvSnapped = uv;
    if ((rp.flags & (1u << 27)) == 0u) {
        vec2 f = mod(vec2(float(pixel.x) + FbParams.horizontalMisalignment, float(pixel.y)), FbParams.resolutionScale.y);
        uvSnapped = uv - f * vec2(uvDx.x, uvDy.y);
    }

    uint maxLevel = indices.rdpTileCount > 0u ? indices.rdpTileCount - 1u : 0u;
    uint tile0 = 0u;
    uint tile1 = 1u;
    float lodFraction = 1.0;
    if ((rp.omH & (1u << 16)) != 0u) {
        bool sharpen = (rp.omH & (1u << 17)) != 0u;
        bool detail = (rp.omH & (1u << 18)) != 0u;
        float scale = (rp.flags & (1u << 28)) != 0u ? 1.0 : FbParams.resolutionScale.y;
        float lod = max(abs(uvDx.x), abs(uvDy.y)) * scale;
        if (sharpen && !detail)
            lod = max(lod, params.primLOD.y);
        // A coordinate without slope has lod 0, whose logarithm has no
        // integer: it counts as the smallest level step.
        int n = int(floor(log2(max(lod, 1e-30))));
        float frac = lod / exp2(float(max(n, 0))) - 1.0;
        if (sharpen && lod < 1.0)
            frac = lod - 1.0;
        if (detail) {
            if (frac < 0.0)
                frac = lod;
            n = n + 1;
        } else if (n >= int(maxLevel)) {
            frac = 1.0;
        }
        if (sharpen && !detail)
            n = max(n, 0);
        else
            frac = max(frac, 0.0);
        tile0 = uint(clamp(n, 0, int(maxLevel)));
        tile1 = uint(clamp(n + 1, 0, int(maxLevel)));
        lodFraction = frac;
    }

    vec4 texel0 = vec4(0.0);
    vec4 texel1 = vec4(0.0);
    if ((rp.flags & (1u << 17)) != 0u)
        texel0 = sampleTile(rp, indices.rdpTileIndex + tile0, 0u, uvSnapped, uv, uvDx, uvDy);
    if ((rp.flags & (1u << 18)) != 0u)
        texel1 = sampleTile(rp, indices.rdpTileIndex + tile1, 1u, uvSnapped, uv, uvDx, uvDy);

    vec4 shade = (rp.flags & 8u) != 0u ? smoothColor : vec4(flatColor.rgb, smoothColor.a);
    float n = (rp.flags & (1u << 29)) != 0u ? 65535.0 : 255.0;

    CombinerInputs inputs;
    inputs.texel0 = texel0;
    inputs.texel1 = texel1;
    inputs.prim = params.primColor;
    inputs.shade = shade;
    inputs.env = params.envColor;
    inputs.keyCenter = vec3(params.keyCenter[0], params.keyCenter[1], params.keyCenter[2]);
    inputs.keyScale = vec3(params.keyScale[0], params.keyScale[1], params.keyScale[2]);
    inputs.lodFraction = lodFraction;
    inputs.primLODFraction = params.primLOD.x;
    inputs.k4 = float(params.convertK[4]) / 255.0;
    inputs.k5 = float(params.convertK[5]) / 255.0;
    inputs.noise = 0.0;

    vec4 combined;
    float compareAlpha;
    if (copy) {
        combined = texel0;
        compareAlpha = texel0.a;
    } else {
        inputs.noise = nextRandom();
        CombinerCycle second = cycle1Fields(rp);
        if (cycleType == cycleTwo) {
            CombinerCycle first = cycle0Fields(rp);
            inputs.combined = preparedCombined(inputs, first);
            vec4 firstResult = wrapCombiner(combine(inputs, first));
            compareAlpha = firstResult.a;
            inputs.combined = firstResult;
        } else {
            inputs.combined = preparedCombined(inputs, second);
        }
        combined = wrapCombiner(combine(inputs, second));
        if (cycleType != cycleTwo)
            compareAlpha = combined.a;
    }

    uint alphaCompare = rp.omL & 3u;
    if (alphaCompare == 1u && compareAlpha < params.blendColor.a)
        return false;
    if (alphaCompare == 3u && compareAlpha < nextRandom())
        return false;
    bool cvgTimesAlpha = (rp.omL & (1u << 12)) != 0u;
    if (cvgTimesAlpha && 8.0 * combined.a / n < 1.0 / n)
        return false;

    uint P0 = (rp.omL >> 30) & 3u, A0 = (rp.omL >> 26) & 3u, M0 = (rp.omL >> 22) & 3u, B0 = (rp.omL >> 18) & 3u;
    uint P1 = (rp.omL >> 28) & 3u, A1 = (rp.omL >> 24) & 3u, M1 = (rp.omL >> 20) & 3u, B1 = (rp.omL >> 16) & 3u;
    bool forceBlend = (rp.omL & (1u << 14)) != 0u;

    vec3 color = vec3(0.0);
    float factor = 1.0;
    float outAlpha = 1.0;
    if (copy || fill) {
        color = combined.rgb;
    } else {
        if (cycleType == cycleOne && !forceBlend) {
            if (P0 == 1u) {
                factor = 0.0;
            } else {
                color = blenderColor(P0, combined.rgb, params);
            }
        } else {
            float A = blenderA(A0, combined.a, shade.a, params);
            float B = blenderB(B0, A);
            bool trivial0 = A0 == 3u || B0 == 3u || (P0 == M0 && B0 == 0u);
            bool memory0 = P0 == 1u || M0 == 1u;
            uint S = A0 == 3u ? M0 : P0;
            if (!trivial0) {
                vec3 P = blenderColor(P0, combined.rgb, params);
                vec3 M = blenderColor(M0, combined.rgb, params);
                if (!memory0) {
                    color = blendEquation(P, M, A, B);
                } else if (P0 == 1u) {
                    color = M;
                    factor = 1.0 - A;
                } else {
                    color = P;
                    factor = A;
                }
            } else if (cycleType == cycleOne) {
                if (memory0)
                    factor = 0.0;
                else
                    color = blenderColor(S, combined.rgb, params);
            }
            if (cycleType == cycleTwo) {
                vec3 X = trivial0 ? combined.rgb : color;
                vec3 color0 = trivial0 ? vec3(0.0) : color;
                if (!forceBlend) {
                    if (P1 == 1u) {
                        color = color0;
                        factor = 0.0;
                    } else {
                        color = blenderColor(P1, X, params);
                        factor = 1.0;
                    }
                } else {
                    uint P1r = (trivial0 && P1 == 0u) ? S : P1;
                    uint M1r = (trivial0 && M1 == 0u) ? S : M1;
                    float A_ = blenderA(A1, combined.a, shade.a, params);
                    float B_ = blenderB(B1, A_);
                    bool trivial1 = A1 == 3u || B1 == 3u || (P1 == M1 && B1 == 0u);
                    bool memory1 = P1r == 1u || M1r == 1u;
                    vec3 P = blenderColor(P1r, X, params);
                    vec3 M = blenderColor(M1r, X, params);
                    factor = 1.0;
                    if (!trivial1) {
                        if (!memory1) {
                            color = blendEquation(P, M, A_, B_);
                        } else if (P1r == 1u) {
                            color = M;
                            factor = 1.0 - A_;
                        } else {
                            color = P;
                            factor = A_;
                        }
                    } else if (memory1) {
                        color = color0;
                        factor = 0.0;
                    } else {
                        color = A1 == 3u ? M : P;
                    }
                }
            }
        }

        float c = 8.0 / n * (cvgTimesAlpha ? combined.a : 1.0);
        uint coverageMode = (rp.omL >> 8) & 3u;
        if (coverageMode == 3u)
            outAlpha = 0.0;
        else if (coverageMode == 2u)
            outAlpha = 7.0 / n;
        else if (coverageMode == 0u)
            outAlpha = min(c, 7.0 / n);
        else
            outAlpha = c;
    }

    uint outputMode = (rp.flags >> 5) & 3u;
    if (outputMode == 1u) {
        color = combined.rgb;
        outAlpha = combined.a * combined.a;
        factor = 1.0;
    } else if (outputMode == 2u) {
        color = P0 == 1u ? vec3(0.0) : blenderColor(P0, combined.rgb, params);
        outAlpha = blenderA(A0, combined.a, shade.a, params) * blenderA(A1, combined.a, shade.a, params);
        factor = 1.0;
    }

    resultColor = vec4(color, outAlpha);
    resultAlpha = vec4(factor);

#ifndef SPECIALIZED
    if (indices.highlightColor != 0u) {
        uint h = indices.highlightColor;
        vec4 highlight = vec4(float(h >> 24), float((h >> 16) & 255u), float((h >> 8) & 255u), float(h & 255u)) / 255.0;
        resultColor = mix(resultColor, highlight, highlight.a);
    }
    if (FrParams.viewUbershaders != 0u)
        resultColor.rgb = mix(resultColor.rgb, vec3(1.0, 0.0, 0.0), 0.5);
#endif
    return true;
}

void main() {
    uint instanceIndex = instanceRenderIndices[gRaster.renderIndex].instanceIndex;
    RenderParams rp = getRenderParams(instanceIndex);
#ifdef FLAT
    vec4 flatColor = vertexFlatColor;
#else
    vec4 flatColor = vertexSmoothColor;
#endif
#ifdef SPECIALIZED
    bool frontFacing = false;
#else
    bool frontFacing = gl_FrontFacing;
#endif
    vec4 resultColor;
    vec4 resultAlpha;
    if (!rasterPS(rp, gl_FragCoord, vertexUV, vertexSmoothColor, flatColor, frontFacing, resultColor, resultAlpha))
        discard;
#ifdef DUAL_SOURCE
    pixelColor = resultColor;
    pixelAlpha = resultAlpha;
#else
    // Decided: with one output, the pipeline blends by the output's alpha
    // (source alpha, inverse source alpha), so the alpha carries the blend
    // factor, which is the same in every channel; the coverage is given up.
    pixelColor = vec4(resultColor.rgb, resultAlpha.a);
#endif
}
