// The action chooser of AI module 273: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_273.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_273(decision task, own record, other record)
ZEPHR_FUNC void func_8038D694_84CFE4(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low() && t.reaction_left()) {
        t.set(11, t.d_u8(0xA0) == 5 ? 4 : 1);
        t.spend();
        t.add(0x20);
    } else if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.acting()) {
        t.add(2);
        t.choose(2, 0);
    } else if (t.far(20.0f)) {
        t.set_class(12);
        t.set_action(t.roll(5) != 0 ? 26 : 27);
    } else if (t.roll2() != 0) {
        t.choose(1, 1);
        t.set_step(1);
        t.set_previous(1);
    } else {
        t.choose(0, 1);
        t.set_step(0);
        t.set_previous(0);
    }
}
