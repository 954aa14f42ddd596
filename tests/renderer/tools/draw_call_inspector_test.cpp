// An open draw call's details in the Debugger tab's tree, in a Dear ImGui
// context without back ends: its nodes in order, the min/max model-matrix
// node, "Create draw call mod", revealed texture tiles and load operations
// with their tile copy, and the shader dumps through a scripted save dialog.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "headless_imgui.h"
#include "scripted_dialogs.h"
#include "testbench/temp_folder.h"
#include "lumbrix/debugger_tab.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/raster_shader.h"
#include "lumbrix/state.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;
namespace fs = std::filesystem;

// An identity marked by its first element, so that a printed row shows which matrix it came from.
float4x4 scaled(float s) {
    float4x4 m = identity();
    m.m[0][0] = s;
    return m;
}

class DrawCallInspector : public testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<Workload>();
        w->resetDrawData();
        w->addFramebufferPair(0x00100000, 0, 3, 320, 0x00300000);
        FramebufferPair& pair = w->currentFramebufferPair();
        pair.addProjection(0, Projection::Perspective);
        // Model matrices 1 and 2, in groups 0 and 1.
        w->worldTransforms = {identity(), scaled(2.0f), scaled(3.0f)};
        // This array, the physical addresses and the group indices run parallel to
        // worldTransforms, each with one entry per matrix.
        w->worldSegmentedAddresses = {0, 0x06001000, 0x06002000};
        w->worldPhysicalAddresses = {0, 0x00101000, 0x00102000};
        w->matrixGroups.resize(2);
        w->matrixGroups[1].id = 0x1234;
        // Matrix 1 falls in group 0 and matrix 2 in group 1, so the call's minimum and maximum
        // matrix have different groups.
        w->worldGroupIndices = {0, 0, 1};
        w->drawCallTiles.resize(3);
        w->drawCallTiles[0].texture = 0xAB;  // sampled from TMEM
        w->drawCallTiles[1].texture = 7;     // the tile copy 7
        w->drawCallTiles[1].fromFramebuffer = 1;
        w->drawCallTiles[1].sampleWidth = 16;
        w->drawCallTiles[2].texture = 9;  // a copy the manager no longer holds
        w->drawCallTiles[2].fromFramebuffer = 1;
        w->loadOperations.resize(2);
        // Kind 1 is shown as a block load, and for that kind the lrt value is printed as DXT.
        w->loadOperations[1].kind = 1;
        w->loadOperations[1].lrt = 2048;
        DrawCall call;
        // The call spans matrices 1 to 2. With the two ends different, the node has to show both
        // of them.
        call.minWorldMatrix = 1;
        call.maxWorldMatrix = 2;
        call.triangleCount = 1;
        call.faceIndicesStart = 3;
        call.combine[0] = 1;
        call.combine[1] = 2;
        // The tree prints both mode words in decimal: 0x4000 is 16384 and 0x2000 is 8192.
        call.otherModeL = 0x4000;
        call.otherModeH = 0x2000;
        // Two changed bits, which the tree lists by name as Combine and OtherMode.
        call.changedAttributes = (1u << 7) | (1u << 9);
        call.tileIndex = 0;
        call.tileCount = 3;
        call.loadOperationIndex = 0;
        call.loadOperationCount = 2;
        // The shader dumps are generated from these parameters, apart from the combine and mode
        // words set above for the tree.
        call.renderParams.ccL = 0x11;
        call.renderParams.omH = 0x2000;
        pair.addDrawCall(call);
        w->drawCallCounter = 1;
        TileCopy copy;
        copy.id = 7;
        copy.address = 0x00200000;
        copy.left = 4;
        copy.width = 32;
        // The key must equal the id that tile #1 carries in its texture field. No copy is stored
        // for tile #2's id 9, which makes that the missing one.
        manager.tileCopies.emplace(7, std::move(copy));
        context.details.framebufferManager = &manager;
    }

    void frame() {
        widgets.beginFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(1200, 700));
        ImGui::Begin("Game editor");
        drawDebuggerTab(*w, debugger, view, selection, widgets, nullptr, &context);
        ImGui::End();
        ImGui::Render();
    }
    // Opens the pair, the projection and the call in one frame through the selection's reveal, so
    // a test need not open the headers one by one.
    void openCall() {
        selection.selected = {0, 0, 0};
        selection.revealSelection = true;
        frame();
    }
    // Gives the place of the first line equal to the text, or the number of shown lines if there
    // is none. Callers have to rule that value out before they compare places.
    std::ptrdiff_t position(const std::string& text) const {
        const auto& shown = widgets.shown();
        return std::find(shown.begin(), shown.end(), text) - shown.begin();
    }

    panel_tests::HeadlessImGui imgui;
    panel_tests::ScriptedDialogs dialogs;
    std::unique_ptr<Workload> w;
    FramebufferManager manager;
    FrameDebugger debugger;
    FrameDebuggerView view;
    DebuggerSelection selection;
    DebuggerTabContext context;
    InspectorWidgets widgets;
};

