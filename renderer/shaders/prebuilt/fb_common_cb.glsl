// The push constants of the framebuffer read and write shaders.
layout(push_constant) uniform FbCommonCB {
    layout(offset = 0) uvec2 offset;
    layout(offset = 8) uvec2 resolution;
    layout(offset = 16) uint fmt;
    layout(offset = 20) uint siz;
    layout(offset = 24) uint ditherPattern;
    layout(offset = 28) uint ditherRandomSeed;
    layout(offset = 32) uint usesHDR;
} gConstants;
