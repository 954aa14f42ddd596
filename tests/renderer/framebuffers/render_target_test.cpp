// Render targets, the render-target manager and the framebuffer cache: the
// sizing arithmetic, and on the recording double the targets by key, the
// substitutes, the framebuffer objects, resizing and the resolve.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

#include "framebuffer_double.h"
#include "lumbrix/render_target.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/scratch_texture_pool.h"

namespace {

using namespace Lumbrix;
using framebuffer_double::FramebufferDouble;

TEST(RenderTargetSize, TwiceTheResolutionHasNoMisalignment) {
    const float scale[2] = {2.0f, 2.0f};
    // The misalignment starts at 7, so the expected 0 can only come from the call having written
    // it.
    std::uint32_t w = 0, h = 0, misalign = 7;
    RenderTarget::computeDimensions(320, 240, scale, w, h, misalign);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    EXPECT_EQ(misalign, 0u);
}

TEST(RenderTargetSize, AnOddScaledWidthIsMadeEven) {
    // At scale 1, 321 pixels would stay an odd 321 wide. The width goes up to 322, and the scale
    // that gives it is 322 / 321. The vertical scale is passed through unchanged.
    const float scale[2] = {1.0f, 1.0f};
    float even[2] = {};
    RenderTarget::evenResolutionScale(321, scale, even);
    EXPECT_FLOAT_EQ(even[0], 322.0f / 321.0f);
    EXPECT_FLOAT_EQ(even[1], 1.0f);
}

// The parameters are the side, the scale factor and the side expected after clamping.
class RenderTargetClamp : public testing::TestWithParam<std::tuple<std::uint32_t, float, std::uint32_t>> {};

TEST_P(RenderTargetClamp, SidesStayWithinOneTo16384) {
    // One value serves as width and height, and one factor as both scales, so a single expected
    // number covers both sides.
    const auto [side, factor, expected] = GetParam();
    const float scale[2] = {factor, factor};
    std::uint32_t w = 0, h = 0, misalign = 0;
    RenderTarget::computeDimensions(side, side, scale, w, h, misalign);
    EXPECT_EQ(w, expected);
    EXPECT_EQ(h, expected);
}

// A side of 0 is raised to 1, and so is 320 x 0.001 = 0.32. 10000 x 4 = 40000 is cut to 16384,
// while 16383 and 16384 pass unchanged on either side of the upper limit.
INSTANTIATE_TEST_SUITE_P(Sides, RenderTargetClamp,
                         testing::Values(std::make_tuple(0u, 1.0f, 1u), std::make_tuple(1u, 1.0f, 1u),
                                         std::make_tuple(2u, 1.0f, 2u), std::make_tuple(16383u, 1.0f, 16383u),
                                         std::make_tuple(16384u, 1.0f, 16384u),
                                         std::make_tuple(10000u, 4.0f, 16384u),
                                         std::make_tuple(320u, 0.001f, 1u)));

TEST(RenderTargetSize, TheMisalignmentFollowsTheDifferenceOfTheTwoScaledWidths) {
    // Scale (3, 4): 100 pixels are 300 wide, 400 at the vertical scale; the
    // difference 100, halved 50, against k = 4 leaves 4 - 2 = 2.
    const float scale[2] = {3.0f, 4.0f};
    std::uint32_t w = 0, h = 0, misalign = 0;
    RenderTarget::computeDimensions(100, 10, scale, w, h, misalign);
    // The width uses the horizontal scale only. The 400 from the vertical scale goes into the
    // misalignment and nowhere else.
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 40u);
    EXPECT_EQ(misalign, 2u);
}

using RenderTargets = FramebufferDouble;

