// The follow-up handler of AI module 201: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_201.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_201(decision task): the chooser at 0x8038D670.
ZEPHR_FUNC void func_8038D7DC_83AFFC(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D670, 0x8038D7DC);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.s() && f.f() == 2) return f.choose();
    if (!f.s() && f.f() != 2 && (f.h() & 0x0008)) {
        f.clear_h(0x0008);
        return f.choose();
    }
    if (f.w() < 0) {
        if ((f.w() & (1 << 28)) == 0) {
            if ((f.h() & 0x0002) == 0) {
                f.set_h(f.h() | 0x0002);
                f.choose();
            }
        } else if ((f.h() & 0x0004) == 0) {
            f.choose();
        }
        return;
    }
    if (f.h() & 0x0006) {
        f.set_h(0);
        f.copy_step();
        f.choose();
    }
}
