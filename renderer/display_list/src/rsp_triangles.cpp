// Triangle submission: every family's triangle commands end here, adding
// three draw-data vertex indices to the pending draw call once its state is
// current. Culling is the GPU's; on the CPU a triangle's facing only decides
// whether it widens the areas the framebuffer pair records as drawn. Also
// the vertex depth-test markers and the branches on a vertex's depth.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lumbrix/draw_call.h"
#include "lumbrix/guest_range.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

constexpr std::uint32_t depthUpdateBit = 0x20;  // other-mode low word

// Saturating: positions divided by a zero w are infinite or not numbers,
// which no integer holds (a NaN gives 0).
std::int32_t quarterPixels(float v) {
    const float q = v * 4.0f;
    if (!(q == q)) return 0;
    if (q >= 2147483520.0f) return INT32_MAX;
    if (q <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(q);
}

}  // namespace

void RSP::drawIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool rawIndices) {
    const std::uint32_t mode = geometryMode();
    // A family without culling constants would drop everything here.
    if (cullBothMask != 0 && (mode & cullBothMask) == cullBothMask) return;

    Workload& workload = state->currentWorkload();
    std::uint32_t slots[3] = {a, b, c};
    if ((mode & cullBothMask) == cullFrontValue) std::swap(slots[0], slots[2]);
    std::uint32_t entries[3];
    const std::size_t vertexCount = workload.positions.size() / 3;
    for (int i = 0; i < 3; i++) {
        if (rawIndices) {
            entries[i] = slots[i];
        } else {
            if (slots[i] >= 256) return;
            entries[i] = vertexIndices[slots[i]];
        }
        // A slot not loaded in this workload has no entry to draw.
        if (entries[i] >= vertexCount) return;
    }

    state->rdp->checkFramebufferPair();
    const std::uint32_t type = projectionType();
    if (!workload.currentFramebufferPair().lastProjectionMatches(viewProjIndex, type)) {
        state->flush();
        addProjection(type);
    }
    DrawCall& call = state->drawCall;
    if (state->rdpTexturing || call.textureOn != textureOn || call.textureTile != textureTile ||
        call.textureLevels != textureLevels) {
        // The call takes the RSP's texture state when its state is updated.
        state->rdpTexturing = false;
        state->markDirty(DrawAttribute::Texture);
    }
    if (state->flushIfDirty()) state->updateDrawCallState();

    if (!rawIndices)
        for (std::uint32_t slot : slots) vertexUsed.set(slot);
    for (std::uint32_t e : entries) {
        state->rdp->extendTileBounds(workload.texcoords[2 * e], workload.texcoords[2 * e + 1]);
        workload.faceIndices.push_back(e);
        const std::uint16_t world = workload.worldIndices[e];
        call.minWorldMatrix = std::min(call.minWorldMatrix, world);
        call.maxWorldMatrix = std::max(call.maxWorldMatrix, world);
    }

    const float* s0 = &workload.posScreen[4 * entries[0]];
    const float* s1 = &workload.posScreen[4 * entries[1]];
    const float* s2 = &workload.posScreen[4 * entries[2]];
    bool widens = true;
    if ((mode & cullBothMask) != 0) {
        const float d1x = s1[0] - s0[0], d1y = s1[1] - s0[1];
        const float d2x = s2[0] - s0[0], d2y = s2[1] - s0[1];
        widens = d1y * d2x - d2y * d1x >= 0.0f;  // false for a NaN too
    }
    const RDP& rdp = *state->rdp;
    const FixedRect& scissor = rdp.scissorStack[rdp.top(RDP::ScissorStack)];
    if (widens && !scissor.isNull()) {
        FramebufferPair& pair = workload.currentFramebufferPair();
        pair.drawnRect.merge(scissor);
        FixedRect area(std::min({quarterPixels(s0[0]), quarterPixels(s1[0]), quarterPixels(s2[0])}),
                       std::min({quarterPixels(s0[1]), quarterPixels(s1[1]), quarterPixels(s2[1])}),
                       std::max({quarterPixels(std::ceil(s0[0])), quarterPixels(std::ceil(s1[0])),
                                 quarterPixels(std::ceil(s2[0]))}),
                       std::max({quarterPixels(std::ceil(s0[1])), quarterPixels(std::ceil(s1[1])),
                                 quarterPixels(std::ceil(s2[1]))}));
        const FixedRect drawn = area.intersection(scissor);
        if (!drawn.isNull()) {
            pair.drawColorRect.merge(drawn);
            if ((rdp.otherModeL & depthUpdateBit) != 0) pair.drawDepthRect.merge(drawn);
        }
    }
    call.triangleCount++;
}

void RSP::vertexTestBegin(std::uint32_t vertex) {
    if (vertex >= 256) return;
    vertexTestMode = 1;
    vertexTestIndex = vertexIndices[vertex];
    state->markDirty(DrawAttribute::Extended);
    drawIndexedTriangle(vertex, vertex, vertex, false);
    vertexTestMode = 0;
    state->markDirty(DrawAttribute::Extended);
}

void RSP::vertexTestEnd() {
    vertexTestMode = 2;
    state->markDirty(DrawAttribute::Extended);
    drawIndexedTriangle(vertexTestIndex, vertexTestIndex, vertexTestIndex, true);
    vertexTestMode = 0;
    state->markDirty(DrawAttribute::Extended);
}

bool RSP::branchTaken(std::uint32_t vertex, float value, bool depth) const {
    if (state->enhancementConfig().forceBranch || branchCullingDisabled) return true;
    if (vertex >= 256) return false;
    const Workload& workload = state->currentWorkload();
    const std::size_t entry = vertexIndices[vertex];
    if (entry >= workload.posScreen.size() / 4) return false;
    if (depth) return value / 65536.0f > workload.posScreen[4 * entry + 2] * 1024.0f;
    return value > workload.posTransformed[4 * entry + 3];
}

void RSP::branchTo(std::uint32_t address, DisplayListCommand& cursor) const {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (physical < 8 || !guestRangeUsable(physical, 8)) return;
    // The interpreter advances past the command it ran; land on the target.
    cursor = reinterpret_cast<DisplayListCommand>(state->fromRDRAM(physical - 8));
}

void RSP::branchZ(std::uint32_t address, std::uint32_t vertex, std::uint32_t zValue, DisplayListCommand& cursor) {
    if (branchTaken(vertex & 0xFFFF, static_cast<float>(zValue), true)) branchTo(address, cursor);
}

void RSP::branchW(std::uint32_t address, std::uint32_t vertex, std::uint32_t wValue, DisplayListCommand& cursor) {
    if (branchTaken(vertex & 0xFFFF, static_cast<float>(wValue), false)) branchTo(address, cursor);
}

}  // namespace Lumbrix
