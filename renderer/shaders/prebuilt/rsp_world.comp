#version 450
// World-space positions, normals and motion vectors of a batch of vertices.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;
layout(push_constant) uniform RSPWorldCB {
    layout(offset = 0) uint vertexStart;
    layout(offset = 4) uint vertexCount;
    layout(offset = 8) float prevFrameWeight;
    layout(offset = 12) float curFrameWeight;
} gConstants;
layout(set = 0, binding = 1) uniform samplerBuffer srcPos;
layout(set = 0, binding = 2) uniform samplerBuffer srcVel;
layout(set = 0, binding = 3) uniform isamplerBuffer srcNorm;
layout(set = 0, binding = 4) uniform usamplerBuffer srcIndices;
layout(set = 0, binding = 5, std430) readonly buffer WorldMats { mat4 worldMats[]; };
layout(set = 0, binding = 6, std430) readonly buffer InvTWorldMats { mat4 invTWorldMats[]; };
layout(set = 0, binding = 7, std430) readonly buffer PrevWorldMats { mat4 prevWorldMats[]; };
layout(set = 0, binding = 8, std430) writeonly buffer Positions { vec4 dstPos[]; };
layout(set = 0, binding = 9, std430) writeonly buffer Normals { vec4 dstNorm[]; };
layout(set = 0, binding = 10, std430) writeonly buffer Velocities { vec4 dstVel[]; };

vec3 fetch3(samplerBuffer source, int v) {
    return vec3(texelFetch(source, 3 * v).r, texelFetch(source, 3 * v + 1).r, texelFetch(source, 3 * v + 2).r);
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= gConstants.vertexCount)
        return;
    int v = int(gConstants.vertexStart + i);
    uint index = texelFetch(srcIndices, v).r;
    vec3 pos = fetch3(srcPos, v);
    vec3 vel = fetch3(srcVel, v);
    vec4 world = worldMats[index] * vec4(pos - vel * (1.0 - gConstants.curFrameWeight), 1.0);
    dstPos[v] = world;
    vec3 n = vec3(texelFetch(srcNorm, 4 * v).r, texelFetch(srcNorm, 4 * v + 1).r, texelFetch(srcNorm, 4 * v + 2).r);
    if (n == vec3(0.0))
        dstNorm[v] = vec4(0.0, 0.0, 0.0, 1.0);
    else
        dstNorm[v] = vec4(normalize((invTWorldMats[index] * vec4(n, 0.0)).xyz), 1.0);
    vec3 previous = pos - vel * (1.0 - gConstants.prevFrameWeight);
    dstVel[v] = world - prevWorldMats[index] * vec4(previous, 1.0);
}
