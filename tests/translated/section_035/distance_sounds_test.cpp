// The distance-scaled sounds: the volume is 255 less the distance to the
// camera eye times the module's loss per unit, truncated; nothing plays at 0.
#include <gtest/gtest.h>

#include "scene35_fixture.h"

namespace {

using namespace scene35_test;
using testbench::F32;

// The eye stays at (10, 20, 30) for these tests, so an expected volume can be worked by hand as
// 255 - 0.5 * distance, with the fraction dropped.
class Scene35DistanceSound : public Scene35Test {
protected:
    void SetUp() override {
        Scene35Test::SetUp();
        camera_eye(10.0f, 20.0f, 30.0f);  // the loss per unit is 0.5
    }
};

struct VolumeRow {
    const char* name;
    float distance;  // along x from the eye
    int volume;      // -1: nothing played
};

TEST_F(Scene35DistanceSound, TheVolumeIs255LessTheScaledDistanceTruncatedAndNothingPlaysAtZero) {
    // The rows sit on both sides of the silent limit: 507.0 leaves 1.5, which truncates to 1 and
    // plays, while 508.2 leaves 0.9, which truncates to 0 and must stay silent.
    const VolumeRow rows[] = {
        {"at the eye", 0.0f, 255},
        {"scaled 253.5: 1.5", 507.0f, 1},
        {"scaled 254.1: 0.9", 508.2f, -1},
        {"scaled exactly 255", 510.0f, -1},
        {"scaled beyond 255", 900.0f, -1},
        {"scaled 127.5: 127.5", 255.0f, 127},
    };
    for (const VolumeRow& row : rows) {
        SCOPED_TRACE(row.name);
        volume_sound->clear_calls();
        testbench::MemorySnapshot before(rdram());
        // Only x differs from the eye, so the distance is row.distance itself. The id carries an
        // extra bit 16, which must not reach the volume call.
        call(m35::sound_by_distance, {F32{10.0f + row.distance}, F32{20.0f}, F32{30.0f}, uint32_t{0x10000 + 557}});
        EXPECT_EQ(unexpected_changes(before, {}), "");
        if (row.volume < 0) {
            EXPECT_TRUE(volume_sound->calls().empty());
            continue;
        }
        ASSERT_EQ(volume_sound->calls().size(), 1u);
        EXPECT_EQ(volume_sound->calls()[0].a0, 557u) << "the low 16 bits of the id";
        EXPECT_EQ(volume_sound->calls()[0].a1, static_cast<uint32_t>(row.volume));
    }
}

TEST_F(Scene35DistanceSound, TheDistanceIsThreeDimensionalAndSingleStepsKeepTheVolumeExact) {
    // (3, 4, 12) away: 13.0; 255 - 6.5 = 248.5 -> 248.
    call(m35::sound_by_distance, {F32{13.0f}, F32{24.0f}, F32{42.0f}, uint32_t{382}});
    ASSERT_EQ(volume_sound->calls().size(), 1u);
    EXPECT_EQ(volume_sound->calls()[0].a0, 382u);
    EXPECT_EQ(volume_sound->calls()[0].a1, 248u);
}

TEST_F(Scene35DistanceSound, TheTaskSoundPlays785AtTheTasksPosition) {
    // The task runs the idle handler, so the sound can depend only on the position fields at 0x94,
    // 0x98 and 0x9C. The offsets (0, 4, 3) give 5.0, hence 255 - 2.5 = 252.5, played as 252.
    const uint32_t t = spawn(m35::idle);
    mem.write_f32(t + 0x94, 10.0f);
    mem.write_f32(t + 0x98, 20.0f + 4.0f);
    mem.write_f32(t + 0x9C, 30.0f + 3.0f);  // 5.0 away: 252.5
    testbench::MemorySnapshot before(rdram());
    call(m35::task_sound_785, {t});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    ASSERT_EQ(volume_sound->calls().size(), 1u);
    EXPECT_EQ(volume_sound->calls()[0].a0, 785u);
    EXPECT_EQ(volume_sound->calls()[0].a1, 252u);
}

}  // namespace
