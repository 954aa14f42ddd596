// The follow-up handler of AI module 168: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/section_168.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;

// ai_follow_up_168(decision task): the chooser at 0x8038D618.
ZEPHR_FUNC void func_8038D770_832FC0(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D618, 0x8038D770);
    if (f.head()) return;
    if (!f.s() && (f.h() & 0x0008)) {
        f.clear_h(0x0008);
        return f.choose();
    }
    f.status2_step(Status2Clear::and_fff9);
}