TEST_F(DrawCallInspector, AnOpenCallShowsItsNodesInOrder) {
    frame();
    EXPECT_FALSE(widgets.wasShown("Create draw call mod"));  // the call is closed
    openCall();
    const std::vector<std::string> order = {
        "Call #0", "Create draw call mod", "Draw Attributes Changed", "Combine", "OtherMode", "Triangle count: 1",
        "Face Indices Start: 3", "Vertex contents", "Min/Max model matrix: 1/2", "Load operation #0:",
        "Load operation #1:", "Texture tile #0:", "Texture tile #1:", "Texture tile #2:", "Combine: 1 2",
        "Other mode low: 16384", "Other mode high: 8192", "Geometry mode: 0", "Scissor Mode: 0", "Dump Pixel Shader",
        "Dump Vertex Shader"};
    // Starts below the first valid place, so a label at place 0 still counts as later.
    std::ptrdiff_t last = -1;
    for (const std::string& text : order) {
        const std::ptrdiff_t at = position(text);
        // A missing label stops the test here. Its place would be the list's size, which would
        // pass the order check below.
        ASSERT_LT(at, std::ptrdiff_t(widgets.shown().size())) << text;
        EXPECT_GT(at, last) << text;
        last = at;
    }
    EXPECT_FALSE(widgets.wasShown("Triangle contents"));  // a perspective call
    // The call has a default rectangle, all zeros, and a perspective call must not show it.
    EXPECT_FALSE(widgets.wasShown("Rect: 0 0 0 0 (0.00 0.00 0.00 0.00)"));
}

TEST_F(DrawCallInspector, TheMinMaxNodeShowsBothModelMatricesUnderTheSameGroupHeading) {
    openCall();
    widgets.openHeader("Min/Max model matrix: 1/2");
    frame();
    EXPECT_TRUE(widgets.wasShown("Min matrix segmented address: 0x06001000"));
    EXPECT_TRUE(widgets.wasShown("Min matrix physical address: 0x00101000"));
    EXPECT_TRUE(widgets.wasShown("Max matrix segmented address: 0x06002000"));
    EXPECT_TRUE(widgets.wasShown("Max matrix physical address: 0x00102000"));
    EXPECT_EQ(std::count(widgets.shown().begin(), widgets.shown().end(), "Min matrix group:"), 2);
    EXPECT_FALSE(widgets.wasShown("Max matrix group:"));
    EXPECT_TRUE(widgets.wasShown("Min matrix:"));
    EXPECT_TRUE(widgets.wasShown("Max matrix:"));
    EXPECT_TRUE(widgets.wasShown("2.000000 0.000000 0.000000 0.000000"));
    EXPECT_TRUE(widgets.wasShown("3.000000 0.000000 0.000000 0.000000"));
    // The row of matrix 1 has to stand above the second heading. Without this check, swapped
    // matrices would pass the checks before it.
    EXPECT_LT(position("2.000000 0.000000 0.000000 0.000000"), position("Max matrix:"));
}

