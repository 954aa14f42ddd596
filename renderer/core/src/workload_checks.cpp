// The passes that finish a workload before it is rendered: the texture-tile
// checks, the render flags of every draw call (the shaders' fast paths and
// the shader cache's keys) and the per-call materials with the presets of
// the renderer tools.
#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/renderer_tools.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

namespace Flag = raster::RenderFlag;

constexpr std::uint32_t forceBlendBit = 1u << 14;
constexpr std::uint32_t textureLODBit = 1u << 16;
constexpr std::uint32_t fillCycleType = 3;

std::uint32_t cycleTypeOf(std::uint32_t otherModeH) { return (otherModeH >> 20) & 3; }

// Whether an s5.10 step is exactly +1.0 or -1.0.
bool isUnitStep(std::int16_t step) { return step == 0x0400 || step == static_cast<std::int16_t>(0xFC00); }

// A mask of 0 counts as clamped even without the clamp bit, so each axis has a clamp or a mask to
// bound its extent.
bool clampsS(const DrawCallTile& t) { return (t.cms & 2) != 0 || t.masks == 0; }
bool clampsT(const DrawCallTile& t) { return (t.cmt & 2) != 0 || t.maskt == 0; }

// The texels a tile's draws reach along one axis, from the texture
// coordinates they used, clamped and masked as the tile samples.
std::int64_t sampledExtent(std::int32_t ul, std::int32_t lr, bool inverted, float shiftScale, std::uint16_t tileUL,
                           std::uint16_t tileLR, bool clamps, std::uint8_t mask) {
    // An inverted rectangle gives no usable bounds, so the range starts out practically unlimited
    // and only the clamp and the mask narrow it.
    std::int64_t minimum = INT32_MIN;
    std::int64_t maximum = INT32_MAX;
    if (!inverted) {
        // Tile corners are in quarter texels; dividing by 4 brings them to the whole texels of the
        // used coordinates, giving a position relative to the tile.
        minimum = static_cast<std::int64_t>(std::trunc(static_cast<float>(ul) * shiftScale)) - tileUL / 4;
        maximum = static_cast<std::int64_t>(std::ceil(static_cast<float>(lr) * shiftScale)) - tileUL / 4;
    }
    if (clamps) {
        minimum = std::max<std::int64_t>(minimum, 0);
        // Adding 3 before the shift rounds up to whole texels: corners 0 and 126 give 129 >> 2 =
        // 32.
        maximum = std::min<std::int64_t>(maximum, (static_cast<std::int64_t>(tileLR) - tileUL + 3) >> 2);
    }
    if (mask != 0) {
        const std::int64_t maskSize = std::int64_t{1} << mask;
        // Mask 5 makes a size of 32. A maximum of 40 or a minimum below 0 wraps around and can
        // touch all 32 texels, while a range of 0 to 20 stays at 20.
        return (minimum < 0 || maskSize < maximum) ? maskSize : maximum;
    }
    return maximum;
}

// The four 2-bit input selectors of one blender cycle. A value of 1 in p or m selects the
// framebuffer colour, which is what makes a cycle hard to express as a fast path.
struct BlenderCycle {
    std::uint32_t p, a, m, b;
    bool readsFramebuffer() const { return p == 1 || m == 1; }
    bool standard() const { return a == 3 || b == 0 || b == 3; }
};

BlenderCycle blenderCycle(std::uint32_t otherModeL, int cycle) {
    // The first cycle's fields sit two bits above the second's: p is at bit 30 for cycle 0 and at
    // bit 28 for cycle 1.
    const int s = cycle == 0 ? 2 : 0;
    return {(otherModeL >> (28 + s)) & 3, (otherModeL >> (24 + s)) & 3, (otherModeL >> (20 + s)) & 3,
            (otherModeL >> (16 + s)) & 3};
}

constexpr const char* blenderMessage =
    "Unable to provide a fast rendering path for blender with non-standard behavior. The render mode might not be "
    "intentional.";

