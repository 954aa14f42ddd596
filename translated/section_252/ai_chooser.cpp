// The action chooser of AI module 252: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_252.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai252_pick_decision(decision task, own record, other record)
ZEPHR_FUNC void func_8038D918_846F78(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.set_class(2);
        t.add(2);
        t.choose_preset(t.roll2());
    } else if (t.roll_seed(3) != 0) {
        t.choose(1, t.roll2());
        t.set_step(1);
    } else {
        t.choose(0, 0);
        t.set_step(0);
    }
}
