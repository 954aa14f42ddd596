/*
 * Gathers RSP and RDP register state into the pending draw call and records the texture tiles that
 * call samples in the current workload. Changed categories are marked in dirtyMask;
 * updateDrawCallState copies just those into drawCall, captures tiles when the combiner, other
 * mode or texture changed, and clears the mask. The same object owns the queues, managers and
 * device-side helpers, sets them up from the external interfaces and rebuilds what depends on the
 * sample count. A full reset clears the register state, while the reset between workloads drops
 * only values tied to the finished one. Interrupt raising, the display list return stack and
 * fallback configurations are also handled here.
 */
#include "lumbrix/state.h"

#include <algorithm>
#include <cstring>

#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/texture_dumper.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

namespace {

// The config getters return references to these when no external configuration is given, so they
// need static lifetime.
const EmulatorConfiguration defaultEmulatorConfiguration;
const EnhancementConfiguration defaultEnhancementConfiguration;
const UserConfiguration defaultUserConfiguration;

// Bits 0 to 27 are set, so every attribute numbered below 28 tests as dirty.
constexpr std::uint32_t allCategories = 0x0FFFFFFF;

bool isDirty(std::uint32_t mask, std::uint32_t attribute) { return (mask & (1u << attribute)) != 0; }

void copyColor(float (&to)[4], const float (&from)[4]) { std::memcpy(to, from, sizeof(to)); }

}  // namespace

// Shifts 0 to 10 divide the coordinate and 11 to 15 multiply it: 3 gives 1/8, 11 gives 1 << 5 = 32
// and 15 gives 2. Bits above the low four are dropped first.
float tileShiftScale(std::uint32_t shift) {
    shift &= 15;
    if (shift <= 10) return 1.0f / static_cast<float>(1u << shift);
    return static_cast<float>(1u << (16 - shift));
}

// Combiner inputs by the RDP's published layout; selector 1 is TEXEL0, 2
// TEXEL1, and colour c also reads TEXEL0_ALPHA (8) and TEXEL1_ALPHA (9).
namespace {

struct CycleInputs {
    std::uint32_t colorA, colorB, colorC, colorD, alphaA, alphaB, alphaC, alphaD;
};

// Cycle 0 picks the first cycle's fields and any other value the second's. Colour a and b are four
// bits wide, colour c five, and the rest three, so the masks differ by field.
CycleInputs cycleInputs(const std::uint32_t combine[2], int cycle) {
    const std::uint32_t w0 = combine[0];
    const std::uint32_t w1 = combine[1];
    if (cycle == 0) {
        return {(w0 >> 20) & 0xF, (w1 >> 28) & 0xF, (w0 >> 15) & 0x1F, (w1 >> 15) & 0x7,
                (w0 >> 12) & 0x7, (w1 >> 12) & 0x7, (w0 >> 9) & 0x7,  (w1 >> 9) & 0x7};
    }
    return {(w0 >> 5) & 0xF, (w1 >> 24) & 0xF, w0 & 0x1F,        (w1 >> 6) & 0x7,
            (w1 >> 21) & 0x7, (w1 >> 3) & 0x7, (w1 >> 18) & 0x7, w1 & 0x7};
}

// Whether any input of the cycle selects texel `selector` (1 or 2).
bool cycleReads(const CycleInputs& in, std::uint32_t selector) {
    const std::uint32_t alphaSelector = selector + 7;  // TEXEL0_ALPHA 8, TEXEL1_ALPHA 9
    return in.colorA == selector || in.colorB == selector || in.colorC == selector || in.colorD == selector ||
           in.alphaA == selector || in.alphaB == selector || in.alphaC == selector || in.alphaD == selector ||
           in.colorC == alphaSelector;
}

// The values match the two-bit field that cycleType extracts from bits 20 and 21, so they can be
// compared directly.
enum CycleType : std::uint32_t { OneCycle = 0, TwoCycle = 1, CopyMode = 2, FillMode = 3 };

std::uint32_t cycleType(std::uint32_t otherModeH) { return (otherModeH >> 20) & 3; }

}  // namespace

