// The frame debugger's data without its windows: the VI register lines,
// draw-call picking with its labels, and the free camera's mouse control.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumbrix/draw_call_picking.h"
#include "lumbrix/free_camera.h"
#include "lumbrix/vi_register_view.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

// ---- VI register view ----

std::string textOf(const std::vector<ViewLine>& lines, const std::string& prefix, int occurrence = 0) {
    // The count goes down only on a line that matches, because && skips the decrement otherwise.
    // With occurrence 1, the first match is therefore passed over and the second returned.
    for (const ViewLine& line : lines)
        if (line.text.rfind(prefix, 0) == 0 && occurrence-- == 0) return line.text;
    // A label that isn't found yields text that differs from the expected line, so the failed
    // comparison names the missing prefix.
    return "(missing " + prefix + ")";
}

TEST(ViRegisterView, StatusDecodesTypeModeAndFlags) {
    VI vi;
    // Sets the two lowest bits, the type field, to 3. The other fields stay 0, and an
    // anti-aliasing mode of 0 has a name of its own.
    vi.status = 0x3;
    std::vector<ViewLine> lines = viRegisterLines(vi);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], (ViewLine{0, "Status:"}));
    EXPECT_EQ(lines[1], (ViewLine{1, "Type: TYPE_32_BIT"}));
    EXPECT_EQ(textOf(lines, "Gamma Dither Enable"), "Gamma Dither Enable: 0");
    EXPECT_EQ(textOf(lines, "Anti-Aliasing Mode"), "Anti-Aliasing Mode: RESAMP_ALWAYS_FETCH");
    EXPECT_EQ(textOf(lines, "Dither Filter"), "Dither Filter: 0");
    // Puts 3 in the anti-aliasing bits 8-9, 10 in the pixel advance from bit 12 up, and sets
    // dither filter bit 16 and serrate bit 6. The two type bits are now 0, which reads as BLANK.
    vi.status = 0x300 | (0xA << 12) | (1 << 16) | (1 << 6);
    lines = viRegisterLines(vi);
    EXPECT_EQ(textOf(lines, "Type"), "Type: BLANK");
    EXPECT_EQ(textOf(lines, "Anti-Aliasing Mode"), "Anti-Aliasing Mode: Unknown");
    EXPECT_EQ(textOf(lines, "Pixel Advance"), "Pixel Advance: 10");
    EXPECT_EQ(textOf(lines, "Serrate"), "Serrate: 1");
    EXPECT_EQ(textOf(lines, "Dither Filter"), "Dither Filter: 1");
}

TEST(ViRegisterView, WholeRegistersGroupsAndScales) {
    VI vi;
    vi.origin = 0x12345;
    vi.width = 320;
    // Fields from the low end: 0x39 in bits 0-7, 0x22 in bits 8-15, 0x5 in bits 16-19 and 0x3E
    // from bit 20 up.
    vi.burst = 0x3E52239;          // 57, 34, 5, 62
    vi.vBurst = 200u | (4u << 8) | (14u << 16) | (7u << 20);
    // The low half, 0xC15, is the 3093 expected for H Sync. The high half holds the leap value 21.
    vi.hSync = (21u << 16) | 0xC15u;
    vi.leap = 0x0C150C15;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;             // 1024 / 512 = 2
    // The high half is the offset, 512 / 1024 = 0.5. A scale field of 0 must come out as the text
    // "inf" and not stop the view.
    vi.yScale = (512u << 16) | 0;  // scale field 0
    const std::vector<ViewLine> lines = viRegisterLines(vi);
    EXPECT_EQ(textOf(lines, "Origin"), "Origin: 74565 / 0x12345");
    EXPECT_EQ(textOf(lines, "Width"), "Width: 320");
    EXPECT_EQ(textOf(lines, "H Sync Width", 0), "H Sync Width: 57");
    EXPECT_EQ(textOf(lines, "Color Width", 0), "Color Width: 34");
    EXPECT_EQ(textOf(lines, "V Sync Width", 0), "V Sync Width: 5");
    EXPECT_EQ(textOf(lines, "Color Start", 0), "Color Start: 62");
    // The vertical burst's group has the same labels over its own register.
    EXPECT_EQ(textOf(lines, "H Sync Width", 1), "H Sync Width: 200");
    EXPECT_EQ(textOf(lines, "Color Width", 1), "Color Width: 4");
    EXPECT_EQ(textOf(lines, "V Sync Width", 1), "V Sync Width: 14");
    EXPECT_EQ(textOf(lines, "Color Start", 1), "Color Start: 7");
    // Occurrence 1 skips the group's own heading, which starts with the same "H Sync:". The colon
    // keeps "H Sync Width" from matching.
    EXPECT_EQ(textOf(lines, "H Sync:", 1), "H Sync: 3093");
    // The colon and space keep this from matching "Leap A", which comes from the separate leap
    // register.
    EXPECT_EQ(textOf(lines, "Leap: "), "Leap: 21");
    EXPECT_EQ(textOf(lines, "Leap A"), "Leap A: 3093");
    EXPECT_EQ(textOf(lines, "H Start"), "H Start: 108");
    EXPECT_EQ(textOf(lines, "H End"), "H End: 748");
    EXPECT_EQ(textOf(lines, "V End"), "V End: 511");
    EXPECT_EQ(textOf(lines, "X Scale"), "X Scale: 2.000000");
    EXPECT_EQ(textOf(lines, "Y Scale"), "Y Scale: inf");
    EXPECT_EQ(textOf(lines, "Y Offset"), "Y Offset: 0.500000");
    EXPECT_EQ(lines.back(), (ViewLine{1, "Y Offset: 0.500000"}));
    for (const ViewLine& line : lines) {
        // The space after the colon picks the line that carries a value. Registers shown whole
        // stand at depth 0, while the fields of a group stand at depth 1.
        if (line.text.rfind("V Sync: ", 0) == 0 || line.text.rfind("Origin", 0) == 0) {
            EXPECT_EQ(line.depth, 0);
        }
    }
}

