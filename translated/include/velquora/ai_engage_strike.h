// The engage-and-strike main handlers of AI modules 243, 246, 249, 270 and
// 273: one frame (gates, close part with its states 1 to 5, far part) whose
// per-module differences are switched on the module number.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::ai_family {

// a0 = the AI control task; `module` is 243, 246, 249, 270 or 273.
void engage_strike_frame(uint8_t* rdram, zephr_context* ctx, uint16_t module);

}  // namespace velquora::ai_family
