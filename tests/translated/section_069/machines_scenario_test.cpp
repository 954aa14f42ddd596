// Section 69's machines played through the runtime's step (the machine
// stepper: each frame the handler of the machine's state, its v0 stored):
// the fade machine's runs held whole in this share of the section (states
// 11-13, 16-19 and 25-28) on a contract fade that sets the fade byte, with
// waits reached while the waited machine is in its target state or the one
// after it; and the scene camera's opening shot (states 4-7) on section
// 285's own camera routines and shot timer, the camera record moving as the
// interpolation computes it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "camera_fixture.h"
#include "fade_contract_fixture.h"
#include "section69_fixture.h"
#include "velquora/game_globals.h"

namespace section69 {
namespace {

namespace s285 = velquora::section_285;

// The fade machine's handlers by state (states of other shares stay 0: the
// runs below never reach them).
std::vector<uint32_t> fade_machine() {
    std::vector<uint32_t> table(31, 0);
    const std::pair<int, uint32_t> handlers[] = {
        {11, 0x801E6A64}, {12, 0x801E6AD0}, {13, 0x801E6AF8}, {16, 0x801E6C0C}, {17, 0x801E6C3C}, {18, 0x801E6C90},
        {19, 0x801E6CE4}, {25, 0x801E6EBC}, {26, 0x801E6F10}, {27, 0x801E6F50}, {28, 0x801E6FC4}, {30, 0x801E6FFC}};
    for (const auto& [state, address] : handlers) table[static_cast<size_t>(state)] = address;
    return table;
}

class FadeMachineRuns : public FadeContract69 {
protected:
    static constexpr uint32_t machine_track = 5, machine_slot = 2;
    void SetUp() override {
        FadeContract69::SetUp();
        stepper->add({machine_track, machine_slot, fade_machine()});
        world->arm({{3, 1, 40}});  // the waits another machine armed
        world->set_state(3, 1, 0);
    }
    // Steps from `first` until the machine leaves the run for `end`; before
    // each frame `script` may change the world. Gives the states seen, one per frame.
    std::vector<int32_t> play(int32_t first, int32_t end, const std::function<void(int frame)>& script) {
        world->set_state(machine_track, machine_slot, first);
        std::vector<int32_t> seen;
        for (int frame = 0; frame < 200; ++frame) {
            const int32_t state = world->state(machine_track, machine_slot);
            if (state == end) return seen;
            seen.push_back(state);
            script(frame);
            EXPECT_TRUE(stepper->frame()) << "state " << state;
        }
        ADD_FAILURE() << "the run did not reach " << end;
        return seen;
    }
    void expect_one_fade(uint32_t duration, uint32_t mode) {
        ASSERT_EQ(fade->calls().size(), 1u);
        expect_fade(0, duration, mode);
    }
};

TEST_F(FadeMachineRuns, ElevenToThirteenFadesWaitsForTheFadeAndThenForTrackSevenAndTheWaits) {
    mem.write_u8(fade_byte, 1);  // an earlier fade still runs
    mem.write_u16(input_block, 1);
    const std::vector<int32_t> seen = play(11, 14, [&](int frame) {
        if (frame == 2) mem.write_u8(fade_byte, 0);   // it ends; state 11 starts its own
        if (frame == 6) mem.write_u8(fade_byte, 0);   // that one ends
        if (frame == 8) world->set_state(7, 0, 64);   // track 7 reaches 64 with the waits short
        if (frame == 10) world->set_state(3, 1, 41);  // the waited machine one past its target
    });
    EXPECT_EQ(seen, repeat({{11, 3}, {12, 4}, {13, 4}}));
    expect_one_fade(60, 1);
    EXPECT_EQ(mem.u16(input_block), 0u);
}

TEST_F(FadeMachineRuns, SixteenToNineteenUnblocksInputThenWaitsForSeventyAndEightyThreeThenFades) {
    mem.write_u8(fade_byte, 1);
    mem.write_u16(input_block, 1);
    world->set_state(3, 1, 40);  // the waits hold throughout
    const std::vector<int32_t> seen = play(16, 20, [&](int frame) {
        if (frame == 1) mem.write_u8(fade_byte, 0);
        if (frame == 2) {
            EXPECT_EQ(mem.u16(input_block), 0u) << "unblocked as state 16 passes";
        }
        if (frame == 3) world->set_state(7, 0, 70);
        if (frame == 5) world->set_state(7, 0, 83);
        if (frame == 6) mem.write_u8(fade_byte, 1);  // a fade of another machine holds state 19
        if (frame == 8) mem.write_u8(fade_byte, 0);
    });
    EXPECT_EQ(seen, repeat({{16, 2}, {17, 2}, {18, 2}, {19, 3}}));
    expect_one_fade(60, 1);
}

TEST_F(FadeMachineRuns, TwentyFiveToTwentyEightWaitsForNinetyTwoAndOneSixtySevenThenFadesWithSoundEight) {
    world->set_state(3, 1, 40);
    const std::vector<int32_t> seen = play(25, 29, [&](int frame) {
        if (frame == 1) world->set_state(7, 0, 92);
        if (frame == 2) world->set_state(3, 1, 7);    // the waits no longer hold: state 26 does not ask
        if (frame == 4) world->set_state(7, 0, 167);
        if (frame == 7) mem.write_u8(fade_byte, 0);   // its own fade ends
    });
    EXPECT_EQ(seen, repeat({{25, 2}, {26, 3}, {27, 1}, {28, 2}}));
    expect_one_fade(60, 1);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{8});
}

// The scene camera's opening shot on section 285's camera routines.
using SceneCameraShot = CameraTest69;

TEST_F(SceneCameraShot, StatesFourToSevenStartTheShotAtSixAndAHalfSecondsGlideFiveAndAHalfAndCutTheCamera) {
    std::vector<uint32_t> table(8, 0);
    table[4] = 0x801E9908;  // clock (6.5 s); then start_shot_timer
    table[5] = 0x801E9954;  // shot (0.0 to 5.5 s)
    table[6] = 0x801E9A00;  // advance
    table[7] = 0x801E9A10;  // camera
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    stepper.add({6, 0, table});
    world->set_state(6, 0, 4);
    world->set_clock_us(6'000'000);
    const float eye_start[3] = {16.6f, 39.9f, mem.f32(0x802088AC)};
    const float eye_end[3] = {mem.f32(0x802088B0), mem.f32(0x802088B4), 49.5f};
    const float held[3] = {mem.f32(0x802088A0), mem.f32(0x802088A4), mem.f32(0x802088A8)};
    int frames_in_shot = 0;
    while (world->state(6, 0) != 8) {
        const int32_t state = world->state(6, 0);
        const uint64_t now = world->clock_us();
        ASSERT_TRUE(stepper.frame());
        if (state == 4) {
            EXPECT_EQ(world->state(6, 0), now >= 6'500'000 ? 5 : 4) << now;
        }
        if (state != 5) continue;
        const double elapsed = static_cast<double>(now - 6'500'000) / 1'000'000.0;
        if (elapsed >= 5.5) {
            EXPECT_EQ(world->state(6, 0), 6) << "the shot ends at 5.5 s";
            continue;
        }
        ++frames_in_shot;
        EXPECT_EQ(world->state(6, 0), 5);
        const float fraction = static_cast<float>(elapsed - 0.0) / (5.5f - 0.0f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(eye(i), eye_start[i] + (eye_end[i] - eye_start[i]) * fraction) << now << " eye " << i;
            EXPECT_EQ(target(i), held[i]) << now << " target " << i;  // a target written to the same is held
        }
        ASSERT_LT(stepper.frames(), 200);
    }
    EXPECT_EQ(frames_in_shot, 54);  // 0.1 to 5.4 s into the shot: its first call comes a frame after the start
    EXPECT_EQ(world->timer_slot(0, 8000), 0u) << "the shot timer is freed";
    EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}), (std::vector<float>{mem.f32(0x802088B8), 3.0f, 30.6f}));
    EXPECT_EQ((std::vector<float>{target(0), target(1), target(2)}), (std::vector<float>{0.0f, mem.f32(0x802088BC), 2.5f}));
}

}  // namespace
}  // namespace section69
