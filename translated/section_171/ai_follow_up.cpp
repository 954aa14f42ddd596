// The follow-up handler of AI module 171: the shared head, then the
// module's own checks of whether the situation of its decision still holds.
#include <cstdint>

#include "velquora/ai_follow_up.h"
#include "velquora/game_globals.h"
#include "velquora/section_171.h"
#include "zephr/func.h"

using velquora::ai_family::FollowUp;
using velquora::ai_family::Status2Clear;
namespace g = velquora::globals;
using namespace velquora::guest;

// ai_follow_up_171(decision task): the chooser at 0x8038D5C4.
ZEPHR_FUNC void func_8038D784_833A54(uint8_t* rdram, zephr_context* ctx) {
    FollowUp f(rdram, ctx, 0x8038D5C4, 0x8038D784, true);
    if (f.head()) return;
    if (f.mask_step() || f.attack_step()) return;
    if (f.h() & 0x0008) {
        f.clear_h(0x0008);
        return f.choose();
    }
    if (f.d() > 25.0f) {
        const double k = load_f64(f.rdram(), g::module171_follow_up_ratio);
        if (f.h() == 0 && static_cast<double>(f.other_s16(0x02)) > k * static_cast<double>(f.other_s16(0x00))) {
            f.set_h(0x0100);
            return f.choose();
        }
    } else if (f.h() & 0x0100) {
        f.clear_h(0x0100);
        return f.choose();
    }
    f.status2_step(Status2Clear::copy_and_00f9);
}
