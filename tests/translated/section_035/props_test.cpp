// The pulsing marker, the barrier chain on flags 189 and 190, and the type-247 collider set-up.
#include <gtest/gtest.h>

#include "scene35_fixture.h"

namespace {

using namespace scene35_test;

// The first six are task handlers: a task is spawned on its set-up and the tests read handler(t)
// to see how far its chain has moved. collider_setup is different, as it is called directly with a
// task and leaves the handler word alone.
constexpr uint32_t pulse_setup = 0x80242080;
constexpr uint32_t pulse_run = 0x8024216C;
constexpr uint32_t barrier_setup = 0x80242280;
constexpr uint32_t barrier_wait_raise = 0x802423F0;
constexpr uint32_t barrier_hold = 0x80242440;
constexpr uint32_t barrier_done = 0x802424D4;
constexpr uint32_t collider_setup = 0x80243204;

class Scene35Props : public Scene35Test {
protected:
    // The base set-up has to run first because it provides the memory and the player task written
    // here. The barrier set-up test later puts the ready byte back to 0 to exercise the wait.
    void SetUp() override {
        Scene35Test::SetUp();
        write_bank(926, 0x0926, 0x1926);
        mem.write_u8(player_task + 0x63, 1);  // the player is ready
    }
};

// The scripted bank answers stand for two frames: 0 keeps the task without an object, and 1 lets
// the set-up build it and hand over to the run state.
TEST_F(Scene35Props, ThePulseSetUpBuildsTheMarkerAtFullAlphaOnceTheBankIsLoaded) {
    services->bank.script_returns({0, 1});
    const uint32_t t = spawn(pulse_setup);
    // A nonzero counter is planted so that the zero read at the end proves the set-up cleared it.
    mem.write_u16(t + 0x3C, 9);
    frame();
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    frame();
    EXPECT_EQ(trace(t), (std::vector<uint32_t>{pulse_setup, pulse_run}));
    EXPECT_EQ(mem.u32(mem.u32(t + 0x24) + 0x24), 0x80000C00u);
    const uint32_t r = first_record(t);
    EXPECT_EQ(mem.u32(r + 0x28), 0x410u) << "bank 926 entry 4";
    EXPECT_EQ(mem.u32(r + 0x24) & 0x100u, 0x100u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC0249AB8u);
    EXPECT_EQ(mem.u8(r + 0x4B), 255);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

// A full turn is 8192 angle units and the swing is 127 either side of 128. Counter 64 gives angle
// 5120, so 128 - 127 * 0.7071 = 38.2, which is stored truncated as 38.
TEST_F(Scene35Props, ThePulseByteIs128PlusTheScaledSineOfTheCounterAngle) {
    struct Row {
        uint16_t counter;
        uint8_t alpha;
    };
    // Angles (c * 80) & 0x1FF0: 0, a quarter turn at c = 128 (10240 & 0x1FF0 = 2048), three quarters at
    // c = 384, 5120 (sin -0.7071) at c = 64, and 0 again at c = 512 (five turns).
    const Row rows[] = {{0, 128}, {128, 255}, {384, 1}, {64, 38}, {512, 128}, {640, 255}};
    services->bank.script_returns({}, 1);
    const uint32_t t = spawn(pulse_setup);
    frame();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter);
        mem.write_u16(t + 0x3C, row.counter);
        // The run state is called directly, so the angle comes from exactly the counter written
        // for the row, and one call adds exactly 1 to it.
        call_state(pulse_run, t);
        EXPECT_EQ(mem.u8(first_record(t) + 0x4B), row.alpha);
        EXPECT_EQ(mem.u16(t + 0x3C), row.counter + 1);
        EXPECT_EQ(handler(t), pulse_run);
    }
    // The wrap causes no jump in the pulse: 65536 counts of 80 units are 640 whole turns, so
    // counter 0 continues the angle where 0xFFFF left off.
    mem.write_u16(t + 0x3C, 0xFFFF);
    call_state(pulse_run, t);
    EXPECT_EQ(mem.u16(t + 0x3C), 0) << "the counter wraps at 16 bits";
}

