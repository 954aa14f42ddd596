// The follow-up handler of AI module 234: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_234.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_234(decision task): the chooser at 0x8038D59C.
ZEPHR_FUNC void func_8038D718_8424A8(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D59C, 0x8038D718);
    if (f.head()) return;
    if (f.low_health_step() || f.mask_step()) return;
    if (!f.s()) {
        if (f.h() & 0x0008) {
            f.clear_h(0x0008);
            return f.choose();
        }
        return;
    }
    if ((f.h() & 0x0008) == 0) f.choose();
}
