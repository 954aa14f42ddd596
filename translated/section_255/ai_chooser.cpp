// The action chooser of AI module 255: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_255.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_255(decision task, own record, other record)
ZEPHR_FUNC void func_8038D4D4_847954(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.far(15.0f)) {
        t.set(19, 7);
    } else if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, t.roll2());
    } else if (t.roll(10) >= 7) {
        t.choose(1, t.roll2());
    } else {
        t.choose(0, 1);
    }
}
