// The action chooser of AI module 198: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_198.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_198(decision task, own record, other record)
ZEPHR_FUNC void func_8038D668_83A398(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.mark(2);
        t.choose(2, 0);
    } else if (t.roll2() != 0) {
        t.choose(0, 1);
    } else {
        t.choose(1, t.roll2());
    }
}
