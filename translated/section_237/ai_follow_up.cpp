// The follow-up handler of AI module 237: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_237.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_237(decision task): the chooser at 0x8038D734.
ZEPHR_FUNC void func_8038D8D8_843018(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D734, 0x8038D8D8);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.d() > 30.0f) {
        if ((f.h() & 0x0100) == 0 && (f.own_u8(0xA6) & 0x01) == 0) return f.choose();
    } else if (f.d() < 30.0f && (f.h() & 0x0100)) {
        f.set_h(0);
        return f.choose();
    }
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        f.copy_step();
        return f.choose();
    }
    f.status2_step(Status2Clear::zero_copy);
}
