// The body of the game editor's "Debugger" tab: pausing the renderer, what
// the presented picture shows (one pair's colour or depth image, the frame
// up to one draw call, the paused frame's interpolation weight), the tints,
// the frame's totals, its warnings (a click reveals the draw call), the S2D
// commands (each S2DEX object's run of calls with its texture), the RSP
// lists and the tree of framebuffer pairs, projections and draw calls.
#pragma once

#include "lumbrix/draw_call_inspector.h"
#include "lumbrix/frame_pass.h"
#include "lumbrix/free_camera.h"
#include "lumbrix/inspector_widgets.h"

namespace Lumbrix {

struct FrameDebugger;
struct Workload;
struct VI;

// What an open draw call's details read, what "Create draw call mod"
// hands back (`createPreset` false on entry, true with `createdKey` filled
// when it was pressed), and the free camera with the cursor its mouse
// control saw last, kept from frame to frame.
struct DebuggerTabContext {
    DrawCallInspectorContext details;
    DrawCallKey createdKey;
    bool createPreset = false;
    FreeCamera freeCamera;
    std::int32_t freeCameraCursor[2] = {};
};

// Starts the camera from the view and projection of one projection's
// transform (nothing when the frame lacks them).
void setFreeCameraFromProjection(const Workload& workload, std::uint32_t framebufferPairIndex,
                                 std::uint32_t projectionIndex, FreeCamera& camera);
// The camera as the renderer state's record carries it to the renderer.
void copyFreeCamera(const FreeCamera& camera, FrameDebugger& debugger);

// `debugger` is the renderer state's record (pause, interpolation weight,
// the view copied into each workload); `view` and `selection` the tools';
// `vi` the renderer's copy of the VI registers (may be null).
void drawDebuggerTab(Workload& workload, FrameDebugger& debugger, FrameDebuggerView& view,
                     DebuggerSelection& selection, InspectorWidgets& widgets, const VI* vi = nullptr,
                     DebuggerTabContext* context = nullptr);

}  // namespace Lumbrix
