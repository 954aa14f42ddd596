// The emulated RSP and RDP: resets, segmented addressing, the register
// stacks and the setters' change bits.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/draw_call.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"

namespace {

using namespace Lumbrix;

// Creates a fresh State on zeroed guest memory for each test and clears its change mask. The
// parameterised suites below derive from it, so a table row only has to name the calls and the
// expected result.
class Coprocessors : public testing::Test {
protected:
    void SetUp() override {
        rdram.assign(1 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        // Bits marked while the State was being built would otherwise show up in the mask, which
        // the tests below compare as a whole.
        state->dirtyMask = 0;
    }
    RSP& rsp() { return *state->rsp; }
    RDP& rdp() { return *state->rdp; }

    // Declared before the State so that it is destroyed after it; the State holds a pointer into
    // this memory.
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    std::unique_ptr<State> state;
};

TEST_F(Coprocessors, ResetsGiveTheStartingValues) {
    // Each reset is preceded by writes to a few fields, so that the checks show values being
    // restored and not just left over from construction.
    rsp().segments[3] = 5;
    rsp().clipRatios[0] = 9;
    rsp().modelViewGroups[0].id = 4;
    rsp().extendedView = float4x4{};
    rsp().reset();
    EXPECT_EQ(rsp().otherMode().high, 0x00080CFFu);
    EXPECT_EQ(rsp().otherMode().low, 0u);
    EXPECT_EQ(rsp().geometryMode(), 0x00800000u);
    EXPECT_EQ(rsp().clipRatios[0], 1);
    EXPECT_EQ(rsp().clipRatios[1], 1);
    // The ratios come in pairs, 1 for the first two and -1 for the last two, the same pattern
    // setClipRatios(1) gives.
    EXPECT_EQ(rsp().clipRatios[2], -1);
    EXPECT_EQ(rsp().clipRatios[3], -1);
    EXPECT_EQ(rsp().segments[3], 0u);
    EXPECT_EQ(rsp().pairProjectionIndex, -1);
    // Fog and look-at count as changed after a reset, although no setter was called.
    EXPECT_TRUE(rsp().fogChanged);
    EXPECT_TRUE(rsp().lookAtChanged);
    EXPECT_EQ(rsp().viewportOrigin, 2048);
    EXPECT_EQ(rsp().viewportOrigins[0], 2048);
    EXPECT_EQ(rsp().modelViewGroups[0].id, 0xFFFFFFFFu);  // -1
    EXPECT_EQ(rsp().projectionGroups[0].id, 0xFFFFFFFFu);
    EXPECT_EQ(rsp().modelViewGroups[0], (TransformGroup{0xFFFFFFFF, 1, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0}));
    EXPECT_EQ(rsp().extendedView, identity());
    EXPECT_EQ(rsp().modelViewDepth, 1);

    rdp().scissorStack[0] = FixedRect(1, 2, 3, 4);
    rdp().extendedFlags = 5;
    rdp().carryMissing = 3;
    rdp().tiles[2].line = 7;
    rdp().reset();
    // Scissor coordinates are quarter pixels, so 8192 is 2048 pixels.
    EXPECT_EQ(rdp().scissorStack[0], FixedRect(0, 0, 8192, 8192));
    EXPECT_EQ(rdp().scissorLeftOrigins[0], 2048);
    EXPECT_EQ(rdp().scissorRightOrigins[0], 2048);
    EXPECT_EQ(rdp().extendedFlags, 0u);
    EXPECT_EQ(rdp().carryMissing, 0);
    EXPECT_EQ(rdp().tiles[2].line, 7);  // tiles survive
    // 2048 is the origin value for no alignment: coordinates are not shifted by it.
    EXPECT_EQ(rdp().rectAlign.leftOrigin, 2048);
    // The widest possible range, so that clamping to the bounds changes nothing until a caller
    // narrows them.
    EXPECT_EQ(rdp().scissorAlign.bounds, FixedRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    // A size counts the top as well, so an empty stack does not exist and the top can always be
    // read.
    for (std::int32_t size : rdp().stackSizes) EXPECT_EQ(size, 1);
}

// One address and the three results expected for it: resolved only, resolved and aligned down to 8
// bytes, and resolved and aligned down to 4.
struct AddressCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* what;
    bool extended;
    std::uint32_t address;
    std::uint32_t segmented;
    std::uint32_t masked;
    std::uint32_t masked4;
};

class Addressing : public Coprocessors, public testing::WithParamInterface<AddressCase> {};

TEST_P(Addressing, ResolvesThroughTheSegments) {
    const AddressCase& c = GetParam();
    // This base is deliberately no multiple of 8. In the Segment0 row 0x10 + 0x1004 = 0x1014 is
    // aligned to 0x1010, which shows that the base is added first and the sum is aligned
    // afterwards.
    rsp().setSegment(0, 0x00001004);
    rsp().setSegment(6, 0x00200000);
    // Has to come before the lookups, since the switch decides what bit 31 means.
    state->setPhysicalAddressing(c.extended);
    EXPECT_EQ(rsp().fromSegmented(c.address), c.segmented);
    EXPECT_EQ(rsp().fromSegmentedMasked(c.address), c.masked);
    EXPECT_EQ(rsp().fromSegmentedMasked4(c.address), c.masked4);
}

// With extended addressing on, bit 31 marks a physical address: it passes through unchanged and
// the masked forms only drop the bit, so 0x84000004 gives 0x04000004. With it off the bit is
// ignored, and 0x80400016 is offset 0x400016 in segment 0: plus 0x1004 that is 0x40101A, aligned
// to 0x401018.
INSTANTIATE_TEST_SUITE_P(
    Table, Addressing,
    testing::Values(AddressCase{"Segment6", false, 0x06000010, 0x00200010, 0x00200010, 0x00200010},
                    AddressCase{"Segment6Unaligned", false, 0x06000016, 0x00200016, 0x00200010, 0x00200014},
                    AddressCase{"Bit31Extended", true, 0x80400000, 0x80400000, 0x00400000, 0x00400000},
                    AddressCase{"Bit31ExtendedHigh", true, 0x84000004, 0x84000004, 0x04000004, 0x04000004},
                    AddressCase{"Bit31Off", false, 0x80400016, 0x00401016 + 4, 0x00401018, 0x00401018},
                    AddressCase{"Segment0", false, 0x00000010, 0x00001014, 0x00001010, 0x00001014}),
    [](const testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.what); });

// One row per stack: its push, pop and top, and the change bit a pop marks
// (none for the RSP's other mode, which passes the top on instead).
struct StackCase {
    const char* what;
    // The greatest size the stack may reach, counting the entry that is there from the start.
    int depth;
    std::function<void(State&)> push;
    std::function<void(State&)> pop;
    std::function<int(State&)> size;
    // Writes a small number into the top entry in whatever form that stack stores; top has to
    // return the same number from it.
    std::function<void(State&, std::uint32_t)> set;
    std::function<std::uint32_t(State&)> top;
    // A bit number, not a mask; the test shifts 1 by it.
    int changeBit;
};

// Builds the table for the Stacks suite. The functions take the State as an argument because the
// rows are made before any fixture, and so any State, exists.
std::vector<StackCase> stackCases() {
    using G = RDP::StackGroup;
    std::vector<StackCase> cases = {
        {"GeometryMode", 16, [](State& s) { s.rsp->pushGeometryMode(); }, [](State& s) { s.rsp->popGeometryMode(); },
         [](State& s) { return s.rsp->geometryModeDepth; },
         [](State& s, std::uint32_t v) { s.rsp->geometryModeStack[s.rsp->geometryModeDepth - 1] = v; },
         [](State& s) { return s.rsp->geometryMode(); }, DrawAttribute::GeometryMode},
        {"OtherMode", 16, [](State& s) { s.rsp->pushOtherMode(); }, [](State& s) { s.rsp->popOtherMode(); },
         [](State& s) { return s.rsp->otherModeDepth; },
         [](State& s, std::uint32_t v) { s.rsp->setOtherMode(0x00080CFF, v); },
         [](State& s) { return s.rsp->otherMode().low; }, DrawAttribute::OtherMode},
    };
    // Wraps a pair of RDP member functions as a table row. The lambdas capture the pointers and
    // the group by value, since they are called long after this function has returned.
    const auto rdpCase = [](const char* what, G group, void (RDP::*push)(), void (RDP::*pop)(),
                            std::function<void(State&, std::uint32_t)> set,
                            std::function<std::uint32_t(State&)> top, int bit) {
        return StackCase{what,
                         16,
                         [push](State& s) { (s.rdp.get()->*push)(); },
                         [pop](State& s) { (s.rdp.get()->*pop)(); },
                         [group](State& s) { return s.rdp->stackSizes[group]; },
                         std::move(set),
                         std::move(top),
                         bit};
    };
    // The value goes into the low word of the combine setting and the top is cut to 32 bits, so
    // the fixed upper byte drops out of the comparison.
    cases.push_back(rdpCase(
        "Combine", G::CombineStack, &RDP::pushCombine, &RDP::popCombine,
        [](State& s, std::uint32_t v) { s.rdp->setCombine(0xFC00000000000000ull | v); },
        [](State& s) { return static_cast<std::uint32_t>(s.rdp->combineStack[s.rdp->top(RDP::CombineStack)]); },
        DrawAttribute::Combine));
    // The value is put in the red byte and stored as a fraction of 255. Adding 0.5 before the cast
    // rounds to the nearest number, as 3 / 255 * 255 could come out just below 3.
    cases.push_back(rdpCase(
        "EnvColor", G::EnvColorStack, &RDP::pushEnvColor, &RDP::popEnvColor,
        [](State& s, std::uint32_t v) { s.rdp->setEnvColor(v << 24); },
        [](State& s) {
            return static_cast<std::uint32_t>(s.rdp->envColorStack[s.rdp->top(RDP::EnvColorStack)][0] * 255.0f + 0.5f);
        },
        DrawAttribute::EnvColor));
    // The value is written both as LOD fraction and as red. The fraction is divided by 256, a
    // power of two, so it returns exactly and needs no rounding. If the two disagree the row
    // returns 0xFFFFFFFF, which matches neither 3 nor 9.
    cases.push_back(rdpCase(
        "PrimColor", G::PrimColorStack, &RDP::pushPrimColor, &RDP::popPrimColor,
        [](State& s, std::uint32_t v) { s.rdp->setPrimColor(static_cast<std::uint8_t>(v), 0, v << 24); },
        [](State& s) {
            const int i = s.rdp->top(RDP::PrimColorStack);
            // The LOD fraction is pushed with the colour.
            return static_cast<std::uint32_t>(s.rdp->primLODStack[i][0] * 256.0f) ==
                           static_cast<std::uint32_t>(s.rdp->primColorStack[i][0] * 255.0f + 0.5f)
                       ? static_cast<std::uint32_t>(s.rdp->primLODStack[i][0] * 256.0f)
                       : 0xFFFFFFFFu;
        },
        DrawAttribute::PrimColor));
    // Uses the second of the two depth values, stored as a fraction of 65535.
    cases.push_back(rdpCase(
        "PrimDepth", G::PrimDepthStack, &RDP::pushPrimDepth, &RDP::popPrimDepth,
        [](State& s, std::uint32_t v) { s.rdp->setPrimDepth(0, static_cast<std::uint16_t>(v)); },
        [](State& s) {
            return static_cast<std::uint32_t>(s.rdp->primDepthStack[s.rdp->top(RDP::PrimDepthStack)][1] * 65535.0f +
                                              0.5f);
        },
        DrawAttribute::PrimDepth));
    // An unshifted value lands in the lowest byte, which is alpha, component 3.
    cases.push_back(rdpCase(
        "BlendColor", G::BlendColorStack, &RDP::pushBlendColor, &RDP::popBlendColor,
        [](State& s, std::uint32_t v) { s.rdp->setBlendColor(v); },
        [](State& s) {
            return static_cast<std::uint32_t>(
                s.rdp->blendColorStack[s.rdp->top(RDP::BlendColorStack)][3] * 255.0f + 0.5f);
        },
        DrawAttribute::BlendColor));
    // Shifted by 8 the value lands in the blue byte, component 2.
    cases.push_back(rdpCase(
        "FogColor", G::FogColorStack, &RDP::pushFogColor, &RDP::popFogColor,
        [](State& s, std::uint32_t v) { s.rdp->setFogColor(v << 8); },
        [](State& s) {
            return static_cast<std::uint32_t>(s.rdp->fogColorStack[s.rdp->top(RDP::FogColorStack)][2] * 255.0f +
                                              0.5f);
        },
        DrawAttribute::FogColor));
    // The fill colour is kept as the raw 32-bit word, so it needs no conversion.
    cases.push_back(rdpCase(
        "FillColor", G::FillColorStack, &RDP::pushFillColor, &RDP::popFillColor,
        [](State& s, std::uint32_t v) { s.rdp->setFillColor(v); },
        [](State& s) { return s.rdp->fillColorStack[s.rdp->top(RDP::FillColorStack)]; }, DrawAttribute::FillColor));
    // Puts the value into the left origin and, times 4, into the right edge. For 3 that is an
    // origin of 3 and an edge of 12, and top returns it only if 12 == 4 * 3 and the mode is still
    // 1. The right origin keeps its default, so the edge is not shifted.
    cases.push_back(rdpCase(
        "Scissor", G::ScissorStack, &RDP::pushScissor, &RDP::popScissor,
        [](State& s, std::uint32_t v) {
            AlignRecord align;
            align.leftOrigin = static_cast<std::uint16_t>(v);
            s.rdp->setScissor(1, 0, 0, 4 * static_cast<std::int32_t>(v), 4, align);
        },
        [](State& s) {
            const int i = s.rdp->top(RDP::ScissorStack);
            // Rectangle, mode and origin travel together.
            const bool together = s.rdp->scissorStack[i].lrx == 4 * s.rdp->scissorLeftOrigins[i] &&
                                  s.rdp->scissorModeStack[i] == 1;
            return together ? std::uint32_t{s.rdp->scissorLeftOrigins[i]} : 0xFFFFFFFFu;
        },
        DrawAttribute::Scissor));
    return cases;
}

class Stacks : public Coprocessors, public testing::WithParamInterface<StackCase> {};

TEST_P(Stacks, SaturateAndMarkTheirChangeBitOnPop) {
    const StackCase& c = GetParam();
    State& s = *state;
    // The setter marks its own change bit, so the mask is cleared again before the pop is checked.
    c.set(s, 3);
    s.dirtyMask = 0;
    c.pop(s);  // at depth 1: nothing
    EXPECT_EQ(c.size(s), 1);
    EXPECT_EQ(s.dirtyMask, 0u);
    // One entry is there already, so depth - 1 pushes fill the stack, 15 for a depth of 16.
    for (int i = 1; i < c.depth; ++i) c.push(s);
    EXPECT_EQ(c.size(s), c.depth);
    EXPECT_EQ(c.top(s), 3u);  // a push copies the top
    EXPECT_EQ(s.dirtyMask, 0u);  // and marks nothing
    // Only the top becomes 9, and the copies below keep 3. A push that wrongly went past the limit
    // or a pop that kept the top would then show in the value.
    c.set(s, 9);
    c.push(s);  // at the maximum: nothing
    EXPECT_EQ(c.size(s), c.depth);
    EXPECT_EQ(c.top(s), 9u);
    s.dirtyMask = 0;
    c.pop(s);
    EXPECT_EQ(c.size(s), c.depth - 1);
    EXPECT_EQ(c.top(s), 3u);
    // The whole mask is compared, so a pop must mark its own attribute and nothing else.
    EXPECT_EQ(s.dirtyMask, 1u << c.changeBit);
}

// ValuesIn keeps its own copy of the rows, so the temporary vector may go.
INSTANTIATE_TEST_SUITE_P(All, Stacks, testing::ValuesIn(stackCases()),
                         [](const testing::TestParamInfo<StackCase>& row) { return std::string(row.param.what); });

// One row per setter and the change bit it marks.
struct SetterCase {
    const char* what;
    std::function<void(State&)> call;
    // The complete mask expected after the call; 0 means that the call marks nothing.
    std::uint32_t mask;
};

class Setters : public Coprocessors, public testing::WithParamInterface<SetterCase> {};

// SetUp has cleared the mask, so whatever is in it comes from this one call.
TEST_P(Setters, MarkTheirChangeBit) {
    GetParam().call(*state);
    EXPECT_EQ(state->dirtyMask, GetParam().mask);
}

// The table gives bit numbers as literals rather than through DrawAttribute, so renumbering an
// attribute makes its rows fail.
constexpr std::uint32_t bit(std::uint32_t n) { return 1u << n; }

// The rows expecting 0 are of three kinds: a setter given the value already held, as in
// SameCombine; a push, which leaves the top equal; and the images and the rectangle alignment,
// which have no bit in this mask. The RSP's other mode marks bit 9, the same bit as the RDP's own
// setter.
INSTANTIATE_TEST_SUITE_P(
    All, Setters,
    testing::Values(
        SetterCase{"TextureImage", [](State& s) { s.rdp->setTextureImage(0, 2, 32, 0); }, bit(8)},
        SetterCase{"Combine", [](State& s) { s.rdp->setCombine(0xFC12345600000001ull); }, bit(7)},
        SetterCase{"SameCombine", [](State& s) { s.rdp->setCombine(0); }, 0},
        SetterCase{"OtherMode", [](State& s) { s.rdp->setOtherMode(0x00100000, 0); }, bit(9)},
        SetterCase{"SameOtherMode", [](State& s) { s.rdp->setOtherMode(s.rdp->otherModeH, s.rdp->otherModeL); }, 0},
        SetterCase{"Tile", [](State& s) { s.rdp->setTile(1, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0); }, bit(8)},
        SetterCase{"TileSize", [](State& s) { s.rdp->setTileSize(1, 0, 0, 124, 124); }, bit(8)},
        SetterCase{"TileHash", [](State& s) { s.rdp->setTileReplacementHash(1, 7); }, bit(8)},
        SetterCase{"ClearTileHash", [](State& s) { s.rdp->clearTileReplacementHash(1); }, bit(8)},
        SetterCase{"EnvColor", [](State& s) { s.rdp->setEnvColor(1); }, bit(13)},
        SetterCase{"PrimColor", [](State& s) { s.rdp->setPrimColor(1, 2, 3); }, bit(12)},
        SetterCase{"PrimDepth", [](State& s) { s.rdp->setPrimDepth(1, 2); }, bit(22)},
        SetterCase{"BlendColor", [](State& s) { s.rdp->setBlendColor(1); }, bit(16)},
        SetterCase{"FogColor", [](State& s) { s.rdp->setFogColor(1); }, bit(14)},
        SetterCase{"FillColor", [](State& s) { s.rdp->setFillColor(1); }, bit(15)},
        SetterCase{"Scissor", [](State& s) { s.rdp->setScissor(0, 0, 0, 4, 4); }, bit(5)},
        SetterCase{"Convert", [](State& s) { s.rdp->setConvert({1, 2, 3, 4, 5, 6}); }, bit(23)},
        SetterCase{"KeyR", [](State& s) { s.rdp->setKeyR(1, 2, 3); }, bit(24)},
        SetterCase{"KeyGB", [](State& s) { s.rdp->setKeyGB(1, 2, 3, 4, 5, 6); }, bit(24)},
        SetterCase{"ExtendedBit0", [](State& s) { s.rdp->setExtendedFlagBit0(true); }, bit(27)},
        SetterCase{"ExtendedBits1to2", [](State& s) { s.rdp->setExtendedFlagBits1to2(3); }, bit(27)},
        SetterCase{"ExtendedBit3", [](State& s) { s.rdp->setExtendedFlagBit3(true); }, bit(27)},
        SetterCase{"ColorImage", [](State& s) { s.rdp->setColorImage(0, 2, 320, 0x100000); }, 0},
        SetterCase{"DepthImage", [](State& s) { s.rdp->setDepthImage(0x200000); }, 0},
        SetterCase{"RectAlign", [](State& s) { s.rdp->setRectAlign(AlignRecord()); }, 0},
        SetterCase{"SetGeometryMode", [](State& s) { s.rsp->setGeometryMode(4); }, bit(11)},
        SetterCase{"ClearGeometryMode", [](State& s) { s.rsp->clearGeometryMode(4); }, bit(11)},
        SetterCase{"ModifyGeometryMode", [](State& s) { s.rsp->modifyGeometryMode(0, 4); }, bit(11)},
        SetterCase{"PushGeometryMode", [](State& s) { s.rsp->pushGeometryMode(); }, 0},
        SetterCase{"ObjRenderMode", [](State& s) { s.rsp->setObjRenderMode(8); }, bit(25)},
        SetterCase{"RSPOtherModeH", [](State& s) { s.rsp->setOtherModeH(2, 20, 1u << 20); }, bit(9)}),
    [](const testing::TestParamInfo<SetterCase>& row) { return std::string(row.param.what); });

TEST_F(Coprocessors, OtherModeFieldsAreReplacedAndPassedOn) {
    rsp().setOtherMode(0x00080CFF, 0xFFFFFFFF);
    // The arguments are the field's width, its lowest bit and a value already shifted into place.
    // Two bits from bit 4 give the mask 0x30, so 0xFFFFFFFF becomes 0xFFFFFFCF and, with 0x20 put
    // in, 0xFFFFFFEF.
    rsp().setOtherModeL(2, 4, 0x20);
    EXPECT_EQ(rsp().otherMode().low, 0xFFFFFFEFu);
    EXPECT_EQ(rdp().otherModeL, 0xFFFFFFEFu);
    EXPECT_EQ(rdp().otherModeH, 0x00080CFFu);
    // For a width of 32 the mask is (1 << 32) - 1, and shifting a 32-bit value by 32 is undefined
    // in C++.
    rsp().setOtherModeH(32, 0, 0x00123456);  // a whole word, in 64 bits
    EXPECT_EQ(rdp().otherModeH, 0x00123456u);
    rsp().pushOtherMode();
    // Clears both bits of the field on the pushed level only; the saved entry keeps 0x20.
    rsp().setOtherModeL(2, 4, 0);
    EXPECT_EQ(rdp().otherModeL, 0xFFFFFFCFu);
    rsp().popOtherMode();  // the restored top goes to the RDP
    EXPECT_EQ(rdp().otherModeL, 0xFFFFFFEFu);
}

TEST_F(Coprocessors, AGeometryModePopAtDepthOneMarksNothing) {
    // From depth 1, fifteen pushes fill the stack and the other two are ignored. A further push
    // returns the unchanged depth, and the top is still the starting mode, handed up by copying.
    for (int i = 0; i < 17; ++i) rsp().pushGeometryMode();
    EXPECT_EQ(rsp().pushGeometryMode(), 16);
    EXPECT_EQ(rsp().geometryModeDepth, 16);
    EXPECT_EQ(rsp().geometryMode(), 0x00800000u);
}

TEST_F(Coprocessors, ImagesSetTheirChangeFlagOnlyWhenTheyDiffer) {
    rdp().setColorImage(0, 2, 320, 0x00100000);
    EXPECT_TRUE(rdp().colorImageChanged);
    // The flag stays set until someone clears it, so the test does this itself before repeating
    // the same call.
    rdp().colorImageChanged = false;
    rdp().setColorImage(0, 2, 320, 0x00100000);
    EXPECT_FALSE(rdp().colorImageChanged);
    rdp().setDepthImage(0x00200000);
    EXPECT_TRUE(rdp().depthImageChanged);
    rdp().depthImageChanged = false;
    rdp().setDepthImage(0x00200000);
    EXPECT_FALSE(rdp().depthImageChanged);
    // Through the RSP the address is resolved first.
    rsp().setSegment(1, 0x00300000);
    // 0x01000040 is offset 0x40 in segment 1, so the RDP receives 0x00300040. That differs from
    // the image set before, which raises the flag again.
    rsp().setColorImage(0, 2, 320, 0x01000040);
    EXPECT_EQ(rdp().colorImage.address, 0x00300040u);
    EXPECT_TRUE(rdp().colorImageChanged);
}

TEST_F(Coprocessors, AddressesAreMaskedByTheExtendedAddressingSwitch) {
    // Without extended addressing the bits above the 24-bit offset are dropped, and nothing of
    // 0x84000000 is left. With it on, bit 26 is kept and only bit 31 goes.
    EXPECT_EQ(rdp().maskAddress(0x84000000), 0u);
    EXPECT_EQ(rdp().maskAddress(0x00400000), 0x400000u);
    state->setPhysicalAddressing(true);
    EXPECT_EQ(rdp().maskAddress(0x84000000), 0x4000000u);
    EXPECT_EQ(rdp().maskAddress(0x00400000), 0x400000u);
}

TEST_F(Coprocessors, ScissorsFollowTheirAlignRecord) {
    // Without an align record the rectangle is stored as given, in quarter pixels.
    rdp().setScissor(0, 8, 12, 1280, 960);
    EXPECT_EQ(rdp().scissorStack[0], FixedRect(8, 12, 1280, 960));
    // Origins are measured against the width of the colour image, so it has to be set before a
    // scissor with an origin.
    rdp().setColorImage(0, 2, 320, 0x00100000);
    AlignRecord align;
    align.leftOrigin = 1024;  // the right edge
    align.offsetUly = 4;
    // The origin moves the left edge by 320 pixels, to 1280, and the offset makes the top 4. The
    // bounds are applied last: both x edges are cut to 1000 and the lower edge from 960 to 900,
    // which leaves a rectangle of no width.
    align.bounds = FixedRect(-100, 0, 1000, 900);
    rdp().setScissor(2, 0, 0, 1280, 960, align);
    EXPECT_EQ(rdp().scissorStack[0], FixedRect(1000, 4, 1000, 900));  // 1280 clamped to the bounds
    // The default bounds cut nothing, so the shifted left edge of 1280 now stays as it is.
    align.bounds = AlignRecord().bounds;
    rdp().setScissor(2, 0, 0, 1280, 960, align);
    EXPECT_EQ(rdp().scissorStack[0].ulx, 1280);
    EXPECT_EQ(rdp().scissorModeStack[0], 2);
    EXPECT_EQ(rdp().scissorLeftOrigins[0], 1024);
    // Only the left origin was set. The right one keeps its default, and for that reason the right
    // edge was not moved.
    EXPECT_EQ(rdp().scissorRightOrigins[0], 2048);
}

TEST_F(Coprocessors, ColoursAndKeysAreNormalized) {
    // The bytes are red, green, blue and alpha from the top, each divided by 255: 0x33 is 51 / 255
    // = 0.2.
    rdp().setEnvColor(0xFF336600);
    EXPECT_EQ(rdp().envColorStack[0][0], 1.0f);
    EXPECT_EQ(rdp().envColorStack[0][1], 0x33 / 255.0f);
    EXPECT_EQ(rdp().envColorStack[0][3], 0.0f);
    // A marker in the third LOD component, to show that setPrimColor() writes only the first two.
    rdp().primLODStack[0][2] = 7.0f;
    // The two LOD values have different scales: 128 / 256 and 16 / 32 are both 0.5.
    rdp().setPrimColor(128, 16, 0);
    EXPECT_EQ(rdp().primLODStack[0][0], 0.5f);
    EXPECT_EQ(rdp().primLODStack[0][1], 0.5f);
    EXPECT_EQ(rdp().primLODStack[0][2], 7.0f);
    rdp().setPrimDepth(0xFFFF, 0xFFFF);
    EXPECT_EQ(rdp().primDepthStack[0][0], 1.0f);
    EXPECT_EQ(rdp().primDepthStack[0][1], 1.0f);
    // Centre and scale are fractions of 255, so 51 becomes 0.2. The last argument is not among the
    // values checked here.
    rdp().setKeyR(255, 51, 9);
    // Three values for green and then three for blue: green's centre is 102 / 255 = 0.4 and blue's
    // scale 255 / 255 = 1.
    rdp().setKeyGB(102, 0, 1, 255, 255, 2);
    EXPECT_EQ(rdp().keyCenter[0], 1.0f);
    EXPECT_EQ(rdp().keyScale[0], 0.2f);
    EXPECT_EQ(rdp().keyCenter[1], 0.4f);
    EXPECT_EQ(rdp().keyScale[2], 1.0f);
    // The field is two bits wide, so 7 is cut to 3 and fills bits 1 and 2, which is 0x6. Bit 3
    // adds 0x8 for 0xE, and clearing it later leaves the other two bits as they were.
    rdp().setExtendedFlagBits1to2(7);
    rdp().setExtendedFlagBit3(true);
    EXPECT_EQ(rdp().extendedFlags, 0xEu);
    rdp().setExtendedFlagBit3(false);
    EXPECT_EQ(rdp().extendedFlags, 0x6u);
}

}  // namespace