// Copy mode samples texture 0 whatever the combiner says, and fill mode samples nothing. The other
// modes are decided by the combiner selectors of the cycles that run. With separateOneCycle false,
// one-cycle mode folds both texels into texture 0, so texture 1 is reported unused.
bool usesTexture(const std::uint32_t combine[2], std::uint32_t otherModeH, int texture, bool separateOneCycle) {
    const std::uint32_t type = cycleType(otherModeH);
    const std::uint32_t own = texture == 0 ? 1 : 2;
    const std::uint32_t other = texture == 0 ? 2 : 1;
    if (type == CopyMode) return texture == 0;
    if (type == FillMode) return false;
    if (type == OneCycle && !separateOneCycle) {
        if (texture != 0) return false;
        // One-cycle mode runs with the second cycle's selectors, so the first cycle's fields are
        // ignored here.
        const CycleInputs second = cycleInputs(combine, 1);
        return cycleReads(second, 1) || cycleReads(second, 2);
    }
    // For example, in two-cycle mode a second cycle that selects TEXEL0 counts as a use of texture
    // 1, even if the first cycle reads no texel at all.
    const CycleInputs first = cycleInputs(combine, type == TwoCycle ? 0 : 1);
    if (cycleReads(first, own)) return true;
    // The second cycle of a two-cycle mode reads the texels exchanged.
    return type == TwoCycle && cycleReads(cycleInputs(combine, 1), other);
}

State::State(std::uint8_t* rdram_, std::uint32_t* miInterrupt_, InterruptCheck checkInterrupts_)
    : rdram(rdram_), miInterrupt(miInterrupt_), checkInterrupts(checkInterrupts_) {
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
    framebufferManager = std::make_unique<FramebufferManager>();
    scratchTexturePool = std::make_unique<ScratchTexturePool>();
    renderTargetManager = std::make_unique<RenderTargetManager>();
    ownWorkloadQueue = std::make_unique<WorkloadQueue>();
    ownPresentQueue = std::make_unique<PresentQueue>();
    textureDumper = std::make_unique<TextureDumper>();
    // Comes last because reset calls into rsp and rdp, which must exist by then.
    reset();
}

// The release order is spelled out instead of being left to the order of member declaration:
// device-side helpers go first, then the queues, then the managers, with rdp and rsp last.
State::~State() {
    targetFramebufferCache.reset();
    framebufferRenderer.reset();
    drawDescriptorSets.reset();
    dummyDepthTarget.reset();
    textureDumper.reset();
    ownPresentQueue.reset();
    ownWorkloadQueue.reset();
    renderTargetManager.reset();
    scratchTexturePool.reset();
    framebufferManager.reset();
    rdp.reset();
    rsp.reset();
}

void State::setup(const StateExternal& ext) {
    // Stored first, since multisamplingRecord reads both the device and the user configuration
    // through it.
    external = ext;
    if (external.device != nullptr && external.framebufferGraphicsWorker != nullptr) {
        // Each old object is destroyed before its successor is built; assigning make_unique alone
        // would keep both alive for a moment. Without a device and a worker these members are left
        // as they are, so other code tests them for null.
        drawDescriptorSets.reset();
        drawDescriptorSets = std::make_unique<DrawDescriptorSets>(external.device);
        framebufferRenderer.reset();
        framebufferRenderer =
            std::make_unique<FramebufferRenderer>(external.framebufferGraphicsWorker, external.shaderLibrary);
        targetFramebufferCache.reset();
        targetFramebufferCache = std::make_unique<RenderFramebufferCache>(external.device);
    }
    renderTargetManager->setMultisampling(multisamplingRecord());
    if (external.shaderLibrary != nullptr) renderTargetManager->setUsesHDR(external.shaderLibrary->usesHDR);
    // Must follow setMultisampling, because the shift is derived from the count the render target
    // manager holds.
    updateSampleCountShift();
}

