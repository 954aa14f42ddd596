#version 450
// The vertex depth test: when the background is not behind the test vertex,
// the triangles collapse onto that vertex and draw nothing. MULTISAMPLED
// reads sample 0 of a multisampled depth.
#extension GL_EXT_samplerless_texture_functions : require
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
layout(push_constant) uniform RSPVertexTestZCB {
    layout(offset = 0) vec2 resolutionScale;
    layout(offset = 8) uint vertexIndex;
    layout(offset = 12) uint srcIndexStart;
    layout(offset = 16) uint dstIndexStart;
    layout(offset = 20) uint indexCount;
} gConstants;
layout(set = 0, binding = 1, std430) readonly buffer Positions { vec4 screenPos[]; };
layout(set = 0, binding = 2, std430) readonly buffer SourceFaces { uint srcFaceIndices[]; };
layout(set = 0, binding = 3, std430) writeonly buffer DestinationFaces { uint dstFaceIndices[]; };
#ifdef MULTISAMPLED
layout(set = 1, binding = 2) uniform texture2DMS gBackgroundDepth;
#else
layout(set = 1, binding = 2) uniform texture2D gBackgroundDepth;
#endif

void main() {
    vec4 s = screenPos[gConstants.vertexIndex];
    ivec2 texel = ivec2(s.xy * gConstants.resolutionScale);
    // Level 0, or sample 0 of a multisampled depth.
    float d = texelFetch(gBackgroundDepth, texel, 0).r;
    bool collapse = d <= s.z;
    for (uint k = 0u; k < gConstants.indexCount; k++) {
        dstFaceIndices[gConstants.dstIndexStart + k] =
            collapse ? gConstants.vertexIndex : srcFaceIndices[gConstants.srcIndexStart + k];
    }
}
