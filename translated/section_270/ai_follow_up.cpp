// The follow-up handler of AI module 270: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_270.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_270(decision task): the chooser at 0x8038DB8C.
ZEPHR_FUNC void func_8038DE50_84C5B0(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038DB8C, 0x8038DE50);
    if (f.head()) return;
    if (f.low_health_step() || f.mask_step()) return;
    if (f.s() && (f.h() & 0x0008) == 0) return f.choose();
    if (f.d() > 25.0f && f.h() == 0) return f.choose();
    if (f.d() <= 20.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (f.w() < 0 && (f.h() & f.status2_mask()) == 0) return f.choose();
    if (f.w() >= 0 && (f.h() & 0x0006)) {
        f.set_h(0);
        return f.choose();
    }
    if (f.s()) return;
    if (f.h() & 0x0008) {
        f.set_h(0);
        f.choose();
    }
}
