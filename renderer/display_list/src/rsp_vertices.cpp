// Vertex commands: the three loaders into the RSP's 256-entry vertex buffer
// and the processing that appends each vertex, with the indices of the
// world, projection, light, fog and look-at records it uses, to the
// workload's draw data. Lighting, fog and texture generation run later on
// the GPU; only clip and screen positions are computed here, for triangle
// submission, the depth branches and the inspector.
#include <cstring>

#include "lumbrix/draw_call.h"
#include "lumbrix/guest_range.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

constexpr std::uint32_t fogBit = 0x00010000;
constexpr std::uint32_t lightingBit = 0x00020000;
constexpr std::uint32_t textureGenBit = 0x00040000;
constexpr std::uint32_t linearTextureGenBit = 0x00080000;
constexpr std::uint32_t pointLightingBit = 0x00400000;

// Fields of guest records held in host word order: a byte at guest offset
// o is at o XOR 3, a half-word at o XOR 2.
std::uint8_t byteAt(const std::uint8_t* record, std::uint32_t offset) { return record[offset ^ 3]; }
// The offset must be even. Offset 8 reads host bytes 10 and 11, which already hold the value in
// host order, so no swap is needed, and memcpy puts no alignment demand on the record.
std::int16_t halfAt(const std::uint8_t* record, std::uint32_t offset) {
    std::int16_t value;
    std::memcpy(&value, record + (offset ^ 2), 2);
    return value;
}
void setHalfAt(std::uint8_t* record, std::uint32_t offset, std::int16_t value) {
    std::memcpy(record + (offset ^ 2), &value, 2);
}

// Index 255 with count 1 just fits; index 250 with count 7 would end at 257 and is refused. The
// loaders drop a refused command whole, so the slots keep their earlier contents.
bool bufferRangeValid(std::uint32_t count, std::uint32_t index) { return index <= 255 && index + count <= 256; }

// Appends a copy of one entry to the end of the same list. The source is indexed afresh on each
// pass because push_back may move the storage; push_back itself accepts an element of its own
// vector.
template <typename T>
void appendCopy(std::vector<T>& list, std::size_t entry, std::size_t width) {
    for (std::size_t k = 0; k < width; k++) list.push_back(list[entry * width + k]);
}

}  // namespace

// Both range checks come before the copy, so a bad command changes neither the buffer nor the draw
// data. The 16-byte records are copied as they lie, still in host word order, which is why later
// reads go through byteAt and halfAt.
void RSP::setVertex(std::uint32_t address, std::uint32_t count, std::uint32_t index) {
    if (!bufferRangeValid(count, index)) return;
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, std::uint64_t{count} * 16)) return;
    std::memcpy(vertices[index], state->fromRDRAM(physical), std::size_t{count} * 16);
    processVertices(physical, index, index + count);
}

// Expands 12-byte records into the 16-byte slot layout: position at 0, 2 and 4, texture
// coordinates at 8 and 10, and colour at 12, fetched from a table at vertexColorBase. Byte 7 is a
// byte offset into that table, so a value of 8 selects its third four-byte colour.
void RSP::setVertexPacked(std::uint32_t address, std::uint32_t count, std::uint32_t index) {
    if (!bufferRangeValid(count, index)) return;
    const std::uint32_t physical = fromSegmentedMasked4(address);
    if (!guestRangeUsable(physical, std::uint64_t{count} * 12)) return;
    const std::uint8_t* rdram = state->rdram;
    for (std::uint32_t i = 0; i < count; i++) {
        const std::uint32_t source = physical + 12 * i;
        std::uint8_t* v = vertices[index + i];
        // The half-word at offset 6 is left out because its low byte is the colour offset, not
        // vertex data. The slot keeps whatever it held there.
        for (std::uint32_t o : {0u, 2u, 4u, 8u, 10u}) setHalfAt(v, o, halfAt(rdram, source + o));
        const std::uint32_t color = vertexColorBase + byteAt(rdram, source + 7);
        // With an unusable colour address the slot keeps its previous colour; its position and
        // texture coordinates are already written and the vertex is still processed.
        if (!guestRangeUsable(color, 4)) continue;
        for (std::uint32_t k = 0; k < 4; k++) v[(12 + k) ^ 3] = byteAt(rdram, color + k);
    }
    processVerticesPacked(physical, index, index + count);
}

