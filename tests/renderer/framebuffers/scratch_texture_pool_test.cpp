// The scratch texture pool on the recording double: sizes rounded to
// multiples of 32, entries handed out by kind and size and taken back
// together.
#include <gtest/gtest.h>

#include "framebuffer_double.h"
#include "lumbrix/scratch_texture_pool.h"

namespace {

using namespace Lumbrix;
using ScratchPool = framebuffer_double::FramebufferDouble;

TEST_F(ScratchPool, TwoRequestsInAFrameGetTwoEntriesThatBothComeBackAfterReleaseAll) {
    ScratchTexturePool pool;
    // The arguments after the worker are depth or colour, width, height and HDR. 320 is already 10
    // x 32, while 240 is raised to 256.
    ScratchTexture* first = pool.acquire(worker.get(), false, 320, 240, false);
    ScratchTexture* second = pool.acquire(worker.get(), false, 320, 240, false);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(second->id, 2u);
    EXPECT_EQ(first->width, 320u);
    EXPECT_EQ(first->height, 256u);
    EXPECT_EQ(first->inUse, 1);
    pool.releaseAll();
    EXPECT_EQ(first->inUse, 0);
    device.textures.clear();
    EXPECT_EQ(pool.acquire(worker.get(), false, 320, 240, false), first);
    // 250 also rounds to 256, so the second entry fits. The first has the same size but was taken
    // again by the line above.
    EXPECT_EQ(pool.acquire(worker.get(), false, 320, 250, false), second);
    EXPECT_TRUE(device.textures.empty());
    EXPECT_EQ(pool.entries.size(), 2u);
}

TEST_F(ScratchPool, ColourAndDepthNeverShareAnEntry) {
    ScratchTexturePool pool;
    device.textures.clear();
    ScratchTexture* colour = pool.acquire(worker.get(), false, 64, 64, false);
    // The colour entry is free again and has the right size, so its kind alone keeps the depth
    // request from taking it.
    pool.releaseAll();
    ScratchTexture* depth = pool.acquire(worker.get(), true, 64, 64, false);
    EXPECT_NE(colour, depth);
    EXPECT_EQ(depth->isDepth, 1u);
    // Each entry brings two textures. Indices 0 and 1 belong to the colour entry, and the depth
    // entry starts at index 2.
    ASSERT_EQ(device.textures.size(), 4u);
    EXPECT_EQ(device.textures[0].format, torvid::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(device.textures[1].format, torvid::RenderFormat::R8_UINT);
    EXPECT_EQ(device.textures[2].format, torvid::RenderFormat::R32_FLOAT);
}

TEST_F(ScratchPool, Width33AllocatesWidth64AndHdrTakesSixteenBitChannels) {
    ScratchTexturePool pool;
    device.textures.clear();
    // Both sides round up to the next multiple of 32: 33 becomes 64 and 1 becomes 32.
    ScratchTexture* entry = pool.acquire(worker.get(), false, 33, 1, true);
    EXPECT_EQ(entry->width, 64u);
    EXPECT_EQ(entry->height, 32u);
    ASSERT_FALSE(device.textures.empty());
    EXPECT_EQ(device.textures[0].width, 64u);
    EXPECT_EQ(device.textures[0].format, torvid::RenderFormat::R16G16B16A16_UNORM);
}

TEST_F(ScratchPool, UnknownIdsAreNotFoundAndReleaseTheOneEntryOnly) {
    ScratchTexturePool pool;
    EXPECT_EQ(pool.find(1), nullptr);
    ScratchTexture* a = pool.acquire(worker.get(), false, 32, 32, false);
    ScratchTexture* b = pool.acquire(worker.get(), false, 32, 32, false);
    // Releasing an id that the pool does not hold changes nothing; both entries stay in use until
    // the next line frees one.
    pool.release(99);
    pool.release(a->id);
    EXPECT_EQ(a->inUse, 0);
    EXPECT_EQ(b->inUse, 1);
    EXPECT_EQ(pool.find(b->id), b);
}

}  // namespace
