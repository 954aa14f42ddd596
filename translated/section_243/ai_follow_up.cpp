// The follow-up handler of AI module 243: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_243.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_243(decision task): the chooser at 0x8038D7EC.
ZEPHR_FUNC void func_8038D9A8_8449C8(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D7EC, 0x8038D9A8);
    if (f.head()) return;
    if (f.mask_step() || f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        return f.choose();
    }
    // Where the status2 step stops, the low-health test still chooses.
    if (!f.status2_step(Status2Clear::zero) && f.low_health_test()) f.choose();
}
