// The action chooser of AI module 264: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_264.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_264(decision task, own record, other record)
ZEPHR_FUNC void func_8038DAFC_849FAC(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low() && t.reaction_left()) {
        t.set(11, 1);
        t.spend();
        t.add(0x20);
    } else if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, t.o_s16(0x02) >= 100 ? t.roll2() : 2u);
    } else {
        switch (t.roll_seed(6)) {
            case 0:
            case 1: t.choose(0, 1); t.set_step(0); break;
            case 2:
            case 3: t.choose(1, t.roll2()); t.set_step(1); break;
            case 4: t.set(10, 0); t.set_step(2); break;
            default: t.choose(2, t.roll2()); t.set_step(3); break;
        }
    }
}
