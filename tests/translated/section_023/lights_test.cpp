// The scene's lights: the palette copies and blends, the light set-up tasks,
// the sweep of the first light and the colour cycle through its records.
#include <array>
#include <bit>

#include <gtest/gtest.h>

#include "scene23_fixture.h"

namespace {

using namespace scene23_test;

using Rgb = std::array<uint8_t, 3>;

// Checks the scene's palette and light code by comparing the bytes it leaves in memory with a copy
// of the palette held in the fixture. The set-up states write two light directions and spawn a
// child task that walks a chain of records, each naming three palette entries, a hold time, a fade
// time and the next record. That child writes the three colours through the same copy and blend
// rules that the first tests check alone. The expected blends are computed here in single
// precision, so the order of the arithmetic in the helper matters.
constexpr uint32_t colour_1 = gs + 0xF20, colour_2 = gs + 0xF23, colour_3 = gs + 0xF29;
// Colours and directions are interleaved, three bytes each: light_1 lies between colour_2 and
// colour_3, and light_2 follows colour_3. A write that runs one byte too far therefore lands in a
// neighbour.
constexpr uint32_t light_1 = gs + 0xF26, light_2 = gs + 0xF2C;
constexpr uint32_t out = 0x80561E00;  // three bytes the palette calls write

class Scene23Lights : public Scene23Test {
protected:
    void SetUp() override {
        Scene23Test::SetUp();
        // All values fit a byte; entry 8 is 85, 90, 248. The middle channel falls while the other
        // two rise, so each blend between two entries is tested in both directions at once.
        for (uint32_t k = 0; k < 9; ++k) palette[k] = {static_cast<uint8_t>(10 * k + 5), static_cast<uint8_t>(250 - 20 * k), static_cast<uint8_t>(31 * k)};
        for (uint32_t k = 0; k < 9; ++k)
            for (uint32_t c = 0; c < 3; ++c) mem.write_u8(m23::palette + 3 * k + c, palette[k][c]);
    }
    Rgb read(uint32_t a) const { return {mem.u8(a), mem.u8(a + 1), mem.u8(a + 2)}; }
    std::array<Rgb, 3> colours() const { return {read(colour_1), read(colour_2), read(colour_3)}; }
    // A colour-cycle record k: palette indexes, hold and fade frames, the next record.
    uint32_t record(uint32_t k, Rgb indexes, uint8_t hold, uint8_t fade, uint32_t next) {
        // Records are 12 bytes apart, with the link to the next one in the word at +8. The link is
        // an absolute address, not an index, so the index given here is converted when it is
        // stored.
        const uint32_t r = m23::cycle_records + 12 * k;
        for (uint32_t c = 0; c < 3; ++c) mem.write_u8(r + c, indexes[c]);
        mem.write_u8(r + 3, hold);
        mem.write_u8(r + 4, fade);
        data.u32(r + 8, m23::cycle_records + 12 * next);
        return r;
    }
    // The blend of two entries as the module computes it: single precision, toward zero.
    Rgb blend(uint32_t a, uint32_t b, float t) const {
        Rgb v{};
        for (uint32_t c = 0; c < 3; ++c) {
            const float from = palette[a][c], to = palette[b][c];
            // The cast to an integer drops the fraction. With t between 0 and 1 the result stays
            // between the two channel values and so fits the byte.
            v[c] = static_cast<uint8_t>(static_cast<int32_t>(from + t * (to - from)));
        }
        return v;
    }
    std::array<Rgb, 9> palette{};
};

TEST_F(Scene23Lights, ThePaletteCopyTakesAnIndexAboveEightAsEntryZero) {
    // 8 and 9 sit on the two sides of the limit; 200 shows that a far larger index also falls back
    // to entry 0 and is not wrapped.
    for (uint32_t index : {0u, 4u, 8u, 9u, 200u}) {
        SCOPED_TRACE(index);
        // The three destinations are passed out of order, so the test fails if the code takes them
        // for consecutive bytes instead of using each pointer.
        call(m23::set_palette_color, {out + 2, out, out + 1, index});
        const Rgb want = palette[index > 8 ? 0 : index];
        EXPECT_EQ(mem.u8(out + 2), want[0]);
        EXPECT_EQ(mem.u8(out), want[1]);
        EXPECT_EQ(mem.u8(out + 1), want[2]);
    }
}

TEST_F(Scene23Lights, TheBlendRunsFromEntryATowardEntryBAndTruncates) {
    struct Row {
        uint32_t a, b;
        float t;
    };
    // The last two rows use indexes beyond 8, one on each side of the blend. For 3 toward 12 at
    // 0.75 the first channel goes from 35 toward 5, and 12.5 is cut to 12.
    const Row rows[] = {{1, 6, 0.0f}, {1, 6, 1.0f}, {1, 6, 1.0f / 3.0f}, {6, 1, 0.5f}, {9, 3, 0.25f}, {3, 12, 0.75f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " " << row.b << " " << row.t);
        // The upper bits of the second index are filled with junk, because only its low byte may
        // count.
        call(m23::blend_palette_colors,
             {out, out + 1, out + 2, row.a, 0xABCDEF00u | row.b, std::bit_cast<uint32_t>(row.t)});
        EXPECT_EQ(read(out), blend(row.a > 8 ? 0 : row.a, row.b > 8 ? 0 : row.b, row.t));
    }
    // 31 x 6 = 186 toward 31 x 1 = 31 at a half: 108.5 goes to 108.
    EXPECT_EQ(blend(6, 1, 0.5f)[2], 108u);
}

TEST_F(Scene23Lights, EachSetUpSetsTheDirectionsAndStartsTheCycleOfItsChain) {
    struct Row {
        uint32_t state;
        int8_t z;
        uint32_t chain;
    };
    // The three set-ups differ only in the z byte and in the first record of the chain. At 12
    // bytes a record, the second chain starts 8 records after the first, and the third 2 records
    // after the second.
    const Row rows[] = {{m23::lights_setup_a, -15, 0x80248DDC}, {m23::lights_setup_b, -26, 0x80248E3C},
                        {m23::lights_setup_c, -26, 0x80248E54}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        const uint32_t t = spawn(0);
        call_state(row.state, t);
        // Directions are signed bytes. Memory is read unsigned, so -64 comes back as 192 and needs
        // the cast before the comparison.
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light_1)), 64);
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light_1 + 1)), 64);
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light_1 + 2)), row.z);
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light_2)), -64);
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light_2 + 1)), -64);
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light_2 + 2)), row.z);
        const uint32_t child = mem.u32(t + 0x08);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(mem.u32(child + 0x2C), row.chain);
        // The child has been created but has not run, so only its record pointer and its first
        // state can be checked here.
        EXPECT_EQ(handler(child), m23::cycle_start);
        EXPECT_EQ(handler(t), m23::lights_idle);
        retire(t);
    }
}

