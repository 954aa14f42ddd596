// The handlers of section 69's closing machines, each machine's in state
// order (its code order): actor slot 5's states 1 to 16 and actor slot 6's
// machine, the screen machine, the 82-state message script
// (0x801F92F8 to 0x801FADF0); the effect-d timeline, the five-actor set-up
// and the machines of actors 13, 1, 11 and 5, the fade machine, the
// two-message machine and the sound machine (0x801FFA34 to 0x80201130).
#pragma once

#include <cstdint>
#include <iterator>
#include <set>

namespace section69 {

// Lists the guest addresses of the state handlers, one array per machine, and merges the arrays
// into two sets. An entry's position is its state number, so the arrays that begin at state 0 can
// go to a stepper as they stand. This first array begins at state 1, and the whole-machine test
// puts 0x801F92B4 in front of it to restore the numbering. Inserting, dropping or swapping an
// entry renumbers the states after it. The two set functions at the end lose this order and answer
// only whether an address belongs to a share.
inline constexpr uint32_t slot5_states_1_to_16[] = {
    0x801F92F8, 0x801F9410, 0x801F9440, 0x801F9450, 0x801F9574, 0x801F9584, 0x801F9594, 0x801F95E8,
    0x801F9630, 0x801F9660, 0x801F96B4, 0x801F9708, 0x801F9750, 0x801F9760, 0x801F97B4, 0x801F97C4,
};
inline constexpr uint32_t slot6_machine[] = {
    0x801F97D4, 0x801F9818, 0x801F9940, 0x801F9950, 0x801F9960, 0x801F9970, 0x801F9980, 0x801F9990,
    0x801F99A0,
};
// Position gives the state: 0x801F99E8 is state 1, 0x801F9AB8 state 3, 0x801F9B30 state 4 and
// 0x801F9BD4 state 7, and those are the numbers the handlers return while they wait.
inline constexpr uint32_t screen_machine[] = {
    0x801F99B0, 0x801F99E8, 0x801F9AA8, 0x801F9AB8, 0x801F9B30, 0x801F9B70, 0x801F9B80, 0x801F9BD4,
    0x801F9C40, 0x801F9C68, 0x801F9C78,
};
inline constexpr uint32_t message_script[] = {
    0x801F9C88, 0x801F9CDC, 0x801F9D0C, 0x801F9D5C, 0x801F9D8C, 0x801F9DB4, 0x801F9E18, 0x801F9E48,
    0x801F9E7C, 0x801F9EAC, 0x801F9ED4, 0x801F9EE4, 0x801F9EF4, 0x801F9F04, 0x801F9F38, 0x801F9F68,
    0x801F9FB8, 0x801F9FE8, 0x801FA010, 0x801FA074, 0x801FA0A4, 0x801FA0D8, 0x801FA108, 0x801FA130,
    0x801FA194, 0x801FA1C4, 0x801FA1EC, 0x801FA23C, 0x801FA26C, 0x801FA2A0, 0x801FA2D0, 0x801FA2F8,
    0x801FA348, 0x801FA378, 0x801FA3A0, 0x801FA404, 0x801FA434, 0x801FA45C, 0x801FA4C0, 0x801FA4F0,
    0x801FA518, 0x801FA57C, 0x801FA5AC, 0x801FA5E0, 0x801FA610, 0x801FA638, 0x801FA69C, 0x801FA6CC,
    0x801FA6F4, 0x801FA744, 0x801FA774, 0x801FA7A8, 0x801FA7D8, 0x801FA800, 0x801FA850, 0x801FA880,
    0x801FA8A8, 0x801FA8F8, 0x801FA928, 0x801FA95C, 0x801FA98C, 0x801FA9B4, 0x801FAA04, 0x801FAA34,
    0x801FAA5C, 0x801FAAAC, 0x801FAADC, 0x801FAB04, 0x801FAB54, 0x801FAB84, 0x801FABAC, 0x801FABFC,
    0x801FAC2C, 0x801FAC60, 0x801FAC90, 0x801FACB8, 0x801FAD08, 0x801FAD38, 0x801FAD60, 0x801FADB0,
    0x801FADE0, 0x801FADF0,
};
// A run from state 0 comes to rest at state 13 (0x801FFDA0), so the six entries after it are
// listed but not entered by stepping from the start.
inline constexpr uint32_t effect_d_timeline[] = {
    0x801FFA34, 0x801FFA44, 0x801FFAAC, 0x801FFB1C, 0x801FFB8C, 0x801FFC08, 0x801FFC84, 0x801FFD00,
    0x801FFD10, 0x801FFD20, 0x801FFD30, 0x801FFD40, 0x801FFD50, 0x801FFD60, 0x801FFD70, 0x801FFD80,
    0x801FFD90, 0x801FFDA0, 0x801FFDB0, 0x801FFDC0,
};
inline constexpr uint32_t five_actor_setup[] = {
    0x801FFDD0, 0x801FFEF4, 0x801FFFD4, 0x8020009C, 0x802000CC, 0x802000DC,
};
inline constexpr uint32_t actor13_machine[] = {
    0x802000EC, 0x80200130, 0x80200204, 0x80200234, 0x80200244,
};
inline constexpr uint32_t actor1_machine[] = {
    0x80200254, 0x80200298, 0x80200380, 0x80200390, 0x802003A0, 0x80200494, 0x802004C4, 0x80200528,
    0x80200558, 0x80200568, 0x80200578,
};
inline constexpr uint32_t actor11_machine[] = {
    0x80200588, 0x802005CC, 0x802006C4, 0x802006F4, 0x80200748, 0x8020079C, 0x802007E4, 0x80200814,
    0x80200868, 0x80200878, 0x802008D8, 0x80200908, 0x80200918, 0x80200928, 0x80200938, 0x80200948,
};
// The table goes on past the resting state: stepped from 0, the machine stays at state 4
// (0x80200AC0), while states 5 to 10 are still listed. Actor 1's and actor 11's tables likewise
// continue past their resting states 8 and 11.
inline constexpr uint32_t actor5_machine[] = {
    0x80200958, 0x8020099C, 0x80200AA0, 0x80200AB0, 0x80200AC0, 0x80200AD0, 0x80200AE0, 0x80200AF0,
    0x80200B00, 0x80200B10, 0x80200B20,
};
inline constexpr uint32_t closing_fade_machine[] = {
    0x80200B30, 0x80200B9C, 0x80200BCC, 0x80200BDC, 0x80200C18, 0x80200C84, 0x80200CAC, 0x80200CBC,
};
inline constexpr uint32_t two_message_machine[] = {
    0x80200CCC, 0x80200D28, 0x80200D58, 0x80200DC0, 0x80200DF0, 0x80200E18, 0x80200E68, 0x80200E98,
    0x80200ECC, 0x80200EFC, 0x80200F24, 0x80200F74, 0x80200FA4, 0x80200FCC, 0x80200FDC,
};
inline constexpr uint32_t closing_sound_machine[] = {
    0x80200FEC, 0x80200FFC, 0x8020100C, 0x80201024, 0x802010C4, 0x80201110, 0x80201120, 0x80201130,
};

// The two shares: the 118 handlers from 0x801F92F8 to 0x801FADF0 and the 100
// from 0x801FFA34 to 0x80201130.
inline std::set<uint32_t> closing_script_share() {
    std::set<uint32_t> share;
    // The array is taken by reference so that its length survives for std::end; taken by value it
    // would decay to a pointer and not compile. A set drops duplicates, so an address entered
    // twice would leave fewer than the 16 + 9 + 11 + 82 = 118 members.
    const auto add = [&](const auto& machine) { share.insert(std::begin(machine), std::end(machine)); };
    add(slot5_states_1_to_16);
    add(slot6_machine);
    add(screen_machine);
    add(message_script);
    return share;
}
inline std::set<uint32_t> closing_actor_share() {
    std::set<uint32_t> share;
    // Same merge for the second range: 20 + 6 + 5 + 11 + 16 + 11 + 8 + 15 + 8 = 100 distinct
    // addresses. The two ranges do not overlap, so no handler is in both shares.
    const auto add = [&](const auto& machine) { share.insert(std::begin(machine), std::end(machine)); };
    add(effect_d_timeline);
    add(five_actor_setup);
    add(actor13_machine);
    add(actor1_machine);
    add(actor11_machine);
    add(actor5_machine);
    add(closing_fade_machine);
    add(two_message_machine);
    add(closing_sound_machine);
    return share;
}

}  // namespace section69
