// The action chooser of AI module 180: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_180.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_180(decision task, own record, other record)
ZEPHR_FUNC void func_8038D450_835A50(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.step() == 0) {
        t.choose(0, 1);
        t.keep_step();
        t.set_step(1);
    } else if (t.step() == 1) {
        t.choose(1, t.roll2());
        t.set_step(0);
        t.set_previous(0);
    }
}
