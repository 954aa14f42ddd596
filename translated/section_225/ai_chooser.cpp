// The action chooser of AI module 225: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_225.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_225(decision task, own record, other record)
ZEPHR_FUNC void func_8038D438_840618(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.mark(8);
        t.set_step(0);
    } else if (t.far(25.0f)) {
        t.set(19, t.far(40.0f) ? 0 : 5);
        t.set_step(0);
    } else {
        t.set_class(1);
        if (t.roll2() != 0) {
            t.choose_preset(0);
            t.set_step(1);
        } else {
            t.set_action(35);
            t.set_step(0);
        }
    }
}
