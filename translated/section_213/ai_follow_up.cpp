// The decision handler of AI module 213: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_213.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai_follow_up_213(decision task): the pick decision at 0x8038D5D8.
ZEPHR_FUNC void func_8038D790_83DF00(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D5D8, 0x8038D790);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.band_30_step(0x01)) return;
    if (f.s() && (f.h() & 0x0008) == 0) return f.choose();
    if (f.w() < 0 && (f.h() & f.status2_mask()) == 0) return f.choose();
    if (!f.s() && (f.h() & 0x0008)) {
        f.set_h(0);
        return f.choose();
    }
    if (f.w() < 0 || (f.h() & 0x0006) == 0) return;
    f.set_h(0);
    f.choose();
}
