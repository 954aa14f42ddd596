// The action chooser of AI module 192: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_192.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_192(decision task, own record, other record)
ZEPHR_FUNC void func_8038D59C_838A7C(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.acting()) {
        t.mark(2);
        t.choose(2, 1);
    } else if (t.far(30.0f) && (t.r_u8(0xA6) & 0x04) == 0) {
        t.set(11, 31);
        t.add(0x100);
    } else if (t.roll2() == 0 && t.low()) {
        t.choose(0, 2);
    } else {
        t.choose(1, t.roll2());
    }
}
