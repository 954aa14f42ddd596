// The action chooser of AI module 174: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_174.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_174(decision task, own record, other record)
ZEPHR_FUNC void func_8038D53C_8343DC(uint8_t* rdram, zephr_context* ctx) {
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
        t.choose(2, t.roll2());
    } else if (t.roll2() != 0) {
        t.choose(0, t.roll2());
    } else {
        t.choose(1, 1);
    }
}
