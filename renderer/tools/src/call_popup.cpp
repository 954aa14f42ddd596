/*
 * Lists the draw calls under a picked point in an ImGui popup and turns a click on one into the
 * debugger's selection. A successful pick stores the hits and raises a flag; the next draw opens
 * the popup and tests each stored call against the current workload before using it. The result
 * reports whether a reveal is pending, including one requested elsewhere.
 */
#include "lumbrix/call_popup.h"

#include <imgui.h>

#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

constexpr const char* popupId = "##popupCallindices";

}  // namespace

void CallPopup::pick(const Workload& workload, float x, float y) {
    std::vector<CallIndices> hits = pickDrawCalls(workload, x, y);
    if (hits.empty()) return;
    popupCalls = std::move(hits);
    openRequested = true;
}

bool CallPopup::draw(Workload& workload, FrameDebuggerView& view, DebuggerSelection& selection,
                     InspectorWidgets& widgets) {
    view.hovered.reset();
    if (openRequested) {
        // Opened here, not in pick, so OpenPopup and BeginPopup run at the same level of ImGui's
        // ID stack.
        ImGui::OpenPopup(popupId);
        openRequested = false;
    }
    if (!ImGui::BeginPopup(popupId)) {
        popupCalls.clear();
        return selection.revealSelection;
    }
    for (const CallIndices& call : popupCalls) {
        // A pick from an older frame may name calls this one lacks.
        if (!callExists(workload, call)) continue;
        const std::string label = callLabel(workload, call);
        bool hovered = false;
        const bool chosen = widgets.selectable(label.c_str(), hovered);
        if (hovered) {
            highlightDrawCall(workload, call);
            view.hovered = call;
        }
        if (chosen) {
            selection.selected = call;
            selection.selectedLoadOperation = -1;
            selection.selectedTextureTile = -1;
            selection.revealSelection = true;
            ImGui::CloseCurrentPopup();
            break;
        }
    }
    ImGui::EndPopup();
    return selection.revealSelection;
}

}  // namespace Lumbrix
