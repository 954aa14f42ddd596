// The prebuilt raster shader modules: the sources of the specialized shaders
// by their slot number, and the ubershader's modules.
#pragma once

#include <cstdint>

#include "lumbrix/shader_blob.h"

namespace Lumbrix {

// Slots 0 and 1 are the vertex sources without and with the flat colour;
// 2, 3, 8, 9 the dual-source pixel sources (without / with the flat colour,
// one sample / more), 10 to 13 the single-output ones in the same order.
constexpr std::uint32_t rasterSourceSlotCount = 14;
constexpr std::uint32_t rasterSourceSlots[10] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13};

// The source of a slot; null for the empty slots 4 to 7 and beyond 13.
const ShaderBlobs* rasterSpecializedSource(std::uint32_t slot);

// The raster libraries the Direct3D 12 build links its wrappers against:
// the vertex library, and the pixel library in a single-sample and a
// multisample build. Their DXIL forms are empty where the DirectX shader
// compiler is not available (this build).
const ShaderBlobs& rasterDxilVertexLibrary();
const ShaderBlobs& rasterDxilPixelLibrary(bool multisampled);

const ShaderBlobs& rasterUberVertexShader();
// The three dither-noise pixel programs: adding, subtracting centred noise,
// and subtracting noise in (0, 7/255 x strength].
const ShaderBlobs& rasterDitherNoisePixelShader(std::uint32_t which);
const ShaderBlobs& rasterUberPixelShader(bool dualSourceBlending, bool multisampled);

}  // namespace Lumbrix
