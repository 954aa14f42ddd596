/*
 * Draws the details of one draw call: changed attributes, geometry, load operations, texture
 * tiles, combiner and mode words, and buttons that write its shaders or texture memory out.
 * drawDrawCall reads the call from the workload and passes it to text helpers whose lines are
 * printed under tree nodes. Loads and tiles are slices of frame-wide arrays, and a pending reveal
 * names its target by the frame-wide index. The texture view's shift is derived from the call's
 * other mode word.
 */
#include "lumbrix/draw_call_inspector.h"

#include <imgui.h>

#include <fstream>
#include <span>
#include <string>

#include "lumbrix/combiner_text.h"
#include "lumbrix/draw_call_text.h"
#include "lumbrix/frame_text.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/raster_shader.h"
#include "lumbrix/user_paths.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

void textLines(const std::vector<std::string>& lines, InspectorWidgets& widgets) {
    for (const std::string& line : lines) widgets.text(line.c_str());
}

void viewLines(const std::vector<ViewLine>& lines, InspectorWidgets& widgets) {
    for (const ViewLine& line : lines) {
        for (int i = 0; i < line.depth; i++) widgets.indent();
        widgets.text(line.text.c_str());
        for (int i = 0; i < line.depth; i++) widgets.unindent();
    }
}

// One half of the min/max model-matrix node; `name` is "Min" or "Max".
void modelMatrixLines(const Workload& w, std::uint32_t m, const char* name, InspectorWidgets& widgets) {
    // The world arrays are checked one by one, so a matrix index missing from one of them drops
    // just that part of the output.
    if (m < w.worldSegmentedAddresses.size())
        widgets.text(format_string("%s matrix segmented address: 0x%08X", name, w.worldSegmentedAddresses[m]).c_str());
    if (m < w.worldPhysicalAddresses.size())
        widgets.text(format_string("%s matrix physical address: 0x%08X", name, w.worldPhysicalAddresses[m]).c_str());
    // Both halves head their group "Min matrix group:", as the inspector always has.
    if (m < w.worldGroupIndices.size() && w.worldGroupIndices[m] < w.matrixGroups.size()) {
        widgets.text("Min matrix group:");
        widgets.indent();
        widgets.text(matrixGroupLine(w.matrixGroups[w.worldGroupIndices[m]]).c_str());
        widgets.unindent();
    }
    if (m < w.worldTransforms.size()) {
        widgets.text(format_string("%s matrix:", name).c_str());
        widgets.indent();
        const float4x4& t = w.worldTransforms[m];
        for (int r = 0; r < 4; r++)
            widgets.text(format_string("%f %f %f %f", double(t.m[r][0]), double(t.m[r][1]), double(t.m[r][2]),
                                       double(t.m[r][3])).c_str());
        widgets.unindent();
    }
}

// Whether a node of this frame-wide index opens as the reveal's target.
const bool* revealed(const DebuggerSelection& selection, std::int64_t index, std::int32_t target, bool& answer) {
    // Null means no open state is requested. Otherwise the result points at the caller's `answer`,
    // which must outlive the treeNode call that reads it. A target of -1 matches nothing, because
    // indices start at 0.
    if (!selection.revealSelection) return nullptr;
    answer = index == target;
    return &answer;
}

// Generates the shader text anew from the call's render parameters and writes one of its two
// halves. An empty path or a file that can't be opened ends it without output.
void dumpShader(const DrawCall& call, bool pixel) {
    const std::filesystem::path path = FileDialog::saveFile({{"HLSL", "hlsl"}});
    if (path.empty()) return;
    const RasterShaderText text = RasterShader::generateShaderText(call.renderParams);
    std::ofstream file(path, std::ios::trunc);
    if (!file) return;
    file << (pixel ? text.pixelShader : text.vertexShader);
}

