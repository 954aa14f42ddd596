/*
 * Collects draw calls, lights and copies of memory ranges in storage that is reused. Resetting a
 * projection zeroes its counts but keeps the lists, so elements past a count are stale. Snapshot
 * bytes lie end to end in one buffer.
 */
#include "lumbrix/projection.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Lumbrix {

void Projection::reset() {
    type = None;
    transformIndex = 0;
    drawCallCount = 0;
    lightCount = 0;
    sceneLightsStart = noSceneLights;
    scissor = FixedRect();
    lightAccumulator.reset();
}

void Projection::addDrawCall(const DrawCall& drawCall) {
    drawCallCount++;
    growList(drawCalls, drawCallCount);
    drawCalls[drawCallCount - 1] = drawCall;
    if (!drawCall.scissor.isNull()) scissor.merge(drawCall.scissor);
}

void Projection::addLight(const SceneLight& light) {
    lightCount++;
    growList(lights, lightCount);
    lights[lightCount - 1] = light;
}

void RDRAMSnapshot::clear() {
    size = 0;
    entries.clear();
}

void RDRAMSnapshot::capture(std::uint32_t pairIndex, std::uint32_t address, const std::uint8_t* source,
                            std::uint32_t length) {
    const std::uint32_t offset = size;
    size = offset + length;
    // Grows to half as much again as needed: 1000 bytes make it 1500. Growth may move the buffer,
    // so entries hold offsets instead of pointers.
    if (bytes.size() < size) bytes.resize(static_cast<std::size_t>(size) * 3 / 2, 0);
    if (length != 0) std::memcpy(bytes.data() + offset, source, length);
    entries.push_back({pairIndex, address, offset, length});
}

std::optional<RDRAMSnapshot::SnapshotEntry> RDRAMSnapshot::find(std::uint32_t pairIndex, std::uint32_t address) const {
    std::optional<SnapshotEntry> found;
    for (const SnapshotEntry& entry : entries) {
        // The last match wins, hence no early exit. With captures at pairs 2 and 5, pair 4 finds
        // the first and pair 6 the second.
        if (entry.address == address && entry.pairIndex <= pairIndex) found = entry;
    }
    return found;
}

std::string format_string(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    const int n = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (n < 0) {
        va_end(arguments);
        throw std::length_error("string too long");
    }
    std::string text(static_cast<std::size_t>(n), '\0');
    // The extra byte is for the terminator, which lands on the string's own.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

}  // namespace Lumbrix
