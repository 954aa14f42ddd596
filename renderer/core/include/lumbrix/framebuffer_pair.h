// A framebuffer pair: the run of drawing into one colour image (with its
// depth image), its projections with their draw calls, and what the pair
// asks of the framebuffers before and after its draws.
#pragma once

#include <cstdint>
#include <vector>

#include "lumbrix/draw_call.h"
#include "lumbrix/fixed_rect.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/projection.h"

namespace Lumbrix {

enum class FlushReason : std::uint32_t {
    NoReason = 0,
    SamplingFromColorImage = 1,
    SamplingFromDepthImage = 2,
    ColorImageChanged = 3,
    DepthImageChanged = 4,
    ProcessedAllDisplayLists = 5,
};

// The inspector's text of a flush reason.
const char* flushReasonText(std::uint32_t reason);

struct FramebufferPair {
    std::uint32_t colorAddress = 0;
    std::uint8_t colorFmt = 0;
    std::uint8_t colorSiz = 0;
    std::uint16_t colorWidth = 0;
    std::uint8_t colorFramebufferFlag = 0;
    std::uint32_t depthAddress = 0;
    std::uint8_t depthFramebufferFlag = 0;
    std::uint8_t clearsNextDepth = 0;
    std::uint32_t displayListAddress = 0;
    std::uint64_t displayListCounter = 0;
    std::vector<Projection> projections;  // at least projectionCount long
    std::uint32_t projectionCount = 0;
    std::uint32_t callCount = 0;
    std::uint8_t depthRead = 0;
    std::uint8_t depthWrite = 0;
    std::uint8_t syncRequired = 0;
    std::uint8_t fillRectOnly = 1;
    std::vector<std::uint32_t> discardAddresses;
    std::vector<FramebufferOperation> startOperations;
    std::vector<FramebufferOperation> endOperations;
    std::uint32_t cycleTypeCounts[4] = {};
    FixedRect drawnRect;
    FixedRect drawColorRect;
    FixedRect drawDepthRect;
    std::uint32_t flushReason = 0;

    void reset();
    bool isEmpty() const { return callCount == 0 && startOperations.empty() && endOperations.empty(); }
    std::uint32_t addProjection(std::uint32_t transformIndex, std::uint32_t type);
    bool lastProjectionMatches(std::uint32_t transformIndex, std::uint32_t type) const;
    void addDrawCall(const DrawCall& drawCall);
    // Whether the pair can be shown early: not a lone rectangle that blends
    // with what is already in the image.
    bool isPresentable() const;
};

}  // namespace Lumbrix
