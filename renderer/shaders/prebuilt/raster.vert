#version 450
// The raster vertex stage, specialized (SPECIALIZED) or reading the draw's
// words per draw. FLAT adds the flat colour output of draws without smooth
// shading.
#include "raster_interface.glsl"

layout(location = 0) in vec4 iPosition;
layout(location = 1) in vec2 iUV;
layout(location = 2) in vec4 iColor;

layout(location = 0) out vec2 oUV;
layout(location = 1) out vec4 oSmoothColor;
#ifdef FLAT
layout(location = 2) flat out vec4 oFlatColor;
#endif

void main() {
    uint instanceIndex = instanceRenderIndices[gRaster.renderIndex].instanceIndex;
    RenderParams rp = getRenderParams(instanceIndex);
    vec4 p = iPosition;
    if ((rp.flags & 1u) == 0u) {
        // From framebuffer pixels to clip space.
        vec2 r = FbParams.resolution;
        vec2 xy = (p.xy - r * 0.5) / (r * vec2(0.5, -0.5));
        p = vec4(xy * p.w, p.z * p.w, p.w);
    }
    p.xy = p.xy * gRaster.screenScale + gRaster.screenOffset * p.w;
    if (cycleTypeOf(rp) != cycleCopy && (rp.omL & 4u) != 0u)
        p.z = instanceRDPParams[instanceIndex].primDepth.x * p.w;
    // The one vertical flip between the console's frame and Vulkan's.
    p.y = -p.y;
    gl_Position = p;
    oUV = iUV;
    oSmoothColor = iColor;
#ifdef FLAT
    oFlatColor = iColor;
#endif
}
