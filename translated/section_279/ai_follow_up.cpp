// The decision handler of AI module 279: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_279.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai279_decision_handler(decision task): the pick decision at 0x8038D800.
ZEPHR_FUNC void func_8038DA0C_84E73C(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D800, 0x8038DA0C, true);
    if (f.head()) return;
    const bool second_set = (f.w() & (1 << 28)) != 0;
    if (f.w() < 0) {
        if (!((f.h() & 0x0002) && (!second_set || (f.h() & 0x0004)))) return f.choose();
    } else if (f.h() & 0x0006) {
        f.set_h(0);
        return f.choose();
    }
    const bool steady = f.own_s16(0x02) >= f.own_s16(0x00) / 5 || f.d_u8(0xA0) == 0 || (f.h() & 0x0020);
    if (!steady) return f.choose();
    if (f.s()) {
        if ((f.h() & 0x0008) == 0) return f.choose();
        f.mask_step();
        return;
    }
    if (f.h() & 0x0008) {
        f.set_h(0);
        return f.choose();
    }
    f.mask_step();
}
