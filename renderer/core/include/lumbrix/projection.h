// Records the State fills while it turns display lists into a workload: a
// projection with the draw calls drawn under it and its lights, the store of
// guest-memory ranges captured at framebuffer pairs, and printf-style
// formatting for the workload's warning texts. Lists are reused from
// workload to workload: appending never shrinks storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumbrix/draw_call.h"
#include "lumbrix/fixed_rect.h"
#include "lumbrix/scene_light.h"

namespace Lumbrix {

struct Projection {
    enum Type : std::uint32_t { None = 0, Perspective = 1, Orthographic = 2, Rectangle = 3, Triangle = 4 };
    static constexpr std::uint32_t noSceneLights = 0xFFFFFFFF;

    std::uint32_t type = None;
    std::uint32_t transformIndex = 0;
    std::vector<DrawCall> drawCalls;  // at least drawCallCount long
    std::uint32_t drawCallCount = 0;
    LightAccumulator lightAccumulator;
    std::vector<SceneLight> lights;  // at least lightCount long
    std::uint32_t lightCount = 0;
    // The light count before frame interpolation appended the scene lights,
    // so that collecting a repeated workload again appends them once.
    std::uint32_t sceneLightsStart = noSceneLights;
    FixedRect scissor;  // union of the draw calls' non-null scissors

    void reset();
    void addDrawCall(const DrawCall& drawCall);
    void addLight(const SceneLight& light);
    bool isPerspectiveOrOrthographic() const { return type == Perspective || type == Orthographic; }
};

// Grows `list` to at least `n` elements: storage of exactly 2n when it is
// short, then default elements appended up to n.
template <typename T>
void growList(std::vector<T>& list, std::size_t n) {
    if (list.capacity() < n) list.reserve(2 * n);
    if (list.size() < n) list.resize(n);
}

struct RDRAMSnapshot {
    struct SnapshotEntry {
        std::uint32_t pairIndex = 0;
        std::uint32_t address = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    std::uint32_t size = 0;
    std::vector<std::uint8_t> bytes;  // never reduced
    std::vector<SnapshotEntry> entries;

    void clear();
    void capture(std::uint32_t pairIndex, std::uint32_t address, const std::uint8_t* source, std::uint32_t length);
    // The last capture of `address` taken at or before `pairIndex`.
    std::optional<SnapshotEntry> find(std::uint32_t pairIndex, std::uint32_t address) const;
    const std::uint8_t* data(const SnapshotEntry& entry) const { return bytes.data() + entry.offset; }
};

std::string format_string(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Lumbrix
