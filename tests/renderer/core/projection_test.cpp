/*
 * Exercises how draw calls, lights and captured memory bytes accumulate in reusable storage, and
 * how formatted text comes back whole. Each test builds its own object, so no state passes between
 * tests, but the order of calls within a test matters because the expected capacities and offsets
 * depend on what was added before. Clearing resets the counts and keeps the allocation, so the
 * tests check the live count separately from the container's size or capacity.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "lumbrix/projection.h"

namespace {

using Lumbrix::DrawCall;
using Lumbrix::FixedRect;
using Lumbrix::Projection;
using Lumbrix::RDRAMSnapshot;

DrawCall withScissor(FixedRect scissor) {
    DrawCall call;
    call.scissor = scissor;
    return call;
}

// Capacity grows only when the next call does not fit, to twice the count then needed: call 1
// gives 2, call 3 gives 6, call 7 gives 14.
TEST(Projection, DrawCallStorageDoublesFromWhatItNeeds) {
    Projection p;
    p.addDrawCall({});
    EXPECT_EQ(p.drawCallCount, 1u);
    EXPECT_EQ(p.drawCalls.capacity(), 2u);
    for (int i = 0; i < 5; i++) p.addDrawCall({});
    EXPECT_EQ(p.drawCalls.capacity(), 6u);
    p.addDrawCall({});
    EXPECT_EQ(p.drawCallCount, 7u);
    EXPECT_EQ(p.drawCalls.capacity(), 14u);
    EXPECT_TRUE(p.drawCalls[6].rect.isNull());
}

TEST(Projection, TheScissorIsTheUnionOfTheNonNullScissors) {
    Projection p;
    p.addDrawCall(withScissor({}));
    EXPECT_TRUE(p.scissor.isNull());
    p.addDrawCall(withScissor({8, 8, 16, 16}));
    EXPECT_EQ(p.scissor, FixedRect(8, 8, 16, 16));
    // The union takes the smaller left and top and the larger right and bottom, so (8, 8, 16, 16)
    // with (0, 12, 10, 40) gives (0, 8, 16, 40).
    p.addDrawCall(withScissor({0, 12, 10, 40}));
    EXPECT_EQ(p.scissor, FixedRect(0, 8, 16, 40));
    p.addDrawCall(withScissor({}));
    EXPECT_EQ(p.scissor, FixedRect(0, 8, 16, 40));
}

TEST(Projection, ResetKeepsStorageAndStartsTheScissorAnew) {
    Projection p;
    p.type = Projection::Perspective;
    p.transformIndex = 3;
    EXPECT_TRUE(p.isPerspectiveOrOrthographic());
    for (int i = 0; i < 3; i++) p.addDrawCall(withScissor({0, 0, 4, 4}));
    p.addLight({});
    const auto capacity = p.drawCalls.capacity();
    p.reset();
    EXPECT_EQ(p.type, 0u);
    EXPECT_EQ(p.transformIndex, 0u);
    EXPECT_EQ(p.drawCallCount, 0u);
    EXPECT_EQ(p.lightCount, 0u);
    EXPECT_TRUE(p.scissor.isNull());
    EXPECT_FALSE(p.isPerspectiveOrOrthographic());
    EXPECT_EQ(p.drawCalls.capacity(), capacity);
    // The three old elements stay in the vector, so drawCallCount, not size(), tells how many are
    // live.
    EXPECT_EQ(p.drawCalls.size(), 3u);
    p.addDrawCall(withScissor({4, 4, 8, 8}));
    // A scissor left over from before the reset would have widened this to (0, 0, 8, 8).
    EXPECT_EQ(p.scissor, FixedRect(4, 4, 8, 8));
}

TEST(Projection, LightsAreCopiedIntoGrowingStorage) {
    Projection p;
    Lumbrix::SceneLight light;
    light.groupBits = 7;
    p.addLight(light);
    EXPECT_EQ(p.lightCount, 1u);
    EXPECT_EQ(p.lights.capacity(), 2u);
    EXPECT_EQ(p.lights[0].groupBits, 7u);
}

// Values rise by one from first and would wrap to 0 after 255.
std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(RDRAMSnapshot, FindTakesTheLastCaptureAtOrBeforeThePair) {
    RDRAMSnapshot s;
    const auto early = counting(8, 0), late = counting(8, 100), other = counting(4, 50);
    s.capture(2, 0x100000, early.data(), 8);
    s.capture(3, 0x200000, other.data(), 4);
    s.capture(5, 0x100000, late.data(), 8);
    EXPECT_FALSE(s.find(1, 0x100000).has_value());
    const auto at4 = s.find(4, 0x100000);
    // Stops the test here on a miss, before the optional is dereferenced.
    ASSERT_TRUE(at4);
    EXPECT_EQ(at4->offset, 0u);
    EXPECT_EQ(s.data(*at4)[3], 3);
    const auto at5 = s.find(5, 0x100000);
    ASSERT_TRUE(at5);
    // Captures are packed in call order: 8 early bytes plus 4 from the other address put the late
    // one at 12.
    EXPECT_EQ(at5->offset, 12u);
    EXPECT_EQ(at5->pairIndex, 5u);
    EXPECT_EQ(s.data(*at5)[0], 100);
    EXPECT_EQ(s.find(9, 0x100000)->offset, 12u);
    EXPECT_FALSE(s.find(9, 0x300000).has_value());
}

TEST(RDRAMSnapshot, BytesGrowByHalfAgainAndClearKeepsThem) {
    RDRAMSnapshot s;
    const auto bytes = counting(120, 1);
    s.capture(0, 0x1000, bytes.data(), 100);
    EXPECT_EQ(s.size, 100u);
    // 100 bytes needed plus half again gives 150; size counts only the captured ones.
    EXPECT_EQ(s.bytes.size(), 150u);
    EXPECT_EQ(s.bytes[100], 0);
    s.clear();
    EXPECT_EQ(s.size, 0u);
    EXPECT_TRUE(s.entries.empty());
    EXPECT_EQ(s.bytes.size(), 150u);
    const std::uint8_t* storage = s.bytes.data();
    s.capture(1, 0x2000, bytes.data(), 120);
    EXPECT_EQ(s.bytes.size(), 150u);
    // 120 bytes fit in the 150 kept by clear(), so the buffer must not move.
    EXPECT_EQ(s.bytes.data(), storage);
    EXPECT_EQ(s.bytes[119], 120);
}

TEST(FormatString, ReturnsTheWholeText) {
    const char* text =
        "Unable to provide a fast rendering path for blender with non-standard behavior. The render mode might not "
        "be intentional.";
    EXPECT_EQ(Lumbrix::format_string("%s", text), text);
    EXPECT_EQ(Lumbrix::format_string("Tile %u uses %u bytes of TMEM at 0x%X.", 7u, 4096u, 0x800u),
              "Tile 7 uses 4096 bytes of TMEM at 0x800.");
    EXPECT_EQ(Lumbrix::format_string("%s", ""), "");
}

}  // namespace
