// The decision handler of AI module 159: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_159.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai_follow_up_159(decision task): the pick decision at 0x8038D830.
ZEPHR_FUNC void func_8038D9DC_8311FC(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D830, 0x8038D9DC, true);
    if (f.head()) return;
    if (f.own_s16(0x02) <= f.own_s16(0x00) / 5 && (f.h() & 0x0020) == 0 && f.d_u8(0xA0) != 0) return f.choose();
    if (f.mask_step()) return;
    if (f.s() || f.f() == 2) {
        // One pick a frame: the pick for an opponent with +0x2D1 of 5 or more ends it.
        if (f.other_u8(0x2D1) >= 5) return f.choose();
        if (f.s()) return;
    }
    if (f.h() & 0x0008) {
        f.choose();
        f.clear_h(0x0008);
    }
}
