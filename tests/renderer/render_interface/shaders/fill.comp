#version 450
// Writes its constant into every element it covers.
layout(local_size_x = 8, local_size_y = 4, local_size_z = 2) in;
layout(constant_id = 0) const uint fillValue = 1;
layout(set = 0, binding = 0) buffer Output { uint values[]; } outputBuffer;
layout(push_constant) uniform Push { uint offset; } push;

void main() {
    outputBuffer.values[gl_LocalInvocationIndex + push.offset] = fillValue;
}
