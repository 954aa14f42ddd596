/*
 * Draws the debugger's main tab: view controls, frame statistics, the free camera, and a tree of
 * framebuffer pairs, projections and draw calls. The controls are handled first, then the frame
 * pass runs with their values, and the lists and tree follow from the same workload. Hovering a
 * header tints the draw calls beneath it, and an open call hands over to drawDrawCall. A pending
 * reveal steers the tree towards the selected call for one draw and is cleared at the end.
 */
#include "lumbrix/debugger_tab.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "lumbrix/draw_call_picking.h"
#include "lumbrix/frame_text.h"
#include "lumbrix/imgui_shim.h"
#include "lumbrix/projection.h"
#include "lumbrix/state.h"
#include "lumbrix/vi_register_view.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

// Depth is applied and undone around each line, so the indentation is back at the caller's level
// whatever order the depths come in.
void lines(const std::vector<ViewLine>& text, InspectorWidgets& widgets) {
    for (const ViewLine& line : text) {
        for (int i = 0; i < line.depth; i++) widgets.indent();
        widgets.text(line.text.c_str());
        for (int i = 0; i < line.depth; i++) widgets.unindent();
    }
}

// Every draw call of one projection (or of a whole pair) tinted as hovered.
void highlightProjection(Workload& workload, std::uint32_t pair, std::uint32_t projection) {
    const Projection& p = workload.framebufferPairs[pair].projections[projection];
    for (std::uint32_t c = 0; c < p.drawCallCount; c++) highlightDrawCall(workload, {pair, projection, c});
}

// The calls of one S2D command tinted as hovered: the calls a group counts
// are the ones drawn while it was open, so they follow each other in tree
// order from its first, across a new projection or pair. A first call the
// frame lacks tints nothing.
void highlightCommand(Workload& workload, const S2DCommand& command) {
    std::uint32_t p = command.pairIndex, j = command.projectionIndex, c = command.callIndex;
    if (!callExists(workload, {p, j, c})) return;
    // Each pass either steps to the next projection or pair, or tints one call and lowers the
    // count, so the walk ends even if the count exceeds the calls left. With two calls in
    // projection 0, a command starting at its call 1 with a count of 3 tints that call, then
    // carries on with calls 0 and 1 of projection 1.
    for (std::uint32_t left = command.callCount; left > 0 && p < workload.pairCount;) {
        const FramebufferPair& pair = workload.framebufferPairs[p];
        // The projection index is tested before it is used to read a draw call count, which also
        // steps over pairs without projections.
        if (j >= pair.projectionCount) {
            p++, j = 0, c = 0;
        } else if (c >= pair.projections[j].drawCallCount) {
            j++, c = 0;
        } else {
            highlightDrawCall(workload, {p, j, c++});
            left--;
        }
    }
}

// "S2D Commands": hovered, it tints every command's calls; open, one header
// per command that tints its own calls when hovered and shows the texture
// view of its texture when open.
void s2dCommands(Workload& workload, const TextureReplaceView& textureView, InspectorWidgets& widgets) {
    // Built at each draw: the tiles carry their hashes once the frame's
    // loads have been replayed.
    workload.collectS2DCommands();
    if (workload.s2dCommands.empty()) return;
    bool hovered = false;
    const bool open = widgets.collapsingHeader("S2D Commands", hovered);
    if (hovered)
        for (const S2DCommand& command : workload.s2dCommands) highlightCommand(workload, command);
    // The tinting comes before this return, so a closed header still highlights its commands while
    // hovered.
    if (!open) return;
    widgets.indent();
    for (std::size_t i = 0; i < workload.s2dCommands.size(); i++) {
        const S2DCommand& command = workload.s2dCommands[i];
        // Each command draws the same texture view widgets, so its position goes on the ID stack
        // to keep their ImGui IDs apart.
        ImGui::PushID(static_cast<int>(i));
        bool commandHovered = false;
        const std::string label = "Command #" + std::to_string(i);
        const bool commandOpen = widgets.collapsingHeader(label.c_str(), commandHovered);
        if (commandHovered) highlightCommand(workload, command);
        if (commandOpen) textureView.draw(command.textureHash, ReplacementShift::Auto, widgets);
        ImGui::PopID();
    }
    widgets.unindent();
}

void matrixLines(const char* title, const float4x4& m, InspectorWidgets& widgets) {
    widgets.text(title);
    widgets.indent();
    for (int r = 0; r < 4; r++) widgets.text(format_string("%f %f %f %f", double(m.m[r][0]), double(m.m[r][1]), double(m.m[r][2]), double(m.m[r][3])).c_str());
    widgets.unindent();
    widgets.newLine();
}