// A key is written as address, width, a third field and usage. Usage is part of the identity, so
// colour and depth at one address are two targets.
TEST_F(RenderTargets, TheSameKeyGivesTheSameTargetAndAnotherUsageAnother) {
    RenderTarget* colour = targets.get({0x100000, 320, 2, 1});
    EXPECT_EQ(targets.get({0x100000, 320, 2, 1}), colour);
    RenderTarget* depth = targets.get({0x100000, 320, 2, 2});
    EXPECT_NE(depth, colour);
    EXPECT_EQ(colour->address, 0x100000u);
    EXPECT_EQ(colour->usage, 1u);
    EXPECT_EQ(depth->usage, 2u);
    // A new target has no size yet; it stays empty until resize is called.
    EXPECT_TRUE(colour->isEmpty());
    // The resolve tests below rely on this: targets from the fixture's manager are multisampled
    // without asking for it.
    EXPECT_EQ(colour->multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_4);
}

TEST_F(RenderTargets, ASubstituteStandsInUntilErasedExceptForOwnedLookUps) {
    const RenderTargetKey key{0x100000, 320, 2, 1};
    RenderTarget* owned = targets.get(key);
    // The substitute is a local that the test owns, and insert is given its address only. The
    // erase below also ends the look-ups that would return a pointer to it.
    RenderTarget substitute(0x200000, 1, fourSamples(), false);
    targets.insert(key, &substitute);
    EXPECT_EQ(targets.get(key), &substitute);
    // Passing true looks past the substitute to the manager's own target, which insert left in
    // place.
    EXPECT_EQ(targets.get(key, true), owned);
    targets.erase(key);
    EXPECT_EQ(targets.get(key), owned);
    EXPECT_EQ(targets.get(key, true), owned);
}

TEST_F(RenderTargets, DestroyAllLeavesANewEmptyTargetForTheKey) {
    const RenderTargetKey key{0x100000, 320, 2, 1};
    RenderTarget* target = targets.get(key);
    // Resizing gives the target a width of 320 and revision 1, so a target that survived
    // destroyAll would fail the zero checks below.
    ASSERT_TRUE(target->resize(worker.get(), 320, 240));
    targets.destroyAll();
    EXPECT_TRUE(targets.targets.empty());
    // The new target is judged by its state and not by its pointer, as a new object may get the
    // address of an old one.
    RenderTarget* again = targets.get(key);
    EXPECT_TRUE(again->isEmpty());
    EXPECT_EQ(again->width, 0u);
    EXPECT_EQ(again->textureRevision, 0u);
}

TEST_F(RenderTargets, KeysWithoutWidthOrUsageAreEmpty) {
    // The extra parentheses keep the preprocessor from splitting the braced key at its commas into
    // several macro arguments.
    EXPECT_TRUE((RenderTargetKey{0x100000, 0, 2, 1}).isEmpty());
    EXPECT_TRUE((RenderTargetKey{0x100000, 320, 2, 0}).isEmpty());
    // Only width and usage decide: address 0 and a zero third field still make a usable key.
    EXPECT_FALSE((RenderTargetKey{0, 320, 0, 1}).isEmpty());
}

TEST_F(RenderTargets, AColourOnlyEntryHasNoReadOnlyFramebuffer) {
    RenderTarget* colour = targets.get({0x100000, 320, 2, 1});
    colour->resize(worker.get(), 320, 240);
    RenderFramebufferCache cache(&device);
    // Clearing the record makes index 0 the first framebuffer that the cache itself creates.
    device.framebuffers.clear();
    const RenderFramebufferEntry& entry = cache.get({{0x100000, 320, 2, 1}, {}, 0}, colour, nullptr);
    EXPECT_NE(entry.framebuffer, nullptr);
    EXPECT_EQ(entry.readOnlyDepthFramebuffer, nullptr);
    ASSERT_EQ(device.framebuffers.size(), 1u);
    EXPECT_EQ(device.framebuffers[0].colorAttachments, 1u);
    EXPECT_FALSE(device.framebuffers[0].depth);
    // The entry stores the target's textureRevision, which is 1 after the single resize. Without a
    // depth target the depth revision is 0.
    EXPECT_EQ(entry.colorRevision, 1u);
    EXPECT_EQ(entry.depthRevision, 0u);
}