// Bits 5 and 6, or a message when the blender reads the framebuffer in a way
// no fast path covers.
std::uint32_t blenderFlags(const DrawCall& call, bool& unsupported) {
    unsupported = false;
    const std::uint32_t type = cycleTypeOf(call.otherModeH);
    const bool forceBlend = (call.otherModeL & forceBlendBit) != 0;
    std::uint32_t cycles = 0;
    // A one-cycle call blends only with the force bit set. A two-cycle call runs the first blend
    // in either case and the second only with the force bit. The remaining cycle types leave the
    // count at 0 and skip the blender.
    if (type == 0) cycles = forceBlend ? 1 : 0;
    if (type == 1) cycles = forceBlend ? 2 : 1;
    if (cycles == 0) return 0;
    const BlenderCycle c0 = blenderCycle(call.otherModeL, 0);
    if (cycles == 1) {
        // A single blend needs no output mode, so the result is 0 either way; the caller only
        // learns whether the blend is non-standard.
        unsupported = c0.readsFramebuffer() && !c0.standard();
        return 0;
    }
    const BlenderCycle c1 = blenderCycle(call.otherModeL, 1);
    // Three cases need more than plain blending: a second cycle that reads the framebuffer with b
    // at 1 or 2, a non-standard first cycle that reads it, and a first cycle that really mixes it
    // in. When m equals p and b is 0, the first cycle mixes a colour with itself, so the last case
    // leaves it out.
    const bool needsApproximation =
        (c1.readsFramebuffer() && (c1.b == 1 || c1.b == 2) && c1.a != 3) ||
        (c0.readsFramebuffer() && !c0.standard()) ||
        (c0.readsFramebuffer() && c0.a != 3 && c0.b != 3 && !(c0.m == c0.p && c0.b == 0));
    if (!needsApproximation) return 0;
    // This test must stay ahead of the next one, which is looser and also accepts each combination
    // matched here. Swapped, the value 1 would never be returned.
    if (c0.m == 1 && c1.m == 1 && c0.p == 0 && c1.p == 0 && c0.b == 0 && c1.b == 0 && c0.a == 0 && c1.a == 0)
        return 1u << Flag::outputModeShift;
    if (c0.m == 1 && c1.m == 1 && c1.b == 0 && c1.p == 0 && c0.b == 0 && c0.p != 1)
        return 2u << Flag::outputModeShift;
    unsupported = true;
    return 0;
}

std::uint32_t tileSamplingFlags(const RDPTile& tile, std::uint32_t cmsShift, std::uint32_t cmtShift,
                                std::uint32_t samplerShift) {
    // The masks keep each value inside its own field, 2 bits for a wrap mode and 4 for the
    // sampler, so an oversized value cannot spill into neighbouring flags.
    return ((tile.cms & 3u) << cmsShift) | ((tile.cmt & 3u) << cmtShift) | ((tile.nativeSampler & 15u) << samplerShift);
}

}  // namespace

// Estimates the last byte a tile's samples reach as the bytes of one row plus the line stride for
// the rows before it. 32-bit RGBA gets half the limit because its texels are split across the two
// halves of TMEM, which is also why its size is capped at 2 in the row width.
bool tmemOverflows(const DrawCallTile& tile) {
    const bool rgba32 = tile.fmt == 0 && tile.siz == 3;
    const std::int64_t reach = ((static_cast<std::int64_t>(tile.sampleWidth) << std::min<int>(tile.siz, 2)) / 2) +
                               (static_cast<std::int64_t>(tile.sampleHeight) * 8 - 8) * tile.line;
    return reach > (rgba32 ? 2048 : 4096);
}

// Load and tile messages use only the first of the three index fields; draw call messages fill
// them with pair, projection and call.
void Workload::addLoadMessage(std::uint32_t loadIndex, std::string text) {
    messages.push_back({WorkloadMessage::LoadOperation, std::move(text), loadIndex, 0, 0});
}

void Workload::addTileMessage(std::string text, std::uint32_t tileIndex) {
    messages.push_back({WorkloadMessage::TextureTile, std::move(text), tileIndex, 0, 0});
}

void Workload::addDrawCallMessage(std::string text, std::uint32_t pair, std::uint32_t projection, std::uint32_t call) {
    messages.push_back({WorkloadMessage::DrawCall, std::move(text), pair, projection, call});
}

