// The decision handler of AI module 252: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_252.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai252_decision_handler(decision task): the pick decision at 0x8038D918.
ZEPHR_FUNC void func_8038DA8C_8470EC(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D918, 0x8038DA8C);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        return f.choose();
    }
    f.status2_step(Status2Clear::zero_copy);
}
