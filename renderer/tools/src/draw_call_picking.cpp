/*
 * Finds the draw calls under a screen point and turns call positions into labels. A call is
 * addressed by three nested indices: framebuffer pair, projection within the pair, draw call
 * within the projection. Picking walks the workload in that order, tests rectangles by containment
 * and other calls triangle by triangle, then sorts the hits by depth so the nearest comes first.
 * The existence check and the labels use the same indices and cope with ones outside the workload.
 */
#include "lumbrix/draw_call_picking.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include "lumbrix/workload.h"

namespace Lumbrix {

// Lexicographic order over the three indices, which matches draw order and lets the type serve as
// a std::set key.
bool CallIndices::operator<(const CallIndices& other) const {
    return std::tie(framebufferPairIndex, projectionIndex, drawCallIndex) <
           std::tie(other.framebufferPairIndex, other.projectionIndex, other.drawCallIndex);
}

namespace {

struct Point {
    float x, y, z;
};

// Whether P lies in the triangle, with the depth at P when it does.
bool hitTriangle(const Point& p0, const Point& p1, const Point& p2, float px, float py, float& depth) {
    // Gives twice the signed area spanned by two vectors. Dividing the two partial areas by the
    // full one cancels the sign, so clockwise and counter-clockwise triangles are both hit.
    auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
    const float area = cross(p1.x - p0.x, p1.y - p0.y, p2.x - p0.x, p2.y - p0.y);
    const float u = cross(px - p0.x, py - p0.y, p2.x - p0.x, p2.y - p0.y) / area;
    const float v = cross(p1.x - p0.x, p1.y - p0.y, px - p0.x, py - p0.y) / area;
    // An edge-on triangle gives non-finite weights, which fail every test.
    if (!(u >= 0.0f && v >= 0.0f && u + v <= 1.0f)) return false;
    // Interpolates from p0 with the two weights. Depths 0.2, 0.4 and 0.6 with u = 0.5 and v = 0.25
    // give 0.2 + 0.1 + 0.1 = 0.4.
    depth = p0.z + (p1.z - p0.z) * u + (p2.z - p0.z) * v;
    return depth >= 0.0f && depth <= 1.0f;
}

// The call's triangle vertex `n` (0 .. 3 x triangles - 1), false when it
// lies outside the frame's arrays.
bool vertex(const Workload& w, const Projection& projection, const DrawCall& call, std::uint64_t n, Point& out) {
    // Perspective and orthographic calls go through the index list to screen positions; other
    // calls read consecutive raw vertices. Both arrays hold four floats per vertex, of which the
    // first three are used, so the bounds check needs only 4 * v + 2.
    if (projection.isPerspectiveOrOrthographic()) {
        const std::uint64_t slot = call.faceIndicesStart + n;
        if (slot >= w.faceIndices.size()) return false;
        const std::uint64_t v = w.faceIndices[slot];
        if (4 * v + 2 >= w.posScreen.size()) return false;
        out = {w.posScreen[4 * v], w.posScreen[4 * v + 1], w.posScreen[4 * v + 2]};
        return true;
    }
    const std::uint64_t v = call.rawVertexStart + n;
    if (4 * v + 2 >= w.rawPositions.size()) return false;
    out = {w.rawPositions[4 * v], w.rawPositions[4 * v + 1], w.rawPositions[4 * v + 2]};
    return true;
}

}  // namespace

std::vector<CallIndices> pickDrawCalls(const Workload& w, float x, float y) {
    // Rectangles are tested in quarter-pixel integers: x = 10.3 becomes 41.2 and rounds to 41.
    // Triangles use the unscaled floats.
    const std::int32_t qx = static_cast<std::int32_t>(std::round(x * 4.0f));
    const std::int32_t qy = static_cast<std::int32_t>(std::round(y * 4.0f));
    std::vector<std::pair<float, CallIndices>> hits;
    std::uint32_t counter = 0;
    // Rectangles have no depth of their own, so draw order supplies one: with a total of 4, the
    // call at counter 1 gets 0.75 and the one at counter 3 gets 0.25, putting later rectangles in
    // front. The minimum of 1 prevents a division by zero.
    const float total = static_cast<float>(std::max<std::uint32_t>(w.drawCallCounter, 1));
    for (std::uint32_t p = 0; p < w.pairCount && p < w.framebufferPairs.size(); ++p) {
        const FramebufferPair& pair = w.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
            const Projection& projection = pair.projections[j];
            // The counter advances in the loop header so that it also counts calls left through
            // continue and calls that are missed.
            for (std::uint32_t k = 0; k < projection.drawCallCount; ++k, ++counter) {
                const DrawCall& call = projection.drawCalls[k];
                const CallIndices indices{p, j, k};
                if (projection.type == Projection::Rectangle) {
                    if (call.rect.contains(qx, qy))
                        hits.emplace_back(1.0f - static_cast<float>(counter) / total, indices);
                    continue;
                }
                for (std::uint64_t t = 0; t < call.triangleCount; ++t) {
                    Point v0, v1, v2;
                    if (!vertex(w, projection, call, 3 * t, v0) || !vertex(w, projection, call, 3 * t + 1, v1) ||
                        !vertex(w, projection, call, 3 * t + 2, v2))
                        break;
                    float depth = 0.0f;
                    if (hitTriangle(v0, v1, v2, x, y, depth)) {
                        hits.emplace_back(depth, indices);
                        // One hit per call is enough. The depth kept is that of the first triangle
                        // hit in list order, not of the call's nearest one.
                        break;
                    }
                }
            }
        }
    }
    // A stable sort leaves hits of equal depth in draw order.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CallIndices> calls;
    std::set<CallIndices> taken;
    for (const auto& [depth, indices] : hits)
        if (taken.insert(indices).second) calls.push_back(indices);
    return calls;
}

bool callExists(const Workload& w, const CallIndices& call) {
    // Checks run from the outer index inwards, because each one must hold before the next array
    // may be indexed.
    if (call.framebufferPairIndex >= w.pairCount || call.framebufferPairIndex >= w.framebufferPairs.size()) return false;
    const FramebufferPair& pair = w.framebufferPairs[call.framebufferPairIndex];
    if (call.projectionIndex >= pair.projectionCount) return false;
    return call.drawCallIndex < pair.projections[call.projectionIndex].drawCallCount;
}

std::string framebufferPairLabel(std::uint32_t index) { return "Framebuffers #" + std::to_string(index); }

std::string projectionLabel(const Workload& w, std::uint32_t pairIndex, std::uint32_t projectionIndex) {
    static const char* const names[] = {"Unknown", "Perspective", "Orthographic", "Rectangle", "Triangle"};
    // Stays 0, and so prints "Unknown", when the indices name no projection; the number after it
    // is printed either way.
    std::uint32_t type = 0;
    if (pairIndex < w.pairCount && pairIndex < w.framebufferPairs.size() &&
        projectionIndex < w.framebufferPairs[pairIndex].projectionCount)
        type = w.framebufferPairs[pairIndex].projections[projectionIndex].type;
    return std::string(type <= 4 ? names[type] : names[0]) + " #" + std::to_string(projectionIndex);
}

std::string callLabel(const Workload& w, const CallIndices& call) {
    return framebufferPairLabel(call.framebufferPairIndex) + " - " +
           projectionLabel(w, call.framebufferPairIndex, call.projectionIndex) + " - Call #" +
           std::to_string(call.drawCallIndex);
}

}  // namespace Lumbrix