TEST_F(Scene35Props, TheBarrierSetUpWaitsForTheBankAndThePlayerThenBuildsAnInvisiblePassableBarrier) {
    // The first frame fails on the bank. The second has the bank but finds the player's ready byte
    // at 0, and only the third meets both conditions.
    services->bank.script_returns({0, 1, 1});
    mem.write_u8(player_task + 0x63, 0);
    const uint32_t t = spawn(barrier_setup);
    // Six words of junk cover the collision data from +0x74 to +0x8B, so the zeros expected below
    // can only come from the set-up's own writes.
    for (uint32_t o = 0x74; o < 0x8C; o += 4) mem.write_u32(t + o, 0xA5A5A5A5);
    mem.write_u16(t + 0x3C, 5);
    set_flag(190);  // not looked at by the set-up
    frames(2);
    EXPECT_EQ(handler(t), barrier_setup) << "no bank, then no player";
    mem.write_u8(player_task + 0x63, 1);
    frame();
    EXPECT_EQ(handler(t), barrier_wait_raise);
    EXPECT_EQ(mem.u32(mem.u32(t + 0x24) + 0x24), 0x80000400u);
    const uint32_t r = first_record(t);
    EXPECT_EQ(mem.u32(r + 0x28), 0x510u) << "bank 926 entry 5";
    EXPECT_EQ(mem.u32(r + 0x24) & 0x100u, 0x100u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC017B608u);
    // The word spans the bytes +0x48 to +0x4B. Its last byte, the alpha, is 0, which is what makes
    // the new barrier invisible.
    EXPECT_EQ(mem.u32(r + 0x48), 0x00FEFF00u);
    // The collision data uses entry 6 while the visible object uses entry 5. The address is the
    // fixture's made-up answer, 0x80700000 + 0x100 * 926 + 6 = 0x80739E06.
    EXPECT_EQ(mem.u32(t + 0x74), bank_entry_address(926, 6));
    for (uint32_t o : {0x78u, 0x7Cu, 0x80u}) EXPECT_EQ(mem.f32(t + o), 0.0f);
    for (uint32_t o : {0x84u, 0x86u, 0x88u, 0x3Cu}) EXPECT_EQ(mem.u16(t + o), 0);
    // Bit 0x800 of the task's word +0x2C is what the tests read as solid; clear means passable.
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x800u, 0u);
}

TEST_F(Scene35Props, TheBarrierTurnsSolidOnFlag189FadesInTo128AndAfterFlag190FadesOutAndTurnsPassableAt0) {
    struct Row {
        const char* name;
        int frames_before_190;  // in the hold state
        uint8_t alpha_at_190;
    };
    // The second row raises flag 190 in the middle of the fade-in: 15 frames of 4 give alpha 60,
    // and the fade-out must start from there and not from 128.
    for (const Row& row : {Row{"fully faded in", 40, 128}, Row{"still fading in", 15, 60}}) {
        SCOPED_TRACE(row.name);
        // Both rows share the same flags, so those left set by the first must be cleared or the
        // second barrier would run straight through its wait.
        set_flag(189, false);
        set_flag(190, false);
        const uint32_t t = spawn(barrier_setup);
        frame();
        ASSERT_EQ(handler(t), barrier_wait_raise);
        frames(3);
        EXPECT_EQ(handler(t), barrier_wait_raise);
        set_flag(189);
        frame();
        EXPECT_EQ(handler(t), barrier_hold);
        EXPECT_NE(mem.u32(t + 0x2C) & 0x800u, 0u) << "solid at once";
        EXPECT_EQ(mem.u8(first_record(t) + 0x4B), 0);
        // Alpha reaches 128 on frame 32, so the 40-frame row also checks that it stays there for
        // eight more frames.
        for (int f = 1; f <= row.frames_before_190; ++f) {
            frame();
            EXPECT_EQ(mem.u8(first_record(t) + 0x4B), std::min(128, 4 * f));
        }
        ASSERT_EQ(mem.u8(first_record(t) + 0x4B), row.alpha_at_190);
        set_flag(190);
        // The first frame after flag 190 already subtracts 4. The loop stops at alpha 4, leaving
        // the step to 0 for the separate frame below, where solidity and handler change together.
        for (int a = row.alpha_at_190 - 4; a > 0; a -= 4) {
            frame();
            EXPECT_EQ(mem.u8(first_record(t) + 0x4B), a);
            EXPECT_NE(mem.u32(t + 0x2C) & 0x800u, 0u) << "still solid at alpha " << a;
            EXPECT_EQ(handler(t), barrier_hold);
        }
        frame();
        EXPECT_EQ(mem.u8(first_record(t) + 0x4B), 0);
        EXPECT_EQ(mem.u32(t + 0x2C) & 0x800u, 0u) << "passable in the frame it reaches 0";
        EXPECT_EQ(handler(t), barrier_done);
        // With an empty list of allowed changes, a single byte written by the final state would
        // fail the test.
        testbench::MemorySnapshot before(rdram());
        call_state(barrier_done, t);
        EXPECT_EQ(unexpected_changes(before, {}), "");
        retire(t);
    }
}

