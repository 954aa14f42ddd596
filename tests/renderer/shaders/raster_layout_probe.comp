#version 450
// Copies every field of the raster records (element 1 of each array, so the
// strides count too), the frame and target constants and the push constants
// into an output buffer, word by word in declaration order.
#include "raster_interface.glsl"
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
layout(set = 0, binding = 40, std430) buffer ProbeOutput { uint words[]; } probe;

uint next = 0u;

void put(uint v) {
    probe.words[next] = v;
    next += 1u;
}

void putFloat(float f) {
    put(floatBitsToUint(f));
}

void main() {
    RDPParams p = instanceRDPParams[1];
    for (int i = 0; i < 4; i++) putFloat(p.primColor[i]);
    for (int i = 0; i < 2; i++) putFloat(p.primLOD[i]);
    for (int i = 0; i < 2; i++) putFloat(p.primDepth[i]);
    for (int i = 0; i < 4; i++) putFloat(p.envColor[i]);
    for (int i = 0; i < 4; i++) putFloat(p.fogColor[i]);
    for (int i = 0; i < 4; i++) putFloat(p.blendColor[i]);
    for (int i = 0; i < 3; i++) putFloat(p.keyCenter[i]);
    for (int i = 0; i < 3; i++) putFloat(p.keyScale[i]);
    for (int i = 0; i < 6; i++) put(uint(p.convertK[i]));

    RDPTile t = RDPTiles[1];
    put(uint(t.fmt)); put(uint(t.siz)); put(uint(t.stride)); put(uint(t.address)); put(uint(t.palette));
    put(uint(t.masks)); put(uint(t.maskt)); putFloat(t.shifts); putFloat(t.shiftt); putFloat(t.uls);
    putFloat(t.ult); putFloat(t.lrs); putFloat(t.lrt); put(uint(t.cms)); put(uint(t.cmt)); put(t.nativeSampler);

    GPUTile g = GPUTiles[1];
    putFloat(g.ulScale[0]); putFloat(g.ulScale[1]); putFloat(g.tcScale[0]); putFloat(g.tcScale[1]);
    put(g.texelShift[0]); put(g.texelShift[1]); put(g.texelMask[0]); put(g.texelMask[1]); put(g.textureIndex);
    putFloat(g.textureDimensions[0]); putFloat(g.textureDimensions[1]); putFloat(g.textureDimensions[2]);
    put(g.flags);

    RenderIndices r = instanceRenderIndices[1];
    put(r.instanceIndex); put(r.faceIndicesStart); put(r.rdpTileIndex); put(r.rdpTileCount); put(r.highlightColor);

    RenderParams rp = DynamicRenderParams[1];
    put(rp.ccL); put(rp.ccH); put(rp.omL); put(rp.omH); put(rp.flags);

    put(FrParams.frameCount); put(FrParams.viewUbershaders); putFloat(FrParams.ditherNoiseStrength);
    putFloat(FbParams.resolution.x); putFloat(FbParams.resolution.y); putFloat(FbParams.resolutionScale.x);
    putFloat(FbParams.resolutionScale.y); putFloat(FbParams.horizontalMisalignment);
    put(gRaster.renderIndex); putFloat(gRaster.screenScale.x); putFloat(gRaster.screenScale.y);
    putFloat(gRaster.screenOffset.x); putFloat(gRaster.screenOffset.y);
}