// Settles for each valid tile whether it can sample a framebuffer copy and whether it exceeds
// TMEM. computeRenderFlags reads both results, so this pass has to run first. Developer mode adds
// messages but does not alter the decisions.
void State::checkTextureTiles(Workload& workload) {
    const bool developer = userConfig().developerMode;
    for (std::size_t j = 0; j < workload.drawCallTiles.size(); j++) {
        DrawCallTile& tile = workload.drawCallTiles[j];
        if (tile.valid == 0) continue;
        const auto index = static_cast<std::uint32_t>(j);
        if (developer && clampsS(tile) && tile.uls > tile.lrs) {
            workload.addTileMessage(format_string("Texture tile #%u: The tile uses horizontal clamp, but the left "
                                                  "coordinate is a higher value than the right coordinate. Only one "
                                                  "column of pixels can be used.",
                                                  index),
                                    index);
        }
        if (developer && clampsT(tile) && tile.ult > tile.lrt) {
            workload.addTileMessage(format_string("Texture tile #%u: The tile uses vertical clamp, but the top "
                                                  "coordinate is a higher value than the bottom coordinate. Only one "
                                                  "row of pixels can be used.",
                                                  index),
                                    index);
        }
        // A tile that neither comes from a framebuffer nor was marked as overflowing has nothing
        // left to decide, which saves computing its extents.
        if (tile.fromFramebuffer == 0 && tile.tmemOverflow == 0) continue;

        const FixedRect& used = tile.texcoordRect;
        const std::int64_t width = sampledExtent(used.ulx, used.lrx, used.lrx < used.ulx, tileShiftScale(tile.shifts),
                                                 tile.uls, tile.lrs, clampsS(tile), tile.masks);
        const std::int64_t height = sampledExtent(used.uly, used.lry, used.lry < used.uly, tileShiftScale(tile.shiftt),
                                                  tile.ult, tile.lrt, clampsT(tile), tile.maskt);
        if (tile.fromFramebuffer != 0) {
            // The copy is usable only if it covers each texel the draws reach. It then replaces
            // TMEM as the source, so the overflow mark is dropped. Otherwise the tile falls back
            // to TMEM and keeps its mark for the checks below.
            if (width <= tile.copyWidth && height <= tile.copyHeight) {
                tile.tmemOverflow = 0;
            } else {
                tile.fromFramebuffer = 0;
            }
        }
        if (tile.tmemOverflow == 0) continue;
        // Very large sample sizes are replaced by the extent the draws really use, and the
        // overflow is judged again. A tile with mask 14 and coordinates from 0 to 32 shrinks from
        // 16384 to 32 texels and may then fit.
        if (tile.sampleWidth > 4096 || tile.sampleHeight > 4096) {
            // The clamp comes before the narrowing to 16 bits: a negative extent becomes 0 and a
            // huge one 65535 instead of wrapping to a small number.
            tile.sampleWidth = static_cast<std::uint16_t>(std::clamp<std::int64_t>(width, 0, 0xFFFF));
            tile.sampleHeight = static_cast<std::uint16_t>(std::clamp<std::int64_t>(height, 0, 0xFFFF));
            tile.tmemOverflow = tmemOverflows(tile) ? 1 : 0;
        }
        if (developer && tile.tmemOverflow != 0) {
            workload.addTileMessage(format_string("Texture tile #%u: The tile can sample more bytes than what TMEM "
                                                  "can hold due to using a big mask or big clamp coordinates. Unable "
                                                  "to provide a fast path for texture sampling.",
                                                  index),
                                    index);
        }
    }
}

