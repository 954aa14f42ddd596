#version 450
// The RSP's vertex pipeline for a batch of vertices: transform, fog, texture
// coordinate generation, lighting and viewport.
#extension GL_GOOGLE_include_directive : require
#include "rsp_records.glsl"

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;
layout(push_constant) uniform RSPProcessCB {
    layout(offset = 0) uint vertexStart;
    layout(offset = 4) uint vertexCount;
    layout(offset = 8) float prevFrameWeight;
    layout(offset = 12) float curFrameWeight;
} gConstants;
layout(set = 0, binding = 1) uniform samplerBuffer srcPos;
layout(set = 0, binding = 2) uniform samplerBuffer srcVel;
layout(set = 0, binding = 3) uniform samplerBuffer srcTc;
layout(set = 0, binding = 4) uniform samplerBuffer srcTcVel;
layout(set = 0, binding = 5) uniform usamplerBuffer srcCol;
layout(set = 0, binding = 6) uniform isamplerBuffer srcNorm;
layout(set = 0, binding = 7) uniform usamplerBuffer srcViewProjIndices;
layout(set = 0, binding = 8) uniform usamplerBuffer srcWorldIndices;
layout(set = 0, binding = 9) uniform usamplerBuffer srcFogIndices;
layout(set = 0, binding = 10) uniform usamplerBuffer srcLightIndices;
layout(set = 0, binding = 11) uniform usamplerBuffer srcLightCounts;
layout(set = 0, binding = 12) uniform usamplerBuffer srcLookAtIndices;
layout(set = 0, binding = 13, std430) readonly buffer Viewports { RSPViewport rspViewportVector[]; };
layout(set = 0, binding = 14, std430) readonly buffer Fogs { RSPFog rspFogVector[]; };
layout(set = 0, binding = 15, std430) readonly buffer Lights { RSPLight rspLightVector[]; };
layout(set = 0, binding = 16, std430) readonly buffer LookAts { RSPLookAt rspLookAtVector[]; };
layout(set = 0, binding = 17, std430) readonly buffer ViewProjs { mat4 viewProjTransforms[]; };
layout(set = 0, binding = 18, std430) readonly buffer Worlds { mat4 worldTransforms[]; };
layout(set = 0, binding = 19, std430) writeonly buffer Positions { vec4 dstPos[]; };
layout(set = 0, binding = 20, std430) writeonly buffer TexCoords { vec2 dstTc[]; };
layout(set = 0, binding = 21, std430) writeonly buffer Colors { vec4 dstCol[]; };

vec3 fetch3(samplerBuffer source, int v) {
    return vec3(texelFetch(source, 3 * v).r, texelFetch(source, 3 * v + 1).r, texelFetch(source, 3 * v + 2).r);
}

vec2 fetch2(samplerBuffer source, int v) {
    return vec2(texelFetch(source, 2 * v).r, texelFetch(source, 2 * v + 1).r);
}

vec3 normalizedOrZero(vec3 x) {
    float l = length(x);
    return l > 0.0 ? x / l : vec3(0.0);
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= gConstants.vertexCount)
        return;
    int v = int(gConstants.vertexStart + i);
    mat4 W = worldTransforms[texelFetch(srcWorldIndices, v).r];
    uint p = texelFetch(srcViewProjIndices, v).r;
    mat4 VP = viewProjTransforms[p];
    vec3 n = vec3(texelFetch(srcNorm, 4 * v).r, texelFetch(srcNorm, 4 * v + 1).r, texelFetch(srcNorm, 4 * v + 2).r) / 127.0;
    vec3 pos = fetch3(srcPos, v);
    vec3 ip = pos - fetch3(srcVel, v) * (1.0 - gConstants.curFrameWeight);
    vec4 clip = (VP * W) * vec4(ip, 1.0);

    float alpha;
    uint f = texelFetch(srcFogIndices, v).r;
    if (f > 0u) {
        RSPFog fog = rspFogVector[f - 1u];
        alpha = clamp((max(clip.z, 0.0) / clip.w * fog.mul + fog.offset) / 255.0, 0.0, 1.0);
    } else {
        alpha = float(texelFetch(srcCol, 4 * v + 3).r) / 255.0;
    }

    vec2 t = fetch2(srcTc, v);
    uint k = texelFetch(srcLookAtIndices, v).r;
    if ((k & 1u) != 0u) {
        RSPLookAt L = rspLookAtVector[k >> 2];
        vec3 X = normalizedOrZero((vec4(L.xX, L.xY, L.xZ, 0.0) * W).xyz);
        vec3 Y = normalizedOrZero((vec4(L.yX, L.yY, L.yZ, 0.0) * W).xyz);
        vec2 d = clamp(vec2(dot(n, X), dot(n, Y)), -1.0, 1.0);
        vec2 g = (k & 2u) != 0u ? acos(-d) * 325.9493103027344 : (d + 1.0) * 512.0;
        t = t / 65536.0 * g;
    } else {
        t = t - fetch2(srcTcVel, v) * (1.0 - gConstants.curFrameWeight);
    }

    vec3 rgb;
    uint first = texelFetch(srcLightIndices, v).r;
    uint count = texelFetch(srcLightCounts, v).r;
    if (count == 0u) {
        rgb = vec3(texelFetch(srcCol, 4 * v).r, texelFetch(srcCol, 4 * v + 1).r, texelFetch(srcCol, 4 * v + 2).r) / 255.0;
    } else {
        RSPLight ambient = rspLightVector[first + count - 1u];
        rgb = vec3(ambient.colR, ambient.colG, ambient.colB);
        for (uint j = first; j + 1u < first + count; j++) {
            RSPLight light = rspLightVector[j];
            vec3 posDir = vec3(light.posDirX, light.posDirY, light.posDirZ);
            vec3 col = vec3(light.colR, light.colG, light.colB);
            if (light.kc == 0u) {
                vec3 dir = normalize((vec4(posDir, 0.0) * W).xyz);
                rgb += col * max(dot(n, dir), 0.0);
            } else {
                vec4 world = W * vec4(pos, 1.0);
                vec3 delta = posDir - world.xyz;
                float dist = sqrt(delta.x * delta.x + delta.y * delta.y + 2.0 * delta.z * delta.z);
                // A light at the vertex keeps the zero direction and adds nothing.
                vec3 dir = dist > 0.0 ? delta / dist : delta;
                vec3 dirM = (vec4(dir, 0.0) * W).xyz;
                float a = float(light.kc) / 16.0 + 0.5 + float(light.kl) * dist / 32768.0 +
                          float(light.kq) * dist * dist / 524288.0;
                float reciprocal = 1.0 / a;
                float attenuation = reciprocal - 1.0000009536743164 * trunc(reciprocal / 1.0000009536743164);
                rgb += col * clamp(dot(n, dirM) * 4.0, 0.0, 1.0) * attenuation;
            }
        }
        rgb = min(rgb, vec3(1.0));
    }

    float w = clip.w == 0.0 ? 0.000001 : clip.w;
    RSPViewport vp = rspViewportVector[p];
    vec3 screen = vec3(clip.x / w, clip.y / -w, clip.z / w) * vec3(vp.scaleX, vp.scaleY, vp.scaleZ) +
                  vec3(vp.translateX, vp.translateY, vp.translateZ);
    dstPos[v] = vec4(screen, w);
    dstTc[v] = t;
    dstCol[v] = vec4(rgb, alpha);
}
