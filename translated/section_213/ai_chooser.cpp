// The action chooser of AI module 213: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_213.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_213(decision task, own record, other record)
ZEPHR_FUNC void func_8038D5D8_83DD48(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.acting()) {
        t.mark(2);
        t.choose(2, t.roll2());
    } else if (t.far(30.0f) && (t.r_u8(0xA6) & 0x01) == 0) {
        t.set(11, 30);
        t.add(0x100);
    } else {
        t.choose(t.roll2() != 0 ? 1 : 0, 1);
    }
}