// Shows a tile in one of two ways: a tile made from a framebuffer is looked up among the
// framebuffer manager's copies, any other goes to the texture view. In both cases tile.texture is
// the key.
void textureTile(const DrawCall& call, const DrawCallTile& tile,
                 const DrawCallInspectorContext& context, InspectorWidgets& widgets) {
    textLines(textureTileLines(tile), widgets);
    if (tile.fromFramebuffer != 0) {
        // A copy the framebuffer manager no longer holds shows nothing.
        if (context.framebufferManager != nullptr) {
            const auto found = context.framebufferManager->tileCopies.find(tile.texture);
            if (found != context.framebufferManager->tileCopies.end()) {
                const TileCopy& copy = found->second;
                bool hovered = false;
                const std::string label =
                    format_string("Tile Copy ID %llu", static_cast<unsigned long long>(tile.texture));
                if (widgets.treeNode("Tile Copy", label.c_str(), hovered)) {
                    widgets.text(format_string("Address %u / 0x%X", copy.address, copy.address).c_str());
                    widgets.text(format_string("Left %u", copy.left).c_str());
                    widgets.text(format_string("Top %u", copy.top).c_str());
                    widgets.text(format_string("Width %u", copy.width).c_str());
                    widgets.text(format_string("Height %u", copy.height).c_str());
                    widgets.treePop();
                }
            }
        }
    } else {
        context.textureView.draw(tile.texture, textureViewDefaultShift(call.otherModeH), widgets);
    }
    // The button is the first operand, so it is drawn even without a texture cache; pressing it
    // then does nothing.
    if (widgets.button("Dump TMEM") && context.textureView.cache != nullptr)
        dumpTmem(*context.textureView.cache, tile.texture, context.frameCounter);
}

}  // namespace

// Picks Auto when the two bits at 12 are non-zero and the two bits at 20 are not 2. For example,
// 0x2000 gives filter 2 and cycle 0, so Auto, while 0x202000 gives cycle 2, so None.
ReplacementShift textureViewDefaultShift(std::uint32_t otherModeH) {
    const std::uint32_t filter = (otherModeH >> 12) & 3;
    const std::uint32_t cycle = (otherModeH >> 20) & 3;
    return filter != 0 && cycle != 2 ? ReplacementShift::Auto : ReplacementShift::None;
}

