// The camera move with a scalar (velquora/event_overlay/scalar_shot_move.h)
// that calls a step routine of the module on every call on which the move
// has not ended, after the move (the routine's writes win over the move's),
// and gives OWN; the call on which the move ends calls no routine and gives
// NEXT, after keeping the camera's eye and target (kind record +0x30..+0x44
// of the camera, word 0x801BBCD8) in six module floats when the row says so.
// The frame is the camera move's: 72 bytes with ra at +0x44.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/scalar_shot_move.h"

namespace velquora::event_overlay {

struct ScalarShotMoveStepRoutineRow {
    ScalarShotMoveRow move;  // address, section, the sixteen floats, own, next
    uint32_t routine;        // module address of the step routine
    uint32_t kept_eye;       // module address of the kept eye x, y, z; 0: nothing kept
    uint32_t kept_target;    // of the kept target x, y, z
};

void scalar_shot_move_step_routine(uint8_t* rdram, zephr_context* ctx, const ScalarShotMoveStepRoutineRow& row);

}  // namespace velquora::event_overlay
