#version 450
// The UI's vertices: context pixels moved by the draw's translation, then
// through the combined projection and transform. Vulkan's clip space has y
// downward, so the y of the projection's result is negated.
layout(push_constant) uniform gInput {
    mat4 transform;
    vec2 translation;
} pc;

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec2 inTexCoord;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec2 outTexCoord;

void main() {
    gl_Position = pc.transform * vec4(inPosition + pc.translation, 0.0, 1.0);
    gl_Position.y = -gl_Position.y;
    outColor = inColor;
    outTexCoord = inTexCoord;
}
