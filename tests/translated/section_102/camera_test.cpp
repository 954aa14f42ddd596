// Section 102's camera machine: the shots with on-done steps through their
// family check, every shot move's sixteen values as the machine table gives
// them (constants bit for bit, the bracketed words as the image's floats)
// with the on-done calls in order, and the parking states.
#include <gtest/gtest.h>

#include <vector>

#include "section102_fixture.h"
#include "velquora/event_overlay/section_102_rows.h"

namespace section102 {
namespace {

namespace rows = velquora::event_overlay::section_102;
namespace eo = velquora::event_overlay;

// Checks the camera machine's state handlers one at a time, by address, where the scenario test
// plays them in sequence. The shot states are compared with two tables, one from the rows header
// and one written out below, so a changed shot has to agree with both. The later tests cover what
// those tables leave out: the arguments of the on-done calls and the states that hold the machine
// in place.
class CameraShots : public Section102Shots {};

TEST_F(CameraShots, ShotsWithOnDoneStepsRunTheirStepsWhenTheyEnd) {
    // Ten is also the number of moves in the next test with a non-empty call list (states 1, 32 to
    // 37, 40, 44 and 58), so a step added to a shot touches both tables.
    ASSERT_EQ(std::size(rows::camera_shot_steps), 10u);
    for (const eo::CameraShotStepsRow& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

using testbench::shot_moves::k;
using testbench::shot_moves::Move;
using testbench::shot_moves::w;

TEST_F(CameraShots, EveryShotMovePassesItsTableValuesAndEndsWithItsSteps) {
    namespace s285 = velquora::section_285;
    const uint32_t timer = s285::start_shot_timer_b_address, sound = s285::play_event_sound_address;
    const uint32_t entry = s285::push_effect_entry_address;
    // Each row holds the handler's address, its state number, sixteen values in passing order and
    // the on-done calls in calling order. The second value is the shot's length in seconds: state
    // 1 reads it from 0x9460, where the scenario test writes 0.51. The offsets must not be sorted,
    // since they follow the argument order, and a word may serve twice, as 0x94C4 does at the end
    // of state 8's row.
    const Move moves[] = {
        {0x801E1C44, 1, {k(0), w(0x9460), k(-31.1f), k(14.8f), w(0x9464), w(0x9468), k(-44), w(0x946C), k(-50.5f), w(0x9470), w(0x9474), w(0x9478), w(0x947C), k(57), k(22), k(22)}, {entry}},
        {0x801E1D74, 3, {k(0), w(0x9480), k(-35.4f), k(-44), w(0x9484), w(0x9488), w(0x948C), w(0x9490), w(0x9494), w(0x9498), k(57), w(0x949C), w(0x94A0), k(45.5f), k(22), k(29.5f)}, {}},
        {0x801E1F18, 8, {k(0), k(4), k(-45.1f), k(8.1f), w(0x94C8), k(-51), w(0x94CC), w(0x94D0), w(0x94B8), w(0x94BC), w(0x94C0), w(0x94B8), w(0x94BC), w(0x94C0), w(0x94C4), w(0x94C4)}, {}},
        {0x801E20A4, 12, {k(0), k(1.5f), k(-23.7f), k(-24.1f), w(0x94D4), w(0x94D8), w(0x94DC), k(24.5f), w(0x94E0), w(0x94E4), w(0x94E8), w(0x94EC), w(0x94F0), w(0x94F4), k(36.5f), w(0x94F8)}, {}},
        {0x801E2424, 23, {k(0), k(4), k(-48.3f), k(6), w(0x950C), w(0x9510), k(16), k(26), w(0x9514), w(0x9518), w(0x951C), w(0x9520), w(0x9524), w(0x9528), k(46.5f), k(31.5f)}, {}},
        {0x801E2680, 32, {k(0), k(4), k(-64.6f), k(19.5f), w(0x9530), k(-63), w(0x9534), w(0x9538), w(0x953C), w(0x952C), w(0x9540), k(-44), w(0x952C), k(38.5f), k(41.5f), k(41.5f)}, {timer}},
        {0x801E2758, 33, {k(0), k(2), w(0x9544), k(17.5f), w(0x9548), w(0x9544), k(17), w(0x9548), w(0x954C), w(0x9554), w(0x9550), w(0x954C), w(0x9558), w(0x9550), w(0x955C), w(0x9560)}, {timer}},
        {0x801E2824, 34, {k(0), k(2), k(-29.7f), k(-7.9f), w(0x9564), k(-29.5f), w(0x9568), w(0x956C), w(0x9570), w(0x9574), w(0x9578), w(0x957C), w(0x9580), w(0x9584), k(31), k(31)}, {timer}},
        {0x801E2908, 35, {k(0), k(2), w(0x9588), k(17), w(0x958C), w(0x9588), w(0x9598), w(0x958C), w(0x9590), w(0x959C), w(0x9594), w(0x9590), w(0x95A0), w(0x9594), w(0x95A4), w(0x95A8)}, {timer}},
        {0x801E29D4, 36, {k(0), w(0x95AC), k(-30.7f), k(6.5f), w(0x95B0), w(0x95B4), k(10.5f), k(19.5f), k(-49), w(0x95B8), w(0x95BC), w(0x95C0), w(0x95C4), w(0x95C8), k(21), w(0x95CC)}, {timer}},
        {0x801E2ABC, 37, {k(0), w(0x95E0), k(-47.1f), k(1.6f), k(56.5f), k(-52.5f), w(0x95E4), w(0x95E8), w(0x95D0), w(0x95D4), w(0x95D8), w(0x95D0), w(0x95D4), w(0x95D8), w(0x95DC), w(0x95DC)}, {entry}},
        {0x801E2C18, 40, {k(0), k(1), k(-7.1f), k(-38), w(0x95EC), w(0x95F0), w(0x95F4), w(0x95F8), w(0x95FC), w(0x9600), w(0x9604), w(0x9608), k(-12), w(0x960C), k(41.5f), k(41.5f)}, {timer, sound}},
        {0x801E2D00, 41, {k(0), w(0x9618), k(6), k(-814.9f), w(0x961C), w(0x9620), w(0x9624), k(-13), w(0x9610), w(0x9628), k(1.5f), w(0x9610), w(0x962C), k(1.5f), w(0x9614), w(0x9614)}, {}},
        {0x801E2E68, 44, {k(0), w(0x9634), k(0.3f), k(5.2f), w(0x9638), w(0x963C), w(0x9640), w(0x9644), k(9.5f), w(0x9630), w(0x9648), w(0x964C), w(0x9630), w(0x9650), k(41.5f), k(41.5f)}, {timer}},
        {0x801E2F44, 45, {k(0), k(2), k(-1.4f), k(3.3f), w(0x9654), w(0x965C), w(0x9660), w(0x9654), k(9.5f), w(0x9664), w(0x9658), w(0x9668), w(0x966C), w(0x9658), k(29.5f), k(29.5f)}, {}},
        {0x801E30A4, 50, {k(0), k(4), k(-3), k(2.4f), w(0x9674), w(0x9678), k(4), w(0x967C), w(0x9680), w(0x9684), w(0x9688), w(0x968C), k(7.5f), w(0x9690), w(0x9670), w(0x9670)}, {}},
        {0x801E323C, 54, {k(0), k(4), k(6.7f), k(11.6f), w(0x9698), w(0x969C), w(0x96A0), w(0x96A4), w(0x96A8), w(0x96AC), w(0x96B0), w(0x96B4), w(0x96B8), w(0x96BC), w(0x9694), w(0x9694)}, {}},
        {0x801E33E0, 58, {k(0), k(2), k(13.4f), k(18.1f), w(0x96C8), w(0x96CC), w(0x96D0), w(0x96D4), w(0x96C0), w(0x96D8), w(0x96DC), w(0x96C0), w(0x96E0), w(0x96E4), w(0x96C4), w(0x96C4)}, {timer}},
        {0x801E34BC, 59, {k(0), k(2), k(10.7f), k(18.6f), w(0x96EC), w(0x96F0), k(19.5f), w(0x96F4), w(0x96F8), w(0x96FC), w(0x9700), w(0x9704), w(0x9708), w(0x970C), w(0x96E8), w(0x96E8)}, {}},
        {0x801E38A0, 71, {k(0), k(4), k(51), k(65.3f), w(0x9730), k(64.5f), w(0x9734), w(0x9738), w(0x972C), w(0x972C), w(0x973C), w(0x9740), w(0x9744), k(-420), k(50.5f), k(50.5f)}, {}},
        {0x801E3A24, 76, {k(0), k(2), k(14.5f), k(13.4f), w(0x9748), w(0x974C), w(0x9750), w(0x9754), w(0x9758), w(0x975C), w(0x9760), w(0x9764), w(0x9768), w(0x976C), w(0x9770), w(0x9774)}, {}},
    };
    // Ten moves with on-done calls and eleven without.
    ASSERT_EQ(std::size(moves), 21u);
    // Worked by hand: 31.1 is 1.94375 x 2^4, so the exponent field is 127 + 4 = 131, the fraction
    // rounds to 0x78CCCD, and the sign bit makes it 0xC1F8CCCD.
    EXPECT_EQ(bits(-31.1f), 0xC1F8CCCDu);
    expect_shot_moves(moves);
}

// The on-done steps' arguments: the effect entries of states 1 and 37, sound 8 of state 40.
TEST_F(CameraShots, OnDoneStepsPassTheirValues) {
    namespace s285 = velquora::section_285;
    // An answer of 1 tells the handler that the shot has ended, so its on-done steps run on this
    // single call. The setting serves all three runs below.
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    const struct {
        uint32_t address;
        uint32_t a0, a1;
    } cases[] = {{0x801E1C44, 2, 0}, {0x801E2ABC, 2, 1}};
    for (const auto& c : cases) {
        // The span covers the 0x400 bytes that end 72 below sp, and 0x44 is the last word within
        // those 72 bytes, so these numbers have to change together.
        const HandlerOutcome out = run_handler(c.address, 72, {{sp() - 72 - 0x400, 0x400}}, 0x44);
        // The interpolation call comes first and the on-done step second. This must be an ASSERT
        // because index 1 is read next.
        ASSERT_EQ(out.calls.size(), 2u);
        EXPECT_EQ(out.calls[1].a0, c.a0) << std::hex << c.address;
        EXPECT_EQ(out.calls[1].a1, c.a1) << std::hex << c.address;
    }
    const HandlerOutcome out = run_handler(0x801E2C18, 72, {{sp() - 72 - 0x400, 0x400}}, 0x44);
    // State 40 restarts the timer before it plays the sound, which puts the sound at index 2.
    ASSERT_EQ(out.calls.size(), 3u);
    EXPECT_EQ(out.calls[2].a0, 8u);
}

// State 77 keeps the machine there frame after frame; 78 to 80 return their own numbers.
TEST_F(CameraShots, ParkingStatesReturnTheirOwnNumber) {
    // The returned number is the state to run next, so returning 77 parks the machine. The
    // whole-event scenario relies on this, taking 77 as the camera's final state.
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(run_handler(0x801E3AFC, 0).v0, 77);
    const struct {
        uint32_t address;
        // These are the last three of the machine's 81 states, numbered 0 to 80.
        int32_t state;
    } parked[] = {{0x801E3B0C, 78}, {0x801E3B1C, 79}, {0x801E3B2C, 80}};
    for (const auto& p : parked) EXPECT_EQ(run_handler(p.address, 0).v0, p.state) << std::hex << p.address;
}

}  // namespace
}  // namespace section102
