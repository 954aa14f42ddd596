// The popup of draw calls under a right click on the game picture: the
// calls of the current frame that cover the point, nearest first; hovering
// an entry tints its call in the picture, choosing one selects it for the
// frame debugger's tree (which reveals it, and the game editor shows its
// "Debugger" tab).
#pragma once

#include <vector>

#include "lumbrix/draw_call_picking.h"
#include "lumbrix/frame_pass.h"
#include "lumbrix/inspector_widgets.h"

namespace Lumbrix {

struct Workload;

class CallPopup {
public:
    // A pick at (x, y) in the game picture's pixels: with any hit, the list
    // is replaced and the popup opened; without one nothing changes.
    void pick(const Workload& workload, float x, float y);
    // Draws the popup while it is open (the list is emptied once it is
    // closed); returns the selection's reveal flag.
    bool draw(Workload& workload, FrameDebuggerView& view, DebuggerSelection& selection, InspectorWidgets& widgets);

    std::vector<CallIndices> popupCalls;

private:
    bool openRequested = false;
};

}  // namespace Lumbrix
