// The RSP's matrix stacks, the product the console's microcode would use,
// the split of every projection into a view and a projection factor, the
// projection records of the draw data, and the transform-group stacks.
#include <bit>
#include <cmath>
#include <cstring>

#include "lumbrix/fixed_matrix.h"
#include "lumbrix/guest_range.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

// A float matrix of 16 guest words, row by row.
float4x4 floatMatrixAt(const std::uint8_t* words) {
    float4x4 m;
    for (int i = 0; i < 16; i++) {
        std::uint32_t bits;
        std::memcpy(&bits, words + 4 * i, 4);
        m.m[i / 4][i % 4] = std::bit_cast<float>(bits);
    }
    return m;
}

// The settings share one type, so a swapped pair would compile unnoticed; keep the order in step
// with matrixGroup(). The id is left out, which lets an edit keep the group's own.
void setGroupSettings(TransformGroup& g, std::uint8_t mode, std::uint8_t pos, std::uint8_t rot, std::uint8_t sca,
                      std::uint8_t skew, std::uint8_t persp, std::uint8_t vert, std::uint8_t tc, std::uint8_t tile,
                      std::uint8_t lookAt, std::uint8_t order, std::uint8_t aspect, std::uint8_t edit) {
    g.decompose = mode;
    g.position = pos;
    g.rotation = rot;
    g.scale = sca;
    g.skew = skew;
    g.perspective = persp;
    g.vertex = vert;
    g.texcoord = tc;
    g.tile = tile;
    g.lookAt = lookAt;
    g.order = order;
    g.aspect = aspect;
    g.edit = edit;
}

}  // namespace

// An unusable range returns before applyMatrix(), so even a requested push does not happen. The
// unresolved address goes along because the stack level records it.
void RSP::matrix(std::uint32_t address, std::uint32_t params) {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 64)) return;
    applyMatrix(convertFixedMatrix(state->rdram + physical), address, params);
}

void RSP::matrixFloat(std::uint32_t address, std::uint32_t params) {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 64)) return;
    applyMatrix(floatMatrixAt(state->rdram + physical), address, params);
}

// Vectors are rows, so a new matrix multiplies from the left and acts before what is already on
// the stack. The projection side ignores the push flag; its stack grows through
// pushProjectionMatrix().
void RSP::applyMatrix(const float4x4& m, std::uint32_t address, std::uint32_t params) {
    const std::uint32_t p = params & 0xFF;
    if ((p & matrixProjectionFlag) != 0) {
        const int n = projectionDepth - 1;
        if ((p & matrixLoadFlag) != 0) {
            projectionStack[n] = m;
            // A loaded matrix with a projective w may already contain the camera, so it is split
            // by estimate. Any other load counts wholly as projection, with an identity view.
            if (hasProjectiveW(m)) {
                estimateViewAndProjection(m, projectionViewStack[n], projectionProjStack[n]);
            } else {
                projectionProjStack[n] = m;
                projectionViewStack[n] = identity();
            }
        } else {
            projectionStack[n] = m * projectionStack[n];
            // A perspective factor belongs to the projection, a rigid one to
            // the camera.
            if (!isAffine(m) || m == identity()) {
                projectionProjStack[n] = m * projectionProjStack[n];
            } else {
                projectionViewStack[n] = m * projectionViewStack[n];
            }
        }
        // The physical address is the key under which addProjection() files the record, and by
        // which an editing matrixGroup() finds it again.
        projectionSegmentedAddresses[n] = address;
        projectionPhysicalAddresses[n] = fromSegmentedMasked(address);
        projectionChanged = true;
        projectionInverseValid = false;
    } else {
        // On a full stack the push is skipped, and the load or product then replaces the current
        // top.
        if ((p & matrixPushFlag) != 0 && modelViewDepth <= modelViewStackDepth - 1) {
            modelViewDepth++;
            // The copy has to come first, since a multiply works on the parent's matrix.
            modelViewStack[modelViewDepth - 1] = modelViewStack[modelViewDepth - 2];
        }
        const int top = modelViewDepth - 1;
        modelViewStack[top] = (p & matrixLoadFlag) != 0 ? m : m * modelViewStack[top];
        modelViewSegmentedAddresses[top] = address;
        modelViewPhysicalAddresses[top] = fromSegmentedMasked(address);
    }
    // Set for both branches because the combined product depends on both stacks.
    modelViewProjectionDirty = true;
}

// An excessive count stops at the first level: from depth 3, a count of 10 ends at 1. The product
// is marked stale only if something was popped.
void RSP::popMatrix(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count && modelViewDepth > 1; i++) {
        modelViewDepth--;
        modelViewProjectionDirty = true;
    }
}

