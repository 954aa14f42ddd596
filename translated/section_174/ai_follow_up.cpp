// The follow-up handler of AI module 174: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_174.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_174(decision task): the chooser at 0x8038D53C.
ZEPHR_FUNC void func_8038D704_8345A4(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D53C, 0x8038D704);
    if (f.head()) return;
    if (f.low_health_step() || f.mask_step() || f.attack_step()) return;
    if (f.w() >= 0) {
        if (f.h() & 0x0006) {
            f.set_h(0);
            return f.choose();
        }
    } else if ((f.h() & f.status2_mask()) == 0) {
        return f.choose();
    }
    if (f.h() & 0x0008) {
        f.set_h(0);
        f.choose();
    }
}
