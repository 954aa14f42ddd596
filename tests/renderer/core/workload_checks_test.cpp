// The passes that finish a workload: render flags against a table of calls,
// the blender's fast paths and message, the tile fields, the texture-tile
// checks with their messages, and the materials with presets and lights.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/rdp_other_mode.h"

namespace {

using namespace Lumbrix;
namespace fakes = testbench::lumbrix_fakes;

using namespace testbench::other_mode;

// Both depth bits together make an ordinary depth-tested call. The material tests use it as their
// neutral mode, because a call with neither bit is treated as unlit.
constexpr std::uint32_t depthBoth = zCompare | zUpdate;
// Blender selectors of other mode L.
constexpr std::uint32_t P0(std::uint32_t v) { return v << 30; }
// The digit in these names is the blender cycle. Each selector is two bits wide, so an argument
// above 3 would spill into its neighbour; P1(1) is 0x10000000. The second cycle's B selector has
// no helper and appears below as 1u << 16.
constexpr std::uint32_t P1(std::uint32_t v) { return v << 28; }
constexpr std::uint32_t A0(std::uint32_t v) { return v << 26; }
constexpr std::uint32_t A1(std::uint32_t v) { return v << 24; }
constexpr std::uint32_t M0(std::uint32_t v) { return v << 22; }
constexpr std::uint32_t M1(std::uint32_t v) { return v << 20; }
constexpr std::uint32_t B0(std::uint32_t v) { return v << 18; }

// Set in the expected flags of the perspective, orthographic and triangle rows; for rectangles it
// depends on the steps and the upscale setting.
constexpr std::uint32_t upscaleBit = 1u << 27;
constexpr const char* blenderText =
    "Unable to provide a fast rendering path for blender with non-standard behavior. The render mode might not be "
    "intentional.";

// Base fixture that builds a State over 1 MiB of zeroed memory, with its own configurations and
// the fake shader cache. Tests fill the current workload through the helpers, run one pass by hand
// and read the results back from the workload. The State holds pointers to the members here, so
// they must outlive it and rdram must not be resized during a test.
class WorkloadChecks : public testing::Test {
protected:
    void SetUp() override {
        fakes::log().clear();
        rdram.assign(1 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        state->external.userConfig = &user;
        state->external.enhancementConfig = &enhancement;
        state->external.rasterShaderCache = &shaderCache;
        // Construction may already have logged calls. They are dropped, so that submits() reports
        // what the test itself caused.
        fakes::log().calls.clear();
    }
    void TearDown() override {
        // The State goes first, so that whatever its destruction logs is wiped too and the next
        // test starts with an empty log.
        state.reset();
        fakes::log().clear();
    }

    Workload& workload() { return state->currentWorkload(); }

    // A pair with one projection of `type`; returns the pair. (A rectangle's
    // steps of 0 count as scaled.)
    FramebufferPair& openPair(std::uint32_t type) {
        workload().addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
        FramebufferPair& pair = workload().currentFramebufferPair();
        pair.addProjection(0, type);
        return pair;
    }

    // Finds the newest call through the counters. It needs at least one projection and one call in
    // it, because a count of 0 minus 1 would wrap to a huge index.
    DrawCall& lastCall() {
        FramebufferPair& pair = workload().currentFramebufferPair();
        Projection& projection = pair.projections[pair.projectionCount - 1];
        return projection.drawCalls[projection.drawCallCount - 1];
    }

    std::vector<std::string> submits() const {
        std::vector<std::string> out;
        // rfind with position 0 can match at the very start alone, which makes it a prefix test.
        for (const std::string& call : fakes::log().calls)
            if (call.rfind("submit", 0) == 0) out.push_back(call);
        return out;
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    UserConfiguration user;
    EnhancementConfiguration enhancement;
    RasterShaderCache shaderCache{1, 1};
    std::unique_ptr<State> state;
};

// ---- Render flags, one call per row ----

struct FlagRow {
    const char* name;
    // The defaults describe a plain perspective call whose flags hold nothing but the upscale bit,
    // so each row names just the fields that depart from it.
    std::uint32_t projection = Projection::Perspective;
    std::uint32_t otherModeH = 0;
    // Two-cycle blends that can be approximated set bit 5 or bit 6 of the flags. The rows that
    // differ in P0 alone, 0 against 2, show which of the two is chosen.
    std::uint32_t otherModeL = 0;
    // Second combiner word. 1u << 6 makes the one-cycle combiner read texture 0, giving flag bit
    // 17, and 2u << 6 makes it read texture 1, giving bit 18.
    std::uint32_t combine1 = 0;
    // Bit 0 asks for an upscaled rectangle even under Upscale2D::Original, bits 1 and 2 hold the
    // filter mode, and bit 3 asks for LOD scaling. Filter mode two is therefore written 2 << 1.
    std::uint32_t extendedFlags = 0;
    std::uint32_t geometryMode = 0;
    std::uint8_t noN = 0;
    // Texture steps have ten fraction bits, so 0x0400 is one texel per pixel. A rectangle counts
    // as unscaled when both steps are plus or minus that value; 0x0800 or 0x0200 in one direction
    // is enough to make it scaled.
    std::int16_t dsdx = 0x0400;
    std::int16_t dtdy = 0x0400;
    Upscale2D upscale2D = Upscale2D::ScaledOnly;
    // Switching this off sets flag 0x10 for filter modes zero and one, even with point sampling.
    bool threePoint = true;
    // Has an effect only together with the texture LOD bit of other mode H; alone it leaves bit 28
    // clear.
    bool scaleLOD = false;
    // Lands in the top two bits of the flags: 3 gives 0xC0000000 and 2 gives 0x80000000.
    std::uint32_t sampleShift = 0;
    bool hdr = false;
    std::uint32_t expected = 0;
};

// googletest finds this overload by argument type and prints the row's name on a failure, in place
// of a dump of the struct's bytes.
void PrintTo(const FlagRow& row, std::ostream* out) { *out << row.name; }

class RenderFlags : public WorkloadChecks, public testing::WithParamInterface<FlagRow> {};

// Sets the user options and one draw call from the row, runs computeRenderFlags and compares the
// flags. The result is checked twice, in the call and in the workload's own list, because the pass
// writes both.
TEST_P(RenderFlags, MatchTheRow) {
    const FlagRow& row = GetParam();
    user.upscale2D = row.upscale2D;
    user.threePointFiltering = row.threePoint;
    enhancement.scaleLOD = row.scaleLOD;
    state->sampleCountShift = row.sampleShift;
    ShaderLibrary library(row.hdr, false);
    state->external.shaderLibrary = &library;

    FramebufferPair& pair = openPair(row.projection);
    DrawCall call;
    call.combine[0] = 0xFC000000;
    call.combine[1] = row.combine1;
    call.otherModeH = row.otherModeH;
    call.otherModeL = row.otherModeL;
    call.extendedFlags = row.extendedFlags;
    call.geometryMode = row.geometryMode;
    // These masks tell the pass which geometry mode bits mean culling and smooth shading. With
    // them, 0x1200 is smooth shading plus one of the two cull bits.
    call.cullBothMask = 0x00003000;
    call.shadingSmoothMask = 0x00000200;
    call.noN = row.noN;
    call.rectDsdx = row.dsdx;
    call.rectDtdy = row.dtdy;
    call.triangleCount = 1;
    pair.addDrawCall(call);

    state->computeRenderFlags(workload());
    EXPECT_EQ(lastCall().renderParams.flags, row.expected) << std::hex << lastCall().renderParams.flags;
    ASSERT_EQ(workload().renderParams.size(), 1u);
    EXPECT_EQ(workload().renderParams[0].flags, row.expected);
    EXPECT_EQ(lastCall().renderParams.ccL, 0xFC000000u);
    EXPECT_EQ(lastCall().renderParams.ccH, row.combine1);
    EXPECT_EQ(lastCall().renderParams.omL, row.otherModeL);
    EXPECT_EQ(lastCall().renderParams.omH, row.otherModeH);
    EXPECT_EQ(workload().rdpParams.size(), 1u);
    // The library is a local of this test while the State lives until TearDown, so the pointer is
    // taken back before the library goes out of scope.
    state->external.shaderLibrary = nullptr;
}

// 0xFC00 read as a signed 16-bit number is -1024, the negative of 0x0400: a mirrored rectangle at
// one texel per pixel.
constexpr std::int16_t minusOne = static_cast<std::int16_t>(0xFC00);

// Low flag bits by example: an orthographic call with cull bit 0x2000 gets 0x4, and smooth
// shading, culling and noN together give 0xE. A triangle projection gets 0xA with no 0x4, although
// its geometry mode has both cull bits. Rectangles get 0xB even with a geometry mode of 0. Filter
// mode one sets 0x10 when the call is bilinear, while mode three leaves it clear even then.
INSTANTIATE_TEST_SUITE_P(
    Calls, RenderFlags,
    testing::Values(
        FlagRow{.name = "Perspective", .expected = upscaleBit},
        FlagRow{.name = "PerspectiveNoNCullSmooth", .geometryMode = 0x1200, .noN = 1, .expected = upscaleBit | 0xE},
        FlagRow{.name = "OrthographicLikePerspective",
                .projection = Projection::Orthographic,
                .geometryMode = 0x2000,
                .expected = upscaleBit | 0x4},
        FlagRow{.name = "TriangleProjection", .projection = Projection::Triangle, .geometryMode = 0x3200,
                .expected = upscaleBit | 0xA},
        FlagRow{.name = "RectUnscaledScaledOnly", .projection = Projection::Rectangle, .expected = 0xB},
        FlagRow{.name = "RectMinusOneIsUnscaled", .projection = Projection::Rectangle, .dsdx = minusOne,
                .dtdy = minusOne, .expected = 0xB},
        FlagRow{.name = "RectScaledS", .projection = Projection::Rectangle, .dsdx = 0x0800,
                .expected = upscaleBit | 0xB},
        FlagRow{.name = "RectScaledT", .projection = Projection::Rectangle, .dtdy = 0x0200,
                .expected = upscaleBit | 0xB},
        FlagRow{.name = "RectScaledOriginal", .projection = Projection::Rectangle, .dsdx = 0x0800,
                .upscale2D = Upscale2D::Original, .expected = 0xB},
        FlagRow{.name = "RectExtendedFlagOriginal", .projection = Projection::Rectangle, .extendedFlags = 1,
                .upscale2D = Upscale2D::Original, .expected = upscaleBit | 0xB},
        FlagRow{.name = "RectAll", .projection = Projection::Rectangle, .upscale2D = Upscale2D::All,
                .expected = upscaleBit | 0xB},
        FlagRow{.name = "FilterModeTwo", .extendedFlags = 2 << 1, .expected = upscaleBit | 0x10},
        FlagRow{.name = "FilterModeOneBilinear", .otherModeH = bilinear, .extendedFlags = 1 << 1,
                .expected = upscaleBit | 0x10},
        FlagRow{.name = "FilterModeOnePoint", .extendedFlags = 1 << 1, .expected = upscaleBit},
        FlagRow{.name = "FilterModeOneNoThreePoint", .extendedFlags = 1 << 1, .threePoint = false,
                .expected = upscaleBit | 0x10},
        FlagRow{.name = "FilterModeZeroNoThreePoint", .threePoint = false, .expected = upscaleBit | 0x10},
        FlagRow{.name = "FilterModeThreeBilinear", .otherModeH = bilinear, .extendedFlags = 3 << 1,
                .expected = upscaleBit},
        FlagRow{.name = "LODScaleLOD", .otherModeH = textureLOD, .scaleLOD = true,
                .expected = upscaleBit | (1u << 28)},
        FlagRow{.name = "LODExtendedBit3", .otherModeH = textureLOD, .extendedFlags = 8,
                .expected = upscaleBit | (1u << 28)},
        FlagRow{.name = "NoLODScaleLOD", .scaleLOD = true, .expected = upscaleBit},
        FlagRow{.name = "HDR", .hdr = true, .expected = upscaleBit | (1u << 29)},
        FlagRow{.name = "SampleShift3", .sampleShift = 3, .expected = upscaleBit | 0xC0000000u},
        FlagRow{.name = "SampleShift2", .sampleShift = 2, .expected = upscaleBit | 0x80000000u},
        FlagRow{.name = "OneCycleTexel1", .combine1 = 2u << 6, .expected = upscaleBit | (1u << 18)},
        FlagRow{.name = "OneCycleTexel0", .combine1 = 1u << 6, .expected = upscaleBit | (1u << 17)},
        FlagRow{.name = "CopyReadsTexture0", .otherModeH = copyCycle, .expected = upscaleBit | (1u << 17)},
        FlagRow{.name = "OneCycleForceBlendStandard", .otherModeL = forceBlend | P0(1) | A0(3) | B0(1),
                .expected = upscaleBit},
        FlagRow{.name = "TwoCycleApproximation1", .otherModeH = twoCycle, .otherModeL = forceBlend | M0(1) | M1(1),
                .expected = upscaleBit | (1u << 5)},
        FlagRow{.name = "TwoCycleApproximation2", .otherModeH = twoCycle,
                .otherModeL = forceBlend | P0(2) | M0(1) | M1(1), .expected = upscaleBit | (1u << 6)},
        FlagRow{.name = "TwoCycleStandardNoBits", .otherModeH = twoCycle,
                .otherModeL = forceBlend | P0(1) | M0(1) | M1(2), .expected = upscaleBit}),
    [](const testing::TestParamInfo<FlagRow>& row) { return std::string(row.param.name); });

// Calls whose blender reads the framebuffer in a way no fast path covers.
struct BlenderRow {
    const char* name;
    std::uint32_t otherModeH;
    std::uint32_t otherModeL;
    // Whether developer mode should report the call. The flags are expected to be the same either
    // way.
    bool message;
};

void PrintTo(const BlenderRow& row, std::ostream* out) { *out << row.name; }

class BlenderMessage : public WorkloadChecks, public testing::WithParamInterface<BlenderRow> {};

// Builds the same workload with developer mode on and then off. The mode may add messages but must
// not change the flags, or a game would render differently while being inspected.
TEST_P(BlenderMessage, OnlyInDeveloperModeAndFlagsAlike) {
    const BlenderRow& row = GetParam();
    std::uint32_t flags[2] = {};
    for (const bool developer : {true, false}) {
        user.developerMode = developer;
        // Starts over with no pairs and no messages, so the second round cannot see what the first
        // one left.
        workload().reset(0);
        FramebufferPair& pair = openPair(Projection::Perspective);
        // The projection made by openPair stays empty and the calls go into this one. The second
        // call then sits at pair 0, projection 1, call 1, which tells the three message indices
        // apart better than zeros would.
        pair.addProjection(1, Projection::Perspective);
        DrawCall call;
        call.otherModeH = row.otherModeH;
        call.otherModeL = row.otherModeL;
        call.triangleCount = 1;
        pair.addDrawCall(call);
        pair.addDrawCall(call);
        state->computeRenderFlags(workload());
        flags[developer ? 0 : 1] = lastCall().renderParams.flags;
        if (developer && row.message) {
            ASSERT_EQ(workload().messages.size(), 2u);
            const WorkloadMessage& second = workload().messages[1];
            EXPECT_EQ(second.kind, 2u);
            EXPECT_EQ(second.text, blenderText);
            EXPECT_EQ(second.index0, 0u);  // pair
            EXPECT_EQ(second.index1, 1u);  // projection
            EXPECT_EQ(second.index2, 1u);  // call
        } else {
            EXPECT_TRUE(workload().messages.empty());
        }
    }
    EXPECT_EQ(flags[0], flags[1]);
    // Bits 5 and 6 mark the two approximations. None of these rows may claim one, whether or not
    // it produces a message.
    EXPECT_EQ(flags[0] & 0x60u, 0u);
}

// The first row differs from the accepted standard blend in A0 alone, 0 instead of 3. Leaving out
// force blend silences the one-cycle row but not the two-cycle one, and copy mode reports nothing
// even with force blend set.
INSTANTIATE_TEST_SUITE_P(
    Calls, BlenderMessage,
    testing::Values(BlenderRow{"OneCycleForceBlendNonStandard", 0, forceBlend | P0(1) | A0(0) | B0(1), true},
                    BlenderRow{"OneCycleWithoutForceBlend", 0, P0(1) | B0(1), false},
                    BlenderRow{"TwoCycleWithoutForceBlendIsOneCycle", twoCycle, P0(1) | B0(1), true},
                    BlenderRow{"TwoCycleNoApproximation", twoCycle, forceBlend | M0(1), true},
                    BlenderRow{"TwoCycleSecondReadsFramebuffer", twoCycle, forceBlend | P1(1) | (1u << 16), true},
                    BlenderRow{"CopyBlendsNothing", copyCycle, forceBlend | P0(1) | B0(1), false}),
    [](const testing::TestParamInfo<BlenderRow>& row) { return std::string(row.param.name); });

// The fill call is passed over when shaders are requested, yet it still gets its render and RDP
// parameters. Both lists therefore keep one entry per call and stay in step with the draw order.
TEST_F(WorkloadChecks, AFillModeCallAsksForNoShader) {
    FramebufferPair& pair = openPair(Projection::Rectangle);
    DrawCall call;
    call.triangleCount = 2;
    call.otherModeH = fillCycle;
    pair.addDrawCall(call);
    call.otherModeH = 0;
    call.combine[1] = 1u << 6;
    pair.addDrawCall(call);
    state->computeRenderFlags(workload());
    const std::vector<std::string> requested = submits();
    ASSERT_EQ(requested.size(), 1u);
    // The second word is combine[1], 1u << 6 = 0x40. The flags add up as 0x08000000 for upscaling,
    // 0x00020000 for reading texture 0 and 0xB for a rectangle. The upscale bit is there because
    // the call leaves its steps at 0, which is not one texel per pixel.
    EXPECT_EQ(requested[0], "submit 0x00000000 0x00000040 0x00000000 0x00000000 0x0802000B");
    EXPECT_EQ(workload().renderParams.size(), 2u);
    EXPECT_EQ(workload().rdpParams.size(), 2u);
}

// Triangles of the perspective projection advance the face counter by three indices each: 30, then
// 30 + 2 x 3 = 36. Rectangles advance the raw vertex counter instead. It starts at 10 because the
// upload range of 40 counts single floats, four to a position, and two triangles later it is 16.
// The five perspective triangles leave it untouched.
TEST_F(WorkloadChecks, CountersStartAfterTheUploadedFacesAndRawVertices) {
    workload().uploadRanges[Workload::faceIndicesRange].begin = 30;
    workload().uploadRanges[Workload::rawPositionsRange].begin = 40;
    FramebufferPair& pair = openPair(Projection::Perspective);
    DrawCall call;
    // Both fields get values the pass has to overwrite: interpolation is switched back on and the
    // highlight colour is cleared.
    call.interpolationEnabled = 0;
    call.highlightColor = 0xFF0000FF;
    for (const std::uint32_t triangles : {2u, 3u}) {
        call.triangleCount = triangles;
        pair.addDrawCall(call);
    }
    pair.addProjection(1, Projection::Rectangle);
    for (const std::uint32_t triangles : {2u, 1u}) {
        call.triangleCount = triangles;
        pair.addDrawCall(call);
    }
    state->computeRenderFlags(workload());
    EXPECT_EQ(pair.projections[0].drawCalls[0].faceIndicesStart, 30u);
    EXPECT_EQ(pair.projections[0].drawCalls[1].faceIndicesStart, 36u);
    EXPECT_EQ(pair.projections[1].drawCalls[0].rawVertexStart, 10u);
    EXPECT_EQ(pair.projections[1].drawCalls[1].rawVertexStart, 16u);
    EXPECT_EQ(pair.projections[0].drawCalls[0].interpolationEnabled, 1);
    EXPECT_EQ(pair.projections[1].drawCalls[1].highlightColor, 0u);
}

// ---- Tile fields ----

struct TileSetup {
    std::uint32_t cms, cmt, fmt, siz, sampler;
};

// Adds a helper that turns a list of tile settings into the tile part of a call's flags.
class TileFlags : public WorkloadChecks {
protected:
    // One call over `tiles` with other mode H `otherModeH`.
    std::uint32_t flagsFor(const std::vector<TileSetup>& tiles, std::uint32_t otherModeH) {
        FramebufferPair& pair = openPair(Projection::Perspective);
        DrawCall call;
        call.triangleCount = 1;
        call.otherModeH = otherModeH;
        // Taken before the tiles are appended, so the call's range begins at the first of its own
        // tiles.
        call.tileIndex = static_cast<std::uint32_t>(workload().rdpTiles.size());
        call.tileCount = static_cast<std::uint32_t>(tiles.size());
        for (const TileSetup& t : tiles) {
            RDPTile gpu;
            gpu.cms = static_cast<std::int32_t>(t.cms);
            gpu.cmt = static_cast<std::int32_t>(t.cmt);
            gpu.fmt = static_cast<std::int32_t>(t.fmt);
            gpu.siz = static_cast<std::int32_t>(t.siz);
            gpu.nativeSampler = t.sampler;
            // The two lists are parallel: entry n of rdpTiles and entry n of drawCallTiles
            // describe the same tile, so both grow together.
            workload().rdpTiles.push_back(gpu);
            DrawCallTile tile;
            tile.valid = 1;
            workload().drawCallTiles.push_back(tile);
        }
        pair.addDrawCall(call);
        state->computeRenderFlags(workload());
        // Takes out the upscale bit and the two texture-use bits, which leaves what the tiles
        // themselves contributed.
        return lastCall().renderParams.flags & ~(upscaleBit | (1u << 17) | (1u << 18));
    }
};

// Each tile field has two bits for cms, two for cmt and four for the sampler. The first tile uses
// bits 9, 11 and 19 as starting points, the second 13, 15 and 23. A single tile is written to both
// places.
TEST_F(TileFlags, OneTileFillsBothTileFields) {
    EXPECT_EQ(flagsFor({{1, 2, 0, 2, 5}}, 0),
              (1u << 9) | (2u << 11) | (1u << 13) | (2u << 15) | (5u << 19) | (5u << 23));
}

// The tiles also differ in format and size, and that alone does not set the dynamic bit when LOD
// is off.
TEST_F(TileFlags, TwoTilesWithoutLODTakeOneFieldEach) {
    EXPECT_EQ(flagsFor({{1, 2, 0, 2, 5}, {3, 0, 2, 1, 9}}, 0),
              (1u << 9) | (2u << 11) | (3u << 13) | (0u << 15) | (5u << 19) | (9u << 23));
}

// The fixed fields cannot describe LOD levels that disagree, so bit 7 is set and the fields stay
// zero.
TEST_F(TileFlags, LODTilesWithDifferentCmtAreDynamic) {
    EXPECT_EQ(flagsFor({{1, 2, 0, 2, 5}, {1, 1, 0, 2, 5}}, textureLOD), 1u << 7);
}

// Samplers 9 and 4 of the later levels are ignored: the first tile's 5 goes into both fields, and
// the difference does not make the tiles dynamic.
TEST_F(TileFlags, AlikeLODTilesSampleAsTheFirst) {
    EXPECT_EQ(flagsFor({{1, 2, 0, 2, 5}, {1, 2, 0, 2, 9}, {1, 2, 0, 2, 4}}, textureLOD),
              (1u << 9) | (2u << 11) | (1u << 13) | (2u << 15) | (5u << 19) | (5u << 23));
}

TEST_F(TileFlags, OverflowSetsBit8AndAFramebufferLoadRequiresASync) {
    FramebufferPair& pair = openPair(Projection::Perspective);
    DrawCall call;
    call.triangleCount = 1;
    call.tileCount = 2;
    workload().rdpTiles.resize(2);
    workload().drawCallTiles.resize(2);
    // The mark is on the second tile, so the pass has to look beyond the first tile of the call.
    workload().drawCallTiles[1].tmemOverflow = 1;
    workload().drawCallTiles[1].loadedFromFramebuffer = 1;
    pair.addDrawCall(call);
    state->computeRenderFlags(workload());
    EXPECT_NE(lastCall().renderParams.flags & (1u << 8), 0u);
    EXPECT_EQ(pair.syncRequired, 1);
    // A tile copy in place of the load needs no sync.
    workload().reset(0);
    // The old reference belongs to the workload before the reset, so the pair is fetched anew.
    FramebufferPair& next = openPair(Projection::Perspective);
    workload().rdpTiles.resize(1);
    workload().drawCallTiles.resize(1);
    workload().drawCallTiles[0].loadedFromFramebuffer = 1;
    workload().drawCallTiles[0].fromFramebuffer = 1;
    call.tileCount = 1;
    next.addDrawCall(call);
    state->computeRenderFlags(workload());
    EXPECT_EQ(next.syncRequired, 0);
    EXPECT_EQ(lastCall().renderParams.flags & (1u << 8), 0u);
    // The GPU tiles follow the tile list, zero-filled.
    ASSERT_EQ(workload().gpuTiles.size(), 1u);
    const std::uint8_t zero[52] = {};
    EXPECT_EQ(std::memcmp(&workload().gpuTiles[0], zero, sizeof(zero)), 0);
}

// ---- Tile checks ----

class TileChecks : public WorkloadChecks {
protected:
    // The reference points into a vector and lasts until the next addTile, which may move the
    // elements. Fill a tile in before adding another, or go through the workload's list by index.
    DrawCallTile& addTile() {
        workload().drawCallTiles.emplace_back();
        DrawCallTile& tile = workload().drawCallTiles.back();
        tile.valid = 1;
        tile.siz = 2;
        return tile;
    }
};

// The message texts are compared character by character. "%u" marks the place where withIndex puts
// the tile number.
constexpr const char* horizontalText =
    "Texture tile #%u: The tile uses horizontal clamp, but the left coordinate is a higher value than the right "
    "coordinate. Only one column of pixels can be used.";
constexpr const char* verticalText =
    "Texture tile #%u: The tile uses vertical clamp, but the top coordinate is a higher value than the bottom "
    "coordinate. Only one row of pixels can be used.";
constexpr const char* overflowText =
    "Texture tile #%u: The tile can sample more bytes than what TMEM can hold due to using a big mask or big clamp "
    "coordinates. Unable to provide a fast path for texture sampling.";

// The text with "%u" replaced by the index.
std::string withIndex(const char* text, unsigned index) {
    // The text must contain "%u". Otherwise find returns npos and replace throws.
    std::string out = text;
    out.replace(out.find("%u"), 2, std::to_string(index));
    return out;
}

TEST_F(TileChecks, ReversedClampCoordinatesGiveOneMessageEach) {
    user.developerMode = true;
    addTile();                       // 0: fine
    addTile().valid = 0;             // 1: not checked
    DrawCallTile& s = addTile();     // 2: horizontal
    s.cms = 2;
    s.masks = 4;
    s.uls = 40;
    s.lrs = 20;
    s.maskt = 4;
    s.ult = 40;
    s.lrt = 20;                      // T wraps: no message
    DrawCallTile& t = addTile();     // 3: vertical (mask 0 clamps)
    t.masks = 3;
    t.ult = 8;
    t.lrt = 4;
    // Gives the invalid tile reversed coordinates as well, so it would be reported if the valid
    // flag were ignored. It is reached by index, because later additions may have moved it.
    workload().drawCallTiles[1].uls = 8;
    state->checkTextureTiles(workload());
    ASSERT_EQ(workload().messages.size(), 2u);
    EXPECT_EQ(workload().messages[0].kind, 1u);
    EXPECT_EQ(workload().messages[0].index0, 2u);
    EXPECT_EQ(workload().messages[0].text, withIndex(horizontalText, 2));
    EXPECT_EQ(workload().messages[1].index0, 3u);
    EXPECT_EQ(workload().messages[1].text, withIndex(verticalText, 3));

    // Emptied by hand, so an empty list afterwards shows that the second run added nothing.
    workload().messages.clear();
    user.developerMode = false;
    state->checkTextureTiles(workload());
    EXPECT_TRUE(workload().messages.empty());
}

TEST_F(TileChecks, ASampledRangeBeyondTheCopyLosesTheFramebuffer) {
    // Clamped 64 x 64 texels sampled over a 32 x 32 copy.
    DrawCallTile& wide = addTile();
    wide.fromFramebuffer = 1;
    wide.copyWidth = wide.copyHeight = 32;
    // Tile corners have two fraction bits, so 256 means 64 texels. The clamp leaves all 64
    // reachable, twice what the copy holds.
    wide.lrs = wide.lrt = 256;
    wide.texcoordRect = FixedRect(0, 0, 64, 64);
    // The same within the copy keeps it and cannot overflow.
    DrawCallTile& fits = addTile();
    fits.fromFramebuffer = 1;
    // Set beforehand to show that the check clears it: a tile read from a framebuffer copy does
    // not depend on what fits into TMEM.
    fits.tmemOverflow = 1;
    fits.copyWidth = fits.copyHeight = 32;
    fits.lrs = fits.lrt = 256;
    fits.texcoordRect = FixedRect(0, 0, 32, 32);
    state->checkTextureTiles(workload());
    EXPECT_EQ(workload().drawCallTiles[0].fromFramebuffer, 0);
    EXPECT_EQ(workload().drawCallTiles[1].fromFramebuffer, 1);
    EXPECT_EQ(workload().drawCallTiles[1].tmemOverflow, 0);
}

TEST_F(TileChecks, ATileSampledWithAShiftAndOffsetCorner) {
    // Shift 1 halves the coordinates; the corner at texel 8 moves the range.
    DrawCallTile& tile = addTile();
    tile.fromFramebuffer = 1;
    tile.shifts = tile.shiftt = 1;
    // 32 quarter texels are texel 8, and the far corner of 32 + 160 is texel 48, so the clamp does
    // not cut into the sampled range.
    tile.uls = tile.ult = 32;
    tile.lrs = tile.lrt = 32 + 4 * 40;
    tile.copyWidth = tile.copyHeight = 24;
    tile.texcoordRect = FixedRect(16, 16, 64, 64);  // 8..32 after the shift: 0..24 from the corner
    state->checkTextureTiles(workload());
    EXPECT_EQ(workload().drawCallTiles[0].fromFramebuffer, 1);
    // The range of 24 texels fitted the copy exactly, edge included. One texel less in width is
    // enough to lose it, although the height still fits.
    tile.copyWidth = 23;
    state->checkTextureTiles(workload());
    EXPECT_EQ(workload().drawCallTiles[0].fromFramebuffer, 0);
}

// A mask this wide claims far more texels than a draw reads, so the pass measures the range really
// sampled and decides about the overflow again. The limit is the 4096 bytes of TMEM.
TEST_F(TileChecks, AMaskWiderThan4096IsRecomputedFromTheSampledRange) {
    user.developerMode = true;
    // 8192-texel wrap, sampled over 100 x 20 texels of a 16-bit tile whose
    // rows are 25 words: (100 << 2) / 2 + (20 x 8 - 8) x 25 = 4000 bytes.
    DrawCallTile small;
    small.valid = 1;
    small.siz = 2;
    small.masks = 13;
    small.maskt = 5;
    small.line = 25;
    small.sampleWidth = 8192;
    small.sampleHeight = 32;
    small.tmemOverflow = 1;
    small.texcoordRect = FixedRect(0, 0, 100, 20);
    // Sampled over 100 x 32: 200 + 248 x 25 = 6400 bytes still overflow.
    DrawCallTile big = small;
    // 40 rows are sampled, but maskt 5 repeats the texture after 32, so the height stops at 32.
    big.texcoordRect = FixedRect(0, 0, 100, 40);
    // 4096 wide is not recomputed.
    DrawCallTile kept = small;
    // The limit is exclusive: at exactly 4096 the size and the overflow mark stay as they were,
    // and the message still appears.
    kept.sampleWidth = 4096;
    workload().drawCallTiles = {small, big, kept};
    state->checkTextureTiles(workload());
    const auto& tiles = workload().drawCallTiles;
    EXPECT_EQ(tiles[0].sampleWidth, 100);
    EXPECT_EQ(tiles[0].sampleHeight, 20);
    EXPECT_EQ(tiles[0].tmemOverflow, 0);
    EXPECT_EQ(tiles[1].sampleWidth, 100);
    EXPECT_EQ(tiles[1].sampleHeight, 32);
    EXPECT_EQ(tiles[1].tmemOverflow, 1);
    EXPECT_EQ(tiles[2].sampleWidth, 4096);
    EXPECT_EQ(tiles[2].tmemOverflow, 1);
    // The first tile lost its overflow mark before the messages were written, so tiles 1 and 2 are
    // the ones reported.
    ASSERT_EQ(workload().messages.size(), 2u);
    EXPECT_EQ(workload().messages[0].text, withIndex(overflowText, 1));
    EXPECT_EQ(workload().messages[1].text, withIndex(overflowText, 2));
}

// ---- Materials ----

class RecordingTools : public RendererTools {
public:
    std::vector<std::uint32_t> matches;  // the same for every call
    int editorRuns = 0;
    int searches = 0;
    void runGameEditor(State&) override { editorRuns++; }
    // Stands in for the preset search. The result replaces the contents of out, and its numbers
    // are positions in state->presets.materials, so a test must add its presets in matching order.
    void findDrawCallPresets(const Workload&, const DrawCall&, std::vector<std::uint32_t>& out) override {
        searches++;
        out = matches;
    }
};

class Materials : public WorkloadChecks {
protected:
    void SetUp() override {
        // The base fixture comes first, since it creates the State that the tools are attached to.
        WorkloadChecks::SetUp();
        state->external.tools = &tools;
    }
    // A pair is opened when the workload has none, so `type` counts for the first call alone.
    // Later calls join the newest projection, whatever type is passed.
    DrawCall& addCall(std::uint32_t otherModeL, std::uint32_t type = Projection::Perspective) {
        if (workload().pairCount == 0) openPair(type);
        DrawCall call;
        call.otherModeL = otherModeL;
        call.triangleCount = 1;
        workload().currentFramebufferPair().addDrawCall(call);
        return lastCall();
    }
    RecordingTools tools;
};

// Materials are stored in call order, one per call, and the preset search runs once for the single
// call even though it finds nothing.
TEST_F(Materials, Defaults) {
    addCall(depthBoth);
    state->applyMaterials(workload());
    const DrawMaterial& m = workload().materials.at(0);
    EXPECT_EQ(m.rspLightDiffuseMix, 0.0f);
    EXPECT_EQ(m.reserved, 0u);
    EXPECT_EQ(m.ignoreNormalFactor, 0.0f);
    EXPECT_EQ(m.uvDetailScale, 1.0f);
    EXPECT_EQ(m.reflectionFactor, 0.0f);
    EXPECT_EQ(m.reflectionFresnelFactor, 1.0f);
    EXPECT_EQ(m.roughnessFactor, 0.0f);
    EXPECT_EQ(m.refractionFactor, 0.0f);
    EXPECT_EQ(m.shadowCatcherFactor, 0.0f);
    EXPECT_EQ(m.specularColor[0], 0.5f);
    EXPECT_EQ(m.specularColor[2], 0.5f);
    EXPECT_EQ(m.specularExponent, 5.0f);
    EXPECT_EQ(m.solidAlphaMultiplier, 1.0f);
    EXPECT_EQ(m.shadowAlphaMultiplier, 1.0f);
    EXPECT_EQ(m.depthOrderBias, 0.0f);
    EXPECT_EQ(m.depthDecalBias, 0.0f);
    EXPECT_EQ(m.shadowRayBias, 1.0f);
    EXPECT_EQ(m.selfLight[1], 0.0f);
    EXPECT_EQ(m.lightGroupMaskBits, 0xFFFFFFFFu);
    EXPECT_EQ(m.diffuseColorMix[3], 0.0f);
    EXPECT_EQ(m.enabledAttributes, 0u);
    EXPECT_EQ(tools.searches, 1);

    // Emptied so that entry 0 comes from the second run. With the global light on, its intensity
    // becomes the diffuse mix.
    workload().materials.clear();
    state->globalLightEnabled = 1;
    state->globalLightIntensity = 0.75f;
    state->applyMaterials(workload());
    EXPECT_EQ(workload().materials.at(0).rspLightDiffuseMix, 0.75f);
}

// A decal gets a small bias in both depth fields. A call that neither compares nor updates depth
// is treated as flat screen content: it lights itself fully and its mask of 0 shuts out every
// light group. One depth bit is enough to keep a call lit normally.
TEST_F(Materials, DecalBiasesAndCallsWithoutDepth) {
    addCall(decal | depthBoth);
    addCall(0);
    addCall(0x10);  // compares only
    state->applyMaterials(workload());
    ASSERT_EQ(workload().materials.size(), 3u);
    EXPECT_EQ(workload().materials[0].depthOrderBias, 0.02f);
    EXPECT_EQ(workload().materials[0].depthDecalBias, 0.02f);
    EXPECT_EQ(workload().materials[0].selfLight[0], 0.0f);
    EXPECT_EQ(workload().materials[1].selfLight[0], 1.0f);
    EXPECT_EQ(workload().materials[1].selfLight[1], 1.0f);
    EXPECT_EQ(workload().materials[1].selfLight[2], 1.0f);
    EXPECT_EQ(workload().materials[1].lightGroupMaskBits, 0u);
    EXPECT_EQ(workload().materials[1].depthDecalBias, 0.0f);
    EXPECT_EQ(workload().materials[2].selfLight[0], 0.0f);
    EXPECT_EQ(workload().materials[2].lightGroupMaskBits, 0xFFFFFFFFu);
    // The call carries its material too.
    EXPECT_EQ(workload().currentFramebufferPair().projections[0].drawCalls[1].material, workload().materials[1]);
}

// A preset's values count only where its attribute bit is set. Bit 12 copies none of the three
// biases filled in here, and bit 18 copies the decal bias alone. The comparison with a default
// material also shows that the attribute bits themselves are not carried over.
TEST_F(Materials, PresetBit12SetsNothingAndBit18SetsTheDecalBias) {
    MaterialPreset preset;
    preset.attributes.depthDecalBias = 0.5f;
    preset.attributes.depthOrderBias = 0.25f;
    preset.attributes.shadowRayBias = 3.0f;
    preset.attributes.enabledAttributes = 1u << 12;
    preset.interpolationEnabled = 0;
    state->presets.materials.push_back(preset);
    preset.attributes.enabledAttributes = 1u << 18;
    preset.interpolationEnabled = 1;
    state->presets.materials.push_back(preset);

    tools.matches = {0};
    addCall(depthBoth);
    state->applyMaterials(workload());
    DrawMaterial expected;
    EXPECT_EQ(workload().materials.at(0), expected);
    // Interpolation comes from the preset regardless of the attribute bits, here 0 and in the
    // second run 1.
    EXPECT_EQ(lastCall().interpolationEnabled, 0);

    workload().materials.clear();
    tools.matches = {1};
    state->applyMaterials(workload());
    expected.depthDecalBias = 0.5f;
    EXPECT_EQ(workload().materials.at(0), expected);
    EXPECT_EQ(lastCall().interpolationEnabled, 1);
}

// Both presets set the exponent, and the later one wins with 9. The roughness from the first
// survives because the second does not enable it, so presets add up instead of replacing the whole
// material.
TEST_F(Materials, PresetsApplyInTheOrderFound) {
    MaterialPreset a;
    a.attributes.specularExponent = 7.0f;
    a.attributes.roughnessFactor = 0.5f;
    a.attributes.enabledAttributes = DrawMaterial::SpecularExponent | DrawMaterial::RoughnessFactor;
    MaterialPreset b;
    b.attributes.specularExponent = 9.0f;
    b.attributes.specularColor[0] = 0.1f;
    b.attributes.enabledAttributes = DrawMaterial::SpecularExponent | DrawMaterial::SpecularColor;
    state->presets.materials = {a, b};
    tools.matches = {0, 1};
    addCall(depthBoth);
    state->applyMaterials(workload());
    const DrawMaterial& m = workload().materials.at(0);
    EXPECT_EQ(m.specularExponent, 9.0f);
    EXPECT_EQ(m.roughnessFactor, 0.5f);
    EXPECT_EQ(m.specularColor[0], 0.1f);
    EXPECT_EQ(m.specularColor[1], 0.5f);
}

// Scene-wide lights enter the list first and need no matching call; the disabled one is left out.
// A light named by a material preset follows for the matching call, scaled, tinted and moved with
// it.
TEST_F(Materials, LightPresetsAndSceneWideLights) {
    LightPreset scene;
    scene.sceneWide = true;
    scene.lights.resize(2);
    scene.lights[0].light.position[0] = 11.0f;
    scene.lights[1].enabled = false;
    state->presets.lights["scene"] = scene;

    LightPreset lamp;
    lamp.lights.resize(1);
    lamp.lights[0].light.position[0] = 1.0f;
    lamp.lights[0].light.position[1] = 2.0f;
    lamp.lights[0].light.position[2] = 3.0f;
    lamp.lights[0].light.attenuationRadius = 10.0f;
    lamp.lights[0].light.diffuseColor[0] = 1.0f;
    lamp.lights[0].light.specularColor[0] = 0.5f;
    state->presets.lights["lamp"] = lamp;

    MaterialPreset preset;
    preset.lightPresetName = "lamp";
    preset.lightScale = 2.0f;
    preset.lightPrimColorTint = 0.5f;         // red 0.5: (0.5 - 1) x 0.5 + 1 = 0.75
    preset.lightPrimAlphaAttenuation = 1.0f;  // alpha 0.5: radius x 0.5
    preset.lightEnvColorTint = 1.0f;          // env red 0.25: x 0.25
    state->presets.materials.push_back(preset);
    tools.matches = {0};

    // The reference points into the workload, so the fields set below are the ones applyMaterials
    // reads.
    DrawCall& call = addCall(depthBoth);
    // Selects the matrix appended below. Its last row holds the translation, which is added to the
    // scaled light position: 1 x 2 + 100 = 102.
    call.maxWorldMatrix = 1;
    call.rdpParams.primColor[0] = 0.5f;
    call.rdpParams.primColor[3] = 0.5f;
    call.rdpParams.envColor[0] = 0.25f;
    call.rdpParams.envColor[3] = 1.0f;
    float4x4 world = identity();
    world.m[3][0] = 100.0f;
    world.m[3][1] = 200.0f;
    world.m[3][2] = 300.0f;
    workload().worldTransforms.push_back(world);

    state->applyMaterials(workload());
    ASSERT_EQ(workload().pointLights.size(), 2u);
    EXPECT_EQ(workload().pointLights[0].position[0], 11.0f);
    const SceneLight& light = workload().pointLights[1];
    EXPECT_EQ(light.position[0], 102.0f);
    EXPECT_EQ(light.position[1], 204.0f);
    EXPECT_EQ(light.position[2], 306.0f);
    EXPECT_FLOAT_EQ(light.attenuationRadius, 10.0f);  // x 2, then x 0.5
    // Both tints multiply: 1.0 x 0.75 x 0.25 = 0.1875. The specular colour takes the same factors
    // from its own 0.5, giving 0.09375.
    EXPECT_FLOAT_EQ(light.diffuseColor[0], 1.0f * 0.75f * 0.25f);
    EXPECT_FLOAT_EQ(light.specularColor[0], 0.5f * 0.75f * 0.25f);

    // A preset naming a light preset that does not exist adds no light.
    workload().pointLights.clear();
    state->presets.materials[0].lightPresetName = "missing";
    state->applyMaterials(workload());
    // The one light left is the enabled scene-wide light.
    EXPECT_EQ(workload().pointLights.size(), 1u);
}

TEST_F(Materials, TheDominantLightGoesToPerspectiveProjectionsWhenEnabled) {
    addCall(depthBoth, Projection::Perspective);
    // The pair is open already, so the next addCall places its call in this orthographic
    // projection.
    workload().currentFramebufferPair().addProjection(1, Projection::Orthographic);
    addCall(depthBoth);
    FramebufferPair& pair = workload().currentFramebufferPair();
    state->applyMaterials(workload());
    EXPECT_EQ(pair.projections[0].lightCount, 0u);
    EXPECT_EQ(pair.projections[1].lightCount, 0u);

    state->dominantLightEnabled = 1;
    state->applyMaterials(workload());
    // Fatal on failure, because the lines below read the first light. The orthographic projection
    // stays without one even when the feature is on.
    ASSERT_EQ(pair.projections[0].lightCount, 1u);
    EXPECT_EQ(pair.projections[1].lightCount, 0u);
    // The default light of an empty accumulator at intensity 1.5 and distance 25000.
    EXPECT_NEAR(pair.projections[0].lights[0].position[0], 11180.34f, 0.05f);
    // The intensity is multiplied into the colour: 0.8 x 1.5 = 1.2. The position above works
    // alike, 25000 / √5 = 11180.34 along x.
    EXPECT_NEAR(pair.projections[0].lights[0].diffuseColor[0], 1.2f, 1e-5f);
}

}  // namespace

namespace {

// The core's per-call records are the raster interface's: one record set
// for the CPU and the shaders.
TEST(CallRecords, AreTheShadersOwn) {
    // These compare type identity at compile time, so a separate struct with the same fields would
    // stop the build. That matters because two copies could drift apart in layout without notice.
    static_assert(std::is_same_v<Lumbrix::RDPParams, Lumbrix::raster::RDPParams>);
    static_assert(std::is_same_v<Lumbrix::RenderParams, Lumbrix::ShaderDescription>);
    static_assert(std::is_same_v<Lumbrix::RDPTile, Lumbrix::raster::RDPTile>);
    static_assert(std::is_same_v<Lumbrix::GPUTile, Lumbrix::raster::GPUTile>);
    Lumbrix::DrawCall call;
    call.renderParams = {1, 2, 3, 4, 5};
    // Hashing a copy built from the same five values must give the same result, so a call's
    // parameters can be used to look up its shader.
    EXPECT_EQ(call.renderParams.hash(), (Lumbrix::ShaderDescription{1, 2, 3, 4, 5}.hash()));
    // Pins the size of the record, so adding or widening a field shows up here before the CPU and
    // shader layouts disagree.
    EXPECT_EQ(sizeof(call.rdpParams), 128u);
}

}  // namespace