// Walks the draw calls in pair, projection and call order, gives each its start in the index or
// raw vertex list, builds its shader flags and appends its parameters. The start counters rely on
// the lists having been filled in this same order.
void State::computeRenderFlags(Workload& workload) {
    const bool developer = userConfig().developerMode;
    const UserConfiguration& user = userConfig();
    const bool scaleLOD = enhancementConfig().scaleLOD;
    const bool usesHDR = external.shaderLibrary != nullptr && external.shaderLibrary->usesHDR;
    // Counting starts at the first element not yet uploaded, so this pass must run before
    // markUploaded moves begin for the data it describes.
    std::uint64_t faceCounter = workload.uploadRanges[Workload::faceIndicesRange].begin;
    // A raw position takes four floats: a begin of 1200 is vertex 300.
    std::uint64_t rawCounter = workload.uploadRanges[Workload::rawPositionsRange].begin / 4;

    for (std::uint32_t p = 0; p < workload.pairCount; p++) {
        FramebufferPair& pair = workload.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
            Projection& projection = pair.projections[j];
            const bool spatial = projection.isPerspectiveOrOrthographic();
            const bool rectangle = projection.type == Projection::Rectangle;
            for (std::uint32_t k = 0; k < projection.drawCallCount; k++) {
                DrawCall& call = projection.drawCalls[k];
                // These defaults overwrite earlier values. A material preset can change
                // interpolationEnabled, so applyMaterials has to come after this pass or its
                // choice is lost.
                call.interpolationEnabled = 1;
                call.highlightColor = 0;
                if (spatial) {
                    call.faceIndicesStart = static_cast<std::uint32_t>(faceCounter);
                    faceCounter += 3ull * call.triangleCount;
                } else {
                    call.rawVertexStart = static_cast<std::uint32_t>(rawCounter);
                    rawCounter += 3ull * call.triangleCount;
                }
                RenderParams& params = call.renderParams;
                params.ccL = call.combine[0];
                params.ccH = call.combine[1];
                params.omL = call.otherModeL;
                params.omH = call.otherModeH;

                bool unsupportedBlender = false;
                std::uint32_t flags = blenderFlags(call, unsupportedBlender);
                if (unsupportedBlender && developer) workload.addDrawCallMessage(blenderMessage, p, j, k);

                if (rectangle) flags |= Flag::rect;
                // The call's own filter mode goes first: 2 sets the flag outright and 1 sets it
                // for bilinear calls. In the other cases the flag depends on the user's
                // three-point filtering being off.
                const std::uint32_t filterMode = (call.extendedFlags >> 1) & 3;
                const bool bilinear = ((call.otherModeH >> 12) & 3) == 2;
                if (filterMode == 2 || (filterMode == 1 && (bilinear || !user.threePointFiltering)) ||
                    (filterMode != 1 && filterMode != 2 && !user.threePointFiltering))
                    flags |= Flag::noPointSnap;

                const std::uint32_t cycle = cycleTypeOf(call.otherModeH);
                const bool separate = cycle == 0;
                if (usesTexture(call.combine, call.otherModeH, 0, separate)) flags |= Flag::sampleTexture0;
                if (usesTexture(call.combine, call.otherModeH, 1, separate)) flags |= Flag::sampleTexture1;
                if (usesHDR) flags |= Flag::usesHDR;
                flags |= (sampleCountShift & 3) << Flag::sampleCountShift;

                const bool lod = (call.otherModeH & textureLODBit) != 0;
                if (lod && (scaleLOD || (call.extendedFlags & 8) != 0)) flags |= Flag::unitLodScale;

                bool upscale = true;
                if (rectangle && user.upscale2D != Upscale2D::All) {
                    // A rectangle is unscaled only if both steps are 1.0 in size. A dsdx of 0x0200
                    // is 0.5, so the texture is stretched and ScaledOnly upscales it. Calls other
                    // than rectangles keep upscale at true.
                    const bool scaled = !(isUnitStep(call.rectDsdx) && isUnitStep(call.rectDtdy));
                    upscale = (call.extendedFlags & 1) != 0 || (user.upscale2D == Upscale2D::ScaledOnly && scaled);
                }
                if (upscale) flags |= Flag::noNativeSnap;

                if (spatial) {
                    if (call.noN != 0) flags |= Flag::noDepthClip;
                    if ((call.geometryMode & call.cullBothMask) != 0) flags |= Flag::cullFront;
                    if ((call.geometryMode & call.shadingSmoothMask) != 0) flags |= Flag::smoothShade;
                } else {
                    flags |= Flag::noDepthClip | Flag::smoothShade;
                }

                for (std::uint32_t t = 0; t < call.tileCount; t++) {
                    const DrawCallTile& tile = workload.drawCallTiles[call.tileIndex + t];
                    // One overflowing tile is enough to set the flag for the whole call.
                    if (tile.tmemOverflow != 0) flags |= Flag::gpuTileFlag3;
                    // The tile's data came from a framebuffer but no copy can stand in for it, so
                    // the pair is marked as needing a sync.
                    if (tile.loadedFromFramebuffer != 0 && tile.fromFramebuffer == 0) pair.syncRequired = 1;
                }
                if (call.tileCount > 0) {
                    const RDPTile* tiles = &workload.rdpTiles[call.tileIndex];
                    // With a single tile, both texture slots describe that tile, which keeps the
                    // second set of fields defined.
                    const RDPTile* second = call.tileCount > 1 ? &tiles[1] : &tiles[0];
                    bool fast = true;
                    // Under LOD a call may pick among all its tiles, but the flags have room for
                    // two. They can be used only if the tiles agree in wrap modes, format and
                    // size; tile 0 then stands for all of them.
                    if (call.tileCount > 1 && lod) {
                        second = &tiles[0];
                        for (std::uint32_t t = 1; t < call.tileCount; t++) {
                            if (tiles[t].cms != tiles[0].cms || tiles[t].cmt != tiles[0].cmt ||
                                tiles[t].fmt != tiles[0].fmt || tiles[t].siz != tiles[0].siz)
                                fast = false;
                        }
                    }
                    if (fast) {
                        flags |= tileSamplingFlags(tiles[0], Flag::tex0cmsShift, Flag::tex0cmtShift,
                                                   Flag::tex0SamplerShift);
                        flags |= tileSamplingFlags(*second, Flag::tex1cmsShift, Flag::tex1cmtShift,
                                                   Flag::tex1SamplerShift);
                    } else {
                        // The per-texture fields stay 0 here; the flag marks that the tile
                        // settings are not encoded in them.
                        flags |= Flag::dynamicTiles;
                    }
                }
                params.flags = flags;

                // Fill-cycle calls are not submitted to the raster shader cache. The flags must be
                // complete by now, since they are part of the submitted parameters.
                if (cycle != fillCycleType && external.rasterShaderCache != nullptr)
                    external.rasterShaderCache->submit(params);
                // Both lists grow by one entry per call, and applyMaterials adds materials in the
                // same order, so one index finds a call's data in all three. Running the pass
                // twice without a reset would append everything again.
                workload.rdpParams.push_back(call.rdpParams);
                workload.renderParams.push_back(params);
            }
        }
    }
    // Gives each draw call tile a GPU tile at the same index; entries that already exist keep
    // their contents.
    workload.gpuTiles.resize(workload.drawCallTiles.size(), zeroFilled<GPUTile>());
}

