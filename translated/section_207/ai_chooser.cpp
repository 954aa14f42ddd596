// The action chooser of AI module 207: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_207.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_207(decision task, own record, other record)
ZEPHR_FUNC void func_8038D864_83C874(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.stance_pick();
        t.mark(8);
    } else if (t.acting()) {
        t.choose(2, t.roll2());
    } else if (t.roll(3) == 0) {
        t.choose(0, 1);
        t.set_step(0);
    } else {
        t.choose(1, 1);
        t.set_step(1);
    }
}