// Copies the inverse and the addresses as well, so projectionInverseValid still tells the truth
// about the new top and no flag has to change. Returns the depth before the push; a full stack
// stays as it is.
std::int32_t RSP::pushProjectionMatrix() {
    const std::int32_t previous = projectionDepth;
    if (projectionDepth <= projectionStackDepth - 1) {
        const int n = projectionDepth - 1;
        projectionViewStack[n + 1] = projectionViewStack[n];
        projectionProjStack[n + 1] = projectionProjStack[n];
        projectionStack[n + 1] = projectionStack[n];
        projectionInverseStack[n + 1] = projectionInverseStack[n];
        projectionSegmentedAddresses[n + 1] = projectionSegmentedAddresses[n];
        projectionPhysicalAddresses[n + 1] = projectionPhysicalAddresses[n];
        projectionDepth++;
    }
    return previous;
}

std::int32_t RSP::popProjectionMatrix() {
    if (projectionDepth > 1) {
        projectionDepth--;
        modelViewProjectionDirty = true;
        projectionChanged = true;
        // One flag serves the whole stack, so it cannot vouch for the level just uncovered.
        projectionInverseValid = false;
    }
    return projectionDepth;
}

// Overwrites two neighboring 16-bit halves of one matrix. Adding 128 modulo 0x10000 lines up three
// 64-byte matrices: offset 0xFF80 starts the model-view, 0xFFC0 the projection and 0 the combined
// product. Anything outside those 192 bytes is ignored.
void RSP::insertMatrix(std::uint32_t offset, std::uint32_t value) {
    std::uint32_t d = (offset + 128) & 0xFFFF;
    if (d > 191) return;
    float4x4* target;
    if (d >= 128) {
        target = &modelViewProjection;
        modelViewProjectionForced = true;
        d -= 128;
    } else if (d >= 64) {
        target = &projectionStack[projectionDepth - 1];
        projectionChanged = true;
        projectionInverseValid = false;
        d -= 64;
    } else {
        target = &modelViewStack[modelViewDepth - 1];
    }
    // The first 32 bytes hold the integer halves and the next 32 the fractions, at 8 bytes per
    // row. Offset 0x2C gives d = 172, then 44 within the product, so e = 12: the fractions of row
    // 1, columns 2 and 3.
    const std::uint32_t e = d >= 32 ? d - 32 : d;
    const int row = static_cast<int>(e / 8);
    const int column = static_cast<int>((e / 2) & 3);
    const auto high = static_cast<std::uint16_t>(value >> 16);
    const auto low = static_cast<std::uint16_t>(value & 0xFFFF);
    // The pair's second element does not exist past the last column (an
    // offset that is not a multiple of 4); that half is dropped.
    if (d < 32) {
        setMatrixInteger(*target, row, column, static_cast<std::int16_t>(high));
        if (column < 3) setMatrixInteger(*target, row, column + 1, static_cast<std::int16_t>(low));
    } else {
        setMatrixFraction(*target, row, column, high);
        if (column < 3) setMatrixFraction(*target, row, column + 1, low);
    }
}

// Supplies the combined product directly. Dirty is lowered because the result no longer comes from
// the stacks; the next applyMatrix() raises it again.
void RSP::forceMatrix(std::uint32_t address) {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 64)) return;
    modelViewProjection = convertFixedMatrix(state->rdram + physical);
    modelViewProjectionDirty = false;
    modelViewProjectionForced = true;
}

// Row-vector order: model-view first, then projection. This replaces a forced matrix, so the
// forced flag drops too.
void RSP::computeModelViewProjection() {
    modelViewProjection = modelViewStack[modelViewDepth - 1] * projectionStack[projectionDepth - 1];
    modelViewProjectionDirty = false;
    modelViewProjectionForced = false;
}

// Stores a view whose inverse addProjection() multiplies into each recorded view. The combined
// product must be rebuilt before its inverse is taken. It uses whatever extended projection is
// current, identity after a reset, so this and setProjectionMatrix() may come in either order.
void RSP::setViewMatrix(std::uint32_t address) {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 64)) return;
    extendedView = floatMatrixAt(state->rdram + physical);
    extendedViewInverse = inverse(extendedView);
    extendedViewProjection = extendedView * extendedProjection;
    extendedViewProjectionInverse = inverse(extendedViewProjection);
    projectionChanged = true;
    modelViewProjectionDirty = true;
}

void RSP::setProjectionMatrix(std::uint32_t address) {
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, 64)) return;
    extendedProjection = floatMatrixAt(state->rdram + physical);
    extendedProjectionInverse = inverse(extendedProjection);
    extendedViewProjection = extendedView * extendedProjection;
    extendedViewProjectionInverse = inverse(extendedViewProjection);
    projectionChanged = true;
    modelViewProjectionDirty = true;
}

// Judges the projection factor alone, not the product with the view. A perspective matrix has 0 in
// its last diagonal element, where an orthographic one has 1. The y-scale test sends a matrix with
// no vertical extent to the orthographic side.
std::uint32_t RSP::projectionType() const {
    const float4x4& p = projectionProjStack[projectionDepth - 1];
    return p.m[3][3] == 0.0f && std::fabs(p.m[1][1]) > 1e-6f ? Projection::Perspective : Projection::Orthographic;
}