torvid::RenderMultisampling State::multisamplingRecord() const {
    const auto count = static_cast<torvid::RenderSampleCounts>(userConfig().msaaSampleCount());
    // With a device, the renderer's record for its programmable sample
    // positions; without one (the State's own tests) the count alone.
    if (external.device != nullptr)
        return torvid::RenderMultisampling(count, external.device->getCapabilities().sampleLocations);
    torvid::RenderMultisampling record;
    record.sampleCount = count;
    return record;
}

// Drops whatever was built for the old sample count before the new one takes effect. Cached
// framebuffers go before the render targets, and the targets before the manager receives the new
// record, so nothing from the old count is mixed with targets made later.
void State::updateMultisampling() {
    const torvid::RenderMultisampling record = multisamplingRecord();
    if (targetFramebufferCache != nullptr) targetFramebufferCache->clear();
    renderTargetManager->destroyAll();
    renderTargetManager->setMultisampling(record);
    dummyDepthTarget.reset();
    if (framebufferRenderer != nullptr) framebufferRenderer->releaseDummyTextures();
    updateSampleCountShift();
}

void State::updateSampleCountShift() {
    const auto count = static_cast<std::uint32_t>(renderTargetManager->multisampling.sampleCount);
    // Zero or a count that is not a power of two leaves the previous shift in place. A count of 8
    // gives 3; 16 would give 4, which the last test also ignores.
    if (count == 0 || (count & (count - 1)) != 0) return;
    std::uint32_t log2 = 0;
    while ((1u << log2) < count) log2++;
    if (log2 <= 3) sampleCountShift = log2;
}

// Returns guest-visible state to its start. presentId and workloadId are deliberately not touched
// here, so ids already handed to the queues are not issued again.
void State::reset() {
    displayListAddress = 0;
    displayListCounter = 0;
    rdramCheckPending = 1;
    workloadCounter = 0;
    lastScreenHash = 0;
    sameVICount = 0;
    lastWorkloadIndex = 0;
    lightsPresent = 0;
    callGroup.owner = nullptr;
    rsp->reset();
    rdp->reset();
    resetDrawCallState();
}

void State::resetDrawCallState() {
    DrawCall& c = drawCall;
    rdpTexturedDraw = TexturedDraw();
    rdpTexturing = false;
    c.uid = 0;
    // A minimum above the maximum is an empty range: widening it by index 5 gives 5 for both ends.
    c.minWorldMatrix = 0xFFFF;
    c.maxWorldMatrix = 0;
    c.triangleCount = 0;
    c.rect = FixedRect();
    c.scissor = FixedRect();
    c.rectDsdx = c.rectDtdy = 0;
    c.rectLeftOrigin = c.rectRightOrigin = 0x800;
    c.scissorLeftOrigin = c.scissorRightOrigin = 0x800;
    c.scissorMode = 0;
    c.extendedFlags = 0;
    c.changedAttributes = 0;
    c.combine[0] = c.combine[1] = 0;
    c.otherModeL = c.otherModeH = 0;
    c.rdpParams = RDPParams();
    c.fillColor = 0;
    c.tileIndex = c.tileCount = 0;
    c.loadOperationIndex = c.loadOperationCount = 0;
    c.textureOn = c.textureTile = c.textureLevels = 0;
    c.geometryMode = 0;
    c.cullBothMask = c.shadingSmoothMask = 0;
    c.noN = 0;
    // With every category dirty, the next update takes its values from rsp and rdp and overwrites
    // the zeros set above.
    dirtyMask = allCategories;
}

// The register copies in drawCall survive, since guest state carries over from one workload to the
// next. Only per-frame overrides and indices into the finished workload's lists are dropped, such
// as loadOperationMark, which counts entries in loadOperations.
void State::resetForNextWorkload() {
    frameOffset[0] = frameOffset[1] = 8092.0f;
    frameOffset[2] = frameOffset[3] = 0.0f;
    refreshRateOverride = 0xFFFF;
    renderToRAMOverride = 0xFF;
    vertexTestZActive = 0;
    renderScale = 1.0f;
    physicalAddressing = 0;
    loadOperationMark = 0;
    // The pending call's tile records were the finished workload's; the next
    // textured draw captures them again in the new one.
    drawCall.tileIndex = drawCall.tileCount = 0;
    markDirty(DrawAttribute::Texture);
    rsp->resetExtended();
    rdp->resetExtended();
}