// ---- Picking ----

class Picking : public testing::Test {
protected:
    void SetUp() override { w = std::make_unique<Workload>(); }
    Projection& projection(std::uint32_t type) {
        // The first call in a test opens the one framebuffer pair, and later calls add their
        // projection to that same pair.
        if (w->pairCount == 0) w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
        w->currentFramebufferPair().addProjection(0, type);
        FramebufferPair& pair = w->currentFramebufferPair();
        return pair.projections[pair.projectionCount - 1];
    }
    void rectangle(Projection& p, FixedRect rect) {
        DrawCall call;
        call.rect = rect;
        call.triangleCount = 2;
        p.addDrawCall(call);
        // The workload's total is raised by hand next to each added call, so that the two stay in
        // step.
        w->drawCallCounter++;
    }
    // One triangle of screen vertices with depths.
    void triangle(Projection& p, std::vector<float> xyz) {
        DrawCall call;
        call.triangleCount = 1;
        // Must be read before the loop appends, so that it names this triangle's first index.
        call.faceIndicesStart = static_cast<std::uint32_t>(w->faceIndices.size());
        for (int v = 0; v < 3; ++v) {
            // Each vertex takes four floats, so size / 4 is the number of the next vertex. With
            // one triangle stored, 12 / 4 = 3 and the second triangle gets indices 3, 4 and 5. The
            // index has to be taken before the insert below.
            w->faceIndices.push_back(static_cast<std::uint32_t>(w->posScreen.size() / 4));
            w->posScreen.insert(w->posScreen.end(), {xyz[3 * v], xyz[3 * v + 1], xyz[3 * v + 2], 0.0f});
        }
        p.addDrawCall(call);
        w->drawCallCounter++;
    }
    std::unique_ptr<Workload> w;
};

TEST_F(Picking, LaterRectanglesComeFirstAndEdgesHit) {
    Projection& p = projection(Projection::Rectangle);
    // Rectangle coordinates are in quarter pixels: 40 / 4 = 10.
    rectangle(p, FixedRect(0, 0, 40, 40));    // pixels 0..10
    rectangle(p, FixedRect(20, 20, 80, 80));  // pixels 5..20
    const std::vector<CallIndices> both = pickDrawCalls(*w, 8.0f, 8.0f);
    EXPECT_EQ(both, (std::vector<CallIndices>{{0, 0, 1}, {0, 0, 0}}));
    EXPECT_EQ(pickDrawCalls(*w, 10.0f, 10.0f).size(), 2u);  // right and bottom edges are inside
    // A quarter pixel past the first rectangle's right edge at 10, and above the second one's top
    // edge at 5.
    EXPECT_EQ(pickDrawCalls(*w, 10.25f, 2.0f).size(), 0u);
    EXPECT_TRUE(pickDrawCalls(*w, 30.0f, 30.0f).empty());
    EXPECT_EQ(callLabel(*w, both[0]), "Framebuffers #0 - Rectangle #0 - Call #1");
}