TEST_F(RenderTargets, ADepthTargetAlsoGetsAReadOnlyFramebufferAndAnEntryIsKeptAsMade) {
    RenderTarget* colour = targets.get({0x100000, 320, 2, 1});
    RenderTarget* depth = targets.get({0x200000, 320, 2, 2});
    colour->resize(worker.get(), 320, 240);
    depth->resize(worker.get(), 320, 240);
    RenderFramebufferCache cache(&device);
    device.framebuffers.clear();
    const RenderFramebufferKey key{{0x100000, 320, 2, 1}, {0x200000, 320, 2, 2}, 0};
    RenderFramebufferEntry& entry = cache.get(key, colour, depth);
    EXPECT_NE(entry.readOnlyDepthFramebuffer, nullptr);
    ASSERT_EQ(device.framebuffers.size(), 2u);
    // The order of creation matters for these indices: the framebuffer with writable depth comes
    // first, the read-only one second.
    EXPECT_TRUE(device.framebuffers[0].depth && !device.framebuffers[0].depthReadOnly);
    EXPECT_TRUE(device.framebuffers[1].depth && device.framebuffers[1].depthReadOnly);
    // Other targets passed for the same key change nothing.
    EXPECT_EQ(&cache.get(key, depth, nullptr), &entry);
    EXPECT_EQ(entry.colorTarget, colour);
    EXPECT_EQ(device.framebuffers.size(), 2u);
}

TEST_F(RenderTargets, RemovingADepthTargetDropsBothEntriesThatUseIt) {
    RenderTarget* a = targets.get({0x100000, 320, 2, 1});
    RenderTarget* b = targets.get({0x140000, 320, 2, 1});
    RenderTarget* depth = targets.get({0x200000, 320, 2, 2});
    // New targets are empty, so all three get a size before the cache builds framebuffers from
    // them.
    for (RenderTarget* t : {a, b, depth}) t->resize(worker.get(), 320, 240);
    RenderFramebufferCache cache(&device);
    cache.get({{0x100000, 320, 2, 1}, {0x200000, 320, 2, 2}, 0}, a, depth);
    cache.get({{0x140000, 320, 2, 1}, {0x200000, 320, 2, 2}, 0}, b, depth);
    // The second colour target is cached with and without depth, which shows that removal goes by
    // the target given: this entry shares b but not the depth target, and stays.
    cache.get({{0x140000, 320, 2, 1}, {}, 0}, b, nullptr);
    cache.removeTarget(depth);
    ASSERT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(cache.entries.begin()->second.depthTarget, nullptr);
}

// The result of resize tells whether the texture was made anew. A request that fits in the present
// size returns false and leaves size and revision alone.
TEST_F(RenderTargets, ATargetOnlyGrowsAndEachGrowthCountsARevision) {
    RenderTarget* target = targets.get({0x100000, 320, 2, 1});
    EXPECT_TRUE(target->resize(worker.get(), 320, 240));
    EXPECT_EQ(target->textureRevision, 1u);
    EXPECT_FALSE(target->resize(worker.get(), 160, 120));
    EXPECT_EQ(target->width, 320u);
    // Each side grows separately: 100 is below the 320 held, so the width stays, while 480 exceeds
    // 240 and forces a new texture of 320 x 480.
    EXPECT_TRUE(target->resize(worker.get(), 100, 480));
    EXPECT_EQ(target->width, 320u);
    EXPECT_EQ(target->height, 480u);
    EXPECT_EQ(target->textureRevision, 2u);
}

