// The body of the game editor's "Debugger" tab: pausing the renderer, what
// the presented picture shows (one pair's colour or depth image, the frame
// up to one draw call, the paused frame's interpolation weight), the tints,
// the frame's totals, its warnings (a click reveals the draw call), the RSP
// lists and the tree of framebuffer pairs, projections and draw calls.
#pragma once

#include "lumbrix/frame_pass.h"
#include "lumbrix/inspector_widgets.h"

namespace Lumbrix {

struct FrameDebugger;
struct Workload;
struct VI;

// `debugger` is the renderer state's record (pause, interpolation weight,
// the view copied into each workload); `view` and `selection` the tools';
// `vi` the renderer's copy of the VI registers (may be null).
void drawDebuggerTab(Workload& workload, FrameDebugger& debugger, FrameDebuggerView& view,
                     DebuggerSelection& selection, InspectorWidgets& widgets, const VI* vi = nullptr);

}  // namespace Lumbrix
