// Closing pending triangles into draw calls, opening and closing framebuffer
// pairs, call groups, and the check of guest memory for CPU writes into the
// tracked framebuffers.
#include <algorithm>

#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

constexpr std::uint32_t depthCompareBit = 1u << 4;
constexpr std::uint32_t depthUpdateBit = 1u << 5;
constexpr std::uint32_t depthFormat = 5;

// Takes bits 20 and 21, so the result is 0 to 3 and can index the cycle type counters directly.
std::uint32_t cycleTypeOf(std::uint32_t otherModeH) { return (otherModeH >> 20) & 3; }

}  // namespace

// The default also covers 0, the reason a pair holds between its reset and its closing.
const char* flushReasonText(std::uint32_t reason) {
    switch (reason) {
        case 1: return "The next framebuffer pair samples from this color image.";
        case 2: return "The next framebuffer pair samples from this depth image.";
        case 3: return "The color image was changed.";
        case 4: return "The depth image was changed.";
        case 5: return "All display lists were processed.";
        default: return "No valid reason provided.";
    }
}

// Clears the pair for reuse. Projections stay in their list but are hidden by the zero count, and
// the image addresses are left for addFramebufferPair to set.
void FramebufferPair::reset() {
    clearsNextDepth = 0;
    flushReason = 0;
    displayListAddress = 0;
    displayListCounter = 0;
    projectionCount = 0;
    callCount = 0;
    depthRead = depthWrite = syncRequired = 0;
    // Starts at 1 because draw calls can only clear it: the first one that is not a fill rectangle
    // sets it to 0.
    fillRectOnly = 1;
    std::fill(std::begin(cycleTypeCounts), std::end(cycleTypeCounts), 0u);
    drawnRect = FixedRect();
    drawColorRect = FixedRect();
    drawDepthRect = FixedRect();
    discardAddresses.clear();
    startOperations.clear();
    endOperations.clear();
}

// The list must grow before the entry is touched. An entry may be left from an earlier use, hence
// its reset before the new values go in.
std::uint32_t FramebufferPair::addProjection(std::uint32_t transformIndex, std::uint32_t type) {
    projectionCount++;
    growList(projections, projectionCount);
    Projection& projection = projections[projectionCount - 1];
    projection.reset();
    projection.transformIndex = transformIndex;
    projection.type = type;
    return projectionCount - 1;
}

// Only the last projection is compared. Joining an older one with the same transform would change
// the order of the draw calls.
bool FramebufferPair::lastProjectionMatches(std::uint32_t transformIndex, std::uint32_t type) const {
    if (projectionCount == 0) return false;
    const Projection& last = projections[projectionCount - 1];
    return last.transformIndex == transformIndex && last.type == type;
}

void FramebufferPair::addDrawCall(const DrawCall& drawCall) {
    // The display-list code opens a projection before any triangle of it.
    if (projectionCount == 0) return;
    Projection& last = projections[projectionCount - 1];
    last.addDrawCall(drawCall);
    // The depth flags gather over the pair: one call that compares or updates depth is enough to
    // set them for all its calls.
    depthRead |= (drawCall.otherModeL & depthCompareBit) != 0 ? 1 : 0;
    depthWrite |= (drawCall.otherModeL & depthUpdateBit) != 0 ? 1 : 0;
    const std::uint32_t cycle = cycleTypeOf(drawCall.otherModeH);
    if (!(last.type == Projection::Rectangle && cycle == 3)) fillRectOnly = 0;
    callCount++;
    cycleTypeCounts[cycle]++;
}

// Answers no only when the pair's single draw call is a rectangle that blends in the tested way.
// With any other number of calls the pair counts as presentable without a look at them.
bool FramebufferPair::isPresentable() const {
    if (callCount != 1 || projectionCount == 0) return true;
    for (std::uint32_t i = 0; i < projectionCount; i++) {
        const Projection& projection = projections[i];
        if (projection.type != Projection::Rectangle || projection.drawCallCount == 0) continue;
        const DrawCall& first = projection.drawCalls[0];
        const std::uint32_t cycle = cycleTypeOf(first.otherModeH);
        std::uint32_t blenderCycles = 0;
        // Counts the blender cycles that take effect. Cycle type 0 has none, or 1 with forced
        // blending, and type 1 has 1, or 2 with it. The other types do not blend.
        if (cycle == 0 || cycle == 1) {
            const bool forceBlend = (first.otherModeL & (1u << 14)) != 0;
            blenderCycles = forceBlend ? cycle + 1 : cycle;
        }
        if (blenderCycles == 0) continue;
        // A blender cycle with the selectors A = 3, M = 2, B = 1.
        const bool firstBlends = (first.otherModeL & 0x0CCC0000) == 0x0C840000;
        // The second cycle's selectors lie two bits below the first's: A is at bits 24 and 25
        // instead of 26 and 27. They are tested only when two cycles take effect.
        const bool secondBlends = blenderCycles != 1 && (first.otherModeL & 0x03330000) == 0x03210000;
        if (firstBlends || secondBlends) return false;
    }
    return true;
}