TEST_F(Scene23Lights, TheSpawnAnswersTheNewTaskWithItsRecord) {
    const uint32_t parent = spawn(m23::lights_idle);
    const uint32_t r = record(3, {0, 0, 0}, 0, 0, 3);
    const uint32_t child = call(m23::spawn_color_cycle, {parent, r}).v0_u32();
    ASSERT_NE(child, 0u);
    EXPECT_EQ(mem.u32(parent + 0x08), child);
    EXPECT_EQ(mem.u32(child + 0x2C), r);
}

TEST_F(Scene23Lights, TheSweepRunsSixteenToOneHundredEightAndStartsAgain) {
    // Nonzero y and z are planted to show that the set-up clears them.
    mem.write_u8(light_1 + 1, 9);
    mem.write_u8(light_1 + 2, 9);
    const uint32_t t = spawn(m23::lights_sweep_setup);
    frame();
    EXPECT_EQ(mem.u8(light_1), 16u);
    EXPECT_EQ(mem.u8(light_1 + 1), 0u);
    EXPECT_EQ(mem.u8(light_1 + 2), 0u);
    EXPECT_EQ(handler(t), m23::lights_sweep);
    std::vector<uint32_t> xs;
    // From 20 to 108 in steps of 4 makes 23 frames; the remaining two show the restart at 16 and
    // the first step after it.
    for (int f = 0; f < 25; ++f) {
        frame();
        xs.push_back(mem.u8(light_1));
    }
    std::vector<uint32_t> want;
    for (uint32_t x = 20; x <= 108; x += 4) want.push_back(x);
    want.push_back(16);  // 112 written and replaced in the same frame
    want.push_back(20);
    EXPECT_EQ(xs, want);
}

