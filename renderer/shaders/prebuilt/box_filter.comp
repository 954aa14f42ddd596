#version 450
// Downscales by an integer factor with the mean of each block of texels.
#extension GL_EXT_samplerless_texture_functions : require
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(push_constant) uniform BoxFilterCB {
    layout(offset = 0) ivec2 Resolution;
    layout(offset = 8) ivec2 ResolutionScale;
    layout(offset = 16) ivec2 Misalignment;
} gConstants;
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(set = 0, binding = 2) writeonly uniform image2D gOutput;

void main() {
    ivec2 coord = ivec2(gl_GlobalInvocationID.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < gConstants.ResolutionScale.x; i++) {
        for (int j = 0; j < gConstants.ResolutionScale.y; j++) {
            ivec2 p = coord * gConstants.ResolutionScale + ivec2(i, j) + gConstants.Misalignment;
            uvec2 clamped = clamp(uvec2(p), uvec2(0u), uvec2(gConstants.Resolution - 1));
            sum += texelFetch(gInput, ivec2(clamped), 0);
        }
    }
    imageStore(gOutput, coord, sum / float(gConstants.ResolutionScale.x * gConstants.ResolutionScale.y));
}
