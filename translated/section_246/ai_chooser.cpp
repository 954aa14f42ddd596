// The action chooser of AI module 246: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_246.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_246(decision task, own record, other record)
ZEPHR_FUNC void func_8038D8A0_8455B0(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low() && t.reaction_left()) {
        t.set(11, 3);
        t.spend();
        t.add(0x20);
    } else if (t.far(25.0f) && (t.r_u8(0xA6) & 0x10) == 0) {
        t.set(11, 32);
        t.add(0x100);
    } else if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, t.roll2());
    } else {
        switch (t.roll(3)) {
            case 0: t.choose(0, t.roll2()); break;
            case 1: t.choose(1, 1); break;
            default: t.choose(2, t.roll2()); break;
        }
    }
}
