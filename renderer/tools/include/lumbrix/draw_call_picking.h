// Finding draw calls by a point of the game's picture: every draw call of a
// frame that covers the point, nearest first, and the labels that name the
// frame's framebuffer pairs, projections and calls in the frame debugger.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumbrix {

struct Workload;

// The address of one draw call in a frame.
struct CallIndices {
    std::uint32_t framebufferPairIndex = 0;
    std::uint32_t projectionIndex = 0;
    std::uint32_t drawCallIndex = 0;
    bool operator==(const CallIndices&) const = default;
    bool operator<(const CallIndices& other) const;
};

// The draw calls that cover (x, y), in pixels of the game's picture, nearest
// first, each once. Rectangles are hit inclusive of their edges (in quarter
// pixels), later ones nearer; triangles by their weights and a depth in
// 0..1. Calls whose vertices lie outside the frame's arrays are not hit.
std::vector<CallIndices> pickDrawCalls(const Workload& workload, float x, float y);

// Whether the indices name a draw call of the frame (a pick from an older
// frame may not).
bool callExists(const Workload& workload, const CallIndices& call);

std::string framebufferPairLabel(std::uint32_t index);
std::string projectionLabel(const Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex);
// "Framebuffers #0 - Perspective #1 - Call #12".
std::string callLabel(const Workload& workload, const CallIndices& call);

}  // namespace Lumbrix
