// The draw-call inspector's text: value names, the other-mode and
// geometry-mode lines, the blender's classification, rectangle steps and
// the fill colour by pixel size.
#include <gtest/gtest.h>

#include <memory>

#include "lumbrix/draw_call.h"
#include "lumbrix/draw_call_text.h"
#include "lumbrix/rdp.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

// A number without a name is printed inside the text rather than dropped, also when it falls in a
// gap between known ones, as format 1 does. Addressing 3 is two flags together, mirror and clamp,
// so both names are joined.
TEST(DrawCallText, ValueNames) {
    EXPECT_EQ(imageFormatName(0), "G_IM_FMT_RGBA");
    EXPECT_EQ(imageFormatName(1), "Unknown (1)");
    EXPECT_EQ(imageFormatName(4), "G_IM_FMT_I");
    EXPECT_EQ(pixelSizeName(3), "G_IM_SIZ_32b");
    EXPECT_EQ(pixelSizeName(7), "Unknown (7)");
    EXPECT_EQ(addressingName(3), "G_TX_MIRROR | G_TX_CLAMP");
    EXPECT_EQ(addressingName(9), "Unknown (9)");
}

TEST(DrawCallText, OtherModeLow) {
    // Threshold compare, full coverage, z source prim, decal z mode, force blend, z compare.
    const std::uint32_t l = 1u | (2u << 8) | (1u << 2) | (3u << 10) | (1u << 14) | (1u << 4);
    // Each field appears whether set or not, so the position of a line does not depend on the
    // value and callers can index into the list.
    const std::vector<std::string> lines = otherModeLowLines(l);
    const std::vector<std::string> expected = {
        "Alpha compare: G_AC_THRESHOLD", "Coverage destination: CVG_DST_FULL", "Coverage multiply alpha: 0",
        "Alpha coverage select: 0",      "Color on coverage: 0",               "Anti-aliasing enabled: 0",
        "Z source: G_ZS_PRIM",           "Z compare: 1",                       "Z update: 0",
        "Z mode: ZMODE_DEC",             "Force blender: 1"};
    EXPECT_EQ(lines, expected);
    // The value 2 in the lowest two bits has no name. Unlike the value names, this text leaves the
    // number out.
    EXPECT_EQ(otherModeLowLines(2)[0], "Alpha compare: UNKNOWN");
}

// The lines do not follow the order of the bits: cycle type at bit 20 comes first and filtering at
// bit 12 second. The LOD bit, 16, is left clear, which gives G_TL_TILE, while both detail bits at
// 17 and 18 are set and print as a pair.
TEST(DrawCallText, OtherModeHigh) {
    const std::uint32_t h = (1u << 20) | (2u << 12) | (3u << 17) | (2u << 14) | (3u << 4) | (1u << 6) | (1u << 8) |
                            (1u << 19);
    const std::vector<std::string> expected = {
        "Cycle type: G_CYC_2CYCLE",      "Texture filtering: G_TF_BILERP",
        "Texture detail: G_TD_SHARPEN | G_TD_DETAIL", "Texture LUT: G_TT_RGBA16",
        "Alpha Dither: G_AD_DISABLE",    "RGB Dither: G_CD_BAYER",
        "Combiner key: G_CK_KEY",        "Texture LOD: G_TL_TILE",
        "Texture perspective: G_TP_PERSP"};
    EXPECT_EQ(otherModeHighLines(h), expected);
    EXPECT_EQ(otherModeHighLines(1u << 12)[1], "Texture filtering: Unknown");
}

// The cull and smooth-shading bits sit at different places in different microcodes, so their masks
// travel with the call. Cull flags are printed as the masked value in decimal, 0x3000 being 12288,
// whereas smooth shading is reduced to 0 or 1.
TEST(DrawCallText, GeometryModeWithTheMicrocodesMasks) {
    DrawCall call;
    call.geometryMode = (1u << 17) | (1u << 16) | (1u << 2) | 0x3000u | 0x200u;
    call.cullBothMask = 0x3000;
    call.shadingSmoothMask = 0x200;
    const std::vector<std::string> expected = {"Lighting: 1", "Point lighting: 0", "Texture gen: 0",
                                               "Texture gen linear: 0", "Fog: 1", "Cull flags: 12288",
                                               "Shading: 1", "Shading smooth: 1"};
    EXPECT_EQ(geometryModeLines(call), expected);
}

