// The action chooser of AI module 186: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_186.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_186(decision task, own record, other record)
ZEPHR_FUNC void func_8038D834_837204(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low_or_equal() && t.reaction_left()) {
        t.set(11, 1);
        t.mark(0x20);
        t.spend();
    } else if (t.stance()) {
        t.stance_pick();
        t.mark(8);
    } else if (t.step() <= 2) {
        t.choose(t.step() == 1 ? 1 : 0, t.roll2());
        t.keep_step();
        t.set_step(static_cast<uint8_t>(t.step() + 1));
    } else if (t.step() == 3) {
        t.choose(1, t.roll2());
        t.keep_step();
        t.set_step(0);
    }
}
