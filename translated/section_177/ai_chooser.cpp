// The action chooser of AI module 177: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_177.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_177(decision task, own record, other record)
ZEPHR_FUNC void func_8038D77C_8350BC(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.far(20.0f) && t.o_s16(0x9E) == 0) {
        t.set(19, 7);
    } else if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.acting()) {
        t.mark(2);
        t.choose(2, t.roll2());
    } else if (t.roll2() == 0 && t.low()) {
        t.choose(0, 2);
    } else {
        t.choose(1, t.roll2());
    }
}