// Packs the four blender selectors of the first cycle, two bits each. Arguments must be 0 to 3,
// since a larger one would spill into its neighbour. For example, (0, 0, 1, 0) gives 1 << 22.
constexpr std::uint32_t cycle0(std::uint32_t p, std::uint32_t a, std::uint32_t m, std::uint32_t b) {
    return (p << 30) | (a << 26) | (m << 22) | (b << 18);
}
// The second cycle's selectors lie two bits below the first's, so the results of both helpers can
// be ORed without overlap: (0, 0, 1, 0) gives 1 << 20 here.
constexpr std::uint32_t cycle1(std::uint32_t p, std::uint32_t a, std::uint32_t m, std::uint32_t b) {
    return (p << 28) | (a << 24) | (m << 20) | (b << 16);
}

// A zero high word means one cycle, and with the force-blend bit clear that cycle is used but not
// computed. The printed formula then has no divisor.
TEST(BlenderAnalyses, OneCycleWithoutForceBlendIsSimple) {
    const BlenderAnalysis r = analyzeBlender(cycle0(0, 0, 1, 0), 0);
    EXPECT_EQ(r.cyclesUsed, 1);
    EXPECT_EQ(r.cyclesComputed, 0);
    EXPECT_TRUE(r.simple);
    const std::vector<ViewLine> lines = blenderLines(cycle0(0, 0, 1, 0), 0);
    EXPECT_EQ(lines[0].text, "Blender cycles used: 1");
    EXPECT_EQ(lines[1].text, "Blender cycles computed: 0");
    EXPECT_EQ(lines[2].text, "Blender simple emulation: 1");
    EXPECT_EQ(lines[3].text, "Cycle #0:");  // no approximation line
    EXPECT_EQ(lines[8], (ViewLine{1, "Color = (CC_OR_BLENDER * CC_ALPHA + FRAMEBUFFER_COLOR * ONE_MINUS_A)"}));
}

// Both cycles mix with the framebuffer colour and force blend is on, so both are computed and the
// simple path is ruled out. The approximation line at index 3 pushes the cycles down by one: the
// first colour formula moves from 8 to 9, and the second cycle's follows nine lines later at 18.
TEST(BlenderAnalyses, TwoCycleFramebufferBlendIsApproximationOne) {
    const std::uint32_t l = cycle0(0, 0, 1, 0) | cycle1(0, 0, 1, 0) | (1u << 14);
    const std::uint32_t h = 1u << 20;
    const BlenderAnalysis r = analyzeBlender(l, h);
    EXPECT_EQ(r.cyclesComputed, 2);
    EXPECT_FALSE(r.simple);
    EXPECT_EQ(r.approximation, 1);
    EXPECT_TRUE(r.usesFramebuffer[0]);
    EXPECT_FALSE(r.passthrough[0]);
    const std::vector<ViewLine> lines = blenderLines(l, h);
    EXPECT_EQ(lines[3].text, "Blender approximation: 1");
    // The divisor stands on the last computed cycle only.
    EXPECT_EQ(lines[9].text, "Color = (CC_OR_BLENDER * CC_ALPHA + FRAMEBUFFER_COLOR * ONE_MINUS_A)");
    EXPECT_EQ(lines[10].text, "Passthrough: 0");
    EXPECT_EQ(lines[11].text, "Numerator can overflow: 0");
    EXPECT_EQ(lines[12].text, "Uses framebuffer color: 1");
    EXPECT_EQ(lines[18].text,
              "Color = (CC_OR_BLENDER * CC_ALPHA + FRAMEBUFFER_COLOR * ONE_MINUS_A) / (CC_ALPHA + ONE_MINUS_A)");
}

TEST(BlenderAnalyses, ApproximationTwoAndPassthroughCases) {
    // Fog colour x fog alpha + framebuffer in cycle 0, framebuffer blend in cycle 1.
    const std::uint32_t l = cycle0(3, 1, 1, 0) | cycle1(0, 2, 1, 0) | (1u << 14);
    const BlenderAnalysis r = analyzeBlender(l, 1u << 20);
    // Both cycles read the framebuffer as in the previous test, but with other colour and alpha
    // inputs, which selects the other approximation.
    EXPECT_FALSE(r.simple);
    EXPECT_EQ(r.approximation, 2);
    // A = ZERO passes the colour through: a 1-cycle force blend stays simple.
    const BlenderAnalysis pass = analyzeBlender(cycle0(1, 3, 1, 1) | (1u << 14), 0);
    EXPECT_TRUE(pass.passthrough[0]);
    EXPECT_TRUE(pass.simple);
    // Copy and fill use no blender cycle.
    EXPECT_EQ(analyzeBlender(1u << 14, 2u << 20).cyclesUsed, 0);
    // Force blend is set, so the count of zero comes from the cycle type alone.
    EXPECT_EQ(analyzeBlender(1u << 14, 3u << 20).cyclesComputed, 0);
}

