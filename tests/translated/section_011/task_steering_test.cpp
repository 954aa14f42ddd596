// Steering on a task's first object: nearness of the player, turning toward
// a yaw, a point or the player by at most a step (with the worked turns),
// heading for a point and stopping on it, the velocity along the facing, and
// the approach sector.
#include <bit>
#include <cmath>
#include <numbers>

#include "state_fixture.h"

namespace state_test {
namespace {

// The sine table's 2049 words take 0x2004 bytes, so it ends exactly where the arctangent table
// begins; one entry more would overwrite the first angle.
constexpr uint32_t sine_table_13bit = 0x80044930, atan_table_13bit = 0x80046934;
constexpr uint32_t record = 0x803B0000, small_record = 0x803C0000, player_record = 0x803D0000;

// Guest code takes these floats as raw words, so a float argument is passed by its bit pattern and
// not converted to an integer.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class Steering : public StateTest {
protected:
    uint32_t self = 0;
    void SetUp() override {
        StateTest::SetUp();
        // The 13-bit tables as the cartridge holds them.
        const double units_per_radian = 8192.0 / (2.0 * std::numbers::pi);
        // The bound is inclusive because a full turn is 8192 units: entry 2048 is the quarter
        // turn, sine 1, and the last arctangent entry is atan(1) = 1024 units.
        for (uint32_t i = 0; i <= 2048; ++i) {
            mem.write_f32(sine_table_13bit + 4 * i, static_cast<float>(std::sin(i / units_per_radian)));
            mem.write_u16(atan_table_13bit + 2 * i, static_cast<uint16_t>(std::lround(std::atan(i / 2048.0) * units_per_radian)));
        }
        self = task(0);
        const uint32_t object = 0x803A0000, player = 0x803A0100;
        // The steering code reaches a position through pointers: task + 0x24 to the object, then
        // object + 0x2C to the large record or + 0x30 to the small one. The player's object hangs
        // off the game state instead.
        mem.write_u32(self + 0x24, object);
        mem.write_u32(object + 0x2C, record);
        mem.write_u32(object + 0x30, small_record);
        mem.write_u32(game_state + 0xE0, player);
        mem.write_u32(player + 0x2C, player_record);
    }
    // Leaving out the yaw writes 0, so placing a record again also resets its facing.
    void place(uint32_t at, float x, float y, float z, int16_t yaw = 0) {
        mem.write_f32(at + 4, x);
        mem.write_f32(at + 8, y);
        mem.write_f32(at + 12, z);
        mem.write_u16(at + 0x12, static_cast<uint16_t>(yaw));
    }
    int16_t yaw() const { return mem.s16(record + 0x12); }
};

// The x/z offset is 3 and 4, so the flat distance is exactly 5 and only a larger radius answers 1.
// With the height of 100 the distance is about 100.12, which 101 covers and 5.01 does not. A NaN
// radius fails the comparison and answers 0.
TEST_F(Steering, NearnessIsStrictAndThreeDimensionalWhenAsked) {
    place(record, 1.0f, 0.0f, 1.0f);
    place(player_record, 4.0f, 100.0f, 5.0f);  // 5 away in x/z
    EXPECT_EQ(call(0x8012A564, {self, bits(5.0f)}, {}).v0, 0u) << "exactly at the radius";
    EXPECT_EQ(call(0x8012A564, {self, bits(5.01f)}, {}).v0, 1u);
    EXPECT_EQ(call(0x8012A564, {self, bits(0.0f)}, {}).v0, 0u);
    EXPECT_EQ(call(0x8012A630, {self, bits(5.01f)}, {}).v0, 0u) << "the height counts in 3d";
    EXPECT_EQ(call(0x8012A630, {self, bits(101.0f)}, {}).v0, 1u);
    EXPECT_EQ(call(0x8012A564, {self, bits(std::nanf(""))}, {}).v0, 0u);
    // With the large pointer cleared the position must come from the small record, which stands
    // level with the player in x/z, so even a radius of 0.5 is enough.
    mem.write_u32(0x803A0000 + 0x2C, 0);  // the small record when there is no large one
    place(small_record, 4.0f, 0.0f, 5.0f);
    EXPECT_EQ(call(0x8012A564, {self, bits(0.5f)}, {}).v0, 1u);
}

// Yaw 0 looks along +z and a quarter turn, 2048, along +x; the later turning tests rely on this
// convention.
TEST_F(Steering, TheYawTowardThePlayerIsTheDirectionsAngle) {
    place(record, 1.0f, 0.0f, 1.0f);
    place(player_record, 1.0f, 0.0f, 9.0f);
    EXPECT_EQ(call(0x8012A72C, {self}, {}).v0_s32(), 0);
    place(player_record, 9.0f, 0.0f, 1.0f);
    EXPECT_EQ(call(0x8012A72C, {self}, {}).v0_s32(), 2048);
}

// The difference is target minus yaw, masked to 13 bits, and only a value within the step snaps.
// From 100 it is 7900 and from -100 it is 8100, so both calls step down by 200, even though the
// second starts just 92 units from the target.
TEST_F(Steering, TurningTowardAYawTakesThePlainDifference) {
    place(record, 0, 0, 0, 100);
    EXPECT_EQ(call(0x8012A774, {self, 8000u, 200u}, {{record + 0x12, 2}}).v0, 0u);
    EXPECT_EQ(yaw(), -100);
    EXPECT_EQ(call(0x8012A774, {self, 8000u, 200u}, {{record + 0x12, 2}}).v0, 0u);
    EXPECT_EQ(yaw(), -300);
    EXPECT_EQ(call(0x8012A774, {self, 8000u, 200u}, {{record + 0x12, 2}}).v0, 1u) << "8300 & 0x1FFF = 108";
    EXPECT_EQ(yaw(), 8000);
    place(record, 0, 0, 0, 100);
    EXPECT_EQ(call(0x8012A774, {self, 300u, 200u}, {{record + 0x12, 2}}).v0, 1u) << "a step equal to the distance snaps";
}

// The answer tells which way it turned: 1 for up, 2 for down, 0 once the yaw is on the target.
TEST_F(Steering, TurningTowardAPointGoesTheShorterWayAndSnapsPastTheStep) {
    // The point straight ahead along +z is direction 0; with an offset of 8000 the target is 8000.
    place(record, 2.0f, 0.0f, 3.0f, 100);
    auto turn = [&](uint32_t step) {
        return call(0x8012A988, {self, bits(2.0f), bits(50.0f), step, 8000u}, {{record + 0x12, 2}}).v0;
    };
    EXPECT_EQ(turn(50), 2u);
    EXPECT_EQ(yaw(), 50);
    mem.write_u16(record + 0x12, 50);
    // From 50 down to 8000 is 242 units through the wrap, less than the step of 300, so the yaw
    // lands on the target and the answer is 0.
    EXPECT_EQ(turn(300), 0u);
    EXPECT_EQ(yaw(), 8000);
    mem.write_u16(record + 0x12, 50);
    EXPECT_EQ(turn(200), 2u);
    // 50 - 200 = -150, stored masked to 13 bits as 8042; the yaw-only turn above stores its
    // negative values unmasked.
    EXPECT_EQ(yaw(), 8042);
    mem.write_u16(record + 0x12, 7958);  // 42 short: a step of 42 turns by it and reports the turn
    // Here a distance equal to the step still counts as a turn; only the next call, already on the
    // target, answers 0. The yaw-only turn reports arrival at equality.
    EXPECT_EQ(turn(42), 1u);
    EXPECT_EQ(yaw(), 8000);
    EXPECT_EQ(turn(42), 0u);

    // The plain variant, toward direction 0 from yaw 4096 (exactly behind): negative.
    mem.write_u16(record + 0x12, 4096);
    EXPECT_EQ(call(0x8012A7F4, {self, bits(2.0f), bits(50.0f), 0x10064u}, {{record + 0x12, 2}}).v0, 2u)
        << "the step is the low half-word, 100";
    EXPECT_EQ(yaw(), 3996);
}

// The yaw is 48 units short of the player's direction, within the step of 100, so one call
// arrives.
TEST_F(Steering, TurningTowardThePlayerUsesThePlayersPlace) {
    place(record, 0.0f, 0.0f, 0.0f, 2000);
    place(player_record, 10.0f, 0.0f, 0.0f);  // direction 2048
    EXPECT_EQ(call(0x8012A94C, {self, 100u}, {{record + 0x12, 2}}).v0, 0u);
    EXPECT_EQ(yaw(), 2048);
}

// The offset (3, 0, 4) has length 5, so a speed of 1 gives the velocity (0.6, 0, 0.8). The answer
// is 1 while still under way and 0 when there is nothing left to travel.
TEST_F(Steering, MovingTowardAPointSetsTheVelocityAndStopsOnIt) {
    place(record, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(call(0x8012AAE8, {self, bits(3.0f), bits(0.0f), bits(4.0f), bits(1.0f)}, {{self + 0x40, 12}}).v0, 1u);
    EXPECT_FLOAT_EQ(mem.f32(self + 0x40), 0.6f);
    EXPECT_EQ(mem.f32(self + 0x44), 0.0f);
    EXPECT_FLOAT_EQ(mem.f32(self + 0x48), 0.8f);
    EXPECT_EQ(mem.f32(record + 4), 0.0f) << "the position is left to the velocity step";

    // A speed past the distance lands on the target now.
    EXPECT_EQ(call(0x8012AAE8, {self, bits(3.0f), bits(-1.0f), bits(4.0f), bits(10.0f)},
                   {{self + 0x40, 12}, {record + 4, 12}})
                  .v0,
              0u);
    EXPECT_EQ(mem.f32(record + 4), 3.0f);
    EXPECT_EQ(mem.f32(record + 8), -1.0f);
    EXPECT_EQ(mem.f32(record + 12), 4.0f);
    // The velocity must be cleared on landing, or the next velocity step would carry the object
    // past the point it was just put on.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(self + 0x40 + 4 * i), 0.0f);

    // Already there, or no speed: the velocity is zeroed and nothing moves.
    mem.write_f32(self + 0x40, 9.0f);
    EXPECT_EQ(call(0x8012AAE8, {self, bits(3.0f), bits(-1.0f), bits(4.0f), bits(1.0f)}, {{self + 0x40, 12}}).v0, 0u);
    EXPECT_EQ(mem.f32(self + 0x40), 0.0f);
    mem.write_f32(self + 0x48, 9.0f);
    EXPECT_EQ(call(0x8012AAE8, {self, bits(100.0f), bits(0.0f), bits(0.0f), bits(0.0f)}, {{self + 0x40, 12}}).v0, 0u);
    EXPECT_EQ(mem.f32(self + 0x48), 0.0f);
}

// The offset (-6, 8) has length 10: speed 2 gives (-1.2, 1.6), and speed 20 exceeds the distance
// and lands. The planted height 7 and vertical velocity 5 must survive both.
TEST_F(Steering, MovingInTheXzPlaneLeavesHeightAndItsVelocity) {
    place(record, 0.0f, 7.0f, 0.0f);
    mem.write_f32(self + 0x44, 5.0f);
    EXPECT_EQ(call(0x8012ACDC, {self, bits(-6.0f), bits(8.0f), bits(2.0f)}, {{self + 0x40, 4}, {self + 0x48, 4}}).v0, 1u);
    EXPECT_FLOAT_EQ(mem.f32(self + 0x40), -1.2f);
    EXPECT_FLOAT_EQ(mem.f32(self + 0x48), 1.6f);
    EXPECT_EQ(mem.f32(self + 0x44), 5.0f);
    EXPECT_EQ(call(0x8012ACDC, {self, bits(-6.0f), bits(8.0f), bits(20.0f)},
                   {{self + 0x40, 4}, {self + 0x48, 4}, {record + 4, 4}, {record + 12, 4}})
                  .v0,
              0u);
    EXPECT_EQ(mem.f32(record + 4), -6.0f);
    EXPECT_EQ(mem.f32(record + 8), 7.0f);
    EXPECT_EQ(mem.f32(record + 12), 8.0f);
}

// The point is exactly 5 away, so a radius of 5 does not count as outside.
TEST_F(Steering, OutsideTheRadiusIsStrict) {
    place(record, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(call(0x8012AE54, {self, bits(4.0f), bits(5.0f), bits(5.0f)}, {}).v0, 0u);
    EXPECT_EQ(call(0x8012AE54, {self, bits(4.0f), bits(5.0f), bits(4.99f)}, {}).v0, 1u);
}

// Yaw 2048 is +x, so the whole speed goes to x and z is exactly 0; the vertical velocity keeps its
// 3.
TEST_F(Steering, TheVelocityFollowsTheFacing) {
    place(record, 0, 0, 0, 2048);
    mem.write_f32(self + 0x44, 3.0f);
    call(0x8012AEE0, {self, bits(2.5f)}, {{self + 0x40, 4}, {self + 0x48, 4}});
    EXPECT_EQ(mem.f32(self + 0x40), 2.5f);
    EXPECT_EQ(mem.f32(self + 0x48), 0.0f);
    EXPECT_EQ(mem.f32(self + 0x44), 3.0f);
}

TEST_F(Steering, TheApproachSectorNeedsNearnessTheSameSideAndTheFacing) {
    // P 10 along +z from the centre; the player beside P facing the centre (yaw 4096: toward -z).
    const std::vector<testbench::GuestArg> args{testbench::F32{0.0f}, testbench::F32{0.0f}, bits(10.0f), bits(0.0f),
                                                bits(0.0f), bits(3.0f), 0u};
    // Each call works on a copy of the arguments, so only the flag differs between the cases.
    auto with_flag = [&](uint32_t k) {
        auto a = args;
        a[6] = k;
        return call(0x8012AF88, a, {}).v0;
    };
    place(player_record, 1.0f, 0.0f, 10.0f, 4096);
    EXPECT_EQ(with_flag(0), 1u);
    mem.write_u16(player_record + 0x12, 0);  // facing away
    EXPECT_EQ(with_flag(0), 0u);
    EXPECT_EQ(with_flag(0x100), 0u) << "only the low byte counts";
    EXPECT_EQ(with_flag(1), 1u) << "the facing is skipped";
    place(player_record, 3.0f, 0.0f, 10.0f, 4096);
    EXPECT_EQ(with_flag(0), 1u) << "exactly on the sphere counts as inside";
    // The flag is 1 here so that the facing test is skipped and the 0 can only come from the
    // distance, 3.1 against a reach of 3.
    place(player_record, 3.1f, 0.0f, 10.0f, 4096);
    EXPECT_EQ(with_flag(1), 0u);
    // Within reach of P but on another side of the centre.
    auto far = args;
    // With a reach of 100 the player, about 14.1 from P, is near enough, but stands a quarter turn
    // round the centre from it.
    far[5] = bits(100.0f);
    place(player_record, 10.0f, 0.0f, 0.0f, 4096);
    EXPECT_EQ(call(0x8012AF88, far, {}).v0, 0u);
}

}  // namespace
}  // namespace state_test
