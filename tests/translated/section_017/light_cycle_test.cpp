// The light-cycle task on the task walk: the fixed start, the 104 frames of
// the pulse with its wrapping angle, and the slow change with the light's
// swing and the singleton request once angle E has risen to -2047.
#include <gtest/gtest.h>

#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
using cut_in_fixture::singleton_word;
namespace task_fields = velquora::kernel::game_task;

constexpr uint32_t start = 0x801F7AC8;
constexpr uint32_t pulse = 0x801F7B2C;
constexpr uint32_t change = 0x801F7DB4;

class LightCycle : public CutInTest {
protected:
    void SetUp() override {
        CutInTest::SetUp();
        mem.write_f64(0x80218CE0, 100.0);  // K1: ambient red scale
        mem.write_f64(0x80218CE8, 0.5);    // K2: angle A stops at 150 / 0.5 = 300
        mem.write_f64(0x80218CF0, 40.0);   // K3: ambient green scale
        mem.write_f64(0x80218CF8, 60.0);   // K4: directional green scale
        mem.write_f64(0x80218D00, 1.0);    // K5: angle E starts once A > 70
        mem.write_u32(task + task_fields::state_handler, start);
    }
    int16_t angle(uint32_t field) const { return mem.s16(task + field); }
    std::vector<int32_t> last(const testbench::RecordingFake& fake) const {
        const auto& c = fake.calls().back();
        return {static_cast<int32_t>(c.a0), static_cast<int32_t>(c.a1), static_cast<int32_t>(c.a2),
                static_cast<int32_t>(c.a3)};
    }
};

TEST_F(LightCycle, TheStartSetsTheLightsAndThePulseAngle) {
    walk();
    EXPECT_EQ(last(*ambient), (std::vector<int32_t>{0, 20, 20, 50}));
    EXPECT_EQ(last(*diffuse), (std::vector<int32_t>{0, 80, 0, 0}));
    EXPECT_EQ(angle(0x94), -4096);
    EXPECT_EQ(mem.u16(task + 0x3C), 0);
    EXPECT_EQ(state(), pulse);
}

TEST_F(LightCycle, ThePulseRunsItsAngleAndItsOppositeLevelsFor104Frames) {
    walk();
    std::vector<int16_t> angles;
    int frames = 0;
    while (state() == pulse && frames < 300) {
        const int16_t a = angle(0x94);
        walk();
        ++frames;
        angles.push_back(a);
        // The quadrants, where the cosine is exact: blue 50..110, red 30..80 in opposite phase.
        if (a == -4096) {
            EXPECT_EQ(last(*ambient), (std::vector<int32_t>{0, 20, 20, 50}));
            EXPECT_EQ(last(*diffuse), (std::vector<int32_t>{0, 80, 0, 0}));
        } else if (a == -2048) {
            EXPECT_EQ(last(*ambient), (std::vector<int32_t>{0, 20, 20, 80}));
            EXPECT_EQ(last(*diffuse), (std::vector<int32_t>{0, 55, 0, 0}));
        } else if (a == 0) {
            EXPECT_EQ(last(*ambient), (std::vector<int32_t>{0, 20, 20, 110}));
            EXPECT_EQ(last(*diffuse), (std::vector<int32_t>{0, 30, 0, 0}));
        }
    }
    EXPECT_EQ(frames, 104);
    // -4096 to 0 in eight steps of 512, then 96 a frame up to 4032, past which it wraps to 4128 - 8192.
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(angles[static_cast<size_t>(i)], -4096 + 512 * i);
    for (int i = 9; i <= 50; ++i) EXPECT_EQ(angles[static_cast<size_t>(i)], 96 * (i - 8));
    EXPECT_EQ(angles[51], 4128 - 8192) << "the wrap above +4095";
    EXPECT_EQ(angles[52], 4128 - 8192 + 512) << "negative again: steps of 512";
    EXPECT_EQ(state(), change);
    EXPECT_EQ(angle(0x90), -4096);
    EXPECT_EQ(angle(0x92), -4096);
    EXPECT_EQ(angle(0x96), 0);
    EXPECT_EQ(angle(0x98), -4096);
    EXPECT_EQ(angle(0x9A), 67);
}

TEST_F(LightCycle, TheChangeSwingsTheLightAndRequestsTheSingletonFromAngleMinus2047) {
    mem.write_u32(task + task_fields::state_handler, change);
    mem.write_u16(task + 0x90, static_cast<uint16_t>(-4096));
    mem.write_u16(task + 0x92, static_cast<uint16_t>(-4096));
    mem.write_u16(task + 0x94, 0);
    mem.write_u16(task + 0x96, 0);
    mem.write_u16(task + 0x98, static_cast<uint16_t>(-4096));
    mem.write_u16(task + 0x9A, 67);
    mem.write_u16(task + 0x3C, 104);
    int singleton_frame = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        const int16_t a = angle(0x90);
        walk();
        // Angle A: +576 while negative, then +96 while below 300.
        const int16_t a_expected = a < 300 ? static_cast<int16_t>(a + (a < 0 ? 576 : 96)) : a;
        EXPECT_EQ(angle(0x90), a_expected) << frame;
        if (frame == 1) {
            EXPECT_EQ(last(*ambient), (std::vector<int32_t>{0, 20, 20, 250})) << "red from A = -4096, blue from C = 0";
            EXPECT_EQ(last(*diffuse), (std::vector<int32_t>{0, 80, 0, 0}));
        }
        const auto& d = direction->calls().back();
        EXPECT_EQ(static_cast<int8_t>(d.a1), frame < 36 ? 67 - 5 * frame : -110) << frame;
        EXPECT_EQ(static_cast<int32_t>(d.a2), -100);
        EXPECT_EQ(static_cast<int32_t>(d.a3), -67);
        EXPECT_EQ(last(*ambient)[2], 20) << "angle B is not stepped: the green stays at its minimum";
        if (singleton_frame == 0 && mem.u32(singleton_word) != 0) singleton_frame = frame;
        EXPECT_EQ(mem.u16(task + 0x3C), singleton_frame == 0 ? 104 : 2) << frame;
    }
    // A passes 70 on frame 8 (-4096 + 8 * 576 = 512); E then rises 96 a frame from that frame
    // and reaches -2047 at its 22nd step (-4096 + 22 * 96 = -1984).
    EXPECT_EQ(singleton_frame, 29);
    EXPECT_EQ(angle(0x90), 512) << "A stops once it is not below 300";
    EXPECT_EQ(state(), change) << "the change never ends by itself";
}

}  // namespace