// The result tells the caller whether a flush ran. A zero mask means no category has changed since
// updateDrawCallState last cleared it.
bool State::flushIfDirty() {
    if (dirtyMask == 0) return false;
    flush();
    return true;
}

// Brings drawCall up to date with the RSP and RDP, touching only the marked categories. The
// combiner, other mode and texture fields must be copied before captureTiles runs, because it
// reads them from drawCall and not from the registers.
void State::updateDrawCallState() {
    Workload& workload = currentWorkload();
    const std::uint32_t mask = dirtyMask;
    DrawCall& c = drawCall;
    const RDP& r = *rdp;

    const bool combineChanged = isDirty(mask, DrawAttribute::Combine);
    const bool otherModeChanged = isDirty(mask, DrawAttribute::OtherMode);
    const bool textureChanged = isDirty(mask, DrawAttribute::Texture);
    if (combineChanged) {
        // The stack keeps both combiner words in one 64-bit value; the low half is the word
        // cycleInputs takes as combine[0].
        const std::uint64_t combine = r.combineStack[r.top(RDP::CombineStack)];
        c.combine[0] = static_cast<std::uint32_t>(combine);
        c.combine[1] = static_cast<std::uint32_t>(combine >> 32);
    }
    if (otherModeChanged) {
        c.otherModeL = r.otherModeL;
        c.otherModeH = r.otherModeH;
    }
    if (isDirty(mask, DrawAttribute::GeometryMode)) c.geometryMode = rsp->geometryMode();
    RDPParams& p = c.rdpParams;
    if (isDirty(mask, DrawAttribute::PrimColor)) {
        // One stack top serves both the colour and the LOD pair, so the two are read at the same
        // depth.
        const int top = r.top(RDP::PrimColorStack);
        copyColor(p.primColor, r.primColorStack[top]);
        p.primLOD[0] = r.primLODStack[top][0];
        p.primLOD[1] = r.primLODStack[top][1];
    }
    if (isDirty(mask, DrawAttribute::PrimDepth)) {
        const int top = r.top(RDP::PrimDepthStack);
        p.primDepth[0] = r.primDepthStack[top][0];
        p.primDepth[1] = r.primDepthStack[top][1];
    }
    if (isDirty(mask, DrawAttribute::EnvColor)) copyColor(p.envColor, r.envColorStack[r.top(RDP::EnvColorStack)]);
    if (isDirty(mask, DrawAttribute::FogColor)) copyColor(p.fogColor, r.fogColorStack[r.top(RDP::FogColorStack)]);
    if (isDirty(mask, DrawAttribute::FillColor)) c.fillColor = r.fillColorStack[r.top(RDP::FillColorStack)];
    if (isDirty(mask, DrawAttribute::BlendColor))
        copyColor(p.blendColor, r.blendColorStack[r.top(RDP::BlendColorStack)]);
    if (isDirty(mask, DrawAttribute::Convert)) std::memcpy(p.convertK, r.convertK, sizeof(p.convertK));
    if (isDirty(mask, DrawAttribute::Key)) {
        std::memcpy(p.keyCenter, r.keyCenter, sizeof(p.keyCenter));
        std::memcpy(p.keyScale, r.keyScale, sizeof(p.keyScale));
    }
    if (isDirty(mask, DrawAttribute::Scissor)) {
        const int top = r.top(RDP::ScissorStack);
        c.scissor = r.scissorStack[top];
        c.scissorMode = r.scissorModeStack[top];
        c.scissorLeftOrigin = r.scissorLeftOrigins[top];
        c.scissorRightOrigin = r.scissorRightOrigins[top];
    }
    if (textureChanged) {
        // While rdpTexturing is set, the draw's own texture settings stand in for those of the
        // RSP, so all three fields must come from the same source.
        c.textureOn = rdpTexturing ? rdpTexturedDraw.on : rsp->textureOn;
        c.textureTile = rdpTexturing ? rdpTexturedDraw.tile : rsp->textureTile;
        c.textureLevels = rdpTexturing ? rdpTexturedDraw.count : rsp->textureLevels;
    }
    // Any of the three can alter how many tiles the call samples or which ones, so the tiles are
    // captured afresh.
    if (combineChanged || otherModeChanged || textureChanged) {
        captureTiles(workload);
        // The load operations recorded since the previous call was closed.
        const std::size_t n = workload.loadOperations.size();
        // A mark past the end belongs to a longer list than the present one, and subtracting it
        // would wrap around.
        if (loadOperationMark > n) loadOperationMark = 0;
        // With a mark of 4, a count of 0 and 7 operations, the count becomes 3 and the index 7 - 3
        // = 4. If two more arrive before the count is cleared, it grows to 5 and the index stays 9
        // - 5 = 4, so the range extends without moving its start.
        c.loadOperationCount += static_cast<std::uint32_t>(n - loadOperationMark);
        c.loadOperationIndex = static_cast<std::uint32_t>(n) - c.loadOperationCount;
        loadOperationMark = n;
    }
    if (isDirty(mask, DrawAttribute::Lights)) lightsPresent = rsp->lightCount > 0 ? 1 : 0;
    if (isDirty(mask, DrawAttribute::ObjRenderMode)) c.objRenderMode = rsp->objRenderMode;
    if (isDirty(mask, DrawAttribute::Extended)) {
        c.vertexTestZMode = rsp->vertexTestMode;
        c.vertexTestZIndex = rsp->vertexTestIndex;
    }
    if (isDirty(mask, DrawAttribute::ExtendedFlags)) c.extendedFlags = r.extendedFlags;
    dirtyMask = 0;
}