TEST_F(Scene35Props, ABarrierWhoseFlag190IsSetBeforeItFadesInEndsInItsFirstHoldFrame) {
    set_flag(189);
    set_flag(190);
    const uint32_t t = spawn(barrier_setup);
    // One frame is the set-up and the next is the wait state, which sees flag 189 and turns the
    // barrier solid. Flag 190 has no effect until the hold state runs, where alpha is still 0 and
    // the chain ends at once.
    frames(2);
    EXPECT_EQ(handler(t), barrier_hold);
    EXPECT_NE(mem.u32(t + 0x2C) & 0x800u, 0u) << "solid for one frame";
    frame();
    EXPECT_EQ(handler(t), barrier_done);
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x800u, 0u);
    EXPECT_EQ(mem.u8(first_record(t) + 0x4B), 0);
}

TEST_F(Scene35Props, TheColliderSetUpGivesTheTaskItsObjectA247CompanionAndCollisionDataAtItsPosition) {
    // Handler 0 gives a bare task, so the later check shows that the set-up installs no handler of
    // its own.
    const uint32_t t = spawn(0);
    mem.write_u16(t + 0x72, 0x0123);
    mem.write_f32(t + 0x94, 12.5f);
    mem.write_f32(t + 0x98, -3.0f);
    mem.write_f32(t + 0x9C, 40.0f);
    // Junk goes into the fields the set-up must overwrite, since a fresh task might hold zeros
    // already.
    for (uint32_t o : {0x3Cu, 0x92u, 0xA0u, 0xA2u, 0xA4u}) mem.write_u16(t + o, 0x5A5A);
    mem.write_f32(t + 0x40, 9.0f);
    call(collider_setup, {t});
    EXPECT_EQ(handler(t), 0u) << "no handler installed";
    const uint32_t o = mem.u32(t + 0x24);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(mem.u32(o + 0x24), 0x20u) << "the descriptor's own sort key";
    const uint32_t companion = mem.u32(t + 0xA8);
    ASSERT_NE(companion, 0u);
    EXPECT_EQ(mem.u16(companion + 0x92), 247);
    EXPECT_NE(mem.u32(companion + 0x2C) & 0x8000u, 0u) << "linked to its owner";
    // The task's own +0x72 value is handed on to the companion.
    EXPECT_EQ(mem.u16(companion + 0x72), 0x0123);
    EXPECT_NE(mem.u32(t + 0x2C) & 0x800u, 0u);
    EXPECT_EQ(mem.u8(t + 0x90), 1);
    for (uint32_t f : {0x3Cu, 0x92u, 0xA0u, 0xA4u}) EXPECT_EQ(mem.u16(t + f), 0);
    // The same 0x800 is expected again at +0x86 in the collision data, so the two values have to
    // agree.
    EXPECT_EQ(mem.u16(t + 0xA2), 0x800);
    for (uint32_t f : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.f32(t + f), 0.0f);
    EXPECT_EQ(mem.u32(t + 0x74), bank_entry_address(247, 2));
    // The position is copied from +0x94 to +0x9C. Three different values, one of them negative,
    // would expose swapped axes.
    EXPECT_EQ(mem.f32(t + 0x78), 12.5f);
    EXPECT_EQ(mem.f32(t + 0x7C), -3.0f);
    EXPECT_EQ(mem.f32(t + 0x80), 40.0f);
    EXPECT_EQ(mem.u16(t + 0x84), 0);
    EXPECT_EQ(mem.u16(t + 0x86), 0x800);
    EXPECT_EQ(mem.u16(t + 0x88), 0);
}

}  // namespace
