// The action chooser of AI module 240: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_240.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_240(decision task, own record, other record)
ZEPHR_FUNC void func_8038D744_843B54(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.set_class(2);
        t.add(2);
        t.choose_preset(t.roll2());
    } else {
        const uint8_t cls = t.roll2() != 0 ? 1 : 0;  // the first roll: the class
        t.choose(cls, t.roll2());                    // the second: the parameter
        t.keep_step();
        t.set_step(0);
    }
}
