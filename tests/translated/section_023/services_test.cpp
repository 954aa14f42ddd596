// The routines the combat overlay calls while the module is loaded: the
// action index, the entry class and the level-table sums under the level cap.
#include <unistd.h>

#include <gtest/gtest.h>

#include "scene23_fixture.h"
#include "velquora/section_156.h"

namespace {

using namespace scene23_test;

constexpr uint32_t action_index = 0x80243E50, entry_class = 0x8024402C, level_sum = 0x80244174;
constexpr uint32_t level_cap = 0x80376D10;
constexpr uint32_t profile_1 = 0x8017DC40, profile_2 = 0x8017DCDE;
constexpr uint32_t tables = 0x80388410;

// level_cap by its contract: 79, 89 or 99 for the byte game_state+0x1D = 0, 1 or another value.
void level_cap_contract(uint8_t* rdram, zephr_context* cx) {
    const uint8_t b = zephr::load_u8(rdram, gs + 0x1D);
    cx->r2 = b == 0 ? 79 : b == 1 ? 89 : 99;
}

class Scene23Services : public Scene23Test {
protected:
    void SetUp() override {
        Scene23Test::SetUp();
        cap = std::make_unique<testbench::PatchedEntryFake>(level_cap, velquora::section_156::level_cap);
        cap->on_call(level_cap_contract);
    }
    void TearDown() override {
        cap.reset();
        Scene23Test::TearDown();
    }
    // Table entry e of the table at `offset`: 1000 + e (sums stay readable).
    void fill_table(uint32_t offset, uint32_t entries = 110) {
        for (uint32_t e = 0; e < entries; ++e) mem.write_u16(tables + offset + 2 * e, static_cast<uint16_t>(1000 + e));
    }
    uint16_t sum(uint32_t selector, uint32_t side, int8_t count) {
        return static_cast<uint16_t>(call(level_sum, {selector, side, static_cast<uint32_t>(static_cast<uint8_t>(count))}).v0_u32());
    }
    static uint16_t entries(int32_t from, int32_t to) {  // the sum of 1000 + e for e in [from, to)
        int32_t s = 0;
        for (int32_t e = from; e < to; ++e) s += 1000 + e;
        return static_cast<uint16_t>(s);
    }
    std::unique_ptr<testbench::RecordingFake> cap;
};

TEST_F(Scene23Services, TheActionIndexTables) {
    struct Row {
        uint8_t a0, a2, a3, key;
    };
    const Row rows[] = {
        {0, 0, 0, 0x00}, {0, 0, 1, 0x02}, {0, 0, 2, 0x06}, {0, 0, 3, 0x04}, {0, 0, 255, 0x04},
        {0, 1, 0, 0x08}, {0, 7, 1, 0x0A}, {0, 200, 2, 0x06}, {0, 1, 9, 0x0C},
        {1, 0, 0, 0x1A}, {1, 0, 1, 0x0E}, {1, 0, 2, 0x20}, {1, 0, 4, 0x14},
        {1, 1, 0, 0x1C}, {1, 1, 1, 0x10}, {1, 1, 2, 0x20}, {1, 1, 3, 0x16},
        {1, 2, 0, 0x1E}, {1, 9, 1, 0x12}, {1, 255, 2, 0x20}, {1, 3, 3, 0x18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.a0) << " " << int(row.a2) << " " << int(row.a3));
        for (uint32_t a1 : {0u, 1u, 0x15u}) EXPECT_EQ(call(action_index, {row.a0, a1, row.a2, row.a3}).v0_u32(), a1 ^ row.key);
    }
    for (uint32_t a0 : {2u, 3u, 255u}) EXPECT_EQ(call(action_index, {a0, 5u, 0u, 0u}).v0_u32(), 0u);
    // The upper bits of the argument registers are not part of the bytes.
    EXPECT_EQ(call(action_index, {0x100u, 0x201u, 0x300u, 0x402u}).v0_u32(), 1u ^ 0x06u);
}

