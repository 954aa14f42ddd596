/*
 * Maps the raster pipeline's choices, such as slot number, multisampling and dual-source output,
 * to shader blobs built ahead of time, handing out pointers and references to static data that the
 * caller does not own.
 */
#include "lumbrix/raster_modules.h"

#include "prebuilt_shaders.h"

namespace Lumbrix {

// Slots 4 to 7 are holes and give null, as does a number past the table, so a caller must test the
// result or pass only filled slots. Slot 9 gives rasterSpecPS9, slot 5 gives null.
const ShaderBlobs* rasterSpecializedSource(std::uint32_t slot) {
    using namespace prebuilt;
    static const ShaderBlobs* const slots[rasterSourceSlotCount] = {
        &rasterSpecVS0, &rasterSpecVS1, &rasterSpecPS2,  &rasterSpecPS3,  nullptr,        nullptr,        nullptr,
        nullptr,        &rasterSpecPS8, &rasterSpecPS9, &rasterSpecPS10, &rasterSpecPS11, &rasterSpecPS12, &rasterSpecPS13};
    return slot < rasterSourceSlotCount ? slots[slot] : nullptr;
}

const ShaderBlobs& rasterDxilVertexLibrary() {
    return prebuilt::rasterSpecVS0;
}

const ShaderBlobs& rasterDxilPixelLibrary(bool multisampled) {
    return multisampled ? prebuilt::rasterSpecPS3 : prebuilt::rasterSpecPS2;
}

const ShaderBlobs& rasterDitherNoisePixelShader(std::uint32_t which) {
    if (which == 0) return prebuilt::ditherNoiseAddPS;
    return which == 1 ? prebuilt::ditherNoiseSubPS : prebuilt::ditherNoiseSubFullPS;
}

const ShaderBlobs& rasterUberVertexShader() {
    return prebuilt::rasterUberVS;
}

const ShaderBlobs& rasterUberPixelShader(bool dualSourceBlending, bool multisampled) {
    if (dualSourceBlending)
        return multisampled ? prebuilt::rasterUberMSPS : prebuilt::rasterUberPS;
    return multisampled ? prebuilt::rasterUberSingleOutputMSPS : prebuilt::rasterUberSingleOutputPS;
}

}  // namespace Lumbrix
