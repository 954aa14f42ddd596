// refresh_combatant_values: which halfwords it derives, and how, is not known
// here, so it runs a stand-in mapped under its name (tests map one) and ends
// the program naming itself otherwise, like any routine not yet written.
#include "velquora/section_020/combatant_refresh.h"

#include "zephr/traps.h"

namespace velquora::section20 {

void refresh_combatant_values(uint8_t* rdram, zephr_context* ctx) {
    zephr::run_named_stand_in_or_trap(rdram, ctx, "refresh_combatant_values");
}

}  // namespace velquora::section20
