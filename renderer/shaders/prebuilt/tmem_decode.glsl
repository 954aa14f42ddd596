// Decoding of one texel of the console's texture memory (TMEM) into an RGBA
// colour, by the tile's format and size, reading odd rows with the two 32-bit
// words of each 64-bit unit swapped as the hardware stores them. The
// including shader defines `uint tmemByte(uint address)`, which reads one
// byte of the 4096-byte memory.

struct TMEMTexelSource {
    uint fmt;
    uint siz;
    uint address;  // TMEM byte address of the tile
    uint stride;   // bytes per row
    uint tlut;     // palette mode: 0 none, 0x8000 RGBA16, 0xC000 IA16
    uint palette;  // palette number of 4-bit texels
};

uint tmemReadByte(TMEMTexelSource source, uint o, uint base, uint mask) {
    uint row = (o / source.stride) * source.stride;
    uint a;
    if (((o / source.stride) & 1u) != 0u)
        a = source.address + row + ((((o - row) / 4u) ^ 1u) * 4u) + (o & 3u);
    else
        a = source.address + o;
    return tmemByte((a & mask) | base);
}

vec4 tmemRGBA5551(uint v) {
    uvec3 c = uvec3((v >> 11) & 31u, (v >> 6) & 31u, (v >> 1) & 31u);
    c = (c << 3) | (c >> 2);
    return vec4(vec3(c) / 255.0, float(v & 1u));
}

vec4 decodeTMEMTexel(TMEMTexelSource source, uvec2 coord) {
    uint fmt = source.fmt;
    uint siz = source.siz;
    bool rgba32 = fmt == 0u && siz == 3u;
    bool usePalette = source.tlut > 0u;
    // 32-bit texels and palette indices address the lower half; the upper
    // half holds the second halves of 32-bit texels and the palettes.
    uint mask = (rgba32 || usePalette) ? 2047u : 4095u;
    uint off = coord.y * source.stride + ((coord.x << (rgba32 ? 2u : siz)) >> 1);
    uint b0 = tmemReadByte(source, off, 0u, mask);
    uint b1 = tmemReadByte(source, off + 1u, 0u, mask);
    uint nibble = (coord.x & 1u) == 0u ? (b0 >> 4) & 15u : b0 & 15u;
    if (usePalette) {
        uint e = siz == 0u ? 2048u + (source.palette << 7) + (nibble << 3) : 2048u + (b0 << 3);
        uint entry = (tmemByte(e) << 8) | tmemByte(e + 1u);
        if (source.tlut == 0x8000u)
            return tmemRGBA5551(entry);
        if (source.tlut == 0xC000u)
            return vec4(vec3(float(entry >> 8) / 255.0), float(entry & 255u) / 255.0);
        return vec4(0.0, 0.0, 0.0, 1.0);
    }
    if (siz == 0u) {
        if (fmt == 0u || fmt == 4u)
            return vec4(float((nibble << 4) | nibble) / 255.0);
        if (fmt == 3u) {
            uint i = nibble & 14u;
            return vec4(vec3(float((i << 4) | (i << 1) | (i >> 2)) / 255.0), float(nibble & 1u));
        }
        if (fmt == 2u)
            return vec4(float((source.palette << 4) | nibble) / 255.0);
    } else if (siz == 1u) {
        if (fmt == 0u || fmt == 2u || fmt == 4u)
            return vec4(float(b0) / 255.0);
        if (fmt == 3u) {
            uint i = b0 >> 4;
            uint a = b0 & 15u;
            return vec4(vec3(float((i << 4) | i)), float((a << 4) | a)) / 255.0;
        }
    } else if (siz == 2u) {
        uint v = (b0 << 8) | b1;
        if (fmt == 0u)
            return tmemRGBA5551(v);
        if (fmt == 3u)
            return vec4(vec3(float(v >> 8) / 255.0), float(v & 255u) / 255.0);
        if (fmt == 2u || fmt == 4u)
            return vec4(float(b0), float(b1), float(b0), float(b1)) / 255.0;
    } else if (siz == 3u) {
        uint o2 = rgba32 ? off : off + 2u;
        uint base = rgba32 ? 2048u : 0u;
        uint b2 = tmemReadByte(source, o2, base, mask);
        uint b3 = tmemReadByte(source, o2 + 1u, base, mask);
        if (fmt == 0u)
            return vec4(float(b0), float(b1), float(b2), float(b3)) / 255.0;
        if (fmt == 2u || fmt == 3u || fmt == 4u) {
            if ((coord.x & 1u) != 0u)
                return vec4(float(b0), float(b1), float(b0), float(b1)) / 255.0;
            return vec4(float(b2), float(b3), float(b2), float(b3)) / 255.0;
        }
    }
    return vec4(0.0, 0.0, 0.0, 1.0);
}
