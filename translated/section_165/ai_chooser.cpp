// The action chooser of AI module 165: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_165.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_165(decision task, own record, other record)
ZEPHR_FUNC void func_8038D4F4_832444(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if ((t.stance() || t.form2()) && t.o_u8(0x2D1) >= 5) {
        t.random_pick();
        t.add(8);
    } else {
        t.choose(1, t.roll2());
        if (t.o_u8(0x388) >= 6) {
            t.set_step(0);
            t.set_previous(0);
        }
    }
}
