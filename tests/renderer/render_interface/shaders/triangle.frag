#version 450
layout(constant_id = 0) const float red = 1.0;
layout(location = 0) out vec4 color;
layout(set = 0, binding = 0) uniform texture2D image;
layout(set = 0, binding = 1) uniform sampler imageSampler;

void main() {
    color = vec4(red, 0.0, 0.0, 1.0) * texture(sampler2D(image, imageSampler), vec2(0.5));
}