TEST_F(Scene23Lights, TheCycleSetsHoldsAndFadesEachRecordIntoTheNext) {
    // Record 0: palette 1, 2, 3 for 2 frames (hold 1), fade 2; record 1: 4, 5 and 9 (entry 0), hold 0, fade 0.
    record(0, {1, 2, 3}, 1, 2, 1);
    record(1, {4, 5, 9}, 0, 0, 0);
    const uint32_t parent = spawn(m23::lights_idle);
    const uint32_t child = call(m23::spawn_color_cycle, {parent, m23::cycle_records}).v0_u32();
    ASSERT_NE(child, 0u);
    watch(child);
    frame();  // start
    EXPECT_EQ(mem.u32(child + 0x30), m23::cycle_records);
    EXPECT_EQ(handler(child), m23::cycle_run);
    const std::array<Rgb, 3> rec0{palette[1], palette[2], palette[3]};
    const std::array<Rgb, 3> rec1{palette[4], palette[5], palette[0]};
    // A fade of 2 frames moves in thirds, since the divisor is the fade count plus one. The full
    // blend is not shown as a fade step; the next record's set frame supplies it.
    const std::array<Rgb, 3> third{blend(1, 4, 1.0f / 3.0f), blend(2, 5, 1.0f / 3.0f), blend(3, 0, 1.0f / 3.0f)};
    const float two_thirds = static_cast<float>(2.0 / 3.0);
    const std::array<Rgb, 3> two{blend(1, 4, two_thirds), blend(2, 5, two_thirds), blend(3, 0, two_thirds)};
    struct Step {
        std::array<Rgb, 3> colours;
        uint8_t phase;
        uint32_t current;
    };
    // Each row is one frame, checked after it ran: the colours on show, the phase byte (0 set, 1
    // hold, 2 fade) and the current record. The pointer moves on in the last fade frame, so the
    // 2/3 colours already appear with record 1 as current. With a fade of 0 the first fraction is
    // 1/1, which shows the next colours in full.
    const Step steps[] = {
        {rec0, 1, 0}, {rec0, 2, 0},   // set, hold
        {third, 2, 0}, {two, 0, 1},   // fade 1/3, 2/3, then record 1
        {rec1, 2, 1},                 // set with hold 0: straight to the fade
        {rec0, 0, 0},                 // fade 0: the next colours at t = 1.0 and on at once
        {rec0, 1, 0},                 // record 0's set frame
    };
    int f = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++f);
        frame();
        EXPECT_EQ(colours(), s.colours);
        EXPECT_EQ(mem.u8(child + 0x35), s.phase);
        EXPECT_EQ(mem.u32(child + 0x30), m23::cycle_records + 12 * s.current);
        EXPECT_EQ(handler(child), m23::cycle_run);
    }
}

TEST_F(Scene23Lights, TheParentsStopByteEndsTheCycleAfterItsFirstColours) {
    // The record links to itself and has long hold and fade times, so without the stop byte the
    // task would still be cycling after two frames.
    record(2, {7, 8, 6}, 5, 5, 2);
    const uint32_t parent = spawn(m23::lights_idle);
    mem.write_u8(parent + 0x6C, 1);
    // An offset of 24 bytes is record 2.
    const uint32_t child = call(m23::spawn_color_cycle, {parent, m23::cycle_records + 24}).v0_u32();
    ASSERT_NE(child, 0u);
    watch(child);
    frames(2);  // start, then the set frame
    EXPECT_EQ(colours(), (std::array<Rgb, 3>{palette[7], palette[8], palette[6]}));
    EXPECT_EQ(handler(child), m23::cycle_finish);
    frame();
    EXPECT_EQ(mem.u32(parent + 0x08), 0u) << "the cycle destroyed itself";
}

TEST_F(Scene23Lights, TheIdleStatesWriteNothingButTheirHomeWords) {
    for (uint32_t state : {m23::lights_idle, m23::idle_handler}) {
        SCOPED_TRACE(testing::Message() << std::hex << state);
        const uint32_t t = spawn(state);
        // The stack pointer is noted and the snapshot taken after the spawn, so that the spawn's
        // own writes do not count. The calling convention reserves words on the caller's stack for
        // register arguments, and a state may store them there.
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        testbench::MemorySnapshot before(rdram());
        call(state, {t, object_array});
        EXPECT_EQ(before.describe_unexpected({}, sp), "");
        EXPECT_EQ(handler(t), state);
        retire(t);
    }
}

}  // namespace
