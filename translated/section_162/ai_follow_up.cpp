// The decision handler of AI module 162: the shared head, then the module's
// own rule of when to pick again.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_162.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;

// ai_follow_up_162(decision task): the pick decision at 0x8038D690.
ZEPHR_FUNC void func_8038D7D4_831CF4(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D690, 0x8038D7D4);
    if (f.head()) return;
    if (f.mask_step()) return;
    if (!f.s()) {
        if (f.f() == 2) {
            f.clear_h(0x0008);
            return f.choose();
        }
        if (f.h() & 0x0008) {
            f.choose();
            f.clear_h(0x0008);
        }
    } else if ((f.h() & 0x0008) == 0) {
        f.choose();
    }
}
