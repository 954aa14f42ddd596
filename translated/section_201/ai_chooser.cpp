// The action chooser of AI module 201: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_201.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_201(decision task, own record, other record)
ZEPHR_FUNC void func_8038D670_83AE90(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.stance_pick();
        t.add(8);
    } else if (t.acting()) {
        t.mark(2);
        t.choose(2, t.roll2());
    } else if (t.roll2() != 0) {
        t.choose(1, 0);
    } else {
        t.choose(0, 1);
    }
}
