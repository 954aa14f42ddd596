// The follow-up handler of AI module 261: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_261.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_261(decision task): the chooser at 0x8038D630.
ZEPHR_FUNC void func_8038D7D0_849230(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D630, 0x8038D7D0);
    if (f.head()) return;
    // The low-health step also needs the own strike bits (status bits 3-4) clear.
    if ((f.own_u32(0x30) & 0x18) == 0 && f.low_health_step()) return;
    f.mask_step();
}