// Overlays the preset on this material: a field whose bit is clear keeps its value, so several
// presets can be applied in turn and the last one to enable a field wins.
void DrawMaterial::applyAttributes(const DrawMaterial& preset, std::uint32_t enabled) {
    auto take = [&](std::uint32_t bit, auto& field, const auto& value) {
        if ((enabled & bit) == 0) return;
        // Built-in arrays such as the colours cannot be assigned, so they are copied element by
        // element.
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(field)>>) {
            std::copy(std::begin(value), std::end(value), std::begin(field));
        } else {
            field = value;
        }
    };
    take(IgnoreNormalFactor, ignoreNormalFactor, preset.ignoreNormalFactor);
    take(UVDetailScale, uvDetailScale, preset.uvDetailScale);
    take(ReflectionFactor, reflectionFactor, preset.reflectionFactor);
    take(ReflectionFresnelFactor, reflectionFresnelFactor, preset.reflectionFresnelFactor);
    take(RoughnessFactor, roughnessFactor, preset.roughnessFactor);
    take(RefractionFactor, refractionFactor, preset.refractionFactor);
    take(ShadowCatcherFactor, shadowCatcherFactor, preset.shadowCatcherFactor);
    take(SpecularColor, specularColor, preset.specularColor);
    take(SpecularExponent, specularExponent, preset.specularExponent);
    take(SolidAlphaMultiplier, solidAlphaMultiplier, preset.solidAlphaMultiplier);
    take(ShadowAlphaMultiplier, shadowAlphaMultiplier, preset.shadowAlphaMultiplier);
    take(DepthOrderBias, depthOrderBias, preset.depthOrderBias);
    take(DepthDecalBias, depthDecalBias, preset.depthDecalBias);
    take(ShadowRayBias, shadowRayBias, preset.shadowRayBias);
    take(SelfLight, selfLight, preset.selfLight);
    take(LightGroupMaskBits, lightGroupMaskBits, preset.lightGroupMaskBits);
    take(DiffuseColorMix, diffuseColorMix, preset.diffuseColorMix);
    take(RSPLightDiffuseMix, rspLightDiffuseMix, preset.rspLightDiffuseMix);
}

