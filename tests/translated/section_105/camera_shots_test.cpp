// Section 105's camera shots: every shot move's sixteen values as the machine
// table gives them (constants bit for bit, the bracketed words as the
// image's floats), each ending with its on-done shot-timer start or none.
#include <gtest/gtest.h>

#include <vector>

#include "section105_fixture.h"

namespace section105 {
namespace {

// Compares the camera shot handlers of the section with one table written out by hand, independent
// of the rows that the family harness reads. A row joins a handler's address and its state number
// to the sixteen values it must pass and to the routine it must call once the shot is done. The
// state numbers have gaps at 8, 10, 13, 18 and 22, which are the clock waits tested with the
// lights. The shots just before those gaps start no timer themselves, since the wait that follows
// does it; the final shot, 23, starts none either.
class CameraShots : public Section105Shots {};

using testbench::shot_moves::k;
using testbench::shot_moves::Move;
using testbench::shot_moves::w;

TEST_F(CameraShots, EveryShotMovePassesItsTableValuesAndEndsWithItsTimerStart) {
    // The two start routines are not interchangeable: nine shots end with timer_b and three, those
    // of states 16, 19 and 20, with timer. Swapping the names in a row changes which routine is
    // expected.
    const uint32_t timer = s285::start_shot_timer_address, timer_b = s285::start_shot_timer_b_address;
    // k gives a constant written in the code, while w names a float word of the image by its
    // offset, so its value is not repeated here. An offset may stand twice in one row, as 0x6910
    // does in the last two places of state 1, when two values share a word. An empty last brace
    // means that no call follows the move.
    const Move moves[] = {
        {0x801E1C3C, 1, {k(0.0f), w(0x6914), k(-4.1f), k(5.2f), w(0x6918), k(9.5f), w(0x691C), w(0x6920), w(0x6924), w(0x6928), w(0x692C), w(0x6930), w(0x6934), k(-0.5f), w(0x6910), w(0x6910)}, {timer_b}},
        {0x801E1D20, 2, {k(0.0f), w(0x6938), k(-2.3f), k(2.3f), w(0x693C), w(0x6940), w(0x6944), w(0x6948), w(0x694C), w(0x6950), w(0x6954), w(0x6958), w(0x695C), w(0x6960), k(25.5f), k(20.0f)}, {timer_b}},
        {0x801E1E0C, 3, {k(0.0f), w(0x6968), k(22.0f), k(3.6f), w(0x696C), w(0x6970), w(0x6974), k(4.5f), w(0x6964), k(20.5f), w(0x6978), w(0x6964), k(20.5f), w(0x697C), k(19.0f), w(0x6980)}, {timer_b}},
        {0x801E1EE4, 4, {k(0.0f), w(0x6988), k(5.4f), k(-1.4f), w(0x698C), w(0x6990), w(0x6994), w(0x6998), w(0x699C), w(0x69A0), w(0x69A4), w(0x69A8), w(0x69AC), w(0x69B0), w(0x6984), w(0x6984)}, {timer_b}},
        {0x801E1FC8, 5, {k(0.0f), k(2.0f), k(13.4f), k(2.6f), w(0x69B4), w(0x69B8), w(0x69BC), w(0x69C0), w(0x69C4), w(0x69C8), w(0x69CC), w(0x69D0), k(17.5f), w(0x69D4), k(13.5f), w(0x69D8)}, {timer_b}},
        {0x801E20B4, 6, {k(0.0f), k(2.0f), k(11.8f), k(1.3f), w(0x69DC), w(0x69E0), w(0x69E4), w(0x69E8), w(0x69EC), w(0x69F0), w(0x69F4), w(0x69F8), w(0x69FC), w(0x6A00), w(0x6A04), w(0x6A08)}, {timer_b}},
        {0x801E21A0, 7, {k(0.0f), w(0x6A14), k(-8.6f), k(3.5f), w(0x6A18), k(-3.5f), w(0x6A1C), w(0x6A20), w(0x6A24), w(0x6A28), w(0x6A0C), w(0x6A0C), w(0x6A2C), w(0x6A0C), w(0x6A10), w(0x6A10)}, {}},
        {0x801E22AC, 9, {k(0.0f), w(0x6A30), k(-10.1f), k(8.9f), w(0x6A34), w(0x6A38), w(0x6A3C), w(0x6A40), w(0x6A44), w(0x6A48), w(0x6A4C), w(0x6A50), w(0x6A54), w(0x6A58), w(0x6A5C), w(0x6A60)}, {}},
        {0x801E23D4, 11, {k(0.0f), w(0x6A6C), k(11.9f), k(-0.5f), w(0x6A70), w(0x6A74), k(4.0f), w(0x6A78), k(-25.0f), w(0x6A64), w(0x6A7C), w(0x6A80), w(0x6A64), k(34.0f), w(0x6A68), w(0x6A68)}, {timer_b}},
        {0x801E24AC, 12, {k(0.0f), w(0x6A84), k(-37.9f), k(49.8f), k(50.5f), w(0x6A88), w(0x6A8C), w(0x6A90), w(0x6A94), w(0x6A98), k(33.5f), k(-26.5f), w(0x6A9C), w(0x6AA0), w(0x6AA4), w(0x6AA8)}, {}},
        {0x801E25D4, 14, {k(0.0f), w(0x6AAC), k(7.6f), k(-0.2f), w(0x6AB0), w(0x6AB4), w(0x6AB8), k(-19.5f), w(0x6ABC), k(31.5f), w(0x6AC0), w(0x6AC4), k(50.0f), w(0x6AC8), w(0x6ACC), k(47.0f)}, {timer_b}},
        {0x801E26C0, 15, {k(0.0f), w(0x6AD0), k(-22.8f), k(54.6f), w(0x6AD4), w(0x6AD8), w(0x6ADC), w(0x6AE0), w(0x6AE4), w(0x6AE8), w(0x6AEC), w(0x6AF0), w(0x6AF4), w(0x6AF8), k(27.5f), w(0x6AFC)}, {timer_b}},
        {0x801E27AC, 16, {k(0.0f), w(0x6B04), k(-25.7f), k(96.9f), w(0x6B08), w(0x6B0C), w(0x6B00), w(0x6B10), w(0x6B14), w(0x6B18), w(0x6B1C), k(-41.5f), w(0x6B20), w(0x6B24), w(0x6B00), w(0x6B00)}, {timer}},
        {0x801E2888, 17, {k(0.0f), w(0x6B28), k(-46.9f), k(61.6f), w(0x6B2C), w(0x6B30), w(0x6B34), w(0x6B38), w(0x6B3C), k(26.5f), w(0x6B40), w(0x6B44), w(0x6B48), k(40.5f), w(0x6B4C), w(0x6B50)}, {}},
        {0x801E29B0, 19, {k(0.0f), k(2.0f), k(-9.8f), k(-2.7f), w(0x6B58), k(-21.0f), w(0x6B5C), w(0x6B60), w(0x6B64), w(0x6B68), w(0x6B6C), w(0x6B70), w(0x6B74), w(0x6B78), w(0x6B54), w(0x6B54)}, {timer}},
        {0x801E2A94, 20, {k(0.0f), k(2.0f), k(-28.4f), k(49.7f), w(0x6B7C), w(0x6B80), w(0x6B84), w(0x6B88), w(0x6B8C), k(26.0f), w(0x6B90), w(0x6B94), w(0x6B98), w(0x6B9C), k(50.0f), k(35.5f)}, {timer}},
        {0x801E2B80, 21, {k(0.0f), k(2.0f), k(-29.8f), k(35.4f), w(0x6BA0), w(0x6BA4), w(0x6BA8), w(0x6BAC), k(-43.0f), w(0x6BB0), w(0x6BB4), w(0x6BB8), w(0x6BBC), k(37.5f), w(0x6BC0), w(0x6BC4)}, {}},
        {0x801E2CA8, 23, {k(0.0f), k(4.0f), k(-56.0f), k(204.3f), w(0x6BCC), w(0x6BD0), w(0x6BD4), w(0x6BD8), w(0x6BDC), w(0x6BE0), w(0x6BE4), w(0x6BE8), w(0x6BEC), w(0x6BF0), w(0x6BC8), w(0x6BC8)}, {}},
    };
    // The states run from 1 to 23 without the five waits, which leaves 18 rows: nine with timer_b,
    // three with timer and six with none. The count stops the test if a row is dropped, which the
    // check of the remaining rows would not notice.
    ASSERT_EQ(std::size(moves), 18u);
    expect_shot_moves(moves);
}

}  // namespace
}  // namespace section105
