// The decision handler of AI module 273: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_273.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai273_decision_handler(decision task): the pick decision at 0x8038D694.
ZEPHR_FUNC void func_8038D8F0_84D240(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D694, 0x8038D8F0);
    if (f.head()) return;
    if (f.low_health_step()) return;
    if (f.mask_step()) return;
    if (f.s() && (f.h() & 0x0008) == 0) return f.choose();
    if (f.d() > 20.0f && f.h() == 0) {
        f.set_h(0x0100);
        return f.choose();
    }
    if (f.d() <= 15.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (f.w() >= 0 && (f.h() & 0x0006)) {
        f.set_h(0);
        return f.choose();
    }
    if (f.w() < 0 && (f.h() & f.status2_mask()) == 0) return f.choose();
    if (!f.s() && (f.h() & 0x0008)) {
        f.set_h(0);
        f.choose();
    }
}
