// The action chooser of AI module 159: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_159.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_159(decision task, own record, other record)
ZEPHR_FUNC void func_8038D830_831050(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.low_or_equal() && t.reaction_left()) {
        t.set(11, 1);
        t.mark(0x20);
        t.spend();
    } else if ((t.stance() || t.form2()) && t.o_u8(0x2D1) > 4) {
        t.stance_pick();
        t.mark(8);
    } else if (t.roll2() != 0) {
        t.choose(1, 0);
    } else {
        t.choose(0, t.roll2());
    }
}