TEST_F(DrawCallInspector, CreateDrawCallModHandsBackTheCallsKeyForOneFrame) {
    openCall();
    EXPECT_FALSE(context.createPreset);
    widgets.press("Create draw call mod");
    frame();
    EXPECT_TRUE(context.createPreset);
    EXPECT_EQ(context.createdKey.combineL, 1u);
    EXPECT_EQ(context.createdKey.combineH, 2u);
    // The key takes its fields from the draw call itself: combine[0] and combine[1] become the low
    // and high combine words.
    EXPECT_EQ(context.createdKey.otherModeL, 0x4000u);
    EXPECT_EQ(context.createdKey.tmemHashes[0], 0xABu);
    // For a tile copy the texture field holds the copy's id, 7 here, which is no hash of texture
    // memory.
    EXPECT_EQ(context.createdKey.tmemHashes[1], 0u);  // a tile copy leaves its slot 0
    // Nothing is pressed this time, so the draw must set the flag back. A caller has to use the
    // key in the frame that reports it.
    frame();
    EXPECT_FALSE(context.createPreset);
}

TEST_F(DrawCallInspector, ARevealedTileShowsItsCopyAndAMissingCopyOnlyTheDumpButton) {
    selection.selected = {0, 0, 0};
    selection.selectedTextureTile = 1;
    selection.revealSelection = true;
    frame();
    EXPECT_TRUE(widgets.wasShown("Sample Width 16"));  // tile #1 opened by the reveal
    EXPECT_TRUE(widgets.wasShown("Tile Copy ID 7"));
    EXPECT_FALSE(widgets.wasShown("Hash: 0x0000000000000007"));
    // Each open tile has one such button, so the count tells how many tiles are open: just the
    // revealed one.
    EXPECT_EQ(std::count(widgets.shown().begin(), widgets.shown().end(), "Dump TMEM"), 1);
    widgets.openHeader("Tile Copy ID 7");
    frame();
    // The address appears in decimal and in hex: 0x00200000 is 2097152.
    EXPECT_TRUE(widgets.wasShown("Address 2097152 / 0x200000"));
    EXPECT_TRUE(widgets.wasShown("Left 4"));
    EXPECT_TRUE(widgets.wasShown("Width 32"));

    widgets.openHeader("Texture tile #2:");
    frame();
    // Id 9 isn't in the manager, so no copy node appears. The id isn't passed off as a hash
    // either.
    EXPECT_FALSE(widgets.wasShown("Tile Copy ID 9"));
    EXPECT_FALSE(widgets.wasShown("Hash: 0x0000000000000009"));
    // Tile #1 stays open from the frames before, and tile #2 adds the second button.
    EXPECT_EQ(std::count(widgets.shown().begin(), widgets.shown().end(), "Dump TMEM"), 2);

    widgets.openHeader("Texture tile #0:");
    frame();
    EXPECT_TRUE(widgets.wasShown("Hash: 0x00000000000000ab"));
}

TEST_F(DrawCallInspector, ARevealedLoadOperationOpensAlone) {
    selection.selected = {0, 0, 0};
    selection.selectedLoadOperation = 1;
    selection.revealSelection = true;
    frame();
    EXPECT_TRUE(widgets.wasShown("Type: Block"));
    EXPECT_TRUE(widgets.wasShown("DXT 2048"));
    // An open load operation shows this line once, so a count of 1 means that load #0 is closed.
    EXPECT_EQ(std::count(widgets.shown().begin(), widgets.shown().end(), "Texture"), 1);  // load #0 stays closed
}

