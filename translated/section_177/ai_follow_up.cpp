// The decision handler of AI module 177: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_177.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_177(decision task): the pick decision at 0x8038D77C.
ZEPHR_FUNC void func_8038D948_835288(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D77C, 0x8038D948);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.d() > 20.0f) {
        if (f.h() == 0 && f.other_s16(0x9E) == 0 && f.d_s16(0x98) != 0) {
            f.set_h(0x0100);
            return f.choose();
        }
    } else if (f.h() & 0x0100) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (!f.s() && (f.h() & 0x0008)) {
        f.clear_h(0x0008);
        return f.choose();
    }
    if (f.s() && (f.h() & 0x0008) == 0) return f.choose();
    f.status2_step(Status2Clear::zero_copy);
}
