// The decision handler of AI module 183: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_183.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_183(decision task): the pick decision at 0x8038D664.
ZEPHR_FUNC void func_8038D7F0_8365E0(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D664, 0x8038D7F0);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.set_h(0);
        f.copy_step();
        return f.choose();
    }
    if (f.d() > 25.0f && f.h() == 0) {
        f.set_h(0x0100);
        return f.choose();
    }
    if (f.d() < 20.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    f.status2_step(Status2Clear::zero_copy);
}
