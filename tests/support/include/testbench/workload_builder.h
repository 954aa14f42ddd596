// Builds workloads by hand for the frame-interpolation tests and benchmark:
// framebuffer pairs, cameras, matrix groups, world transforms with their
// vertices, and draw calls, appended the way the State and the RSP append
// them (index 0 of every per-transform list stays the workload's neutral
// entry).
#pragma once

#include <cstdint>
#include <vector>

#include "lumbrix/frame_interpolation.h"
#include "lumbrix/workload.h"

namespace testbench {

inline Lumbrix::float4x4 translated(float x, float y, float z) {
    Lumbrix::float4x4 m = Lumbrix::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

inline Lumbrix::float4x4 diagonal(float a, float b, float c, float d) {
    Lumbrix::float4x4 m;
    m.m[0][0] = a;
    m.m[1][1] = b;
    m.m[2][2] = c;
    m.m[3][3] = d;
    return m;
}

// A tile with the given coordinates; of its other fields masks is 32, cms 1
// and shifts 0.5, so that a stage that should copy them shows whether it did.
inline Lumbrix::RDPTile tileAt(float uls, float ult, float lrs, float lrt) {
    Lumbrix::RDPTile t;
    t.uls = uls;
    t.ult = ult;
    t.lrs = lrs;
    t.lrt = lrt;
    t.masks = 32;
    t.cms = 1;
    t.shifts = 0.5f;
    return t;
}

struct Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, s = 0.0f, t = 0.0f;
};

class WorkloadBuilder {
public:
    explicit WorkloadBuilder(Lumbrix::Workload& workload_) : w(workload_) {}

    std::uint32_t pair(std::uint32_t colorAddress = 0x100000, std::uint16_t colorWidth = 320,
                       std::uint32_t depthAddress = 0x200000, std::uint8_t depthRead = 1, std::uint8_t depthWrite = 1,
                       std::uint8_t colorFmt = 0, std::uint8_t colorSiz = 2) {
        const std::uint32_t index = w.pairCount++;
        if (w.framebufferPairs.size() < w.pairCount) w.framebufferPairs.resize(w.pairCount);
        Lumbrix::FramebufferPair& p = w.framebufferPairs[index];
        p.reset();
        p.colorAddress = colorAddress;
        p.colorFmt = colorFmt;
        p.colorSiz = colorSiz;
        p.colorWidth = colorWidth;
        p.depthAddress = depthAddress;
        p.depthRead = depthRead;
        p.depthWrite = depthWrite;
        p.drawnRect = Lumbrix::FixedRect(0, 0, 1280, 960);
        return index;
    }

    std::uint32_t group(const Lumbrix::MatrixGroup& g) {
        w.matrixGroups.push_back(g);
        return static_cast<std::uint32_t>(w.matrixGroups.size() - 1);
    }

    std::uint32_t group(std::uint32_t id, std::uint8_t order = 0) {
        Lumbrix::MatrixGroup g;
        g.id = id;
        g.order = order;
        return group(g);
    }

    // A camera: its view, projection, their product and its group, with a
    // 320 x 240 viewport centred on the image.
    std::uint32_t camera(const Lumbrix::float4x4& view, const Lumbrix::float4x4& proj, std::uint32_t groupIndex = 0) {
        w.viewTransforms.push_back(view);
        w.projTransforms.push_back(proj);
        w.viewProjTransforms.push_back(view * proj);
        w.viewProjGroupIndices.push_back(groupIndex);
        w.viewports.push_back(Lumbrix::RSPViewport{{160.0f, 120.0f, 511.0f}, {160.0f, 120.0f, 511.0f}});
        w.viewportClipRatios.push_back({2, 2, -2, -2});
        w.viewportOrigins.push_back(0x800);
        return static_cast<std::uint32_t>(w.viewTransforms.size() - 1);
    }

    std::uint32_t projection(std::uint32_t pairIndex, std::uint32_t transformIndex,
                             std::uint32_t type = Lumbrix::Projection::Perspective) {
        Lumbrix::FramebufferPair& p = w.framebufferPairs[pairIndex];
        const std::uint32_t k = p.addProjection(transformIndex, type);
        p.projections[k].scissor = Lumbrix::FixedRect(0, 0, 1280, 960);
        return k;
    }

    // A world transform and the vertices it transformed.
    std::uint32_t world(const Lumbrix::float4x4& m, std::uint32_t groupIndex, const std::vector<Vertex>& vertices = {}) {
        w.worldTransforms.push_back(m);
        w.worldGroupIndices.push_back(groupIndex);
        w.worldVertexStarts.push_back(static_cast<std::uint32_t>(w.worldIndices.size()));
        const auto t = static_cast<std::uint16_t>(w.worldTransforms.size() - 1);
        for (const Vertex& v : vertices) {
            w.positions.insert(w.positions.end(), {v.x, v.y, v.z});
            w.velocities.insert(w.velocities.end(), 3, 0.0f);
            w.texcoords.insert(w.texcoords.end(), {v.s, v.t});
            w.texcoordVelocities.insert(w.texcoordVelocities.end(), 2, 0.0f);
            w.worldIndices.push_back(t);
            w.lookAtIndices.push_back(0);
        }
        return t;
    }

    // A draw call over world transforms [minWorld, maxWorld] with its
    // render state; `triangles` also names its face indices' first vertex.
    Lumbrix::DrawCall& drawCall(std::uint32_t pairIndex, std::uint32_t projectionIndex, std::uint16_t minWorld,
                                std::uint16_t maxWorld, std::uint32_t triangles = 1) {
        Lumbrix::DrawCall call;
        call.minWorldMatrix = minWorld;
        call.maxWorldMatrix = maxWorld;
        call.triangleCount = triangles;
        call.combine[0] = 0xFC121824;
        call.combine[1] = 0xFF33FFFF;
        call.otherModeL = 0x00552078;
        call.otherModeH = 0x00000C00;
        call.geometryMode = 0x00000405;
        call.faceIndicesStart = static_cast<std::uint32_t>(w.faceIndices.size());
        const std::uint32_t first = minWorld < w.worldVertexStarts.size() ? w.worldVertexStarts[minWorld] : 0;
        for (std::uint32_t i = 0; i < 3 * triangles; i++) w.faceIndices.push_back(first);
        Lumbrix::Projection& projection = w.framebufferPairs[pairIndex].projections[projectionIndex];
        projection.addDrawCall(call);
        w.framebufferPairs[pairIndex].callCount++;
        return projection.drawCalls[projection.drawCallCount - 1];
    }

    // A tile of a draw call: appended to both tile lists.
    std::uint32_t tile(const Lumbrix::RDPTile& t, std::uint64_t texture = 0) {
        w.rdpTiles.push_back(t);
        Lumbrix::DrawCallTile d;
        d.texture = texture;
        w.drawCallTiles.push_back(d);
        return static_cast<std::uint32_t>(w.rdpTiles.size() - 1);
    }

    Lumbrix::Workload& w;
};

}  // namespace testbench