// Rebuilds each call's material from defaults, then its render mode, then the matching presets, so
// that each step can override the one before. Scene-wide lights are added once for the workload,
// without the scaling and tinting that lights attached to a call receive.
void State::applyMaterials(Workload& workload) {
    for (const auto& [name, preset] : presets.lights) {
        if (!preset.sceneWide) continue;
        for (const LightPresetEntry& entry : preset.lights)
            if (entry.enabled) workload.pointLights.push_back(entry.light);
    }

    RendererTools* tools = external.tools;
    for (std::uint32_t p = 0; p < workload.pairCount; p++) {
        FramebufferPair& pair = workload.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
            Projection& projection = pair.projections[j];
            for (std::uint32_t k = 0; k < projection.drawCallCount; k++) {
                DrawCall& call = projection.drawCalls[k];
                DrawMaterial& material = call.material;
                material = DrawMaterial();
                material.rspLightDiffuseMix = globalLightEnabled != 0 ? globalLightIntensity : 0.0f;
                // Mode 3 in bits 10 and 11 is the RDP's decal depth mode, which gets small depth
                // biases. It is tested first, so a decal does not get the self light below.
                if (((call.otherModeL >> 10) & 3) == 3) {
                    material.depthOrderBias = 0.02f;
                    material.depthDecalBias = 0.02f;
                } else if ((call.otherModeL & 0x30) == 0) {
                    // Neither bit 4 nor bit 5 is set, so the call does not compare or update
                    // depth. It is shown at full self light and belongs to no light group.
                    material.selfLight[0] = material.selfLight[1] = material.selfLight[2] = 1.0f;
                    material.lightGroupMaskBits = 0;
                }
                if (tools != nullptr) {
                    // The match list is shared by all calls, so it is emptied first; otherwise a
                    // call would inherit the presets of the one before.
                    presetMatches.clear();
                    tools->findDrawCallPresets(workload, call, presetMatches);
                    for (const std::uint32_t index : presetMatches) {
                        // An index past the end of the preset list is skipped rather than read.
                        if (index >= presets.materials.size()) continue;
                        applyMaterialPreset(workload, call, presets.materials[index]);
                    }
                }
                // The list receives a copy, so this has to follow the presets; changes made to the
                // call's material afterwards would not reach it.
                workload.materials.push_back(material);
            }
            if (projection.type == Projection::Perspective && dominantLightEnabled != 0)
                projection.addLight(projection.lightAccumulator.dominantLight(dominantLightIntensity,
                                                                              dominantLightDistance));
        }
    }
}

// Applies one preset to a call and places the preset's lights in the world. It runs once per
// match, so a preset that matches ten calls adds its enabled lights ten times.
void State::applyMaterialPreset(Workload& workload, DrawCall& call, const MaterialPreset& preset) {
    call.material.applyAttributes(preset.attributes, preset.attributes.enabledAttributes);
    // Taken from the preset regardless of the enabled attribute bits, so the last matching preset
    // decides.
    call.interpolationEnabled = preset.interpolationEnabled;
    const auto lights = presets.lights.find(preset.lightPresetName);
    // A preset without a light name, or with one that is not found, changes only the material.
    if (preset.lightPresetName.empty() || lights == presets.lights.end()) return;
    // A matrix index beyond the list falls back to the identity, which leaves the lights around
    // the world origin.
    const float4x4& world = call.maxWorldMatrix < workload.worldTransforms.size()
                                ? workload.worldTransforms[call.maxWorldMatrix]
                                : identity();
    const float* prim = call.rdpParams.primColor;
    const float* env = call.rdpParams.envColor;
    auto tint = [](SceneLight& light, const float* color, float amount) {
        for (int c = 0; c < 3; c++) {
            // Blends from 1 towards the colour by the given amount: a channel of 0.2 at amount 0.5
            // gives 0.6, while amount 1 gives the colour itself.
            const float factor = (color[c] - 1.0f) * amount + 1.0f;
            light.diffuseColor[c] *= factor;
            light.specularColor[c] *= factor;
        }
    };
    for (const LightPresetEntry& entry : lights->second.lights) {
        if (!entry.enabled) continue;
        // Works on a copy, so the scaling and tinting do not build up in the preset from call to
        // call.
        SceneLight light = entry.light;
        // Only the matrix's translation row is used; rotation and scale of the object do not
        // affect the offset. An offset of 10 with lightScale 2 and a translation of 100 ends at
        // 120.
        for (int c = 0; c < 3; c++) light.position[c] = light.position[c] * preset.lightScale + world.m[3][c];
        light.attenuationRadius *= preset.lightScale;
        if (preset.lightPrimColorTint > 0.0f) tint(light, prim, preset.lightPrimColorTint);
        // The primitive alpha shrinks the radius by the same blend as the tint: alpha 0.5 at
        // amount 1 halves it. The environment alpha below multiplies on top of that.
        if (preset.lightPrimAlphaAttenuation > 0.0f)
            light.attenuationRadius *= (prim[3] - 1.0f) * preset.lightPrimAlphaAttenuation + 1.0f;
        if (preset.lightEnvColorTint > 0.0f) tint(light, env, preset.lightEnvColorTint);
        if (preset.lightEnvAlphaAttenuation > 0.0f)
            light.attenuationRadius *= (env[3] - 1.0f) * preset.lightEnvAlphaAttenuation + 1.0f;
        workload.pointLights.push_back(light);
    }
}

}  // namespace Lumbrix