TEST_F(DrawCallInspector, ARectanglesCallShowsItsRectangleAndTriangleContents) {
    w = std::make_unique<Workload>();
    w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00300000);
    w->currentFramebufferPair().addProjection(0, Projection::Rectangle);
    DrawCall call;
    // Rectangle coordinates are in quarter pixels: 4, 8, 12 and 16 are shown as 1, 2, 3 and 4 in
    // the brackets.
    call.rect = FixedRect(4, 8, 12, 16);
    // Shown first as an unsigned 32-bit number, 4294967296 - 1024 = 4294966272, then as a signed
    // value divided by 1024, which is -1.
    call.rectDsdx = -1024;
    call.triangleCount = 2;
    w->currentFramebufferPair().addDrawCall(call);
    w->drawCallCounter = 1;
    openCall();
    EXPECT_TRUE(widgets.wasShown("Rect: 4 8 12 16 (1.00 2.00 3.00 4.00)"));
    EXPECT_TRUE(widgets.wasShown("Dsdx: 4294966272 (-1.000000)"));
    EXPECT_TRUE(widgets.wasShown("Triangle contents"));
    // Rectangles have no indexed vertices, so the nodes for vertices and face indices are left
    // out.
    EXPECT_FALSE(widgets.wasShown("Vertex contents"));
    EXPECT_FALSE(widgets.wasShown("Face Indices Start: 0"));
}

// One case of the dump test: the button to press, and whether its file should hold the pixel
// shader or the vertex shader.
struct ShaderDump {
    const char* button;
    bool pixel;
};

class DrawCallShaderDump : public DrawCallInspector, public testing::WithParamInterface<ShaderDump> {};

TEST_P(DrawCallShaderDump, WritesTheGeneratedTextOrNothingOnCancel) {
    const testbench::TempFolder folder;
    const fs::path file = folder / "draw-call-shader.hlsl";
    openCall();
    // An empty path stands for a cancelled dialog. The dialog must have been asked once and no
    // file may appear.
    dialogs.answers = {""};
    widgets.press(GetParam().button);
    frame();
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(fs::exists(file));
    dialogs.answers = {file.string()};
    widgets.press(GetParam().button);
    frame();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The expected text comes from the same generator and the same parameters, so this checks
    // which shader is written and that it arrives whole, not the shader code itself.
    const RasterShaderText expected = RasterShader::generateShaderText(w->framebufferPairs[0].projections[0].drawCalls[0].renderParams);
    // Without this check, a dump and a generator that both gave no text would count as equal.
    EXPECT_FALSE(text.str().empty());
    EXPECT_EQ(text.str(), GetParam().pixel ? expected.pixelShader : expected.vertexShader);
}

INSTANTIATE_TEST_SUITE_P(Shaders, DrawCallShaderDump,
                         testing::Values(ShaderDump{"Dump Pixel Shader", true}, ShaderDump{"Dump Vertex Shader", false}));

// One mode word and the shift that the texture view should offer for it at first.
struct DefaultShift {
    std::uint32_t otherModeH;
    ReplacementShift shift;
};

class TextureViewDefaultShift : public testing::TestWithParam<DefaultShift> {};

TEST_P(TextureViewDefaultShift, FollowsTheFilterAndTheCycleType) {
    // A filter field of 0 gives no shift, and copy cycles give none whatever the filter. In 0x2000
    // | (2 << 20) the filter is 2, which alone would give Auto, but the cycle type 2 turns the
    // result to None.
    EXPECT_EQ(textureViewDefaultShift(GetParam().otherModeH), GetParam().shift);
}

// Filter in bits 12-13, cycle type in bits 20-21 (2: copy).
INSTANTIATE_TEST_SUITE_P(Shifts, TextureViewDefaultShift,
                         testing::Values(DefaultShift{0x2000, ReplacementShift::Auto},
                                         DefaultShift{0x3000 | (1u << 20), ReplacementShift::Auto},
                                         DefaultShift{0x0000, ReplacementShift::None},
                                         DefaultShift{0x2000 | (2u << 20), ReplacementShift::None},
                                         DefaultShift{0x1000 | (3u << 20), ReplacementShift::Auto}));

}  // namespace
