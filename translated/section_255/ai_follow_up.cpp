// The decision handler of AI module 255: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_255.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai255_decision_handler(decision task): the pick decision at 0x8038D4D4.
ZEPHR_FUNC void func_8038D680_847B00(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D4D4, 0x8038D680);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.d() > 15.0f) {
        if (f.h() == 0) {
            f.set_h(0x0100);
            return f.choose();
        }
    } else if (f.h() & 0x0100) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        f.copy_step();
        return f.choose();
    }
    f.status2_step(Status2Clear::zero);
}
