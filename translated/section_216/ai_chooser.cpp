// The action chooser of AI module 216: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_216.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_216(decision task, own record, other record)
ZEPHR_FUNC void func_8038D630_83E890(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.add(8);
    } else if (t.acting()) {
        t.set_class(2);
        t.add(2);
        t.choose_preset(t.roll2());
    } else if (t.far(30.0f)) {
        t.set(19, 1);
    } else if (t.roll(5) <= 2) {
        t.choose(0, 1);
    } else {
        t.choose(1, t.roll2());
    }
}