// Records are 24 bytes: an ordinary 16-byte vertex followed by the previous position at offsets
// 16, 18 and 20. The velocities are appended here, before processing, and the true flag passed
// further down stops processVertexRange from adding zeros for the same vertices.
void RSP::setVertexWithVelocity(std::uint32_t address, std::uint32_t count, std::uint32_t index) {
    if (!bufferRangeValid(count, index)) return;
    const std::uint32_t physical = fromSegmentedMasked(address);
    if (!guestRangeUsable(physical, std::uint64_t{count} * 24)) return;
    Workload& workload = state->currentWorkload();
    const std::uint8_t* rdram = state->rdram;
    for (std::uint32_t i = 0; i < count; i++) {
        const std::uint32_t source = physical + 24 * i;
        for (std::uint32_t axis = 0; axis < 3; axis++) {
            const std::int32_t now = halfAt(rdram, source + 2 * axis);
            const std::int32_t before = halfAt(rdram, source + 16 + 2 * axis);
            // The subtraction is done in 32 bits, since 32767 minus -32768 is 65535 and would not
            // fit a half-word. A move from 90 to 100 gives 10.
            workload.velocities.push_back(static_cast<float>(now - before));
        }
        workload.texcoordVelocities.push_back(0.0f);
        workload.texcoordVelocities.push_back(0.0f);
        std::memcpy(vertices[index + i], rdram + source, 16);
    }
    processVerticesWithVelocity(physical, index, index + count);
}

// The three wrappers differ in the stride and in who supplies the velocities. The stride is the
// guest record size and serves only to number vertices for the overrides, as the buffer slots are
// 16 bytes in each case.
void RSP::processVertices(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end) {
    processVertexRange(physicalAddress, start, end, 16, false);
}

void RSP::processVerticesPacked(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end) {
    processVertexRange(physicalAddress, start, end, 12, false);
}

void RSP::processVerticesWithVelocity(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end) {
    processVertexRange(physicalAddress, start, end, 24, true);
}

// Appends one entry to each of the parallel world lists and makes it current through worldIndex.
// It must run before the vertices that use it are appended, because worldVertexStarts takes the
// vertex count at this moment as the first vertex of the transform.
void RSP::addWorldTransform(const float4x4& world) {
    Workload& workload = state->currentWorkload();
    const int top = modelViewDepth - 1;
    worldIndex = static_cast<std::uint16_t>(workload.worldTransforms.size());
    workload.worldTransforms.push_back(world);
    // The index is read before the push to worldGroupIndices below, so it names the entry about to
    // be added. Taken after that push it would be one too high.
    workload.transformIndexByAddress.emplace_back(modelViewPhysicalAddresses[top],
                                             static_cast<std::uint32_t>(workload.worldGroupIndices.size()));
    workload.worldGroupIndices.push_back(static_cast<std::uint32_t>(modelViewGroupIndex));
    workload.worldSegmentedAddresses.push_back(modelViewSegmentedAddresses[top]);
    workload.worldPhysicalAddresses.push_back(modelViewPhysicalAddresses[top]);
    workload.worldVertexStarts.push_back(static_cast<std::uint32_t>(workload.positions.size() / 3));
}

// Writes lightCount + 1 records, so a count of 2 appends three, and remembers where they start.
// Clearing lightsChanged lets later loads share them until the lights change again.
void RSP::appendLightRecords() {
    Workload& workload = state->currentWorkload();
    // Point lights need both the geometry mode bit and a microcode that supports them; otherwise
    // byte 3 of a light is ignored.
    const bool pointLights = (geometryMode() & pointLightingBit) != 0 && gbi != nullptr && gbi->pointLighting == 1;
    lightRecordIndex = static_cast<std::int32_t>(workload.lights.size());
    lightRecordCount = static_cast<std::int32_t>(lightCount) + 1;
    for (std::uint32_t i = 0; i <= lightCount; i++) {
        const std::uint8_t* light = lights[i];
        RSPLight record;
        for (std::uint32_t c = 0; c < 3; c++) {
            record.col[c] = byteAt(light, c) / 255.0f;
            record.colc[c] = byteAt(light, 4 + c) / 255.0f;
        }
        // A nonzero byte 3 marks a point light: its position is three half-words from offset 8,
        // and bytes 3, 7 and 14 are the attenuation factors. Otherwise bytes 8 to 10 are a signed
        // direction, where 0x81 means -127.
        if (pointLights && byteAt(light, 3) != 0) {
            for (std::uint32_t c = 0; c < 3; c++) record.posDir[c] = halfAt(light, 8 + 2 * c);
            record.kc = byteAt(light, 3);
            record.kl = byteAt(light, 7);
            record.kq = byteAt(light, 14);
        } else {
            for (std::uint32_t c = 0; c < 3; c++) record.posDir[c] = static_cast<std::int8_t>(byteAt(light, 8 + c));
        }
        workload.lights.push_back(record);
    }
    state->markDirty(DrawAttribute::Lights);
    lightsChanged = false;
}

