// The follow-up handler of AI module 267: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_267.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_267(decision task): the chooser at 0x8038DA10.
ZEPHR_FUNC void func_8038DD10_84B310(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038DA10, 0x8038DD10);
    if (f.head()) return;
    if (f.low_health_step() || f.mask_step() || f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        return f.choose();
    }
    if (f.d() > 25.0f && (f.h() & 0x0100) == 0) return f.choose();
    if (f.d() <= 20.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    f.status2_step(Status2Clear::zero);
}
