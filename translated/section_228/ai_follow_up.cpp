// The decision handler of AI module 228: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_228.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai_follow_up_228(decision task): the pick decision at 0x8038D45C.
ZEPHR_FUNC void func_8038D5C0_841040(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D45C, 0x8038D5C0);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (f.d() > 25.0f && f.h() == 0 && f.other_u8(0x396) == 0) {
        f.set_h(0x0100);
        return f.choose();
    }
    if (f.d() <= 20.0f && (f.h() & 0x0100)) {
        f.clear_h(0x0100);
        return f.choose();
    }
    if (!f.s()) {
        if ((f.h() & 0x0008) == 0) return;
        f.choose();
        f.clear_h(0x0008);
    } else if ((f.h() & 0x0008) == 0) {
        f.choose();
    }
}