TEST_F(Picking, TrianglesByWeightsAndDepth) {
    Projection& p = projection(Projection::Perspective);
    triangle(p, {0, 0, 0.5f, 10, 0, 0.5f, 0, 10, 0.5f});
    triangle(p, {0, 0, 0.2f, 10, 0, 0.2f, 0, 10, 0.2f});   // nearer
    // All three corners lie on y = 0, so the triangle has no area.
    triangle(p, {0, 0, 0.1f, 10, 0, 0.1f, 20, 0, 0.1f});   // edge-on: never hit
    triangle(p, {0, 0, 1.5f, 10, 0, 1.5f, 0, 10, 1.5f});   // behind the far plane
    // Call 1 at depth 0.2 comes before call 0 at 0.5. Calls 2 and 3 are missing from the list.
    EXPECT_EQ(pickDrawCalls(*w, 2.0f, 2.0f), (std::vector<CallIndices>{{0, 0, 1}, {0, 0, 0}}));
    // The slanted edge is x + y = 10, and 8 + 8 = 16 lies beyond it.
    EXPECT_TRUE(pickDrawCalls(*w, 8.0f, 8.0f).empty());  // past the hypotenuse
    EXPECT_EQ(projectionLabel(*w, 0, 0), "Perspective #0");
    // The frame has no pair 3, so the label falls back to "Unknown".
    EXPECT_EQ(projectionLabel(*w, 3, 0), "Unknown #0");
    EXPECT_EQ(framebufferPairLabel(2), "Framebuffers #2");
}

TEST_F(Picking, StaleIndicesAndBrokenVertexRangesAreLeftOut) {
    Projection& p = projection(Projection::Orthographic);
    triangle(p, {0, 0, 0.5f, 10, 0, 0.5f, 0, 10, 0.5f});
    // Five triangles would need 15 indices where the buffer has 3. The first triangle is still
    // whole, so the call can still be picked by it.
    p.drawCalls[0].triangleCount = 5;  // runs past the index buffer
    EXPECT_EQ(pickDrawCalls(*w, 2.0f, 2.0f).size(), 1u);
    p.drawCalls[0].faceIndicesStart = 1000;
    EXPECT_TRUE(pickDrawCalls(*w, 2.0f, 2.0f).empty());
    // Existence goes by the three indices alone, so a call with a broken index range still exists.
    EXPECT_TRUE(callExists(*w, {0, 0, 0}));
    EXPECT_FALSE(callExists(*w, {0, 0, 1}));
    EXPECT_FALSE(callExists(*w, {1, 0, 0}));
    EXPECT_TRUE(pickDrawCalls(Workload(), 1.0f, 1.0f).empty());
}

// ---- Free camera ----

float4x4 perspective(float nearZ, float farZ, float fov) {
    float4x4 p;
    const float f = 1.0f / std::tan(fov / 2.0f);
    p.m[0][0] = f;
    p.m[1][1] = f;
    // With near 2 and far 500, m[2][2] is about -1.00803 and m[3][2] about -4.01606. The planes
    // come back as m[3][2] / (m[2][2] - 1) = 2 and m[3][2] / (m[2][2] + 1) = 500.
    p.m[2][2] = -(farZ + nearZ) / (farZ - nearZ);
    p.m[2][3] = -1.0f;
    p.m[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ);
    return p;
}

TEST(FreeCameras, StartFromAFramesProjection) {
    FreeCamera camera;
    float4x4 view = identity();
    view.m[3][2] = -7.0f;
    camera.startFrom(view, perspective(2.0f, 500.0f, 1.0f));
    EXPECT_TRUE(camera.enabled);
    EXPECT_EQ(camera.groupIndex, 0u);
    EXPECT_NEAR(camera.nearPlane, 2.0f, 1e-3f);
    // The tolerance is wider here because the far plane comes from m[2][2] + 1, about -0.008,
    // where most of the float's digits cancel out.
    EXPECT_NEAR(camera.farPlane, 500.0f, 0.5f);
    EXPECT_NEAR(camera.fieldOfView, 1.0f, 1e-5f);
    // The inverse of a view that shifts by -7 holds the camera's position, +7.
    EXPECT_EQ(camera.invView.m[3][2], 7.0f);

    float4x4 flat;  // no perspective at all: every value at its lower bound
    flat.m[1][1] = 1.0f;
    flat.m[2][2] = 1.0f;
    camera.startFrom(identity(), flat);
    // The lower bounds differ, so the far plane stays beyond the near plane even for this matrix.
    EXPECT_EQ(camera.nearPlane, 0.00001f);
    EXPECT_EQ(camera.farPlane, 0.0001f);
    EXPECT_EQ(camera.fieldOfView, 0.01f);
}

