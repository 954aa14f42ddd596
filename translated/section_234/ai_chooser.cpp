// The action chooser of AI module 234: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_234.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_234(decision task, own record, other record)
ZEPHR_FUNC void func_8038D59C_84232C(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low() && t.reaction_left()) {
        t.set(11, 3);
        t.spend();
        t.add(0x20);
    } else if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else {
        const uint16_t r = t.roll2();
        t.choose(r != 0 ? 1 : 0, t.roll2());
    }
}