// Brings the shared records up to date first, then appends the vertices in passes: raw attributes,
// clip and screen positions, texture coordinates. The overrides sit between the first two passes,
// so the transformed positions follow the replaced ones.
void RSP::processVertexRange(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end,
                             std::uint32_t stride, bool velocitiesAppended) {
    Workload& workload = state->currentWorkload();
    // The pending group is stored first because addWorldTransform records modelViewGroupIndex with
    // the new transform.
    if (modelViewGroupPending) {
        modelViewGroupIndex = static_cast<std::int32_t>(workload.matrixGroups.size());
        workload.matrixGroups.push_back(modelViewGroups[modelViewGroupDepth - 1]);
        modelViewGroupPending = false;
    }

    // A world transform only when the matrices changed, so that loads under
    // one matrix share it.
    const int n = projectionDepth - 1;
    if (modelViewProjectionDirty) {
        computeModelViewProjection();
        addWorldTransform(modelViewStack[modelViewDepth - 1] * extendedViewProjection);
    } else if (modelViewProjectionForced) {
        // Here the combined matrix was set directly, so the world part is recovered by undoing the
        // projection: (M * P) * inverse(P) gives M. The inverse is kept until
        // projectionInverseValid is cleared, which saves repeating it for loads under one
        // projection.
        modelViewProjectionForced = false;
        if (!projectionInverseValid) {
            projectionInverseStack[n] = inverse(projectionStack[n]);
            projectionInverseValid = true;
        }
        addWorldTransform((modelViewProjection * projectionInverseStack[n]) * extendedViewProjection);
    }

    if (pairProjectionIndex < 0 || projectionChanged || viewportChanged) {
        state->flush();
        addProjection(projectionType());
    }

    const std::uint32_t mode = geometryMode();
    if ((mode & lightingBit) != 0) {
        if (lightsChanged) appendLightRecords();
        // Index 0 is also the index of a real record, so it is the light count of zero that marks
        // an unlit vertex.
        lightIndex = static_cast<std::uint16_t>(lightRecordIndex);
        lightCountOut = static_cast<std::uint8_t>(lightRecordCount);
    } else {
        lightIndex = 0;
        lightCountOut = 0;
    }
    if ((mode & fogBit) != 0) {
        if (fogChanged) {
            fogRecordIndex = static_cast<std::int32_t>(workload.fogs.size());
            workload.fogs.push_back(fog);
            fogChanged = false;
        }
        // Stored one higher than the record number so that 0 can mean no fog; the first record
        // gives 1.
        fogIndex = static_cast<std::uint16_t>(fogRecordIndex + 1);
    } else {
        fogIndex = 0;
    }
    // Texture generation needs lighting.
    const bool textureGen = (mode & lightingBit) != 0 && (mode & textureGenBit) != 0;
    if (textureGen) {
        if (lookAtChanged) {
            lookAtRecordIndex = static_cast<std::int32_t>(workload.lookAts.size());
            workload.lookAts.push_back(lookAt);
            lookAtChanged = false;
        }
        // Bit 0 says texture generation is on, bit 1 selects the linear form and the rest is the
        // record number. Record 3 with the linear form gives 4 * 3 + 2 + 1 = 15.
        lookAtIndex = static_cast<std::uint16_t>(4 * lookAtRecordIndex + ((mode & linearTextureGenBit) != 0 ? 2 : 0) + 1);
    } else {
        lookAtIndex = 0;
    }

    const auto first = static_cast<std::uint32_t>(workload.positions.size() / 3);
    for (std::uint32_t v = start; v < end; v++) {
        const std::uint8_t* vertex = vertices[v];
        for (std::uint32_t axis = 0; axis < 3; axis++)
            workload.positions.push_back(static_cast<float>(halfAt(vertex, 2 * axis)));
        for (std::uint32_t k = 0; k < 4; k++) workload.colors.push_back(byteAt(vertex, 12 + k));
        workload.viewProjIndices.push_back(viewProjIndex);
        workload.worldIndices.push_back(worldIndex);
        workload.fogIndices.push_back(fogIndex);
        workload.lightIndices.push_back(lightIndex);
        workload.lightCounts.push_back(lightCountOut);
        workload.lookAtIndices.push_back(lookAtIndex);
        // Maps the buffer slot to its entry in the draw data: with start 4 and first 100, slot 6
        // becomes entry 102. The used mark is cleared because no triangle refers to the new entry
        // yet, so modifyVertex may change it in place.
        vertexIndices[v] = first + (v - start);
        vertexUsed.reset(v);
        if (!velocitiesAppended) {
            workload.velocities.insert(workload.velocities.end(), 3, 0.0f);
            workload.texcoordVelocities.insert(workload.texcoordVelocities.end(), 2, 0.0f);
        }
    }

    // Slot 0 replaces positions and slot 1 velocities. Both need the entries appended above, since
    // the override overwrites existing elements and does not grow the array.
    applyVertexOverride(physicalAddress, start, end, first, 0, workload.positions, stride);
    applyVertexOverride(physicalAddress, start, end, first, 1, workload.velocities, stride);

    const RSPViewport& viewport = viewportStack[viewportDepth - 1];
    const float4x4& mvp = modelViewProjection;
    for (std::uint32_t k = 0; k < end - start; k++) {
        const float* p = &workload.positions[3 * (first + k)];
        float clip[4];
        for (int c = 0; c < 4; c++) clip[c] = p[0] * mvp.m[0][c] + p[1] * mvp.m[1][c] + p[2] * mvp.m[2][c] + mvp.m[3][c];
        workload.posTransformed.insert(workload.posTransformed.end(), clip, clip + 4);
        workload.posScreen.push_back(clip[0] / clip[3] * viewport.scale[0] + viewport.translate[0]);
        // Y is negated because clip space points up while screen rows count downward.
        workload.posScreen.push_back(-clip[1] / clip[3] * viewport.scale[1] + viewport.translate[1]);
        workload.posScreen.push_back(clip[2] / clip[3] * viewport.scale[2] + viewport.translate[2]);
        // Pads the entry to four floats, the width by which modifyVertex indexes this list.
        workload.posScreen.push_back(0.0f);
    }

    for (std::uint32_t v = start; v < end; v++) {
        if (textureGen) {
            // With texture generation the entry carries the raw scales in place of coordinates,
            // for the later stage that generates them.
            workload.texcoords.push_back(static_cast<float>(textureScaleS));
            workload.texcoords.push_back(static_cast<float>(textureScaleT));
        } else {
            // S10.5 coordinates times 0.16 scales: 2^-21 of the 32-bit product.
            const std::int32_t s = halfAt(vertices[v], 8) * static_cast<std::int32_t>(textureScaleS);
            const std::int32_t t = halfAt(vertices[v], 10) * static_cast<std::int32_t>(textureScaleT);
            // A coordinate of 32, which is 1.0 in S10.5, times a scale of 0x8000 is 1048576, and
            // 2^-21 of that is 0.5. The extreme product, -32768 * 65535, still fits 32 bits.
            workload.texcoords.push_back(static_cast<float>(s * 0x1p-21));
            workload.texcoords.push_back(static_cast<float>(t * 0x1p-21));
        }
    }
}

