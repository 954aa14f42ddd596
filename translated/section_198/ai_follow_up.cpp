// The decision handler of AI module 198: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_198.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai_follow_up_198(decision task): the pick decision at 0x8038D668.
ZEPHR_FUNC void func_8038D7D4_83A504(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D668, 0x8038D7D4);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.set_h(0);
        return f.choose();
    }
    if (f.w() < 0) {
        const bool second_set = (f.w() & (1 << 28)) != 0;
        if ((f.h() & 0x0002) == 0 || (second_set && (f.h() & 0x0004) == 0)) f.choose();
        return;
    }
    if ((f.h() & 0x0006) == 0) return;
    f.set_h(0);
    f.copy_step();
    f.choose();
}