// Appends one entry per sampled tile to rdpTiles, the form for the GPU, and to drawCallTiles, the
// form for the CPU side. Both use the same index, so the lists must stay equally long. The tile
// registers are copied by value, so later guest writes to them do not alter a recorded call.
void State::captureTiles(Workload& workload) {
    DrawCall& c = drawCall;
    std::uint32_t count = 0;
    // With bit 16 set, the count is the number of texture levels, whatever the combiner reads.
    // Otherwise a use of texture 1 gives two tiles even if texture 0 is unread, because the range
    // is contiguous and starts at the first tile.
    if ((c.otherModeH & (1u << 16)) != 0) {
        count = c.textureLevels;
    } else if (usesTexture(c.combine, c.otherModeH, 1, false)) {
        count = 2;
    } else if (usesTexture(c.combine, c.otherModeH, 0, false)) {
        count = 1;
    }
    // An untextured call holds the empty range where the next call's tiles
    // begin: the full sync's replay resolves every tile up to a call's range
    // end after that call's loads, so a range left from an earlier call or
    // workload would resolve later tiles before their loads are replayed.
    const std::size_t tileIndex = workload.rdpTiles.size();
    c.tileIndex = static_cast<std::uint32_t>(tileIndex);
    c.tileCount = count;
    if (count == 0) return;

    // Both lists grow once, before the loop takes references into them; growing them inside the
    // loop could leave those references dangling.
    workload.rdpTiles.resize(tileIndex + count, zeroFilled<RDPTile>());
    workload.drawCallTiles.resize(tileIndex + count);
    const bool copyWithGPU = emulatorConfig().copyWithGPU;
    const std::uint32_t tlut = c.otherModeH & 0xC000;
    for (std::uint32_t i = 0; i < count; i++) {
        // Tile numbers wrap at eight: a first tile of 6 with four levels uses 6, 7, 0 and 1.
        const std::uint32_t t = (c.textureTile + i) % 8;
        const TileDescriptor& d = rdp->tiles[t];
        DrawCallTile& tile = workload.drawCallTiles[tileIndex + i];
        RDPTile& gpu = workload.rdpTiles[tileIndex + i];
        // A zero line length describes no texel rows. The entry is marked invalid and keeps its
        // place, with the GPU record left zero filled, so later tiles keep their indices.
        if (d.line == 0) {
            tile.valid = 0;
            continue;
        }
        tile.valid = 1;
        tile.fmt = d.fmt;
        tile.siz = d.siz;
        tile.line = d.line;
        tile.tmem = d.tmem;
        tile.palette = d.palette;
        tile.cms = d.cms;
        tile.cmt = d.cmt;
        tile.masks = d.masks;
        tile.maskt = d.maskt;
        tile.shifts = d.shifts;
        tile.shiftt = d.shiftt;
        tile.uls = d.uls;
        tile.ult = d.ult;
        tile.lrs = d.lrs;
        tile.lrt = d.lrt;
        tile.reinterpretation = tile.copySiz = tile.copyFmt = 0;
        tile.tlut = tlut;
        tile.texcoordRect = FixedRect();

        const bool rgba32 = d.fmt == 0 && d.siz == 3;
        const std::uint32_t k = rgba32 ? 5 : 4;
        tile.lineWidth = static_cast<std::uint32_t>(d.line) << (k - (d.siz & 3));
        // Corners are in quarter texels: 0 to 124 gives (124 + 4) / 4 = 32. The extent limits the
        // size only when the axis clamps or has no mask, and the mask limits it to a power of two,
        // so a clamped extent of 64 with mask 5 still yields 32. The cap at 15 keeps the result
        // within 16 bits.
        auto sampleSize = [](std::uint8_t mask, std::uint8_t mode, int ul, int lr) {
            const int clampSize = (mask == 0 || (mode & 2) != 0) ? std::max(1, (lr - ul + 4) / 4) : 0xFFFF;
            const int maskSize = mask == 0 ? 0xFFFF : (1 << std::min<int>(mask, 15));
            return static_cast<std::uint16_t>(std::min(clampSize, maskSize));
        };
        tile.sampleWidth = sampleSize(d.masks, d.cms, d.uls, d.lrs);
        tile.sampleHeight = sampleSize(d.maskt, d.cmt, d.ult, d.lrt);
        tile.tmemOverflow = tmemOverflows(tile) ? 1 : 0;

        gpu.fmt = d.fmt;
        gpu.siz = d.siz;
        // Line and TMEM positions are in 8-byte words, so a tmem of 256 becomes byte address 2048.
        gpu.stride = d.line * 8u;
        gpu.address = d.tmem * 8u;
        gpu.palette = d.palette;
        // The mask exponent becomes a size in texels, so 5 gives 32. Zero stays 0 and means no
        // wrapping; the clamp bit is forced on for such an axis below.
        gpu.masks = d.masks == 0 ? 0 : 1u << d.masks;
        gpu.maskt = d.maskt == 0 ? 0 : 1u << d.maskt;
        gpu.shifts = tileShiftScale(d.shifts);
        gpu.shiftt = tileShiftScale(d.shiftt);
        gpu.uls = d.uls;
        gpu.ult = d.ult;
        gpu.cms = d.cms | (d.masks == 0 ? 2u : 0u);
        gpu.cmt = d.cmt | (d.maskt == 0 ? 2u : 0u);
        std::uint32_t lrs = d.lrs;
        std::uint32_t lrt = d.lrt;
        // With texturing off, the extent collapses to the upper left corner and both axes clamp,
        // so coordinates cannot move across the tile.
        if (c.textureOn == 0) {
            lrs = d.uls;
            lrt = d.ult;
            gpu.cms |= 2;
            gpu.cmt |= 2;
        }
        gpu.lrs = static_cast<float>(lrs);
        gpu.lrt = static_cast<float>(lrt);

        // A clamped axis whose extent is exactly its wrap size samples like
        // a plain hardware sampler.
        auto axisFits = [](std::uint8_t mask, std::uint32_t mode, std::uint32_t ul, std::uint32_t lr) {
            if (mask == 0 || (mode & 2) == 0) return true;
            // With ul 0, lr 124 and mask 5 the extent is 31 + 1 - 0 = 32 = 1 << 5, which fits.
            // With lr 252 it is 64, so the tile does not fit.
            return static_cast<std::int64_t>(lr / 4) + 1 - static_cast<std::int64_t>(ul / 4) ==
                   (static_cast<std::int64_t>(1) << mask);
        };
        auto samplerMode = [](std::uint32_t mode) { return (mode & 2) != 0 ? 2u : (mode & 1); };
        if (axisFits(d.masks, gpu.cms, d.uls, lrs) && axisFits(d.maskt, gpu.cmt, d.ult, lrt)) {
            // Modes are 0 for wrap, 1 for mirror and 2 for clamp, which gives the values 1 to 9:
            // clamp in s with mirror in t is 1 + 6 + 1 = 8. Zero is kept for tiles no plain
            // sampler can serve.
            gpu.nativeSampler = 1 + 3 * samplerMode(gpu.cms) + samplerMode(gpu.cmt);
        } else {
            gpu.nativeSampler = 0;
        }

        // A region the answer names at all counts as loaded from a
        // framebuffer, whether or not a tile copy matched.
        const TileRegionMatch match = framebufferManager->findTileRegion(d.tmem, tile.lineWidth, d.siz, d.fmt);
        tile.loadedFromFramebuffer = (match.width != 0 || match.overlapsDrawn != 0) ? 1 : 0;
        if (copyWithGPU && match.width != 0) {
            tile.fromFramebuffer = 1;
            // The meaning of texture depends on fromFramebuffer: a tile copy id here, a
            // replacement hash in the other branch. Readers must check the flag first.
            tile.texture = match.tileCopyId;
            tile.copyWidth = static_cast<std::uint16_t>(match.width);
            tile.copyHeight = static_cast<std::uint16_t>(match.height);
            tile.copySiz = match.siz;
            tile.copyFmt = match.fmt;
            // An active palette lookup forces reinterpretation even when the match itself does not
            // ask for it.
            tile.reinterpretation = (tlut != 0 || match.needsReinterpret != 0) ? 1 : 0;
            gpu.nativeSampler = 0;
        } else {
            tile.fromFramebuffer = 0;
            tile.texture = rdp->tileReplacementHashes[t];
        }
    }
}

