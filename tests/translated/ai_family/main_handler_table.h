// The main handlers of the AI modules with the options of their shared
// frame: the phase-7 step (A), the late clear (B), the opponent gate (C), the
// hold counter and its limit (D), and the status gate of field 1.
#pragma once

#include <cstdint>

namespace ai_family_test {

enum class Hold { none, a8, h94 };
struct Handler {
    uint16_t section;
    uint32_t address;
    bool phase7_step;    // option A
    bool opponent_gate;  // option C
    Hold hold;           // option D
    uint32_t limit;
    bool clears_late = true;  // option B
    bool field_1_gate = true;  // the own status bits 25-28 equal to 1 stop it
};
inline constexpr Handler main_handlers[] = {
    {165, 0x8038CFF4, true, true, Hold::none, 0},
    {171, 0x8038CFFC, true, false, Hold::a8, 10},
    {174, 0x8038CFF4, true, false, Hold::a8, 10},
    {177, 0x8038D000, true, false, Hold::a8, 10},
    {180, 0x8038CFF4, false, false, Hold::none, 0},
    {183, 0x8038CFF4, true, false, Hold::a8, 10},
    {195, 0x8038CFF4, true, false, Hold::a8, 12},
    {204, 0x8038CFF4, true, false, Hold::a8, 10},
    {213, 0x8038CFF4, true, false, Hold::a8, 10},
    {198, 0x8038CFF4, true, false, Hold::a8, 10},
    {201, 0x8038CFF4, true, false, Hold::a8, 10},
    {210, 0x8038CFF4, true, false, Hold::a8, 10},
    {186, 0x8038CFF4, true, false, Hold::h94, 30},
    {207, 0x8038D048, true, false, Hold::a8, 10},
    {189, 0x8038CFFC, true, false, Hold::h94, 10},
    {225, 0x8038CFF4, true, false, Hold::h94, 10},
    {228, 0x8038CFF4, true, false, Hold::a8, 10},
    {255, 0x8038CFF4, true, false, Hold::h94, 30},
    {216, 0x8038CFF4, false, false, Hold::a8, 20},
    {237, 0x8038CFF4, true, false, Hold::a8, 10, false},
    {279, 0x8038CFF4, true, false, Hold::a8, 10},
    {222, 0x8038CFF4, true, false, Hold::a8, 10},
    {234, 0x8038CFF4, true, false, Hold::none, 0},
    {219, 0x8038D000, false, false, Hold::none, 0},
    {258, 0x8038CFF4, true, false, Hold::h94, 10},
    {252, 0x8038CFF4, true, false, Hold::a8, 10},
    {267, 0x8038CFF4, true, false, Hold::h94, 10},
    {276, 0x8038CFF4, false, false, Hold::none, 0, true, false},
    {162, 0x8038CFF4, true, true, Hold::none, 0},
    {159, 0x8038CFF4, true, false, Hold::h94, 30},
    {168, 0x8038CFF4, false, false, Hold::a8, 10},
    {192, 0x8038CFF4, true, false, Hold::a8, 15},
    {231, 0x8038CFF4, true, false, Hold::none, 0},
    {240, 0x8038CFF4, true, false, Hold::a8, 10},
    {243, 0x8038CFFC, true, false, Hold::a8, 4},
    {246, 0x8038CFF4, true, false, Hold::a8, 10},
    {249, 0x8038CFF4, true, false, Hold::a8, 10},
    {270, 0x8038CFF4, true, false, Hold::a8, 6},
    {273, 0x8038CFF4, true, false, Hold::a8, 10},
    {261, 0x8038CFF8, true, false, Hold::h94, 10},
    {264, 0x8038CFF4, true, false, Hold::a8, 10},
};

}  // namespace ai_family_test
