// Digit displays over the real spawners and object pool, the smoothed gauge
// values, the low-value alarm through the sound driver's real queue, the
// gauge colour by value and the arc gauge's vertices.
#include <cmath>

#include "furniture_fixture.h"

namespace state_test {
namespace {

constexpr uint32_t alarm_sounding = 0x801819E0, alarm_muted = 0x801819E4;
constexpr uint32_t smoothed = 0x801BEC60;
// The count byte lies 0x20 bytes after the queue's start, leaving room for eight words. The 0x24
// byte range used with the sound calls covers both.
constexpr uint32_t sound_queue = 0x800CBAB4, sound_count = 0x800CBAD4;
// The two buffers are 0x160 (352) bytes apart, which is 22 vertices of 16 bytes. The gauge's
// second argument selects one: 0 for the first, 0xFF for the second.
constexpr uint32_t vertices_a = 0x801817A0, vertices_b = 0x80181900;
constexpr uint32_t vertex_numbers = 0x80181A94, corner_multipliers = 0x80181A98;

class Numbers : public FurnitureTest {
protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        write_bank(521, 0x21, 0, {0, 0, 0, 0x0D000300});
        write_bank(540, 0x40, 0, {0, 0, 0, 0, 0, 0, 0x0D000600});
    }
    std::vector<testbench::GuestRange> spawn_ranges() const {
        return {{heap_start, heap_size}, {task_state, 0x200}, {object_array, 400}, {screen_template + 0x0C, 4}};
    }
    // What a digit shows is split over two places: the position and strip offset are in the
    // object's small record, the visible byte in the object itself.
    struct Digit {
        int16_t x;
        uint16_t s;
        uint8_t visible;
    };
    Digit digit(uint32_t object) const {
        const uint32_t r = small_record(object);
        return {static_cast<int16_t>(mem.u16(r)), mem.u16(r + 0x2E), mem.u8(object + 0x22)};
    }
    // Entries past the count byte may be stale, so only that many are read.
    std::vector<uint32_t> queued_sounds() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < mem.u8(sound_count); ++i) out.push_back(mem.u32(sound_queue + 4 * i));
        return out;
    }
};

struct DisplayCase {
    uint16_t value;
    std::vector<uint8_t> visible;  // units first
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << "value " << c.value; }
class NumberDisplays : public Numbers, public testing::WithParamInterface<DisplayCase> {};

TEST_P(NumberDisplays, ShowTheDigitsRightToLeftAndHideLeadingZeros) {
    const DisplayCase& c = GetParam();
    // Because of this object the digits start at entry 1. A routine that assumed entry 0 would
    // hide or change the wrong object.
    make_object(owner, 13, 0);  // an earlier object: the digits are entries 1..4
    call(0x801465A0, {owner, object_array, uint32_t{c.value}, 100u, 30u}, spawn_ranges());
    const auto objects = objects_of(owner);
    ASSERT_EQ(objects.size(), 5u);
    uint32_t v = c.value;
    // Digits are made from the units up, 7 apart leftwards: x is 100, 93, 86, 79. For 305 the
    // strip offsets are 40, 0, 24, 0, as each digit is 8 wide.
    for (uint32_t i = 0; i < 4; ++i) {
        const Digit d = digit(objects[1 + i]);
        EXPECT_EQ(d.x, 100 - 7 * static_cast<int>(i)) << i;
        EXPECT_EQ(d.s, 8 * (v % 10)) << i;
        EXPECT_EQ(d.visible, c.visible[i]) << "digit " << i;
        EXPECT_EQ(mem.u16(small_record(objects[1 + i]) + 0x10), 0x26 | 0x04);
        EXPECT_EQ(mem.u16(small_record(objects[1 + i]) + 0x28), 88) << "the 88 x 8 strip";
        v /= 10;
    }
}

