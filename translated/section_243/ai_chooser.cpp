// The action chooser of AI module 243: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_243.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_243(decision task, own record, other record)
ZEPHR_FUNC void func_8038D7EC_84480C(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.stance_pick();
        t.mark(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, t.roll2());
    } else if (t.low() && t.reaction_left()) {
        t.set(11, 1);
        t.spend();
        t.add(0x20);
    } else {
        t.choose(t.roll2() == 0 ? 1 : 0, 1);
    }
}