// An empty last pair is overwritten instead of leaving an unused one behind, and the result tells
// whether the list grew. The short-circuit keeps the index valid when there is no pair yet.
bool Workload::addFramebufferPair(std::uint32_t colorAddress, std::uint8_t colorFmt, std::uint8_t colorSiz,
                                  std::uint16_t colorWidth, std::uint32_t depthAddress) {
    bool added = false;
    if (pairCount == 0 || !framebufferPairs[pairCount - 1].isEmpty()) {
        pairCount++;
        growList(framebufferPairs, pairCount);
        added = true;
    }
    FramebufferPair& pair = framebufferPairs[pairCount - 1];
    // The reset must precede the assignments, as it also clears what a reused entry still holds.
    pair.reset();
    pair.colorAddress = colorAddress;
    pair.colorFmt = colorFmt;
    pair.colorSiz = colorSiz;
    pair.colorWidth = colorWidth;
    pair.depthAddress = depthAddress;
    return added;
}

// Turns the pending triangles into a draw call of the current pair, then updates the call group,
// the lights and the index count before it empties the pending state. Without triangles it does
// nothing, so it can be called freely before any state change.
void State::flush() {
    DrawCall& c = drawCall;
    if (c.triangleCount == 0) return;
    Workload& workload = currentWorkload();
    FramebufferPair& pair = workload.currentFramebufferPair();

    c.cullBothMask = rsp->cullBothMask;
    c.shadingSmoothMask = rsp->shadingSmoothFlag;
    c.noN = rsp->noN ? 1 : 0;
    c.changedAttributes = dirtyMask;
    // The number is taken before the counter rises, so a workload's calls are numbered in flush
    // order.
    c.callIndex = workload.drawCallCounter++;
    pair.addDrawCall(c);

    if (callGroup.owner != nullptr) {
        // The group's first call fixes where the group starts. This runs after addDrawCall, so the
        // new call is the last one and its index is the count minus 1.
        if (callGroup.callCount == 0 && pair.projectionCount > 0) {
            callGroup.pairIndex = workload.pairCount - 1;
            callGroup.projectionIndex = pair.projectionCount - 1;
            callGroup.callIndex = pair.projections[pair.projectionCount - 1].drawCallCount - 1;
        }
        callGroup.callCount++;
    }

    // Lights go to the pair's last projection, the one that has just received the call. Point
    // lighting needs both the microcode's support and the geometry mode bit.
    if (lightsPresent != 0 && pair.projectionCount > 0) {
        Projection& projection = pair.projections[pair.projectionCount - 1];
        const bool pointLighting =
            rsp->gbi != nullptr && rsp->gbi->pointLighting == 1 && (rsp->geometryMode() & 0x00400000) != 0;
        const LightRecords records{&rsp->lights[0][0]};
        for (std::uint32_t i = 0; i < rsp->lightCount; i++)
            projection.lightAccumulator.addLight(records, i, !pointLighting);
    }

    // Mode 1 switches the test on and mode 2 switches it off. Only the calls between them add
    // indices, three for each triangle: 10 triangles add 30.
    if (c.vertexTestZMode == 1) {
        vertexTestZActive = 1;
    } else if (c.vertexTestZMode == 2) {
        vertexTestZActive = 0;
    } else if (vertexTestZActive != 0) {
        workload.vertexTestZIndexCount += 3 * c.triangleCount;
    }

    c.rectDsdx = c.rectDtdy = 0;
    c.loadOperationIndex = c.loadOperationCount = 0;
    // The range starts inverted, with the minimum high and the maximum low, so that the first
    // matrix index can replace both ends.
    c.minWorldMatrix = 0xFFFF;
    c.maxWorldMatrix = 0;
    // Marks the pending call as empty. Without it the next flush would add the same triangles
    // again.
    c.triangleCount = 0;
}

