// An open draw call's details in the debugger's tree: "Create draw call
// mod", the changed draw attributes, its rectangle or geometry (vertex or
// triangle contents, the min/max model matrices), its load operations and
// texture tiles (with their tile copy or texture view and "Dump TMEM"), the
// combiner formulas, the other modes with the blender analysis, the geometry
// mode, the colours and the pixel- and vertex-shader dumps.
#pragma once

#include <cstdint>

#include "lumbrix/frame_pass.h"
#include "lumbrix/inspector_widgets.h"
#include "lumbrix/preset_draw_call.h"
#include "lumbrix/texture_view.h"

namespace Lumbrix {

class FramebufferManager;
struct Workload;

// What the details read beside the frame.
struct DrawCallInspectorContext {
    TextureReplaceView textureView;
    const FramebufferManager* framebufferManager = nullptr;  // its tile copies; may be null
    std::uint64_t frameCounter = 0;                          // for "Dump TMEM"
};

// The texture view's default shift of a tile of a call with these other-mode
// high bits: Auto when it filters and is not a copy, else None.
ReplacementShift textureViewDefaultShift(std::uint32_t otherModeH);

// Draws the details of the call at `indices` (which must be in the frame).
// "Create draw call mod" fills `keyOut` and sets `createPresetOut`.
void drawDrawCall(const Workload& workload, const CallIndices& indices, const DebuggerSelection& selection,
                  const DrawCallInspectorContext& context, InspectorWidgets& widgets, DrawCallKey& keyOut,
                  bool& createPresetOut);

}  // namespace Lumbrix
