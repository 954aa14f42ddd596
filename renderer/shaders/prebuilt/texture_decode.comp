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

uint tmemByte(uint address) {
    return texelFetch(TMEM, int(address & 4095u), 0).r;
}

#include "tmem_decode.glsl"

vec4 decode(uvec2 coord) {
    TMEMTexelSource source = TMEMTexelSource(gConstants.fmt, gConstants.siz, gConstants.address, gConstants.stride,
                                             gConstants.tlut, gConstants.palette);
    return decodeTMEMTexel(source, coord);
}

void main() {
    uvec2 coord = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(coord, gConstants.Resolution)))
        return;
    imageStore(RGBA32, ivec2(coord), decode(coord));
}
