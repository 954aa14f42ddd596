#include "lumbrix/debugger_tab.h"

#include <imgui.h>

#include <cstdarg>
#include <cstdio>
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

__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    return line;
}

void matrixLines(const char* title, const float4x4& m, InspectorWidgets& widgets) {
    widgets.text(title);
    widgets.indent();
    for (int r = 0; r < 4; r++) widgets.text(formatted("%f %f %f %f", double(m.m[r][0]), double(m.m[r][1]), double(m.m[r][2]), double(m.m[r][3])).c_str());
    widgets.unindent();
    widgets.newLine();
}

// An open projection's details: its scissor, and for perspective and
// orthographic projections the viewport, the matrix group and the three
// matrices of its transform (nothing of a transform the frame lacks).
void projectionDetails(const Workload& workload, const Projection& projection, InspectorWidgets& widgets) {
    const FixedRect& s = projection.scissor;
    widgets.text(formatted("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry).c_str());
    widgets.newLine();
    if (!projection.isPerspectiveOrOrthographic()) return;
    const std::uint32_t t = projection.transformIndex;
    if (t < workload.viewports.size() && t < workload.viewportClipRatios.size()) {
        const RSPViewport& v = workload.viewports[t];
        const std::array<std::int16_t, 4>& ratios = workload.viewportClipRatios[t];
        const FixedRect r = viewportRect(v, ratios);
        widgets.text(formatted("Viewport Scale: %f %f %f", double(v.scale[0]), double(v.scale[1]), double(v.scale[2])).c_str());
        widgets.text(formatted("Viewport Translate: %f %f %f", double(v.translate[0]), double(v.translate[1]),
                               double(v.translate[2])).c_str());
        widgets.text(formatted("Viewport Clip Ratios: %d %d %d %d", ratios[0], ratios[1], ratios[2], ratios[3]).c_str());
        widgets.text(formatted("Viewport Rect: %d %d %d %d", r.ulx, r.uly, r.lrx, r.lry).c_str());
        widgets.newLine();
    }
    if (t < workload.viewProjGroupIndices.size() && workload.viewProjGroupIndices[t] < workload.matrixGroups.size()) {
        widgets.text("Matrix group:");
        widgets.indent();
        widgets.text(matrixGroupLine(workload.matrixGroups[workload.viewProjGroupIndices[t]]).c_str());
        widgets.unindent();
    }
    if (t < workload.viewTransforms.size() && t < workload.projTransforms.size() && t < workload.viewProjTransforms.size()) {
        matrixLines("View (estimate):", workload.viewTransforms[t], widgets);
        matrixLines("Projection (estimate):", workload.projTransforms[t], widgets);
        matrixLines("Merged projection (RSP):", workload.viewProjTransforms[t], widgets);
        widgets.newLine();
    }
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
            projectionDetails(workload, projection, widgets);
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
