// The follow-up handler of AI module 264: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_264.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_264(decision task): the chooser at 0x8038DAFC.
ZEPHR_FUNC void func_8038DD54_84A204(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038DAFC, 0x8038DD54);
    if (f.head()) return;
    if (f.low_health_step() || f.mask_step()) return;
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        return f.choose();
    }
    f.status2_step(Status2Clear::zero);
}
