// The decision handler of AI module 189: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_189.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai_follow_up_189(decision task): the pick decision at 0x8038D900.
ZEPHR_FUNC void func_8038DA4C_83819C(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D900, 0x8038DA4C);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.d() > 35.0f && f.h() == 0) {
        f.set_h(0x0100);
        return f.choose();
    }
    if (f.d() <= 30.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (!f.s()) {
        if ((f.h() & 0x0008) == 0) return;
        f.set_h(0);
        f.copy_step();
        return f.choose();
    }
    if ((f.h() & 0x0008) == 0) f.choose();
}
