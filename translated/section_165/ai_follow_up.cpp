// The follow-up handler of AI module 165: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_165.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_165(decision task): the chooser at 0x8038D4F4.
ZEPHR_FUNC void func_8038D660_8325B0(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D4F4, 0x8038D660);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.s()) {
        if ((f.h() & 0x0008) == 0) f.choose();
        return;
    }
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        f.choose();
    }
}
