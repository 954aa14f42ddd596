// The AI modules' stick services of the fight layer that have no guest
// address of their own, as functions of the translated code's shape.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::section20 {

// ai_stick_relative_to_camera(a0 AI task, a1 virtual pad, a2 mask byte, a3 f32
// bits of a distance): the stick of ai_stick_circle_opponent (a quarter turn
// off the camera-corrected heading, to the side the mask picks on the AI
// tick), turned a further half turn while the fighters' horizontal distance
// (game_state +0xB94) is below a3. No result.
void ai_stick_relative_to_camera(uint8_t* rdram, zephr_context* ctx);

}  // namespace velquora::section20