// Records that the GPU has written this many bytes of the framebuffer, and marks what else lies in
// that address range as overlapped. gpuBytes only grows, so a smaller later draw does not shrink
// the known area.
void State::registerFootprint(Framebuffer& framebuffer, std::uint32_t width, std::uint8_t fmt, std::uint64_t stamp) {
    const std::uint32_t size = framebuffer.rowBytes(width) * framebuffer.height;
    framebuffer.gpuBytes = std::max(framebuffer.gpuBytes, size);
    // The subtraction is done in signed 64 bits, where it can go below zero: 100 changed bytes
    // less 400 give -300, stored as 0.
    const std::int64_t lowered = static_cast<std::int64_t>(framebuffer.cpuChangedBytes) - size;
    framebuffer.cpuChangedBytes = static_cast<std::int32_t>(std::max<std::int64_t>(0, lowered));
    framebuffer.fmt = fmt;
    framebuffer.writeId = stamp;
    framebufferManager->markOverlapped(&framebuffer, framebuffer.addressStart, framebuffer.addressStart + size);
}

// Finishes the last pair: it hands over the pending operations, finds the framebuffers it drew to,
// notes whether they changed and registers the written area. It returns early once every pair is
// closed, so a repeated call does no harm.
void State::closeFramebufferPair(FlushReason reason) {
    Workload& workload = currentWorkload();
    if (workload.closedPairCount >= workload.pairCount) return;
    const std::uint32_t index = workload.pairCount - 1;
    FramebufferPair& pair = workload.framebufferPairs[index];
    pair.flushReason = static_cast<std::uint32_t>(reason);
    // This comes before the test for drawn color, so a pair that drew nothing still takes the
    // pending operations.
    movePendingFramebufferOperations(pair);

    if (!pair.drawColorRect.isEmpty()) {
        const auto height = static_cast<std::uint32_t>(std::max(0, pair.drawColorRect.bottom(1)));
        std::uint32_t width = pair.colorWidth;
        // With fewer than two rows, only the part up to the right edge counts as written: a single
        // row drawn to 64 in an image 320 wide registers 64 pixels. Taller draws register full
        // rows.
        if (height < 2) width = std::min<std::uint32_t>(width, std::max(0, pair.drawColorRect.right(1)));

        // The reference is still used after the depth lookup below, so that lookup must leave this
        // framebuffer in place.
        Framebuffer& color = framebufferManager->get(pair.colorAddress, pair.colorSiz, pair.colorWidth, height);
        // The change flags are read before they are cleared. In the other order the pair would
        // miss the change and no sync would be asked for.
        pair.colorFramebufferFlag = (color.widthChanged || color.sizChanged || color.overlapped) ? 1 : 0;
        color.clearChangeFlags();
        color.addCounters(pair.cycleTypeCounts);

        Framebuffer* depth = nullptr;
        std::uint32_t depthWidth = 0;
        if (pair.depthRead || pair.depthWrite) {
            // With an empty depth rectangle the width stays 0, and the depth footprint is not
            // registered further down.
            if (!pair.drawDepthRect.isEmpty()) {
                depthWidth = pair.colorWidth;
                if (height < 2)
                    depthWidth = std::min<std::uint32_t>(depthWidth, std::max(0, pair.drawDepthRect.right(1)));
            }
            depth = &framebufferManager->get(pair.depthAddress, 2, pair.colorWidth, height);
            depth->usedAsDepth = 1;
            pair.depthFramebufferFlag = (depth->widthChanged || depth->sizChanged || depth->overlapped) ? 1 : 0;
            depth->clearChangeFlags();
            if (index > 0) {
                FramebufferPair& previous = workload.framebufferPairs[index - 1];
                // A preceding pair that only filled rectangles at this depth address was clearing
                // the depth buffer through the color image, so it is marked as such.
                if (previous.fillRectOnly && previous.colorAddress == pair.depthAddress && previous.colorSiz == 2)
                    previous.clearsNextDepth |= 1;
            }
        }
        pair.syncRequired = (pair.colorFramebufferFlag || pair.depthFramebufferFlag) ? 1 : 0;

        // Color and depth share one stamp, because the same pair wrote both.
        const std::uint64_t stamp = framebufferManager->nextWriteId();
        registerFootprint(color, width, pair.colorFmt, stamp);
        if (depth != nullptr && pair.depthWrite && depthWidth != 0)
            registerFootprint(*depth, depthWidth, depthFormat, stamp);
    }

    pair.displayListAddress = displayListAddress;
    pair.displayListCounter = displayListCounter;
    rdp->colorImageChanged = true;
    rdp->depthImageChanged = true;
    // Pairs without drawn color are counted too, which lets the check at the top see them as
    // closed.
    workload.closedPairCount++;
}

