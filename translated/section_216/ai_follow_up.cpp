// The follow-up handler of AI module 216: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_216.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_216(decision task): the chooser at 0x8038D630.
ZEPHR_FUNC void func_8038D7F0_83EA50(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D630, 0x8038D7F0);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.s() && (f.h() & 0x0008) == 0) return f.choose();
    if (f.w() < 0 && (f.h() & f.status2_mask()) == 0) return f.choose();
    if (f.d() > 30.0f && f.h() == 0 && f.other_u8(0x396) == 0) {
        f.set_h(0x0100);
        return f.choose();
    }
    if (f.d() <= 25.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (f.w() >= 0 && (f.h() & 0x0006)) {
        f.set_h(0);
        f.copy_step();
        return f.choose();
    }
    if (f.s()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        f.choose();
    }
}
