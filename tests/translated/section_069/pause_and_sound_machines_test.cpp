// Section 69's pause machine (states 0 to 9) and the sound machine that
// follows track 7 (states 0 to 13), played through the runtime's step (the
// machine stepper) on the runtime's keyed timers and waits: the pause's two
// fades on a contract fade that sets the fade byte, the input-block
// half-word cleared only in the calls that start a fade and in the call that
// sees the first fade end, the 2-second hold on timer (6, 0); and the sound
// machine's four sounds, each once, in step with track 7 and the timer (8, 0).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "fade_contract_fixture.h"

namespace section69 {
namespace {

class LaterMachineRuns69 : public FadeContract69 {
protected:
    static constexpr uint32_t track = 5, slot = 3;
    void SetUp() override {
        FadeContract69::SetUp();
        world->arm({{3, 1, 40}});  // the waits another machine armed, held throughout
        world->set_state(3, 1, 40);
        world->set_state(7, 0, 0);
    }
    // Steps until the machine is in `end` for the second frame running (its
    // idle state); before each frame `script` may change the world. Gives
    // the states seen, one per frame.
    std::vector<int32_t> play(std::vector<uint32_t> table, int32_t end, const std::function<void(int, int32_t)>& script) {
        stepper->add({track, slot, std::move(table)});
        world->set_state(track, slot, 0);
        std::vector<int32_t> seen;
        for (int frame = 0; frame < 300; ++frame) {
            const int32_t state = world->state(track, slot);
            if (state == end && !seen.empty() && seen.back() == end) return seen;
            seen.push_back(state);
            script(frame, state);
            EXPECT_TRUE(stepper->frame()) << "state " << state;
        }
        ADD_FAILURE() << "the run did not reach " << end;
        return seen;
    }
};

TEST_F(LaterMachineRuns69, ThePauseFadesHoldsTwoSecondsAndFadesAgainClearingTheInputBlockOnlyAsItsTablesSay) {
    const std::vector<uint32_t> pause = {0x801EF290, 0x801EF2FC, 0x801EF32C, 0x801EF33C, 0x801EF394,
                                         0x801EF418, 0x801EF48C, 0x801EF4B4, 0x801EF508, 0x801EF518};
    mem.write_u8(fade_byte, 1);  // a fade of another machine runs
    mem.write_u16(input_block, 0x1111);
    mem.write_u32(0x80206510, 5);  // the hold's phase word before state 3 zeroes it
    std::vector<uint16_t> block;   // the input-block half-word after each frame's script
    const std::vector<int32_t> seen = play(pause, 9, [&](int frame, int32_t state) {
        if (frame == 2) mem.write_u8(fade_byte, 0);  // it ends: state 0 starts its own fade
        if (frame == 3) {
            EXPECT_EQ(mem.u16(input_block), 0u) << "cleared by the call that started the fade";
            mem.write_u16(input_block, 0x2222);
        }
        if (frame == 6) mem.write_u8(fade_byte, 0);  // the first fade ends
        if (frame == 7) {
            EXPECT_EQ(mem.u16(input_block), 0u) << "cleared as the fade byte is seen clear";
            mem.write_u16(input_block, 0x3333);
        }
        if (frame == 9) world->set_state(7, 0, 187);
        if (state == 5 && mem.u32(0x80206510) == 1 && frame < 40) mem.write_u8(fade_byte, 1);  // another fade holds state 5
        if (frame == 40) mem.write_u8(fade_byte, 0);
        if (frame == 41) mem.write_u16(input_block, 0x4444);
        if (frame == 44) mem.write_u8(fade_byte, 0);  // the second fade ends
        if (frame == 46) world->set_state(7, 0, 190);
        block.push_back(mem.u16(input_block));
    });
    // Frames: state 3 at frame 9 enters the hold at 10; its timer starts then and
    // passes 2.0 s twenty frames later (frame 30); state 5 waits for the other fade to 40.
    EXPECT_EQ(seen, repeat({{0, 3}, {1, 4}, {2, 1}, {3, 2}, {4, 21}, {5, 10}, {6, 4}, {7, 2}, {8, 1}, {9, 1}}));
    EXPECT_EQ(mem.u32(0x80206510), 1u);
    EXPECT_EQ(world->timer_slot(6, 0), 0u) << "the hold's timer is stopped";
    // The two fades: black, 60 frames in mode 2, then 30 frames in mode 1 with sound 8.
    ASSERT_EQ(fade->calls().size(), 2u);
    expect_fade(0, 60, 2);
    expect_fade(1, 30, 1);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{8});
    // The second fade's start at frame 40 cleared the half-word; the 40-byte
    // wait of state 6 left 0x4444 in place.
    EXPECT_EQ(block[39], 0x3333u);
    EXPECT_EQ(block.back(), 0x4444u);
    EXPECT_EQ(mem.u16(input_block), 0x4444u);
}

TEST_F(LaterMachineRuns69, TheSoundMachinePlaysItsFourSoundsOnceEachInStepWithTrackSevenAndItsTimer) {
    std::vector<uint32_t> sounds_machine;
    for (uint32_t a : {0x801F20CC, 0x801F20E4, 0x801F2160, 0x801F2170, 0x801F21C4, 0x801F21F0, 0x801F2244, 0x801F229C,
                       0x801F232C, 0x801F2380, 0x801F23D4, 0x801F2400, 0x801F2454, 0x801F2464})
        sounds_machine.push_back(a);
    mem.write_u32(0x80206CC8, 0x00C0FFEE);  // whatever the image left: state 0 zeroes it
    world->set_clock_us(0);
    const std::vector<int32_t> seen = play(sounds_machine, 13, [&](int frame, int32_t) {
        const int32_t track7[][2] = {{25, 54}, {27, 55}, {30, 58}, {32, 100}, {34, 101}, {52, 104}, {54, 186}, {56, 187}, {58, 190}};
        for (const auto& [at, s] : track7)
            if (frame == at) world->set_state(7, 0, s);
    });
    // 358 at 2.0 s (frame 20, in state 1, which leaves at the next step);
    // 369 once track 7 is at 55 (frame 27); state 6 zeroes the flag at 101, so
    // state 7 starts timer (8, 0) on entry (3.5 s) and plays 361 at 5.0 s;
    // 362 once track 7 is at 187.
    EXPECT_EQ(world->sounds(), (std::vector<uint32_t>{358, 369, 361, 362}));
    EXPECT_EQ(seen, repeat({{0, 1}, {1, 21}, {2, 1}, {3, 5}, {4, 1}, {5, 2}, {6, 4}, {7, 16}, {8, 2}, {9, 4}, {10, 1},
                            {11, 1}, {12, 1}, {13, 1}}));
    EXPECT_EQ(mem.u32(0x80206CC8), 1u);
    EXPECT_EQ(world->timer_slot(8, 0), 0u);
}

}  // namespace
}  // namespace section69