// Rectangle edges are in quarter pixels, so 1282 is 320.50. Steps have ten fraction bits: -1024 is
// -1.0 and 512 is 0.5. The raw step is printed as unsigned, 2^32 - 1024 = 4294966272, while the
// value in brackets keeps its sign.
TEST(DrawCallText, RectangleAndNegativeSteps) {
    DrawCall call;
    call.rect = FixedRect(4, 8, 1282, 962);
    call.rectDsdx = -1024;
    call.rectDtdy = 512;
    const std::vector<std::string> expected = {"Rect: 4 8 1282 962 (1.00 2.00 320.50 240.50)",
                                               "Dsdx: 4294966272 (-1.000000)", "Dtdy: 512 (0.500000)"};
    EXPECT_EQ(rectangleLines(call), expected);
}

TEST(DrawCallText, FillColourByPixelSize) {
    DrawCall call;
    call.fillColor = 0xFF800040u;
    // At 32 bits each byte is divided by 255, red first: 0x80 gives 128 / 255 = 0.501961 and 0x40
    // gives 64 / 255 = 0.250980.
    EXPECT_EQ(colorLines(call, 3)[5], "Fill color: 1.000000 0.501961 0.000000 0.250980");
    // 5-5-5-1 from the low half: red 31, green 16, blue 1, alpha set.
    call.fillColor = (31u << 11) | (16u << 6) | (1u << 1) | 1u;
    // Five-bit channels are widened to eight by repeating their top bits before the division: 16
    // becomes 128 + 4 = 132, and 132 / 255 = 0.517647, where 16 / 31 would give 0.516129. The
    // one-bit alpha is either 0 or 1.
    EXPECT_EQ(colorLines(call, 2)[5], "Fill color: 1.000000 0.517647 0.031373 1.000000");
    call.rdpParams.convertK[5] = -7;
    call.scissorMode = 2;
    const std::vector<std::string> lines = colorLines(call, 2);
    EXPECT_EQ(lines[7], "Convert K: 0 0 0 0 0 -7");
    EXPECT_EQ(lines.back(), "Scissor Mode: 2");
}

// Level 0 lines are group headings and level 1 lines belong to them. The image and the tile carry
// their own format and size, which differ here so that a mix-up between the groups would show.
TEST(DrawCallText, LoadOperationGroups) {
    LoadOperation load;
    load.kind = 1;
    load.textureImage = {0x80123450u, 0, 2, 64};
    load.tile.fmt = 2;
    load.tile.siz = 1;
    load.tile.cms = 2;
    load.tile.lrs = 255;
    load.tileIndex = 7;
    load.lrs = 2047;
    load.lrt = 256;  // the block load's DXT
    const std::vector<ViewLine> lines = loadOperationLines(load);
    EXPECT_EQ(lines[0], (ViewLine{0, "Texture"}));
    EXPECT_EQ(lines[1], (ViewLine{1, "Address: 0x80123450"}));
    EXPECT_EQ(lines[2].text, "Color format: G_IM_FMT_RGBA");
    EXPECT_EQ(lines[3].text, "Pixel size: G_IM_SIZ_16b");
    EXPECT_EQ(lines[4].text, "Width: 64");
    EXPECT_EQ(lines[5], (ViewLine{0, "Tile"}));
    EXPECT_EQ(lines[6].text, "Addressing S G_TX_CLAMP");
    EXPECT_EQ(lines[14].text, "Lower right S 255 (63.75)");
    EXPECT_EQ(lines[16].text, "Color format: G_IM_FMT_CI");
    EXPECT_EQ(lines[17].text, "Pixel size: G_IM_SIZ_8b");
    EXPECT_EQ(lines[21], (ViewLine{0, "Operation"}));
    EXPECT_EQ(lines[22].text, "Type: Block");
    EXPECT_EQ(lines[23].text, "Tile #7");
    EXPECT_EQ(lines[26].text, "Lower right S 2047 (511.75)");
    // A block load keeps its DXT in the field that otherwise holds the lower T coordinate, so it
    // is printed as it stands and not divided by four.
    EXPECT_EQ(lines.back().text, "DXT 256");
    load.kind = 2;
    // The same fields read as a TLUT load: 256 is a coordinate again and prints as 64.00.
    EXPECT_EQ(loadOperationLines(load)[22].text, "Type: TLUT");
    EXPECT_EQ(loadOperationLines(load).back().text, "Lower right T 256 (64.00)");
    load.kind = 9;
    // For an unknown kind the listing ends at an empty type, since the meaning of the remaining
    // fields depends on the kind.
    EXPECT_EQ(loadOperationLines(load).back().text, "Type:");
}