// Stores the addresses in segmented form. They are resolved at each load, so the segment table in
// force at that time counts.
void RSP::setVertexOverride(bool enabled, std::uint32_t slot, std::uint32_t overrideAddress,
                            std::uint32_t baseAddress) {
    if (slot > 1) return;  // two slots; wider command fields are ignored
    vertexOverrideEnabled[slot] = enabled;
    vertexOverrideAddresses[slot] = overrideAddress;
    vertexOverrideBases[slot] = baseAddress;
}

void RSP::applyVertexOverride(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end,
                              std::uint32_t firstIndex, std::uint32_t slot, std::vector<float>& array,
                              std::uint32_t stride) {
    if (slot > 1 || !vertexOverrideEnabled[slot] || start >= end) return;
    const std::uint32_t base = fromSegmentedMasked(vertexOverrideBases[slot]);
    // Vertices below the base have no override data.
    if (physicalAddress < base) return;
    // Override data is packed at three floats per vertex, whatever the record size. With a base of
    // 0x1000, an address of 0x1040 and stride 16, the load starts at vertex 4, so word 12, which
    // is 48 bytes into the override data.
    const std::uint64_t word = 3ull * ((physicalAddress - base) / stride);
    const std::uint64_t source = fromSegmentedMasked(vertexOverrideAddresses[slot]) + 4 * word;
    const std::uint32_t count = end - start;
    // The guest source and the destination entries are both checked before the copy; if either
    // falls short, the loaded values stay.
    if (!guestRangeUsable(source, 12ull * count) || array.size() < 3ull * (firstIndex + count)) return;
    std::memcpy(&array[3ull * firstIndex], state->rdram + source, 12ull * count);
}

