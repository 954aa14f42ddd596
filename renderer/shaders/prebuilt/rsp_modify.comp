#version 450
// Applies the game's direct edits of screen-space vertices.
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;
layout(push_constant) uniform RSPModifyCB {
    layout(offset = 0) uint modifyCount;
} gConstants;
layout(set = 0, binding = 1) uniform usamplerBuffer srcModifyPos;
layout(set = 0, binding = 2, std430) buffer Positions { vec4 screenPos[]; };

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= gConstants.modifyCount)
        return;
    uint e = texelFetch(srcModifyPos, int(2u * i)).r;
    uint value = texelFetch(srcModifyPos, int(2u * i + 1u)).r;
    uint vertex = e >> 1;
    if ((e & 1u) != 0u) {
        screenPos[vertex].z = float(value) / 65536.0;
    } else {
        screenPos[vertex].x = float(int(value) >> 16) / 4.0;
        screenPos[vertex].y = float((int(value) << 16) >> 16) / 4.0;
    }
}
