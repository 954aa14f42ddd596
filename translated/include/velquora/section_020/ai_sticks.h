// The AI modules' stick services of the fight layer that have no guest
// address of their own, as functions of the translated code's shape.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::section20 {

// ai_stick_relative_to_camera(a0 AI task, a1 virtual pad, a2 mask byte, a3 f32
// bits of a distance): a stick like that of ai_stick_circle_opponent, with a
// half turn that the camera yaw and the fighters' horizontal distance
// (game_state +0xB94) decide. How they decide it is not known, so the helper
// ends the program naming itself and that reason. No result.
void ai_stick_relative_to_camera(uint8_t* rdram, zephr_context* ctx);

}  // namespace velquora::section20