// A rectangle that was never set would show bounds no vertex had, so its two lines are left out
// and the sample height comes last. Once set they are appended at the end, which keeps the earlier
// indices valid, and the values appear undivided.
TEST(DrawCallText, TextureTileShowsItsTexcoordsOnlyOnceUsed) {
    DrawCallTile tile;
    tile.fmt = 1;  // an unknown format
    tile.sampleWidth = 32;
    tile.sampleHeight = 16;
    std::vector<std::string> lines = textureTileLines(tile);
    EXPECT_EQ(lines[10], "Color format: Unknown (1)");
    EXPECT_EQ(lines[15], "Sample Width 32");
    EXPECT_EQ(lines.back(), "Sample Height 16");
    tile.texcoordRect = FixedRect(-4, 0, 124, 60);
    lines = textureTileLines(tile);
    EXPECT_EQ(lines[lines.size() - 2], "Min Texcoord: -4 0");
    EXPECT_EQ(lines.back(), "Max Texcoord: 124 60");
}

// The number after # is the place in the index buffer and INDEX is the vertex found there, so
// position 3 reads vertex 0. The leading nines point past the two vertices and would be read if
// the call's start were ignored. Positions take three values per vertex, texture coordinates two,
// and colours, transformed and screen positions four, of which the last screen value is not shown.
TEST(DrawCallText, VertexContentsAreNumberedByIndexBufferPosition) {
    auto w = std::make_unique<Workload>();
    w->faceIndices = {9, 9, 9, 0, 1, 0};  // the call's triangle starts at position 3
    w->positions = {1, 2, 3, 4, 5, 6};
    w->texcoords = {0.5f, 0.25f, 1, 1};
    w->colors = {10, 20, 30, 40, 1, 2, 3, 4};
    w->viewProjIndices = {1, 1};
    w->worldIndices = {2, 2};
    w->fogIndices = {0, 0};
    w->lightIndices = {7, 7};
    w->lightCounts = {3, 3};
    w->lookAtIndices = {5, 5};
    w->posTransformed = {1, 2, 3, 4, 5, 6, 7, 8};
    w->posScreen = {160, 120, 0.5f, 0, 10, 20, 0.25f, 0};
    DrawCall call;
    call.faceIndicesStart = 3;
    call.triangleCount = 1;
    const std::vector<std::string> lines = vertexContentsLines(*w, call);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "#3: INDEX 0 POS 1.00 2.00 3.00 TC 0.50 0.25 NORM/COL 10 20 30 40 VIEWPROJ 1 WORLD 2 FOG 0 LIGHT 7/3 "
              "LOOKAT 5 POS_TF 1.00 2.00 3.00 4.00 POS_SCR 160.00 120.00 0.5000");
    // A search confined to position 0 that returns 0 is a test of how the line starts.
    EXPECT_EQ(lines[1].rfind("#4: INDEX 1 POS 4.00 5.00 6.00", 0), 0u);
    call.triangleCount = 3;  // past the index buffer: the listing stops
    EXPECT_EQ(vertexContentsLines(*w, call).size(), 3u);

    // Raw vertices are read straight from their start without the index buffer, with four position
    // values, two texture coordinates and four colour values each. Three are supplied, so the
    // triangle count has to go back to 1.
    w->rawPositions = {1, 2, 3, 1, 4, 5, 6, 1, 7, 8, 9, 1};
    w->rawTexcoords = {0, 0, 1, 0, 0, 1};
    w->rawColors = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f};
    call.rawVertexStart = 0;
    call.triangleCount = 1;
    const std::vector<std::string> raw = triangleContentsLines(*w, call);
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(raw[2], "#2: POS 7.000 8.000 9.000 1.000 TC 0.000 1.000 COL 0.000 0.000 1.000 0.500");
}

}  // namespace
