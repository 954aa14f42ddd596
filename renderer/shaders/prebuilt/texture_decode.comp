#version 450
// Decodes the console's texture memory into RGBA colours, reading odd rows
// with the two 32-bit words of each 64-bit unit swapped as the hardware
// stores them.
#extension GL_EXT_samplerless_texture_functions : require
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(push_constant) uniform TextureDecodeCB {
    layout(offset = 0) uvec2 Resolution;
    layout(offset = 8) uint fmt;
    layout(offset = 12) uint siz;
    layout(offset = 16) uint address;
    layout(offset = 20) uint stride;
    layout(offset = 24) uint tlut;
    layout(offset = 28) uint palette;
} gConstants;
layout(set = 0, binding = 1) uniform utexture1D TMEM;
layout(set = 0, binding = 2) writeonly uniform image2D RGBA32;

uint mask;

uint tmemByte(uint address) {
    return texelFetch(TMEM, int(address & 4095u), 0).r;
}

uint readByte(uint o, uint base) {
    uint stride = gConstants.stride;
    uint row = (o / stride) * stride;
    uint a;
    if (((o / stride) & 1u) != 0u)
        a = gConstants.address + row + ((((o - row) / 4u) ^ 1u) * 4u) + (o & 3u);
    else
        a = gConstants.address + o;
    return tmemByte((a & mask) | base);
}

vec4 rgba5551(uint v) {
    uvec3 c = uvec3((v >> 11) & 31u, (v >> 6) & 31u, (v >> 1) & 31u);
    c = (c << 3) | (c >> 2);
    return vec4(vec3(c) / 255.0, float(v & 1u));
}

vec4 decode(uvec2 coord) {
    uint fmt = gConstants.fmt;
    uint siz = gConstants.siz;
    bool rgba32 = fmt == 0u && siz == 3u;
    bool usePalette = gConstants.tlut > 0u;
    mask = (rgba32 || usePalette) ? 2047u : 4095u;
    uint off = coord.y * gConstants.stride + ((coord.x << (rgba32 ? 2u : siz)) >> 1);
    uint b0 = readByte(off, 0u);
    uint b1 = readByte(off + 1u, 0u);
    uint nibble = (coord.x & 1u) == 0u ? (b0 >> 4) & 15u : b0 & 15u;
    if (usePalette) {
        uint e = siz == 0u ? 2048u + (gConstants.palette << 7) + (nibble << 3) : 2048u + (b0 << 3);
        uint entry = (tmemByte(e) << 8) | tmemByte(e + 1u);
        if (gConstants.tlut == 0x8000u)
            return rgba5551(entry);
        if (gConstants.tlut == 0xC000u)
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
            return vec4(float((gConstants.palette << 4) | nibble) / 255.0);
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
            return rgba5551(v);
        if (fmt == 3u)
            return vec4(vec3(float(v >> 8) / 255.0), float(v & 255u) / 255.0);
        if (fmt == 2u || fmt == 4u)
            return vec4(float(b0), float(b1), float(b0), float(b1)) / 255.0;
    } else if (siz == 3u) {
        uint o2 = rgba32 ? off : off + 2u;
        uint base = rgba32 ? 2048u : 0u;
        uint b2 = readByte(o2, base);
        uint b3 = readByte(o2 + 1u, base);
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

void main() {
    uvec2 coord = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(coord, gConstants.Resolution)))
        return;
    imageStore(RGBA32, ivec2(coord), decode(coord));
}
