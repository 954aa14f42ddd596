// The decision handler of AI module 249: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_249.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai249_decision_handler(decision task): the pick decision at 0x8038D5F8.
ZEPHR_FUNC void func_8038D724_846334(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D5F8, 0x8038D724);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.attack_step()) return;
    f.status2_step(Status2Clear::zero_copy);
}