TEST_F(RenderTargets, AMultisampledColourTargetHasAResolvedCopyAndASingleSampleOneNone) {
    RenderTarget* target = targets.get({0x100000, 320, 2, 1});
    device.textures.clear();
    target->resize(worker.get(), 320, 240);
    EXPECT_TRUE(target->isMultisampled());
    EXPECT_EQ(target->shaderTexture(), target->resolvedTexture.get());
    // One resize makes two textures, first the multisampled one and then its single-sample
    // resolved copy, which is the one shaders read.
    ASSERT_EQ(device.textures.size(), 2u);
    EXPECT_EQ(device.textures[0].format, torvid::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(device.textures[0].multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_4);
    EXPECT_EQ(device.textures[1].multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);

    // Default multisampling means one sample, so the shader reads the texture itself. The last
    // argument selects 16-bit channels in place of the 8-bit ones above.
    RenderTarget single(0x100000, 1, torvid::RenderMultisampling{}, true);
    single.resize(worker.get(), 320, 240);
    EXPECT_FALSE(single.isMultisampled());
    EXPECT_EQ(single.shaderTexture(), single.texture.get());
    EXPECT_EQ(single.format, torvid::RenderFormat::R16G16B16A16_UNORM);
}

TEST_F(RenderTargets, TwoResolvesWithoutADrawBetweenResolveOnce) {
    RenderTarget* target = targets.get({0x100000, 320, 2, 1});
    target->resize(worker.get(), 320, 240);
    target->clearColorTarget(worker.get());
    // The log is emptied after the clear, so that the count below covers the two resolves alone.
    device.log.clear();
    target->resolveTarget(worker.get(), &library);
    target->resolveTarget(worker.get(), &library);
    // A resolve is one draw of three vertices. The first call leaves modified false, and the
    // second then finds nothing to do.
    EXPECT_EQ(count("drawInstanced 3 1"), 1);
    EXPECT_FALSE(target->modified);
}

TEST_F(RenderTargets, DownsamplingBy2HalvesTheTextureAndDispatchesEightByEightGroups) {
    RenderTarget* target = targets.get({0x100000, 320, 2, 1});
    target->resize(worker.get(), 320, 240);
    target->downsampleMultiplier = 2;
    device.log.clear();
    device.textures.clear();
    target->downsample(worker.get(), &library);
    ASSERT_EQ(device.textures.size(), 1u);
    EXPECT_EQ(device.textures[0].width, 160u);
    EXPECT_EQ(device.textures[0].height, 120u);
    // The groups follow from the halved size: 160 / 8 = 20 and 120 / 8 = 15.
    EXPECT_EQ(count("dispatch 20 15 1"), 1);

    // 320 / 400 and 240 / 400 both fall below one pixel. Each side is held at 1, and the group
    // count is rounded up so that one group still runs.
    target->downsampleMultiplier = 400;
    device.textures.clear();
    target->downsample(worker.get(), &library);
    ASSERT_EQ(device.textures.size(), 1u);
    EXPECT_EQ(device.textures[0].width, 1u);
    EXPECT_EQ(device.textures[0].height, 1u);
    EXPECT_EQ(count("dispatch 1 1 1"), 1);
}

TEST_F(RenderTargets, AScratchDrawAtScaleTwoByOneIsCentredInTheRow) {
    RenderTarget* target = targets.get({0x100000, 320, 2, 1});
    // The target gets its scaled size directly: 320 x 2 = 640 wide and 240 x 1 = 240 high.
    target->resize(worker.get(), 640, 240);
    target->resolutionScale[0] = 2.0f;
    target->resolutionScale[1] = 1.0f;
    ScratchTexturePool pool;
    ScratchTexture* scratch = pool.acquire(worker.get(), false, 320, 240, false);
    device.viewports.clear();
    target->copyFromScratchTexture(worker.get(), scratch, 320, 240, 0, &library);
    ASSERT_EQ(device.viewports.size(), 1u);
    // The picture keeps its proportions by using the vertical scale for its width too: 320 x 1 =
    // 320. The 320 pixels left of the 640 are split evenly, which puts x at 160.
    EXPECT_FLOAT_EQ(device.viewports[0].x, 160.0f);
    EXPECT_FLOAT_EQ(device.viewports[0].width, 320.0f);
    EXPECT_FLOAT_EQ(device.viewports[0].y, 0.0f);
    // The height is the 240 asked for, not the 256 to which the pool rounds the scratch texture.
    EXPECT_FLOAT_EQ(device.viewports[0].height, 240.0f);
    // The draw marks the target as modified, so a later resolve has work to do.
    EXPECT_TRUE(target->modified);
}

}  // namespace