// Sets the DP bit and leaves other pending interrupts as they are. The bit must be set before the
// callback, which lets the host look at the register at once.
void State::raiseDPInterrupt() {
    *miInterrupt |= 0x20;
    if (checkInterrupts != nullptr) checkInterrupts();
}

void State::raiseSPInterrupt() {
    *miInterrupt |= 0x01;
    if (checkInterrupts != nullptr) checkInterrupts();
}

// Null means the stack is empty, so there is no calling list to return to.
const void* State::popReturnAddress() {
    if (displayListStack.empty()) return nullptr;
    const void* command = displayListStack.back();
    displayListStack.pop_back();
    return command;
}

// The arguments are in quarter units, so 6 becomes 1.5. Both pairs are written, which clears any
// earlier values in the second.
void State::setFrameOffset(std::int16_t x, std::int16_t y) {
    frameOffset[0] = static_cast<float>(x) / 4.0f;
    frameOffset[1] = static_cast<float>(y) / 4.0f;
    frameOffset[2] = 0.0f;
    frameOffset[3] = 0.0f;
}

// The pointer is followed on each call, so edits to the external configuration show up without
// another setup.
const EmulatorConfiguration& State::emulatorConfig() const {
    return external.emulatorConfig != nullptr ? *external.emulatorConfig : defaultEmulatorConfiguration;
}

const EnhancementConfiguration& State::enhancementConfig() const {
    return external.enhancementConfig != nullptr ? *external.enhancementConfig : defaultEnhancementConfiguration;
}

const UserConfiguration& State::userConfig() const {
    return external.userConfig != nullptr ? *external.userConfig : defaultUserConfiguration;
}

}  // namespace Lumbrix