// Records what changed since the last call, then adds a projection to the current framebuffer
// pair.
void RSP::addProjection(std::uint32_t type) {
    Workload& workload = state->currentWorkload();
    // Must come first: the view-projection record below stores projectionGroupIndex. Delaying the
    // record to this point means that several group changes in a row leave just the last one.
    if (projectionGroupPending) {
        projectionGroupIndex = static_cast<std::int32_t>(workload.matrixGroups.size());
        workload.matrixGroups.push_back(projectionGroups[projectionGroupDepth - 1]);
        projectionGroupPending = false;
    }
    if (projectionChanged || viewportChanged) {
        const int n = projectionDepth - 1;
        // Taken before the push, so it is the index of the new record. The arrays below grow
        // together and share it, so a push left out of one would shift its later entries.
        viewProjIndex = static_cast<std::uint16_t>(workload.viewTransforms.size());
        // Reads the size before the push to viewProjGroupIndices, so the stored number is the
        // entry about to be added.
        workload.transformIndexByAddress.emplace_back(projectionPhysicalAddresses[n],
                                                 static_cast<std::uint32_t>(workload.viewProjGroupIndices.size()));
        // With row vectors, the inverse on the left cancels the extended view before the stack's
        // view applies.
        workload.viewTransforms.push_back(extendedViewInverse * projectionViewStack[n]);
        workload.projTransforms.push_back(extendedProjectionInverse * projectionProjStack[n]);
        workload.viewProjTransforms.push_back(extendedViewProjectionInverse * projectionStack[n]);
        workload.viewProjGroupIndices.push_back(static_cast<std::uint32_t>(projectionGroupIndex));
        workload.viewports.push_back(viewportStack[viewportDepth - 1]);
        workload.viewportOrigins.push_back(static_cast<std::uint16_t>(viewportOrigins[viewportDepth - 1]));
        workload.viewportClipRatios.push_back({clipRatios[0], clipRatios[1], clipRatios[2], clipRatios[3]});
        projectionChanged = false;
        viewportChanged = false;
    }
    // Runs even if nothing changed: another pair or type still needs its entry, and then reuses
    // the last viewProjIndex.
    pairProjectionIndex = static_cast<std::int32_t>(workload.currentFramebufferPair().addProjection(viewProjIndex, type));
}

// Has two forms. The first sets the top group, after an optional push, and leaves recording for
// later; the second rewrites groups already in the workload and touches neither stack.
void RSP::matrixGroup(std::uint32_t id, bool push, bool projection, std::uint8_t mode, std::uint8_t pos,
                      std::uint8_t rot, std::uint8_t sca, std::uint8_t skew, std::uint8_t persp, std::uint8_t vert,
                      std::uint8_t tc, std::uint8_t tile, std::uint8_t lookAtSetting, std::uint8_t order,
                      std::uint8_t aspect, std::uint8_t edit, bool editExisting) {
    if (!editExisting) {
        TransformGroup* groups = projection ? projectionGroups : modelViewGroups;
        std::int32_t& depth = projection ? projectionGroupDepth : modelViewGroupDepth;
        // Copies nothing up, since the id and settings are written right after. On a full stack
        // the current top is overwritten.
        if (push && depth < groupStackDepth) depth++;
        TransformGroup& top = groups[depth - 1];
        top.id = id;
        setGroupSettings(top, mode, pos, rot, sca, skew, persp, vert, tc, tile, lookAtSetting, order, aspect, edit);
        (projection ? projectionGroupPending : modelViewGroupPending) = true;
        return;
    }

    // The edit form changes the groups already recorded for the transforms
    // loaded from one matrix address, when they allow it.
    Workload& workload = state->currentWorkload();
    // In this form the id is a matrix address, resolved and masked as the loads do, so the keys
    // compare equal.
    const std::uint32_t key = fromSegmentedMasked(id);
    for (const auto& [address, n] : workload.transformIndexByAddress) {
        if (address != key) continue;
        std::uint32_t g;
        if (projection && n < workload.viewProjGroupIndices.size()) {
            g = workload.viewProjGroupIndices[n];
        } else if (n < workload.worldGroupIndices.size()) {
            g = workload.worldGroupIndices[n];
        } else {
            continue;
        }
        // Only a group whose edit setting is 1 may change. The new settings include edit itself,
        // so passing another value closes the group to later edits. Transforms that share the
        // group all see the change.
        if (g >= workload.matrixGroups.size() || workload.matrixGroups[g].edit != 1) continue;
        setGroupSettings(workload.matrixGroups[g], mode, pos, rot, sca, skew, persp, vert, tc, tile, lookAtSetting,
                         order, aspect, edit);
    }
}

// Each pop raises pending, because the uncovered group has to be recorded again to become current.
// The first level stays, and a count of 0 changes nothing.
void RSP::popMatrixGroup(std::uint8_t count, bool projection) {
    std::int32_t& depth = projection ? projectionGroupDepth : modelViewGroupDepth;
    bool& pending = projection ? projectionGroupPending : modelViewGroupPending;
    for (std::uint32_t i = 0; i < count && depth >= 2; i++) {
        depth--;
        pending = true;
    }
}

}  // namespace Lumbrix
