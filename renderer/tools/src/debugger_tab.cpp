#include "lumbrix/debugger_tab.h"

#include <imgui.h>

#include <string>

#include "lumbrix/draw_call_picking.h"
#include "lumbrix/frame_text.h"
#include "lumbrix/imgui_shim.h"
#include "lumbrix/state.h"
#include "lumbrix/vi_register_view.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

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

}  // namespace

void drawDebuggerTab(Workload& workload, FrameDebugger& debugger, FrameDebuggerView& view,
                     DebuggerSelection& selection, InspectorWidgets& widgets, const VI* vi) {
    ImGui::BeginChild("##debugger");
    if (widgets.button(debugger.paused ? "Resume (F4)" : "Pause (F4)") || imgui_shim::keyPressed(imgui_shim::keyF4))
        debugger.paused = !debugger.paused;

    const int pairs = static_cast<int>(workload.pairCount);
    widgets.sliderInt("View Framebuffer", view.viewFramebuffer, -1, pairs - 1);
    clampViewSettings(view, workload);
    widgets.sameLine();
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

    bool hovered = false;
    if (vi != nullptr && widgets.collapsingHeader("VI", hovered)) lines(viRegisterLines(*vi), widgets);
    if (!workload.messages.empty() && widgets.collapsingHeader("Warnings", hovered)) {
        widgets.indent();
        for (std::size_t i = 0; i < workload.messages.size(); i++) {
            ImGui::PushID(static_cast<int>(i));
            bool over = false;
            if (widgets.selectable(workload.messages[i].text.c_str(), over)) selectMessage(workload, workload.messages[i], selection);
            ImGui::PopID();
        }
        widgets.unindent();
    }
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

    const bool reveal = selection.revealSelection;
    for (std::uint32_t p = 0; p < workload.pairCount; p++) {
        ImGui::PushID(static_cast<int>(p));
        const bool pairSelected = reveal && p == selection.selected.framebufferPairIndex;
        bool pairHovered = false;
        const std::string pairLabel = framebufferPairLabel(p);
        const bool pairOpen = widgets.collapsingHeader(pairLabel.c_str(), pairHovered, reveal ? &pairSelected : nullptr);
        const FramebufferPair& pair = workload.framebufferPairs[p];
        if (!pairOpen) {
            if (pairHovered)
                for (std::uint32_t j = 0; j < pair.projectionCount; j++) highlightProjection(workload, p, j);
            ImGui::PopID();
            continue;
        }
        widgets.indent();
        lines(framebufferPairLines(pair), widgets);
        for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
            ImGui::PushID(static_cast<int>(j));
            const bool projectionSelected = pairSelected && j == selection.selected.projectionIndex;
            bool projectionHovered = false;
            const std::string label = projectionLabel(workload, p, j);
            const bool open = widgets.collapsingHeader(label.c_str(), projectionHovered,
                                                       reveal ? &projectionSelected : nullptr);
            projectionHovered = projectionHovered || pairHovered;
            if (!open) {
                if (projectionHovered) highlightProjection(workload, p, j);
                ImGui::PopID();
                continue;
            }
            widgets.indent();
            const Projection& projection = pair.projections[j];
            for (std::uint32_t c = 0; c < projection.drawCallCount; c++) {
                ImGui::PushID(static_cast<int>(c));
                const bool callSelected = projectionSelected && c == selection.selected.drawCallIndex;
                bool callHovered = false;
                const std::string callName = "Call #" + std::to_string(c);
                widgets.collapsingHeader(callName.c_str(), callHovered, reveal ? &callSelected : nullptr);
                if (reveal && callSelected) ImGui::SetScrollHereY(0.0f);
                if (projectionHovered || callHovered) highlightDrawCall(workload, {p, j, c});
                ImGui::PopID();
            }
            widgets.unindent();
            ImGui::PopID();
        }
        widgets.unindent();
        ImGui::PopID();
    }
    ImGui::EndChild();
    selection.revealSelection = false;
}

}  // namespace Lumbrix