// Appends the queued operations and discards in their order, then empties the queues so that no
// other pair receives them again.
void State::movePendingFramebufferOperations(FramebufferPair& pair) {
    pair.startOperations.insert(pair.startOperations.end(), pendingFramebufferOperations.begin(),
                                pendingFramebufferOperations.end());
    pair.discardAddresses.insert(pair.discardAddresses.end(), pendingDiscardAddresses.begin(),
                                 pendingDiscardAddresses.end());
    pendingFramebufferOperations.clear();
    pendingDiscardAddresses.clear();
}

// The same owner continues its open group. For another owner the flush comes before the change, so
// triangles still pending count toward the group they were drawn in.
void State::beginCallGroup(const void* owner) {
    if (owner == callGroup.owner) return;
    flush();
    callGroup.callCount = 0;
    callGroup.owner = owner;
}

void State::endCallGroup() {
    if (callGroup.owner == nullptr) return;
    // The owner is still set here, so the last pending triangles are counted in the group.
    // Clearing it first would leave them out.
    flush();
    // A group that produced no draw call is dropped.
    if (callGroup.callCount > 0) currentWorkload().callGroups.push_back(callGroup);
    callGroup.owner = nullptr;
}

// Rebuilds the list with one command for each call group, in the same order. Each index is checked
// against its count before use. A group that fails a check still gets its command, with a hash of
// 0, so the two lists stay in step.
void Workload::collectS2DCommands() {
    s2dCommands.clear();
    for (const CallGroup& group : callGroups) {
        S2DCommand command{group.pairIndex, group.projectionIndex, group.callIndex, group.callCount, 0};
        // The command's texture is its first call's first tile; a tile copy
        // has no TMEM hash (0, as for a call without tiles).
        if (group.pairIndex < pairCount) {
            const FramebufferPair& pair = framebufferPairs[group.pairIndex];
            if (group.projectionIndex < pair.projectionCount) {
                const Projection& projection = pair.projections[group.projectionIndex];
                if (group.callIndex < projection.drawCallCount) {
                    const DrawCall& call = projection.drawCalls[group.callIndex];
                    if (call.tileCount > 0 && call.tileIndex < drawCallTiles.size() &&
                        drawCallTiles[call.tileIndex].fromFramebuffer == 0)
                        command.textureHash = drawCallTiles[call.tileIndex].texture;
                }
            }
        }
        s2dCommands.push_back(command);
    }
}

// When a check is pending, takes a snapshot of guest memory for the current pair, gathers the
// framebuffers whose bytes changed and uploads them to the GPU.
void State::checkFramebufferRDRAM() {
    if (rdramCheckPending == 0) return;
    Workload& workload = currentWorkload();
    const auto pairIndex = static_cast<std::uint32_t>(workload.currentFramebufferPairIndex());
    framebufferManager->snapshotRDRAM(workload.rdramSnapshot, rdram, pairIndex);
    framebufferManager->collectChanged(rdram, changedFramebuffers, true);
    // Without a device there is nothing to copy the changed bytes into.
    if (!changedFramebuffers.empty() && external.framebufferGraphicsWorker != nullptr) {
        // The scope object lives to the end of the block and so spans the upload.
        RenderQueueWorkerScope scope(external.framebufferGraphicsWorker);
        framebufferManager->uploadChanged(external.framebufferGraphicsWorker, changedFramebuffers.data(),
                                          changedFramebuffers.size(), workload.scratchTexturePool, rdram, true,
                                          checkOperations, pendingDiscardAddresses, external.shaderLibrary);
        // The operations wait in the pending list until closeFramebufferPair moves them into a
        // pair's start operations.
        pendingFramebufferOperations.insert(pendingFramebufferOperations.end(), checkOperations.begin(),
                                            checkOperations.end());
    }
    // The erase comes after the upload, which is handed both the changed framebuffers and this
    // discard list. The list is not emptied here, because the next closed pair still takes it
    // over.
    framebufferManager->eraseFramebuffers(pendingDiscardAddresses);
    rdramCheckPending = 0;
}

}  // namespace Lumbrix
