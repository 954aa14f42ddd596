// The decision handler of AI module 207: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_207.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai_follow_up_207(decision task): the pick decision at 0x8038D864.
ZEPHR_FUNC void func_8038D9D0_83C9E0(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D864, 0x8038D9D0);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        return f.choose();
    }
    if (f.w() < 0) {
        if (f.h() & 0x0002) return;
        f.set_h(static_cast<uint16_t>(f.h() | 0x0002));
        return f.choose();
    }
    if ((f.h() & 0x0002) == 0) return;
    f.clear_h(0x0002);
    f.choose();
}
