// The decision handler of AI module 195: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_195.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_195(decision task): the pick decision at 0x8038D7E8.
ZEPHR_FUNC void func_8038D990_839980(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D7E8, 0x8038D990);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.band_30_step(0x10)) return;
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.set_h(0);
        f.copy_step();
        return f.choose();
    }
    f.status2_step(Status2Clear::zero_copy);
}
