// The action chooser of AI module 279: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_279.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_279(decision task, own record, other record)
ZEPHR_FUNC void func_8038D800_84E530(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.acting()) {
        t.add(2);
        t.choose(2, t.roll2());
    } else if (t.low() && t.reaction_left()) {
        t.set(11, 3);
        t.spend();
        t.add(0x20);
    } else if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.far(20.0f)) {
        t.set(19, static_cast<uint8_t>(t.roll(5)));
    } else {
        t.choose(t.roll2() != 0 ? 1 : 0, 1);
    }
}
