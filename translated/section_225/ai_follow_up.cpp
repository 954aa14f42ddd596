// The follow-up handler of AI module 225: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_225.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_225(decision task): the chooser at 0x8038D438.
ZEPHR_FUNC void func_8038D5D0_8407B0(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D438, 0x8038D5D0);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.d() > 25.0f && f.h() == 0) {
        f.set_h(0x0100);
        return f.choose();
    }
    if (f.d() <= 20.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (!f.s()) {
        if (f.h() & 0x0008) {
            f.clear_h(0x0008);
            return f.choose();
        }
        return;
    }
    if ((f.h() & 0x0008) == 0) f.choose();
}
