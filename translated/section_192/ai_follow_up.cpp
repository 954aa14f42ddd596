// The follow-up handler of AI module 192: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_192.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_192(decision task): the chooser at 0x8038D59C.
ZEPHR_FUNC void func_8038D770_838C50(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D59C, 0x8038D770);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (!f.s()) {
        if (f.h() & 0x0008) {
            f.set_h(0);
            return f.choose();
        }
    } else if ((f.h() & 0x0008) == 0) {
        return f.choose();
    }
    if (f.d() > 30.0f) {
        if ((f.h() & 0x0100) == 0 && (f.own_u8(0xA6) & 0x04) == 0) return f.choose();
    } else if (f.d() < 30.0f && (f.h() & 0x0100)) {
        f.set_h(0);
        return f.choose();
    }
    f.status2_step(Status2Clear::zero);
}
