// The follow-up handler of AI module 222: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_222.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_222(decision task): the chooser at 0x8038D638.
ZEPHR_FUNC void func_8038D830_83FEC0(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D638, 0x8038D830);
    // Before the head: with the own byte +0x390 at 1 and strike bits (status bits 3-4) set, nothing.
    if (f.own_u8(0x390) == 1 && (f.own_u32(0x30) & 0x18) != 0) return;
    if (f.head()) return;
    if ((f.own_u32(0x30) & 0x18) == 0x18) return f.choose();
    if (f.mask_step()) return;
    if (f.s() && (f.h() & 0x0008) == 0) return f.choose();
    if (f.w() < 0 && (f.h() & f.status2_mask()) == 0) return f.choose();
    if (static_cast<int32_t>(f.other_u32(0x38)) < 0 || f.s()) return;
    if (f.h() != 0) {
        f.set_h(0);
        f.choose();
    }
}