// Only zeros above the highest nonzero digit are hidden. 305 keeps its inner zero, 9000 keeps all
// three of its zeros, and a plain 0 still shows its units digit.
INSTANTIATE_TEST_SUITE_P(Values, NumberDisplays,
                         testing::Values(DisplayCase{0, {1, 0, 0, 0}}, DisplayCase{70, {1, 1, 0, 0}},
                                         DisplayCase{1005, {1, 1, 1, 1}}, DisplayCase{9000, {1, 1, 1, 1}},
                                         DisplayCase{305, {1, 1, 1, 0}}));

TEST_F(Numbers, WithThePoolExhaustedOnlyTheDigitsMadeAreHidden) {
    // There is room for three objects. One is taken by the next line, so the spawner gets the
    // units and tens and fails on the other two digits.
    init_tasks(4, 3, 1, 3);
    const uint32_t other = make_object(owner, 13, 0);
    // Two digits fit; the array's entries past them belong to nobody of this display.
    const uint32_t stranger = 0x80170000;
    mem.write_u8(stranger + 0x22, 1);
    // Entries 3 and 4 are where the hundreds and thousands would have been. The value 0 asks for
    // leading zeros to be hidden, so following these entries would clear the stranger's visible
    // byte.
    mem.write_u32(object_array + 4 * 3, stranger);
    mem.write_u32(object_array + 4 * 4, stranger);
    call(0x801465A0, {owner, object_array, 0u, 10u, 10u}, spawn_ranges());
    const auto objects = objects_of(owner);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(mem.u8(stranger + 0x22), 1) << "no stale entry is touched";
    EXPECT_EQ(mem.u8(objects[2] + 0x22), 0) << "the tens digit made is hidden";
    EXPECT_EQ(mem.u8(objects[1] + 0x22), 1) << "the units digit stays";
    EXPECT_EQ(mem.u8(other + 0x22), 1);
}

