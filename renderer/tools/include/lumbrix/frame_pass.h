// The frame debugger's pass over a frame record each time it draws: the
// tints it writes into the draw calls' highlight colours (by native texture
// sampling or by transform group), the totals it shows, the image address
// the present shows, and the clamps of its view settings.
#pragma once

#include <cstdint>
#include <optional>

#include "lumbrix/draw_call_picking.h"

namespace Lumbrix {

struct Workload;
struct WorkloadMessage;

struct FrameDebuggerView {
    std::int32_t viewFramebuffer = -1;  // the pair whose image is shown, -1 for none
    bool viewDepth = false;
    std::int32_t viewDrawCall = -1;  // draw calls rendered up to this one, -1 for all
    bool viewTransformGroups = false;
    bool viewNativeSamplers = false;
    // The call under the mouse in the call popup; empty when none is.
    std::optional<CallIndices> hovered;
    std::uint32_t viewAddress = 0;
};

struct FrameTotals {
    std::uint32_t drawCalls = 0;
    std::uint32_t triangles = 0;
    std::uint32_t framebufferPairs = 0;
    std::uint32_t rdramSynchronizations = 0;  // the last pair always counts
};

// The packed tints (red in the top byte, alpha in the low byte).
namespace DebuggerTint {
std::uint32_t pack(float r, float g, float b, float a);
std::uint32_t hovered();
std::uint32_t groupZero();
std::uint32_t noTiles();
std::uint32_t allNative();
std::uint32_t someNative();
std::uint32_t noneNative();
// A transform group's random tint: for a group without ID seeded with the
// model-matrix index, else with the group's ID.
std::uint32_t ungrouped(std::uint32_t matrixIndex);
std::uint32_t group(std::uint32_t id);
}  // namespace DebuggerTint

// The view sliders' bounds: the pair at most the last one, the draw call at
// most the frame's draw-call count.
void clampViewSettings(FrameDebuggerView& view, const Workload& workload);

// Writes every draw call's highlight colour but the hovered one's, sets
// `viewAddress` from the viewed pair, and counts the frame.
FrameTotals runFramePass(Workload& workload, FrameDebuggerView& view);

// The hovered tint on one draw call; indices not in the frame change nothing.
void highlightDrawCall(Workload& workload, const CallIndices& call);

// What the debugger's tree reveals.
struct DebuggerSelection {
    CallIndices selected;
    std::int32_t selectedLoadOperation = -1;
    std::int32_t selectedTextureTile = -1;
    bool revealSelection = false;
};

// A click on a warning: a draw-call message selects its call; a texture-tile
// or load-operation message selects that tile or load and the last draw
// call (in tree order) whose range holds it.
void selectMessage(const Workload& workload, const WorkloadMessage& message, DebuggerSelection& selection);

}  // namespace Lumbrix