TEST_F(Scene23Services, TheEntryClassOfEveryId) {
    const uint8_t high[] = {0, 1, 2, 0, 0, 1, 0, 1, 2, 3, 10, 1};
    for (uint32_t id = 0; id < 256; ++id) {
        uint32_t want = 0;
        if (id >= 37 && id <= 40) want = id - 37;
        else if (id >= 41 && id <= 44) want = id - 31;
        else if (id >= 45 && id <= 48) want = id - 25;
        else if (id >= 49 && id <= 52) want = id - 19;
        else if (id >= 53 && id <= 56) want = id - 13;
        else if (id >= 57 && id <= 60) want = id - 57;
        else if (id == 61) want = 10;
        else if (id >= 62 && id <= 64) want = id - 62;
        else if (id >= 65 && id <= 76) want = high[id - 65];
        EXPECT_EQ(call(entry_class, {id}).v0_u32(), want) << "id " << id;
    }
    EXPECT_EQ(call(entry_class, {61u}).v0_u32(), 10u);
    EXPECT_EQ(call(entry_class, {57u}).v0_u32(), 0u);
    EXPECT_EQ(call(entry_class, {56u}).v0_u32(), 43u);
}

TEST_F(Scene23Services, LevelSumsOfEachSelectorAndSideUnderTheCap) {
    struct Sel {
        uint32_t profile_byte, table;
    };
    const Sel sels[] = {{0x04, 0x6F6}, {0x0A, 0x882}, {0x52, 0x0C6}, {0x53, 0x252}, {0x55, 0x56A}, {0x54, 0x3DE}};
    for (uint32_t s = 0; s < 6; ++s) {
        SCOPED_TRACE(s);
        fill_table(sels[s].table);
        mem.write_u8(profile_1 + sels[s].profile_byte, 10);
        mem.write_u8(profile_2 + sels[s].profile_byte, 20);
        EXPECT_EQ(sum(s, 0, 3), entries(10, 13));
        EXPECT_EQ(sum(s, 1, 2), entries(20, 22));
        EXPECT_EQ(sum(s, 1, -4), static_cast<uint16_t>(-entries(16, 20)));
        EXPECT_EQ(sum(s, 0, 0), 0u);
        // Clear the profile bytes for the next selector's sharing of offsets.
        mem.write_u8(profile_1 + sels[s].profile_byte, 0);
        mem.write_u8(profile_2 + sels[s].profile_byte, 0);
    }
}

TEST_F(Scene23Services, TheCapStopsRisingSumsAndEntryZeroStopsFallingOnes) {
    fill_table(0x6F6);
    struct Row {
        uint8_t cap_byte;
        uint8_t level;
        int8_t count;
        uint16_t want;
    };
    const Row rows[] = {
        {0, 78, 1, entries(78, 79)}, {0, 79, 1, 0},      {0, 77, 5, entries(77, 79)},
        {1, 79, 1, entries(79, 80)}, {1, 89, 1, 0},      {2, 98, 3, entries(98, 99)}, {7, 99, 1, 0},
        {0, 0, -1, 0},               {0, 2, -5, static_cast<uint16_t>(-entries(0, 2))},
        {0, 3, -3, static_cast<uint16_t>(-entries(0, 3))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.cap_byte) << " " << int(row.level) << " " << int(row.count));
        mem.write_u8(gs + 0x1D, row.cap_byte);
        mem.write_u8(profile_1 + 0x04, row.level);
        cap->clear_calls();
        EXPECT_EQ(sum(0, 0, row.count), row.want);
        EXPECT_EQ(cap->calls().size(), row.count > 0 ? static_cast<size_t>(row.count) : 0u) << "asked once per level";
    }
}

using Scene23ServicesDeathTest = Scene23Services;