// The indices are used unchecked, so the caller must pass a call that exists in this workload.
// keyOut and createPresetOut are written only when the mod button is pressed; the caller clears
// the flag beforehand.
void drawDrawCall(const Workload& w, const CallIndices& indices, const DebuggerSelection& selection,
                  const DrawCallInspectorContext& context, InspectorWidgets& widgets, DrawCallKey& keyOut,
                  bool& createPresetOut) {
    const FramebufferPair& pair = w.framebufferPairs[indices.framebufferPairIndex];
    const Projection& projection = pair.projections[indices.projectionIndex];
    const DrawCall& call = projection.drawCalls[indices.drawCallIndex];
    bool hovered = false;

    widgets.indent();
    if (widgets.button("Create draw call mod")) {
        // The span covers the whole frame's tiles, not just this call's, because a call's
        // tileIndex counts from the start of that array.
        keyOut = makeDrawCallKey(call, std::span<const DrawCallTile>(w.drawCallTiles));
        createPresetOut = true;
    }
    const DrawAttributes changed(call.changedAttributes);
    if (changed.any()) {
        widgets.text("Draw Attributes Changed");
        widgets.indent();
        // Tests bits 0 to 27 inclusive. A set bit without a name of its own, such as 3, is listed
        // as "Unknown".
        for (std::uint32_t bit = 0; bit <= 27; bit++)
            if (changed.test(bit)) widgets.text(drawAttributeName(bit).c_str());
        widgets.unindent();
    }
    if (projection.type == Projection::Rectangle) {
        widgets.newLine();
        textLines(rectangleLines(call), widgets);
    }
    widgets.newLine();
    widgets.text(format_string("Triangle count: %u", call.triangleCount).c_str());

    if (projection.isPerspectiveOrOrthographic()) {
        widgets.text(format_string("Face Indices Start: %u", call.faceIndicesStart).c_str());
        // `hovered` only satisfies the widgets' signature here; its value is not read in this
        // function.
        if (widgets.treeNode("Vertex contents", "Vertex contents", hovered)) {
            textLines(vertexContentsLines(w, call), widgets);
            widgets.treePop();
        }
        const std::string matrices = format_string("Min/Max model matrix: %u/%u", unsigned{call.minWorldMatrix},
                                                   unsigned{call.maxWorldMatrix});
        if (widgets.treeNode("Min/Max model matrix", matrices.c_str(), hovered)) {
            modelMatrixLines(w, call.minWorldMatrix, "Min", widgets);
            modelMatrixLines(w, call.maxWorldMatrix, "Max", widgets);
            widgets.treePop();
        }
        widgets.newLine();
    } else if (widgets.treeNode("Triangle contents", "Triangle contents", hovered)) {
        textLines(triangleContentsLines(w, call), widgets);
        widgets.treePop();
    }

    for (std::uint32_t k = 0; k < call.loadOperationCount; k++) {
        // Widened to size_t before adding, so where size_t has 64 bits the sum can't wrap and slip
        // past the bounds check.
        const std::size_t index = std::size_t{call.loadOperationIndex} + k;
        // Later indices are larger still, so the first one out of range ends the loop.
        if (index >= w.loadOperations.size()) break;
        ImGui::PushID(static_cast<int>(k));
        bool answer = false;
        // The label counts within the call but the reveal compares frame-wide: with
        // loadOperationIndex 40, load #2 is index 42 and opens when selectedLoadOperation is 42.
        const bool* open = revealed(selection, std::int64_t(index), selection.selectedLoadOperation, answer);
        const std::string label = format_string("Load operation #%d:", static_cast<int>(k));
        if (widgets.treeNode("Load operation", label.c_str(), hovered, open)) {
            // The node may be open because the user opened it; the scroll is kept for the reveal's
            // target.
            if (open != nullptr && *open) ImGui::SetScrollHereY(0.0f);
            viewLines(loadOperationLines(w.loadOperations[index]), widgets);
            widgets.treePop();
        }
        ImGui::PopID();
    }

    for (std::uint32_t j = 0; j < call.tileCount; j++) {
        const std::size_t index = std::size_t{call.tileIndex} + j;
        if (index >= w.drawCallTiles.size()) break;
        bool answer = false;
        // Same scheme as for the loads, with its own target. Loads and tiles are separate arrays,
        // so equal indices in the two are unrelated.
        const bool* open = revealed(selection, std::int64_t(index), selection.selectedTextureTile, answer);
        ImGui::PushID(static_cast<int>(j));
        const std::string label = format_string("Texture tile #%d:", static_cast<int>(j));
        if (widgets.treeNode("Texture tile", label.c_str(), hovered, open)) {
            if (open != nullptr && *open) ImGui::SetScrollHereY(0.0f);
            textureTile(call, w.drawCallTiles[index], context, widgets);
            widgets.treePop();
        }
        ImGui::PopID();
    }

    const std::string combine = format_string("Combine: %u %u", call.combine[0], call.combine[1]);
    if (widgets.treeNode("Combine", combine.c_str(), hovered)) {
        // Both cycles are listed whatever the cycle bits of otherModeH say.
        for (int cycle = 0; cycle < 2; cycle++) {
            widgets.text(format_string("Cycle #%u:", static_cast<unsigned>(cycle)).c_str());
            widgets.indent();
            widgets.text(("Color: " + colorCombinerText(call.combine[0], call.combine[1], cycle)).c_str());
            widgets.text(("Alpha: " + alphaCombinerText(call.combine[0], call.combine[1], cycle)).c_str());
            widgets.unindent();
        }
        widgets.treePop();
    }
    const std::string low = format_string("Other mode low: %u", call.otherModeL);
    if (widgets.treeNode("Other mode low", low.c_str(), hovered)) {
        textLines(otherModeLowLines(call.otherModeL), widgets);
        // The blender text needs both mode words, although it is shown under the low one.
        viewLines(blenderLines(call.otherModeL, call.otherModeH), widgets);
        widgets.treePop();
    }
    const std::string high = format_string("Other mode high: %u", call.otherModeH);
    if (widgets.treeNode("Other mode high", high.c_str(), hovered)) {
        textLines(otherModeHighLines(call.otherModeH), widgets);
        widgets.treePop();
    }
    const std::string geometry = format_string("Geometry mode: %u", call.geometryMode);
    if (widgets.treeNode("Geometry mode", geometry.c_str(), hovered)) {
        textLines(geometryModeLines(call), widgets);
        widgets.treePop();
    }
    // The colour size comes from the framebuffer pair, as the call itself is not the source of
    // that format.
    textLines(colorLines(call, pair.colorSiz), widgets);
    if (widgets.button("Dump Pixel Shader")) dumpShader(call, true);
    if (widgets.button("Dump Vertex Shader")) dumpShader(call, false);
    widgets.unindent();
}

}  // namespace Lumbrix
