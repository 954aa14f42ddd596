// The follow-up handler of AI module 258: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_258.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_258(decision task): the chooser at 0x8038D744.
ZEPHR_FUNC void func_8038D8A0_848760(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D744, 0x8038D8A0);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (!f.s()) {
        if (f.h() & 0x0008) {
            f.clear_h(0x0008);
            return f.choose();
        }
    } else if ((f.h() & 0x0008) == 0) {
        return f.choose();
    }
    if (f.d() > 25.0f && f.h() == 0 && f.d_s16(0x98) != 0) {
        f.set_h(0x0100);
        return f.choose();
    }
    if (f.d() > 20.0f) return;
    if (f.h() & 0x0100) {
        f.clear_h(0x0100);
        f.choose();
    }
}