class FreeCameraDrags : public testing::Test {
protected:
    void SetUp() override {
        camera.enabled = true;
        camera.nearPlane = 10.0f;
        // The planes are 500 apart, and a drag across the whole window moves a fifth of that.
        camera.farPlane = 510.0f;  // a full drag moves 100
        camera.view = identity();
        camera.invView = identity();
        input.windowSize[0] = 640;
        input.windowSize[1] = 480;
        input.middleButtonDown = true;
    }
    void drag(std::int32_t dx, std::int32_t dy) {
        // Each drag starts from a fresh last position, so the deltas of separate drags don't add
        // up.
        std::int32_t last[2] = {100, 100};
        input.cursor[0] = 100 + dx;
        input.cursor[1] = 100 + dy;
        camera.update(last, input);
        // The last position must follow the cursor even in a frame that moves nothing. Otherwise
        // the next real drag would start with a jump.
        EXPECT_EQ(last[0], input.cursor[0]);
        EXPECT_EQ(last[1], input.cursor[1]);
    }
    FreeCamera camera;
    FreeCameraInput input;
};

TEST_F(FreeCameraDrags, CtrlMovesAlongZEvenWithAlt) {
    input.leftCtrl = true;
    input.leftAlt = true;
    drag(640, 0);
    EXPECT_FLOAT_EQ(camera.view.m[3][2], 100.0f);
    EXPECT_FLOAT_EQ(camera.view.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(camera.view.m[0][0], 1.0f);  // no turn
    drag(0, 480);
    EXPECT_FLOAT_EQ(camera.view.m[3][2], 200.0f);
    // 320 / 640 = 0.5 and -240 / 480 = -0.5 add up to 0.
    drag(320, -240);  // equal fractions right and up cancel
    EXPECT_FLOAT_EQ(camera.view.m[3][2], 200.0f);
}

TEST_F(FreeCameraDrags, PlainDragPansAndAltTurnsInPlace) {
    drag(320, 240);
    EXPECT_FLOAT_EQ(camera.view.m[3][0], 50.0f);
    // Half the height gives 50, negated because cursor y grows downward while view y grows upward.
    EXPECT_FLOAT_EQ(camera.view.m[3][1], -50.0f);
    // The camera's position is row 3 of the inverse view. A turn in place must keep this row,
    // though the view's own row 3 may change.
    const float4 position = camera.invView.row(3);
    input.leftAlt = true;
    drag(64, 48);
    EXPECT_EQ(camera.invView.row(3), position);
    // 64 / 640 is a tenth of the window's width, which turns the camera by 0.5 radians.
    EXPECT_NEAR(camera.invView.m[0][0], std::cos(0.5f), 1e-5f);
}

TEST_F(FreeCameraDrags, NothingMovesWithoutTheMiddleButtonOrWhileTheUiHoldsTheMouse) {
    input.uiWantsMouse = true;
    drag(640, 480);
    input.uiWantsMouse = false;
    input.middleButtonDown = false;
    drag(640, 480);
    // An exact comparison with the start value: neither blocked drag may leave even a rounding
    // error.
    EXPECT_EQ(camera.view, identity());
}

TEST(FreeCameras, LookAtPutsTheTargetBehindTheZAxis) {
    FreeCamera camera;
    camera.lookAt({0, 0, 10, 1}, {0, 0, 0, 1});
    // Row 2 points from the target to the eye, so the camera looks along its own negative Z.
    EXPECT_EQ(camera.invView.row(2), (float4{0, 0, 1, 0}));
    EXPECT_EQ(camera.invView.row(3), (float4{0, 0, 10, 1}));
    EXPECT_FLOAT_EQ(camera.view.m[3][2], -10.0f);
}

}  // namespace
