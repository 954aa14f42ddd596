// A sound at a place in the world: no request for id 0, the near level and
// the level formula from exactly 21 units, the volume ceiling, a negative
// volume factor, the pan straight ahead and a quarter turn either way, a
// negative pan, the height only in the distance, and the (z, x) order of the
// direction's arguments.
#include <memory>

#include "state_fixture.h"
#include "testbench/angle_tables.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;

// Calls the guest's positional sound routine against a small camera built in guest memory and
// reads back the request it hands to the sound queue. SetUp writes the angle tables, a view along
// +z and the four doubles the level and pan formulas read, so a test can change one double and see
// its effect alone. Calls go through play, which empties the recorded queue first, so one test can
// run many cases in a row. The last test records the arctangent calls as well, because argument
// order does not show in the queued request.
constexpr uint32_t camera = 0x80310000, camera_kind = 0x80311000;
constexpr uint32_t numerator = 0x8018CB00, offset = 0x8018CB08, ceiling = 0x8018CB10, amplitude = 0x8018CB18;

class PositionalSound : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        testbench::write_angle_tables(rdram());
        mem.write_u32(game_state + 0xE8, camera);
        mem.write_u32(camera + 0x2C, camera_kind);
        // The eye at the origin, looking along +z.
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_kind + 0x30 + 4 * i, 0.0f);
        // Must follow the loop, which zeroes this word too: the six floats are eye xyz and then
        // look-at xyz, and this is the look-at z.
        mem.write_f32(camera_kind + 0x44, 10.0f);
        mem.write_f64(numerator, 4100.0);
        mem.write_f64(offset, 20.0);
        mem.write_f64(ceiling, 254.0);
        mem.write_f64(amplitude, 40.5);
    }
    struct Sent {
        bool queued;
        uint32_t id, pan, volume;
    };
    Sent play(float x, float y, float z, uint32_t id, float volume_factor, float distance_factor) {
        queue.clear_calls();
        const auto r = call(s11::play_sound_at_position_address,
                            {testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, id, testbench::F32{volume_factor},
                             testbench::F32{distance_factor}},
                            {});
        EXPECT_EQ(r.v0_u32(), 1u);
        // With no request the numbers are placeholders, so a caller has to test queued before it
        // trusts a zero pan or volume.
        if (queue.calls().empty()) return {false, 0, 0, 0};
        EXPECT_EQ(queue.calls().size(), 1u);
        const auto& c = queue.calls()[0];
        return {true, c.a0, c.a1, c.a2};
    }
    testbench::PatchedEntryFake queue{s6::queue_sound_request_address, s6::queue_sound_request};
};

TEST_F(PositionalSound, IdZeroQueuesNothingAndStillAnswersOne) {
    // The id is nonzero as a full word, which shows that the routine tests the halfword and not
    // the whole argument.
    EXPECT_FALSE(play(0, 0, 20, 0x10000, 1.0f, 1.0f).queued) << "the low 16 bits are 0";
}

struct LevelCase {
    float z, volume_factor, distance_factor;
    uint32_t volume;
};

TEST_F(PositionalSound, TheLevelIsTwoHundredNearAndTheFormulaFromTwentyOneUnits) {
    // With x and y at 0 the distance is z times the distance factor, and the level is 4100 /
    // (distance + 20) times the volume factor. So 42 x 0.5 gives 21 and a level of 100, 500 x 0
    // counts as near, and 5000 gives 4100 / 5020, which truncates to 0.
    for (const LevelCase& c : {LevelCase{20.0f, 1.0f, 1.0f, 200}, LevelCase{0.0f, 1.0f, 1.0f, 200},
                               LevelCase{500.0f, 1.0f, 0.0f, 200}, LevelCase{21.0f, 1.0f, 1.0f, 100},  // 4100 / 41
                               LevelCase{42.0f, 1.0f, 0.5f, 100}, LevelCase{21.0f, 0.5f, 1.0f, 50},
                               LevelCase{21.0f, -1.0f, 1.0f, 0}, LevelCase{5000.0f, 1.0f, 1.0f, 0}}) {
        const Sent s = play(0.0f, 0.0f, c.z, 0x123, c.volume_factor, c.distance_factor);
        ASSERT_TRUE(s.queued);
        EXPECT_EQ(s.id, 0x123u);
        EXPECT_EQ(s.volume, c.volume) << c.z << " x " << c.distance_factor << ", volume " << c.volume_factor;
    }
    // At 21 units the divisor is 41, so the level is exactly 300 and the queued byte is 300 - 256
    // = 44.
    mem.write_f64(numerator, 300.0 * 41.0);
    EXPECT_EQ(play(0, 0, 21, 1, 1.0f, 1.0f).volume, 300u & 0xFF) << "the level keeps its low 8 bits";
    mem.write_f64(ceiling, 150.0);
    EXPECT_EQ(play(0, 0, 20, 1, 1.0f, 1.0f).volume, 255u) << "200 is above the ceiling";
}

struct PanCase {
    float x, y, z;
    uint32_t pan;
};

TEST_F(PositionalSound, ThePanFollowsTheHorizontalAngleFromTheView) {
    // The second case raises the sound by 50 without moving the pan, so height plays no part in
    // the angle.
    for (const PanCase& c : {PanCase{0, 0, 20, 64}, PanCase{0, 50, 20, 64}, PanCase{-30, 0, 0, 104},  // trunc(64 + 40.5)
                             PanCase{30, 0, 0, 23}}) {                                                   // trunc(64 - 40.5)
        EXPECT_EQ(play(c.x, c.y, c.z, 7, 1.0f, 1.0f).pan, c.pan) << c.x << " " << c.y << " " << c.z;
    }
    // 64 - 100 is -36, whose low byte would be 0xDC; the expected 0xFF shows that the conversion
    // does not simply wrap.
    mem.write_f64(amplitude, 100.0);
    EXPECT_EQ(play(30, 0, 0, 7, 1.0f, 1.0f).pan, 0xFFu) << "a negative pan converts to all ones";
}

TEST_F(PositionalSound, TheDirectionsTakeTheirZDifferenceFirst) {
    testbench::PatchedEntryFake atan(s6::atan2_13bit_address, s6::atan2_13bit);
    // The four differences come out as 7, 3, 9 and 4, all distinct, so a swapped pair or a wrong
    // origin cannot pass unnoticed.
    mem.write_f32(camera_kind + 0x30, 1.0f);   // eye x
    mem.write_f32(camera_kind + 0x38, 2.0f);   // eye z
    mem.write_f32(camera_kind + 0x3C, 5.0f);   // look-at x
    mem.write_f32(camera_kind + 0x44, 11.0f);  // look-at z
    play(4.0f, 0.0f, 9.0f, 7, 1.0f, 1.0f);
    ASSERT_EQ(atan.calls().size(), 2u);
    EXPECT_EQ(atan.calls()[0].f12, 7.0f) << "z - ez";
    EXPECT_EQ(atan.calls()[0].f14, 3.0f) << "x - ex";
    EXPECT_EQ(atan.calls()[1].f12, 9.0f) << "tz - ez";
    EXPECT_EQ(atan.calls()[1].f14, 4.0f) << "tx - ex";
}

}  // namespace
