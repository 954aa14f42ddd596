// The camera-facing sprite states and the rising, burst-point and camera
// flip-book states.
#include "effect_fixture.h"

namespace {

using namespace effect_test;

class CameraSprites : public EffectTest {
protected:
    // The counter goes to 0xB0 and the limit to 0xB2. Whether the limit itself gets a frame
    // differs between the updates tested below.
    uint32_t sprite(uint16_t counter, uint16_t last) {
        const uint32_t task = world.plain_task();
        mem.write_u16(task + 0xB0, counter);
        mem.write_u16(task + 0xB2, last);
        return task;
    }
};

TEST_F(CameraSprites, TheSpriteSetUpStoresItsAlphaByteAndFacesTheCamera) {
    // Alpha is scaled by 255 and truncated: 0.5 gives 127.5 and is stored as 127, not 128.
    const struct {
        float alpha;
        uint8_t byte;
    } cases[] = {{0.5f, 127}, {1.0f, 255}, {0.0f, 0}};
    // The differences are 6, -8 and 8, the arguments given to the facing helpers below.
    world.set_camera({0, 10, 0}, {6, 2, 8});
    for (const auto& c : cases) {
        const uint32_t task = world.plain_task(false);
        // The six floats are position and then scale, so the 1 should reach the record's x at 0x04
        // and the 6 its last scale at 0x20. Alpha follows them at 0xA8.
        for (uint32_t k = 0; k < 6; ++k) mem.write_f32(task + 0x90 + 4 * k, static_cast<float>(k + 1));
        mem.write_f32(task + 0xA8, c.alpha);
        run(s60::billboard_sprite_setup_address, task);
        const uint32_t r = record(task);
        ASSERT_NE(r, 0u);
        EXPECT_EQ(mem.u16(world.objects_of(task)[0] + 0x20), 0x7007u);
        EXPECT_EQ(mem.u8(r + 0x4B), c.byte) << c.alpha;
        EXPECT_EQ(mem.bytes(r + 0x48, 3), (std::vector<uint8_t>{255, 255, 255}));
        EXPECT_EQ(mem.bytes(r + 0x4C, 4), (std::vector<uint8_t>{0, 255, 255, 255}));
        EXPECT_EQ(mem.u32(r + 0x28), 0x801D9908u);
        EXPECT_EQ(mem.u32(r + 0x30), 0u);
        EXPECT_EQ(mem.u32(r + 0x40), image_at(733, 0));
        EXPECT_EQ(mem.f32(r + 0x04), 1.0f);
        EXPECT_EQ(mem.f32(r + 0x20), 6.0f);
        EXPECT_EQ(mem.u32(r + 0x24) & 0x300, 0x300u);
        EXPECT_EQ(mem.u16(r + 0x12), facing_yaw(6, 8));
        EXPECT_EQ(mem.u16(r + 0x10), facing_pitch(6, -8, 8));
        EXPECT_EQ(handler_of(task), fx::at::billboard_sprite_update);
    }
}

TEST_F(CameraSprites, ACameraAlongZGivesTheHalfTurnYaw) {
    // The two points differ in z alone, by 12, so the yaw is worked out with an x part of zero and
    // the pitch with no height difference.
    world.set_camera({5, 0, -3}, {5, 0, 9});
    const uint32_t task = sprite(0, 10);
    run(s60::cycling_billboard_update_address, task);
    EXPECT_EQ(mem.u16(record(task) + 0x12), facing_yaw(0.0f, 12.0f));
    EXPECT_EQ(mem.u16(record(task) + 0x10), facing_pitch(0, 0, 12));
}

// The limit is inclusive here: 0 still shows one frame and 25 gives 26. The images repeat after
// 20, so frame 20 returns to image 0 and frame 25 shows image 5.
TEST_F(CameraSprites, TheCyclingBillboardShowsItsLastFrameThenEnds) {
    EXPECT_EQ(images_until_gone(s60::cycling_billboard_update_address, sprite(0, 0)),
              (std::vector<uint32_t>{table_image(733, 0)}));
    const auto images = images_until_gone(s60::cycling_billboard_update_address, sprite(0, 25));
    ASSERT_EQ(images.size(), 26u);
    for (uint32_t c = 0; c < 26; ++c) EXPECT_EQ(images[c], table_image(733, c % 20)) << c;
}

// Unlike the cycling billboard, this one stops before its limit, so 16 gives frames 0 to 15. Eight
// images over 16 frames means two frames for each.
TEST_F(CameraSprites, TheEightImageBillboardSpreadsItsImagesOverTheLife) {
    const auto images = images_until_gone(s60::billboard_8_update_address, sprite(0, 16));
    ASSERT_EQ(images.size(), 16u);
    for (uint32_t c = 0; c < 16; ++c) EXPECT_EQ(images[c], table_image(1137, c / 2)) << c;
}

TEST_F(CameraSprites, TheArcFlightRisesToItsPeakAndLandsAtTheEnd) {
    const uint32_t task = sprite(0, 4);
    // The last two floats are the speed 2 and the deceleration 1, giving a height of 2t - t²/2:
    // 1.5 at frame 1, the peak of 2 at frame 2 and 0 at frame 4. Meanwhile x and z move in equal
    // steps towards 8 and -4.
    mem.write_words(task + 0x90, {bits(0.0f), bits(0.0f), bits(8.0f), bits(-4.0f), bits(0.0f), bits(2.0f), bits(1.0f)});
    // Taken before the loop because the final position is read after the run that ends the task.
    const uint32_t r = record(task);
    std::vector<float> x, y, z;
    // The size limit keeps a task that fails to end from hanging the test.
    while (world.alive(task) && y.size() < 10) {
        run(s60::arc_flight_update_address, task);
        x.push_back(mem.f32(r + 0x04));
        y.push_back(mem.f32(r + 0x08));
        z.push_back(mem.f32(r + 0x0C));
    }
    EXPECT_EQ(y, (std::vector<float>{0.0f, 1.5f, 2.0f, 1.5f, 0.0f}));
    EXPECT_EQ(x, (std::vector<float>{0.0f, 2.0f, 4.0f, 6.0f, 8.0f}));
    EXPECT_EQ(z, (std::vector<float>{0.0f, -1.0f, -2.0f, -3.0f, -4.0f}));
}

class RisingAndCameraStates : public CameraSprites {};

TEST_F(RisingAndCameraStates, ARisingSpriteOfLifeNRunsNPlusTwoFrames) {
    const uint32_t task = world.plain_task();
    const uint32_t r = record(task);
    mem.write_f32(task + 0xAC, 2.0f);
    mem.write_u16(task + 0xB2, 4);
    // Just below 0x2000, a full turn, so that the spin has to pass it during the test.
    mem.write_u16(r + 0x12, 0x1FF0);
    std::vector<uint32_t> alphas;
    std::vector<float> heights;
    while (world.alive(task) && alphas.size() < 20) {
        run(s60::rising_spin_fade_update_address, task);
        alphas.push_back(mem.u8(r + 0x4B));
        heights.push_back(mem.f32(r + 0x08));
    }
    // t = n / 4; the rise 2 (0.5 t + 1) with the section's growth 0.5; alpha 255 - 255 t.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{255, 191, 127, 63, 0, 255}));
    EXPECT_FLOAT_EQ(heights[0], 2.0f);
    EXPECT_FLOAT_EQ(heights[1], 2.0f + 2.25f);
    // The rise is added to the height on every frame, so the steps accumulate: 2 + 2.25 + 2.5 +
    // 2.75 + 3 = 12.5.
    EXPECT_FLOAT_EQ(heights[4], 2.0f + 2.25f + 2.5f + 2.75f + 3.0f);
    EXPECT_EQ(mem.u16(r + 0x10), 6 * 113u);
    // Both angles gain 113 a run, the last one included. Here 8176 + 678 = 8854, which is kept
    // past 8192 with no reduction to one turn.
    EXPECT_EQ(mem.u16(r + 0x12), (0x1FF0 + 6 * 113) & 0xFFFF);
}

TEST_F(RisingAndCameraStates, TheBurstPointSpriteMeasuresItsDistance) {
    const struct {
        float at[3];
        float distance_value;
    } cases[] = {{{1.0f, 2.0f, 3.0f}, 0.0f}, {{4.0f, 2.0f, 7.0f}, 1.25f}};  // 0, and 5 over the divisor 4
    for (const auto& c : cases) {
        // The burst point stays at the first case's position throughout. The second case is then 3
        // away in x and 4 in z, a distance of 5.
        for (uint32_t k = 0; k < 3; ++k) mem.write_f32(g::burst_point + 4 * k, cases[0].at[k]);
        const uint32_t task = world.plain_task(false);
        for (uint32_t k = 0; k < 3; ++k) {
            mem.write_f32(task + 0x90 + 4 * k, c.at[k]);
            mem.write_f32(task + 0x9C + 4 * k, static_cast<float>(k + 1));
        }
        // This word changes meaning during the set-up. It comes in as the alpha 0.5 and goes out
        // as the scaled distance, so the alpha must be read before the distance is stored.
        mem.write_f32(task + 0xA8, 0.5f);
        run(s60::burst_point_sprite_setup_address, task);
        const uint32_t r = record(task);
        EXPECT_EQ(mem.f32(task + 0xA8), c.distance_value);
        EXPECT_EQ(mem.u8(r + 0x4B), 127u);
        EXPECT_EQ(mem.bytes(r + 0x4C, 4), (std::vector<uint8_t>{255, 255, 255, 255}));
        EXPECT_EQ(mem.f32(r + 0x1C), 4.0f);  // 2 x the section's factor 2
        EXPECT_EQ(mem.u32(r + 0x28), 0x801D9C10u);
        EXPECT_EQ(mem.u32(r + 0x40), image_at(882, 0));
        EXPECT_EQ(mem.f32(r + 0x0C), c.at[2]);
        EXPECT_EQ(handler_of(task), fx::at::burst_point_next);
    }
}

TEST_F(RisingAndCameraStates, TheCameraFlipBookSetUp) {
    const uint32_t task = world.plain_task(false);
    // The values start at 0x94 because the halfword at 0x90 is the flag that chooses between
    // looping and ending. Two scales are supplied and the third is fixed at 1.
    mem.write_words(task + 0x94, {bits(1.0f), bits(2.0f), bits(3.0f), bits(0.5f), bits(0.25f)});
    run(s60::camera_flip_book_setup_address, task);
    const uint32_t r = record(task);
    EXPECT_EQ(mem.f32(r + 0x04), 1.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 3.0f);
    EXPECT_EQ(mem.f32(r + 0x18), 0.5f);
    EXPECT_EQ(mem.f32(r + 0x1C), 0.25f);
    EXPECT_EQ(mem.f32(r + 0x20), 1.0f);
    EXPECT_EQ(mem.bytes(r + 0x48, 8), (std::vector<uint8_t>{255, 255, 120, 255, 244, 0, 0, 255}));
    EXPECT_EQ(mem.u32(r + 0x28), 0x801D9908u);
    EXPECT_EQ(handler_of(task), s60::camera_flip_book_update_address);
}

TEST_F(RisingAndCameraStates, TheCameraFlipBookLoopsUntilTheKillWord) {
    const uint32_t task = world.plain_task();
    const uint32_t r = record(task);
    // A life of 10 frames is spread over 20 images, so the book advances by two images a frame: 0,
    // 2, up to 18, and then 0 again.
    mem.write_u16(task + 0xAA, 10);
    // Thirty-five frames are three and a half loops, enough to show that reaching the life does
    // not end the task while its flag is clear.
    for (uint32_t n = 0; n < 35; ++n) {
        run(s60::camera_flip_book_update_address, task);
        ASSERT_TRUE(world.alive(task)) << n;
        EXPECT_EQ(mem.u32(r + 0x40), table_image(733, (n % 10) * 2)) << n;
    }
    mem.write_u32(g::camera_flip_book_kill, 1);
    run(s60::camera_flip_book_update_address, task);
    EXPECT_FALSE(world.alive(task));
}

TEST_F(RisingAndCameraStates, WithItsFlagTheCameraFlipBookEndsAtItsLifeOnceEvenWithTheKillWord) {
    const uint32_t task = world.plain_task();
    mem.write_u16(task + 0xAA, 3);
    mem.write_u16(task + 0x90, 1);
    // With destroy replaced, the calls are counted and the task is not really removed.
    const auto destroy = patched(velquora::section_6::destroy_task_address);
    run(s60::camera_flip_book_update_address, task);
    run(s60::camera_flip_book_update_address, task);
    EXPECT_TRUE(destroy->calls().empty());
    // The third run meets both reasons to end, the life of 3 and the kill word. They must lead to
    // one destroy call, not two for the same task.
    mem.write_u32(g::camera_flip_book_kill, 1);
    run(s60::camera_flip_book_update_address, task);
    EXPECT_EQ(destroy->calls().size(), 1u);
}

}  // namespace
