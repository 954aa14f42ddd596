// The room of the raster texture-array set for the texture cache's slots.
#include <gtest/gtest.h>

#include "lumbrix/texture_array_room.h"

namespace {

using Lumbrix::TextureArrayRoom;

TEST(TextureArrayRoom, GrowsByHalfAgainWhenTheSlotsNeedMore) {
    TextureArrayRoom room(8192);
    EXPECT_TRUE(room.update(10));
    EXPECT_EQ(room.held, 16u);  // (3 x 10 + 3) / 2
    // The set must hold one more than the slots: 15 slots need 16, which is just what is held.
    EXPECT_FALSE(room.update(15));
    EXPECT_EQ(room.held, 16u);
    EXPECT_TRUE(room.update(16));  // needs 17
    EXPECT_EQ(room.held, 25u);
    EXPECT_FALSE(room.update(3));  // never shrinks
    EXPECT_EQ(room.held, 25u);
}

TEST(TextureArrayRoom, ItNeverGoesBeyondTheLayoutAndSaysSoOnce) {
    TextureArrayRoom room(32);
    // (3 x 20 + 3) / 2 gives 31 in whole numbers, one below the limit of 32.
    EXPECT_TRUE(room.update(20));
    EXPECT_EQ(room.held, 31u);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(room.update(31));
    EXPECT_EQ(room.held, 32u);  // 48 wanted; 32 still hold the 31 slots
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The earlier capture has been read by now; googletest allows only one capture of stderr at a
    // time.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(room.update(40));
    // The room is already at its limit, so neither call grows it, and the message names the 40 of
    // the first call only.
    EXPECT_FALSE(room.update(100));
    EXPECT_EQ(room.held, 32u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The texture array holds 32 textures; 40 texture slots are in use.\n");
}

}  // namespace