TEST_F(Scene23ServicesDeathTest, ASelectorAboveFiveEndsTheProgramNamingTheFunction) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            call(level_sum, {6u, 0u, 1u});
        },
        ::testing::ExitedWithCode(1), "Switch-case out of bounds in func_80244174_5F4E14");
}

}  // namespace

namespace {

using namespace scene23_test;

constexpr uint32_t apply_delta = 0x80244410, deltas = 0x8017DD8A;
constexpr uint32_t record_1 = 0x801BC03C, record_2 = 0x801BC3D8;
constexpr uint32_t tables_base = 0x80388410;

// scene23_apply_level_delta over the level sums of the real func_80244174,
// each selector's table reading 10 * (selector + 1) + e at entry e, ending in
// the combat overlay's real refill of the status build-ups.
class Scene23LevelDelta : public Scene23Test {
protected:
    void SetUp() override {
        Scene23Test::SetUp();
        cap = std::make_unique<testbench::PatchedEntryFake>(0x80376D10, velquora::section_156::level_cap);
        cap->on_call([](uint8_t*, zephr_context* c) { c->r2 = 99; });
        // The overlay's initial slot timers (section 20 data): 12 bytes of their own.
        for (uint32_t i = 0; i < 12; ++i) mem.write_u8(slot_timer_table + i, static_cast<uint8_t>(0xA0 + i));
        const uint32_t table_of[6] = {0x6F6, 0x882, 0x0C6, 0x252, 0x56A, 0x3DE};
        for (uint32_t s = 0; s < 6; ++s)
            for (uint32_t e = 0; e < 100; ++e) mem.write_u16(tables_base + table_of[s] + 2 * e, static_cast<uint16_t>(10 * (s + 1) + e));
        // Both profiles at entry 3 of every selector's byte.
        for (uint32_t p : {0x8017DC40u, 0x8017DCDEu})
            for (uint32_t b : {0x04u, 0x0Au, 0x52u, 0x53u, 0x54u, 0x55u}) mem.write_u8(p + b, 3);
    }
    void TearDown() override {
        cap.reset();
        Scene23Test::TearDown();
    }
    void write_record(uint32_t r) {
        for (uint32_t i = 0; i < 0xA0; i += 2) mem.write_u16(r + i, static_cast<uint16_t>(0x100 + i));
        for (uint32_t i = 0x2AC; i < 0x2D4; i += 2) mem.write_u16(r + i, 0x5555);
        for (uint32_t i = 0; i < 6; ++i) mem.write_u16(r + 0x2C4 + 2 * i, static_cast<uint16_t>(10 * (i + 1)));
    }
    // The refill: build-up +0x2B8 + 2i from counter +0x2C4 + 2i per cent of
    // the maximum hit points, the timers +0x2AC.. from the table, byte +0x2D0 cleared.
    void expect_refilled(uint32_t r, const uint16_t (&buildups)[6]) const {
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u16(r + 0x2B8 + 2 * i), buildups[i]) << "slot " << i;
        for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(mem.u8(r + 0x2AC + i), 0xA0 + i) << "timer byte " << i;
        EXPECT_EQ(mem.u8(r + 0x2D0), 0);
    }
    static constexpr uint32_t slot_timer_table = 0x8023E300;
    std::unique_ptr<testbench::RecordingFake> cap;
};

