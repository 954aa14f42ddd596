// The follow-up handler of AI module 186: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_186.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_186(decision task): the chooser at 0x8038D834.
ZEPHR_FUNC void func_8038DA54_837424(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D834, 0x8038DA54, true);
    if (f.head()) return;
    if (f.low_health_step() || f.mask_step() || f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.choose();
        f.set_h(f.h() ^ 0x0008);  // toggles what the chooser left
    }
}