void RSP::modifyVertex(std::uint32_t vertex, std::uint32_t fieldOffset, std::uint32_t value) {
    if (vertex >= 256) return;
    Workload& workload = state->currentWorkload();
    std::size_t entry = vertexIndices[vertex];
    // A slot not loaded in this workload has no entry to change.
    if (entry >= workload.positions.size() / 3) return;
    // Copy on write. Triangles already submitted keep the old entry, and the slot is pointed at a
    // duplicate. Each per-vertex list has to be extended here, or the lists would fall out of step
    // and later vertices would read the wrong attributes. A new per-vertex list needs a line here
    // too.
    if (vertexUsed.test(vertex)) {
        // A triangle already refers to the entry: later ones get a copy.
        appendCopy(workload.positions, entry, 3);
        appendCopy(workload.velocities, entry, 3);
        appendCopy(workload.colors, entry, 4);
        appendCopy(workload.texcoords, entry, 2);
        appendCopy(workload.texcoordVelocities, entry, 2);
        appendCopy(workload.viewProjIndices, entry, 1);
        appendCopy(workload.worldIndices, entry, 1);
        appendCopy(workload.fogIndices, entry, 1);
        appendCopy(workload.lightIndices, entry, 1);
        appendCopy(workload.lightCounts, entry, 1);
        appendCopy(workload.lookAtIndices, entry, 1);
        appendCopy(workload.posTransformed, entry, 4);
        appendCopy(workload.posScreen, entry, 4);
        entry = workload.positions.size() / 3 - 1;
        vertexIndices[vertex] = static_cast<std::uint32_t>(entry);
        vertexUsed.reset(vertex);
    }
    const auto e = static_cast<std::uint32_t>(entry);
    switch (fieldOffset) {
        case 16:
            // The colour arrives with its first component in the top byte: 0x11223344 stores 0x11,
            // 0x22, 0x33, 0x44. Fog and lighting are switched off for the entry so that they do
            // not replace the written colour.
            for (std::uint32_t k = 0; k < 4; k++)
                workload.colors[4 * entry + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
            workload.fogIndices[entry] = 0;
            workload.lightIndices[entry] = 0;
            workload.lightCounts[entry] = 0;
            break;
        case 20:
            // The new coordinates are S10.5 and replace already scaled ones, so no texture scale
            // is applied: 0x0040 gives 2.0. Clearing the look-at index keeps texture generation
            // from overriding them.
            workload.texcoords[2 * entry] = static_cast<std::int16_t>(value >> 16) / 32.0f;
            workload.texcoords[2 * entry + 1] = static_cast<std::int16_t>(value & 0xFFFF) / 32.0f;
            workload.lookAtIndices[entry] = 0;
            break;
        case 24:
            // The low bit of the override index tells x and y from depth: entry 7 uses 14 here and
            // 15 for depth. The coordinates have two fraction bits, so 0x0050 is pixel 20.
            workload.screenOverrides.push_back({2 * e, value});
            workload.posScreen[4 * entry] = static_cast<std::int16_t>(value >> 16) / 4.0f;
            workload.posScreen[4 * entry + 1] = static_cast<std::int16_t>(value & 0xFFFF) / 4.0f;
            break;
        case 28:
            workload.screenOverrides.push_back({2 * e + 1, value});
            // The depth is a 16.16 value, so 0x01FF0000 gives 511.
            workload.posScreen[4 * entry + 2] = static_cast<float>(value / 65536.0);
            break;
        default:
            break;
    }
}

}  // namespace Lumbrix