// An open projection's details: its scissor, and for perspective and
// orthographic projections the viewport, the matrix group and the three
// matrices of its transform (nothing of a transform the frame lacks).
void projectionDetails(const Workload& workload, const Projection& projection, InspectorWidgets& widgets) {
    const FixedRect& s = projection.scissor;
    widgets.text(format_string("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry).c_str());
    widgets.newLine();
    if (!projection.isPerspectiveOrOrthographic()) return;
    // One transform index reads several parallel arrays. Each block below checks the arrays it
    // uses, so a transform that lacks one kind of data still shows the others.
    const std::uint32_t t = projection.transformIndex;
    if (t < workload.viewports.size() && t < workload.viewportClipRatios.size()) {
        const RSPViewport& v = workload.viewports[t];
        const std::array<std::int16_t, 4>& ratios = workload.viewportClipRatios[t];
        const FixedRect r = viewportRect(v, ratios);
        widgets.text(format_string("Viewport Scale: %f %f %f", double(v.scale[0]), double(v.scale[1]), double(v.scale[2])).c_str());
        widgets.text(format_string("Viewport Translate: %f %f %f", double(v.translate[0]), double(v.translate[1]),
                               double(v.translate[2])).c_str());
        widgets.text(format_string("Viewport Clip Ratios: %d %d %d %d", ratios[0], ratios[1], ratios[2], ratios[3]).c_str());
        widgets.text(format_string("Viewport Rect: %d %d %d %d", r.ulx, r.uly, r.lrx, r.lry).c_str());
        widgets.newLine();
    }
    // Two lookups, each with its own bound: the transform gives a group index, and that index must
    // in turn lie within matrixGroups.
    if (t < workload.viewProjGroupIndices.size() && workload.viewProjGroupIndices[t] < workload.matrixGroups.size()) {
        widgets.text("Matrix group:");
        widgets.indent();
        widgets.text(matrixGroupLine(workload.matrixGroups[workload.viewProjGroupIndices[t]]).c_str());
        widgets.unindent();
    }
    // The three matrices are shown together or not at all, so a partial set is never printed.
    if (t < workload.viewTransforms.size() && t < workload.projTransforms.size() && t < workload.viewProjTransforms.size()) {
        matrixLines("View (estimate):", workload.viewTransforms[t], widgets);
        matrixLines("Projection (estimate):", workload.projTransforms[t], widgets);
        matrixLines("Merged projection (RSP):", workload.viewProjTransforms[t], widgets);
        widgets.newLine();
    }
}

// The pair's start and end lists of framebuffer operations, each a node
// of numbered operations whose lines start beside their label.
void framebufferOperations(const FramebufferPair& pair, InspectorWidgets& widgets) {
    const std::vector<FramebufferOperation>* lists[] = {&pair.startOperations, &pair.endOperations};
    const char* names[] = {"Framebuffer Operations(Start)", "Framebuffer Operations(End)"};
    for (int l = 0; l < 2; l++) {
        if (lists[l]->empty()) continue;
        // Both lists number their operations from 0, so the list index separates "Operation #0" of
        // the start list from that of the end list.
        ImGui::PushID(l);
        bool hovered = false;
        if (widgets.treeNode(names[l], names[l], hovered)) {
            for (std::size_t i = 0; i < lists[l]->size(); i++) {
                const std::string label = "Operation #" + std::to_string(i);
                // A closed node skips treePop along with its lines; the pop belongs to open nodes
                // alone.
                if (!widgets.treeNode(label.c_str(), label.c_str(), hovered)) continue;
                const std::vector<std::string> text = framebufferOperationLines((*lists[l])[i]);
                for (std::size_t k = 0; k < text.size(); k++) {
                    if (k == 0) widgets.sameLine();
                    widgets.text(text[k].c_str());
                }
                widgets.treePop();
            }
            widgets.treePop();
        }
        ImGui::PopID();
    }
}

}  // namespace

// Starts the camera from the view and projection matrices of one projection. If the pair, the
// projection or either matrix is out of range, the camera is left as it was, so callers need no
// checks of their own.
void setFreeCameraFromProjection(const Workload& workload, std::uint32_t framebufferPairIndex,
                                 std::uint32_t projectionIndex, FreeCamera& camera) {
    if (framebufferPairIndex >= workload.pairCount) return;
    const FramebufferPair& pair = workload.framebufferPairs[framebufferPairIndex];
    if (projectionIndex >= pair.projectionCount) return;
    const std::uint32_t t = pair.projections[projectionIndex].transformIndex;
    if (t >= workload.viewTransforms.size() || t >= workload.projTransforms.size()) return;
    camera.startFrom(workload.viewTransforms[t], workload.projTransforms[t]);
}

// Hands the camera to the renderer's record. The matrices are copied even while the camera is off,
// so `enabled` alone tells whether they apply.
void copyFreeCamera(const FreeCamera& camera, FrameDebugger& debugger) {
    debugger.freeCameraEnabled = camera.enabled;
    debugger.freeCameraGroup = camera.groupIndex;
    debugger.freeCameraView = camera.view;
    debugger.freeCameraProj = camera.projection;
}

// Takes vi and context as optional pointers. The workload is not const because hovering tints its
// draw calls and the S2D commands are collected into it.
void drawDebuggerTab(Workload& workload, FrameDebugger& debugger, FrameDebuggerView& view,
                     DebuggerSelection& selection, InspectorWidgets& widgets, const VI* vi,
                     DebuggerTabContext* context) {
    // Without a context, the camera, texture view and preset key live in this local and are gone
    // when the call returns.
    DebuggerTabContext standIn;
    if (context == nullptr) context = &standIn;
    // Cleared at each draw, because drawDrawCall only ever sets it. After the return, true means
    // the button was pressed during this draw.
    context->createPreset = false;
    // ImGui needs the matching EndChild whatever BeginChild returns, so nothing between the two
    // may return early.
    ImGui::BeginChild("##debugger");
    if (widgets.button(debugger.paused ? "Resume (F4)" : "Pause (F4)") || imgui_shim::keyPressed(imgui_shim::keyF4))
        debugger.paused = !debugger.paused;

    const int pairs = static_cast<int>(workload.pairCount);
    // The lowest value, -1, selects no pair. With three pairs the range is -1 to 2, and with none
    // it shrinks to -1 alone.
    widgets.sliderInt("View Framebuffer", view.viewFramebuffer, -1, pairs - 1);
    // The pair count can change from frame to frame, so the settings are clamped before the depth
    // checkbox relies on them, and again after the draw call slider.
    clampViewSettings(view, workload);
    widgets.sameLine();
    // Held in a constant so that BeginDisabled and EndDisabled follow the same answer and stay
    // paired.
    const bool depthEnabled = view.viewFramebuffer >= 0;
    if (!depthEnabled) ImGui::BeginDisabled();
    widgets.checkbox("View Depth Buffer", view.viewDepth);
    if (!depthEnabled) ImGui::EndDisabled();
    widgets.sliderInt("View Draw Call", view.viewDrawCall, -1, static_cast<int>(workload.drawCallCounter));
    clampViewSettings(view, workload);
    widgets.sliderFloat("Interpolation Weight", debugger.interpolationWeight, 0.0f, 1.0f, "%.3f");
    widgets.checkbox("View Transform Groups", view.viewTransformGroups);
    widgets.checkbox("View Native Samplers", view.viewNativeSamplers);
    widgets.newLine();

    // Runs after the controls, so the pass and the copies into the debugger's record below use the
    // values chosen in this draw.
    const FrameTotals totals = runFramePass(workload, view);
    debugger.view.viewFramebuffer = view.viewFramebuffer;
    debugger.view.viewDepthBuffer = view.viewDepth;
    debugger.view.viewDrawCall = view.viewDrawCall;
    debugger.view.viewFramebufferAddress = view.viewAddress;

    widgets.text("Frame stats");
    widgets.text(("Draw calls: " + std::to_string(totals.drawCalls)).c_str());
    widgets.text(("Triangles: " + std::to_string(totals.triangles)).c_str());
    widgets.text(("Framebuffer Pairs: " + std::to_string(totals.framebufferPairs)).c_str());
    widgets.text(("RDRAM Synchronizations: " + std::to_string(totals.rdramSynchronizations)).c_str());
    widgets.newLine();

    // The renderer state's record says whether the camera is on (the editor
    // switches it off when the inspector is opened again).
    FreeCamera& camera = context->freeCamera;
    camera.enabled = debugger.freeCameraEnabled;
    // The camera is placed when the checkbox call reports true with the camera on, not at each
    // draw, which would undo its movement.
    if (widgets.checkbox("Free Camera Enabled", camera.enabled) && camera.enabled) {
        // The last pair with a perspective projection decides.
        for (std::uint32_t p = 0; p < workload.pairCount; p++) {
            const FramebufferPair& pair = workload.framebufferPairs[p];
            for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
                if (pair.projections[j].type != Projection::Perspective) continue;
                setFreeCameraFromProjection(workload, p, j, camera);
                // Ends the search within this pair, but later pairs still overwrite the camera. If
                // pair 0 has a perspective projection and pair 2 has them at 1 and 3, the camera
                // starts from projection 1 of pair 2.
                break;
            }
        }
    }
    // Done at each draw, outside the checkbox branch, so a camera moved or switched off since the
    // last draw reaches the record too.
    copyFreeCamera(camera, debugger);

    bool hovered = false;
    if (vi != nullptr && widgets.collapsingHeader("VI", hovered)) lines(viRegisterLines(*vi), widgets);
    if (!workload.messages.empty() && widgets.collapsingHeader("Warnings", hovered)) {
        widgets.indent();
        for (std::size_t i = 0; i < workload.messages.size(); i++) {
            ImGui::PushID(static_cast<int>(i));
            bool over = false;
            // Handled before the tree reads revealSelection, so a reveal requested by the message
            // takes effect in this same draw.
            if (widgets.selectable(workload.messages[i].text.c_str(), over)) selectMessage(workload, workload.messages[i], selection);
            ImGui::PopID();
        }
        widgets.unindent();
    }
    s2dCommands(workload, context->details.textureView, widgets);
    // The RSP lists, as headers over their lines.
    const std::vector<ViewLine> rsp = rspListLines(workload);
    for (std::size_t i = 0; i < rsp.size(); i++) {
        if (rsp[i].depth != 0) continue;
        std::size_t end = i + 1;
        while (end < rsp.size() && rsp[end].depth != 0) end++;
        if (widgets.collapsingHeader(rsp[i].text.c_str(), hovered)) {
            widgets.indent();
            for (std::size_t k = i + 1; k < end; k++) widgets.text(rsp[k].text.c_str());
            widgets.unindent();
        }
    }
    widgets.newLine();

    // Read once, so every header of the tree works from the same answer.
    const bool reveal = selection.revealSelection;
    for (std::uint32_t p = 0; p < workload.pairCount; p++) {
        ImGui::PushID(static_cast<int>(p));
        const bool pairSelected = reveal && p == selection.selected.framebufferPairIndex;
        bool pairHovered = false;
        const std::string pairLabel = framebufferPairLabel(p);
        // Outside a reveal the header gets null and no open state is requested. During one it gets
        // the address of its own answer, which is true for the selected pair and false for the
        // rest.
        const bool pairOpen = widgets.collapsingHeader(pairLabel.c_str(), pairHovered, reveal ? &pairSelected : nullptr);
        const FramebufferPair& pair = workload.framebufferPairs[p];
        // A closed pair draws no children that could pick up the hover, so its calls are tinted
        // here. The ID must be popped before moving on.
        if (!pairOpen) {
            if (pairHovered)
                for (std::uint32_t j = 0; j < pair.projectionCount; j++) highlightProjection(workload, p, j);
            ImGui::PopID();
            continue;
        }
        widgets.indent();
        lines(framebufferPairLines(pair), widgets);
        widgets.unindent();
        widgets.newLine();
        framebufferOperations(pair, widgets);
        widgets.indent();
        for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
            ImGui::PushID(static_cast<int>(j));
            // Builds on pairSelected, since projection indices restart in each pair; the call test
            // below extends the chain in the same way.
            const bool projectionSelected = pairSelected && j == selection.selected.projectionIndex;
            bool projectionHovered = false;
            const std::string label = projectionLabel(workload, p, j);
            const bool open = widgets.collapsingHeader(label.c_str(), projectionHovered,
                                                       reveal ? &projectionSelected : nullptr);
            // Hover passes down the tree: an open pair tints through its projections, and an open
            // projection through its calls.
            projectionHovered = projectionHovered || pairHovered;
            if (!open) {
                if (projectionHovered) highlightProjection(workload, p, j);
                ImGui::PopID();
                continue;
            }
            widgets.indent();
            const Projection& projection = pair.projections[j];
            projectionDetails(workload, projection, widgets);
            for (std::uint32_t c = 0; c < projection.drawCallCount; c++) {
                ImGui::PushID(static_cast<int>(c));
                const bool callSelected = projectionSelected && c == selection.selected.drawCallIndex;
                bool callHovered = false;
                const std::string callName = "Call #" + std::to_string(c);
                const bool callOpen =
                    widgets.collapsingHeader(callName.c_str(), callHovered, reveal ? &callSelected : nullptr);
                // Placed right after the header is drawn, because SetScrollHereY works from the
                // current cursor position; 0.0 aligns it with the top of the window.
                if (reveal && callSelected) ImGui::SetScrollHereY(0.0f);
                if (projectionHovered || callHovered) highlightDrawCall(workload, {p, j, c});
                if (callOpen)
                    drawDrawCall(workload, {p, j, c}, selection, context->details, widgets, context->createdKey,
                                 context->createPreset);
                ImGui::PopID();
            }
            widgets.unindent();
            ImGui::PopID();
        }
        widgets.unindent();
        ImGui::PopID();
    }
    ImGui::EndChild();
    // The reveal lasts one draw. Left set, it would keep imposing the open state and the scroll
    // position on the user.
    selection.revealSelection = false;
}

}  // namespace Lumbrix