TEST_F(Scene23LevelDelta, TheDeltaAddsTheLevelSumsAndRefillsTheBuildUps) {
    write_record(record_2);
    mem.write_bytes(deltas, {0, 2});  // side 2 gains two levels
    mem.write_u16(0x8017DC40 + 0x48, 7);
    mem.write_u16(0x8017DCDE + 0x48, 7);  // the same level: the part values stay
    const testbench::MemorySnapshot before(rdram());
    call(apply_delta, {record_2});
    // Entries 3 and 4 of a selector's table: 2 * 10 * (s + 1) + 7.
    const auto gain = [](uint32_t s) { return static_cast<uint16_t>(20 * (s + 1) + 7); };
    EXPECT_EQ(mem.u16(record_2 + 0x02), 0x102 + gain(0));
    EXPECT_EQ(mem.u16(record_2 + 0x00), 0x102 + gain(0));
    EXPECT_EQ(mem.u16(record_2 + 0x4E), 0x14E + gain(2));
    EXPECT_EQ(mem.u16(record_2 + 0x50), 0x150 + gain(3));
    EXPECT_EQ(mem.u16(record_2 + 0x54), 0x154 + gain(4));
    EXPECT_EQ(mem.u16(record_2 + 0x52), 0x152 + gain(5));
    EXPECT_EQ(mem.u16(record_2 + 0x58), 0x14E + gain(2));
    EXPECT_EQ(mem.u16(record_2 + 0x5A), 0x150 + gain(3));
    // The new maximum, 0x102 + 27 = 285, against the counters 10..60, truncated.
    expect_refilled(record_2, {28, 57, 85, 114, 142, 171});
    EXPECT_EQ(before.describe_unexpected({{record_2, 0x04}, {record_2 + 0x4E, 0x0E}, {record_2 + 0x2AC, 0x18},
                                          {record_2 + 0x2D0, 1}},
                                         static_cast<uint32_t>(ctx.r29)),
              "");
}

TEST_F(Scene23LevelDelta, NoDeltaChangesNothing) {
    write_record(record_1);
    mem.write_bytes(deltas, {0, 5});
    const testbench::MemorySnapshot before(rdram());
    call(apply_delta, {record_1});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// {delta, part value before, after}: half the delta (toward zero) is added;
// 0 or a negative halfword becomes 1.
struct PartCase { int8_t delta; uint16_t before, after; };
class Scene23PartValues : public Scene23LevelDelta, public testing::WithParamInterface<PartCase> {};
TEST_P(Scene23PartValues, MoveByHalfTheDeltaWhenTheLevelsDiffer) {
    const PartCase c = GetParam();
    write_record(record_1);
    for (uint32_t i = 0; i < 6; ++i) {
        mem.write_u16(record_1 + 0x82 + 2 * i, c.before);
        mem.write_u16(record_1 + 0x8E + 2 * i, c.before);
    }
    mem.write_u16(record_1 + 0x9A, 0x4444);  // past the twelve: untouched
    mem.write_bytes(deltas, {static_cast<uint8_t>(c.delta), 0});
    mem.write_u16(0x8017DC40 + 0x48, 0x0105);
    mem.write_u16(0x8017DCDE + 0x48, 0x0003);  // low byte of the difference: 2
    call(apply_delta, {record_1});
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mem.u16(record_1 + 0x82 + 2 * i), c.after) << i;
        EXPECT_EQ(mem.u16(record_1 + 0x8E + 2 * i), c.after) << i;
    }
    EXPECT_EQ(mem.u16(record_1 + 0x9A), 0x4444);
}
INSTANTIATE_TEST_SUITE_P(Cases, Scene23PartValues, testing::Values(
    PartCase{3, 100, 101}, PartCase{-3, 100, 99}, PartCase{-4, 2, 1}, PartCase{-4, 1, 1},
    PartCase{2, 0x7FFF, 1}, PartCase{1, 50, 50}));

TEST_F(Scene23LevelDelta, LevelsEqualInTheLowByteLeaveThePartValues) {
    write_record(record_1);
    mem.write_bytes(deltas, {4, 0});
    mem.write_u16(0x8017DC40 + 0x48, 0x0203);
    mem.write_u16(0x8017DCDE + 0x48, 0x0103);  // the difference 0x100: low byte 0
    call(apply_delta, {record_1});
    EXPECT_EQ(mem.u16(record_1 + 0x82), 0x182);
    EXPECT_EQ(mem.u16(record_1 + 0x8E), 0x18E);
}

}  // namespace
