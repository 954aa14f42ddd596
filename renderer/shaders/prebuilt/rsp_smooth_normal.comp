#version 450
// Smoothed normals: each vertex takes the mean direction of the faces of the
// range that touch a vertex at (nearly) the same place with the same colour.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;
layout(push_constant) uniform RSPSmoothNormalCB {
    layout(offset = 0) uint indexStart;
    layout(offset = 4) uint indexCount;
} gConstants;
layout(set = 0, binding = 1, std430) readonly buffer WorldPositions { vec4 srcWorldPos[]; };
layout(set = 0, binding = 2, std430) readonly buffer Colors { uint srcCol[]; };
layout(set = 0, binding = 3, std430) readonly buffer FaceIndices { uint srcFaceIndices[]; };
layout(set = 0, binding = 4, std430) writeonly buffer WorldNormals { vec4 dstWorldNorm[]; };

vec3 positionOf(uint vertex) {
    return srcWorldPos[vertex].xyz;
}

void main() {
    uint t = gl_GlobalInvocationID.x;
    bool inRange = 3u * t < gConstants.indexCount;
    uint vertices[3];
    vec3 normals[3];
    for (int c = 0; c < 3; c++) {
        normals[c] = vec3(0.0);
        vertices[c] = 0u;
    }
    if (inRange) {
        for (int c = 0; c < 3; c++)
            vertices[c] = srcFaceIndices[gConstants.indexStart + 3u * t + uint(c)];
        for (uint f = 0u; 3u * f < gConstants.indexCount; f++) {
            uint base = gConstants.indexStart + 3u * f;
            uint face[3] = uint[3](srcFaceIndices[base], srcFaceIndices[base + 1u], srcFaceIndices[base + 2u]);
            vec3 p0 = positionOf(face[0]);
            vec3 faceNormal = normalize(cross(positionOf(face[1]) - p0, positionOf(face[2]) - p0));
            for (int c = 0; c < 3; c++) {
                vec3 p = positionOf(vertices[c]);
                uint color = srcCol[vertices[c]];
                for (int u = 0; u < 3; u++) {
                    vec3 d = positionOf(face[u]) - p;
                    if (dot(d, d) <= 1.0 && srcCol[face[u]] == color)
                        normals[c] += faceNormal;
                }
            }
        }
    }
    barrier();
    if (inRange) {
        for (int c = 0; c < 3; c++)
            dstWorldNorm[vertices[c]] = vec4(normalize(normals[c]), 1.0);
    }
}