TEST_F(Numbers, AnUpdateRewritesOffsetsAndVisibility) {
    call(0x801465A0, {owner, object_array, 120u, 50u, 5u}, spawn_ranges());
    const auto objects = objects_of(owner);
    // The second argument is the array entry of the units digit. The same four objects are reused:
    // 7 moves the units to offset 56 and hides the other three.
    call(0x8014677C, {object_array, 0u, 7u}, {{heap_start, heap_size}});
    EXPECT_EQ(digit(objects[0]).s, 56);
    EXPECT_EQ(digit(objects[0]).visible, 1);
    EXPECT_EQ(digit(objects[1]).visible, 0);
    EXPECT_EQ(digit(objects[2]).visible, 0);
    EXPECT_EQ(digit(objects[3]).visible, 0);
    // Digits hidden by the previous update must come back. 2001 shows its two inner zeros, and the
    // thousands digit 2 sits at offset 16.
    call(0x8014677C, {object_array, 0u, 2001u}, {{heap_start, heap_size}});
    EXPECT_EQ((std::vector<uint8_t>{digit(objects[0]).visible, digit(objects[1]).visible, digit(objects[2]).visible,
                                    digit(objects[3]).visible}),
              (std::vector<uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(digit(objects[3]).s, 16);
}

TEST_F(Numbers, TwoDigitsHideTheirTensAtZero) {
    call(0x8014813C, {owner, 7u, 40u, 8u}, spawn_ranges());
    auto objects = objects_of(owner);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(digit(objects[0]).x, 40);
    // On this strip a digit is 5 wide, so 7 starts at 35. The tens digit sits 4 to the left.
    EXPECT_EQ(digit(objects[0]).s, 35);
    EXPECT_EQ(digit(objects[1]).x, 36);
    EXPECT_EQ(digit(objects[1]).visible, 0);
    EXPECT_EQ(mem.u16(small_record(objects[1]) + 0x28), 56) << "the 56 x 7 strip";
    // Only the low byte of the value counts: 0x10D becomes 13, whose tens digit 1 starts at 5. The
    // first display's objects remain, so the new tens digit is objects[3].
    call(0x8014813C, {owner, 0x10Du, 40u, 8u}, spawn_ranges());  // the byte 13
    objects = objects_of(owner);
    EXPECT_EQ(digit(objects[3]).s, 5);
    EXPECT_EQ(digit(objects[3]).visible, 1);
}

TEST_F(Numbers, SmoothingClosesAnEighthOfTheGap) {
    mem.write_f32(smoothed + 8, 0.0f);
    mem.write_u16(0x80150002, 80);
    // Index 2 picks both the halfword at +2 of the source and the float at smoothed + 8. The first
    // step gives 0 + 80 / 8 = 10, the second 10 + 70 / 8 = 18.75. Both are exact in single
    // precision, so they can be compared directly.
    EXPECT_EQ(call(0x80146A9C, {0x80150000u, 2u}, {{smoothed + 8, 4}}).f0, 10.0f);
    EXPECT_EQ(call(0x80146A9C, {0x80150000u, 2u}, {{smoothed + 8, 4}}).f0, 18.75f);
}

// Sets up the state in which the alarm may sound: mode 4, a nonzero fight byte, not muted, not yet
// sounding and an empty queue. The silent cases each break one of these conditions.
class Alarm : public Numbers {
protected:
    void SetUp() override {
        Numbers::SetUp();
        mem.write_u16(0x801BBC1C, 4);
        mem.write_u8(0x801BBBF0 + 0x3A0, 1);
        mem.write_u8(alarm_muted, 0);
        mem.write_u8(alarm_sounding, 0);
        mem.write_u8(sound_count, 0);
    }
    void alarm(uint32_t on) { call(0x80146B2C, {on}, {{alarm_sounding, 1}, {sound_queue, 0x24}}); }
};

// The sounding byte works as a latch: 1404 is queued when it goes from 0 to 1 and 1608 when it
// goes back, so repeated calls add nothing. An argument of 2 is neither on nor off and queues
// nothing.
TEST_F(Alarm, EachSoundPlaysOncePerChange) {
    alarm(1);
    alarm(1);
    EXPECT_EQ(queued_sounds(), (std::vector<uint32_t>{1404}));
    EXPECT_EQ(mem.u8(alarm_sounding), 1);
    alarm(0);
    alarm(0);
    EXPECT_EQ(queued_sounds(), (std::vector<uint32_t>{1404, 1608}));
    EXPECT_EQ(mem.u8(alarm_sounding), 0);
    alarm(2);
    EXPECT_EQ(queued_sounds().size(), 2u);
}

struct SilentCase {
    const char* name;
    uint16_t mode;
    uint8_t fight_byte;
    uint8_t muted;
};
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }
class SilentAlarm : public Alarm, public testing::WithParamInterface<SilentCase> {};

TEST_P(SilentAlarm, StaysSilent) {
    mem.write_u16(0x801BBC1C, GetParam().mode);
    mem.write_u8(0x801BBBF0 + 0x3A0, GetParam().fight_byte);
    mem.write_u8(alarm_muted, GetParam().muted);
    alarm(1);
    EXPECT_TRUE(queued_sounds().empty());
    // The latch must stay 0 as well. If it were set while silent, the alarm would count as already
    // sounding and stay quiet once the conditions allowed it.
    EXPECT_EQ(mem.u8(alarm_sounding), 0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, SilentAlarm,
                         testing::Values(SilentCase{"mode_3", 3, 1, 0}, SilentCase{"mode_6", 6, 1, 0},
                                         SilentCase{"fight_byte_0", 5, 0, 0}, SilentCase{"muted", 5, 1, 1}),
                         [](const testing::TestParamInfo<SilentCase>& c) { return std::string(c.param.name); });

TEST_F(Alarm, TheAlertSoundMutesTheAlarm) {
    call(0x80146B04, {}, {{alarm_muted, 1}, {sound_queue, 0x24}});
    EXPECT_EQ(queued_sounds(), (std::vector<uint32_t>{1608}));
    EXPECT_EQ(mem.u8(alarm_muted), 1);
    // The alert set the muted byte, so the queue still holds just the alert's own 1608.
    alarm(1);
    EXPECT_EQ(queued_sounds().size(), 1u);
    // These two are plain setters for the muted and sounding bytes and queue no sound.
    call(0x80146AE4, {0u}, {{alarm_muted, 1}});
    call(0x80146AF4, {1u}, {{alarm_sounding, 1}});
    EXPECT_EQ(mem.u8(alarm_muted), 0);
    EXPECT_EQ(mem.u8(alarm_sounding), 1);
}

struct GaugeColorCase {
    int16_t value;
    friend void PrintTo(const GaugeColorCase& c, std::ostream* os) { *os << "value " << c.value; }
    std::vector<uint8_t> slot1;  // after; the palette's 28 = (200, 100, 50), 5 = (80, 60, 40), 3 = (255, 9, 3)
    std::vector<uint32_t> sounds;
};
class GaugeColors : public Alarm, public testing::WithParamInterface<GaugeColorCase> {};

TEST_P(GaugeColors, FollowTheValueAndHalveIntoSlotTwo) {
    const GaugeColorCase& c = GetParam();
    mem.write_bytes(palette + 4 * 28, {200, 100, 50, 1});
    mem.write_bytes(palette + 4 * 5, {80, 60, 40, 2});
    mem.write_bytes(palette + 4 * 3, {255, 9, 3, 3});
    const uint32_t gauge = make_object(owner, 12, 0xEE);
    const uint32_t r = small_record(gauge);
    // Known starting colours make the untouched case visible. For -1 slot 1 stays 10, 11, 12, and
    // slot 2 still gets the halves 5, 5, 6.
    mem.write_bytes(r + 0x48, {10, 11, 12, 13});
    // In the middle band the alarm is expected to stop. It must be marked as sounding beforehand,
    // or no 1608 would be queued.
    if (c.value >= 1024 && c.value < 2048) mem.write_u8(alarm_sounding, 1);
    // The value is passed as 16 bits and has to be read as signed. Taken as unsigned, -1 would be
    // 65535 and pick the colour for high values.
    call(0x80146BE0, {static_cast<uint32_t>(static_cast<uint16_t>(c.value)), gauge},
         {{r, 80}, {alarm_sounding, 1}, {sound_queue, 0x24}});
    EXPECT_EQ(mem.bytes(r + 0x48, 3), c.slot1);
    EXPECT_EQ(mem.bytes(r + 0x4C, 4), (std::vector<uint8_t>{uint8_t(c.slot1[0] >> 1), uint8_t(c.slot1[1] >> 1),
                                                            uint8_t(c.slot1[2] >> 1), 0xEE}));
    EXPECT_EQ(queued_sounds(), c.sounds);
}

// 2048 and 2047 sit on either side of the upper limit. At 2048 the alarm is already off, so
// turning it off queues nothing; 1023 turns it on with 1404.
INSTANTIATE_TEST_SUITE_P(Values, GaugeColors,
                         testing::Values(GaugeColorCase{2048, {200, 100, 50}, {}},
                                         GaugeColorCase{2047, {80, 60, 40}, {1608}},
                                         GaugeColorCase{1023, {255, 9, 3}, {1404}},
                                         GaugeColorCase{-1, {10, 11, 12}, {}}));

class ArcGauge : public Numbers {
protected:
    void SetUp() override {
        Numbers::SetUp();
        // Quadrants 0 to 3 move vertices 5, 2, 7 and 0. The multipliers below are signed pairs,
        // one per quadrant: (1, 1), (1, -1), (-1, -1), (-1, 1), each scaled by 42 to give a
        // corner.
        mem.write_bytes(vertex_numbers, {5, 2, 7, 0});
        mem.write_bytes(corner_multipliers, {1, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 1});
        // The pattern fills both buffers, so a vertex field or a whole buffer that should be left
        // alone can be checked afterwards.
        for (uint32_t b : {vertices_a, vertices_b})
            for (uint32_t i = 0; i < 8; ++i) mem.write_words(b + 16 * i, {0x11112222, 0x33334444, 0x55556666, 0x77778888});
    }
    std::pair<int16_t, int16_t> xy(uint32_t buffer, uint32_t n) const {
        return {static_cast<int16_t>(mem.u16(buffer + 16 * n)), static_cast<int16_t>(mem.u16(buffer + 16 * n + 2))};
    }
};

TEST_F(ArcGauge, AnEmptyGaugeParksEveryVertexAtItsCorner) {
    call(0x80146CD4, {0u, 0u}, {{vertices_a, 352}});
    EXPECT_EQ(xy(vertices_a, 5), std::make_pair(int16_t{42}, int16_t{42}));
    EXPECT_EQ(xy(vertices_a, 2), std::make_pair(int16_t{42}, int16_t{-42}));
    EXPECT_EQ(xy(vertices_a, 7), std::make_pair(int16_t{-42}, int16_t{-42}));
    EXPECT_EQ(xy(vertices_a, 0), std::make_pair(int16_t{-42}, int16_t{42}));
    EXPECT_EQ(mem.u32(vertices_a + 16 * 5 + 8), 0x55556666u) << "texture coordinates untouched";
}

TEST_F(ArcGauge, AFullGaugePutsTheVerticesOnTheDiamondsPoints) {
    // 8192 is the full value and each quadrant covers 2048 of it. Every vertex has then moved from
    // its corner to a point on an axis.
    call(0x80146CD4, {8192u, 0xFFu}, {{vertices_b, 352}});
    EXPECT_EQ(xy(vertices_b, 5), std::make_pair(int16_t{0}, int16_t{42}));
    EXPECT_EQ(xy(vertices_b, 2), std::make_pair(int16_t{42}, int16_t{0}));
    EXPECT_EQ(xy(vertices_b, 7), std::make_pair(int16_t{0}, int16_t{-42}));
    EXPECT_EQ(xy(vertices_b, 0), std::make_pair(int16_t{-42}, int16_t{0}));
    // Quadrant 0 at angle 0: K = 42, S = (42 x 32 / 42) x 64.
    EXPECT_EQ(mem.u16(vertices_b + 16 * 5 + 8), 2048);
    EXPECT_EQ(mem.u16(vertices_b + 16 * 5 + 10), 2048);
    // The other quadrants at angle -1: K = 42 / (1 + tan(-1)) just above 42.
    const float s = -mem.f32(sine_table + 4), c = mem.f32(sine_table + 4 * 2047);
    // One step is 1/8192 of a turn. Entry 1 negated is the sine of -1 step, and entry 2047, one
    // short of the quarter turn, is its cosine.
    const float tan = s / c, k = 42.0f / (1.0f + tan);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(vertices_b + 16 * 7 + 8)),
              static_cast<int16_t>(std::trunc(((k * 32.0f) / 42.0f) * 64.0f)));
    // This comes to about -1.57 and must truncate toward zero to -1; rounding down would give -2.
    // The multiplications and divisions keep the routine's order, since single precision results
    // depend on it.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(vertices_b + 16 * 2 + 8)),
              static_cast<int16_t>(std::trunc((((tan * k) * 32.0f) / 42.0f) * 64.0f)));
    EXPECT_EQ(mem.u32(vertices_a + 16 * 5), 0x11112222u) << "the other buffer untouched";
}

TEST_F(ArcGauge, AThreeQuarterGaugeLeavesQuadrantZeroAtRest) {
    // 6144 is three quarters of 8192. Quadrant 0 is the last to move, so its vertex is still at
    // the corner, while quadrant 1 has just finished at (42, 0).
    call(0x80146CD4, {6144u, 0u}, {{vertices_a, 352}});
    EXPECT_EQ(xy(vertices_a, 5), std::make_pair(int16_t{42}, int16_t{42}));
    EXPECT_EQ(xy(vertices_a, 2), std::make_pair(int16_t{42}, int16_t{0})) << "quadrant 1 at angle 0";
    // At angle 0 the tangent is 0, so this coordinate is exactly 0 and the seeded pattern is gone.
    EXPECT_EQ(mem.u16(vertices_a + 16 * 2 + 8), 0);
}

}  // namespace
}  // namespace state_test
