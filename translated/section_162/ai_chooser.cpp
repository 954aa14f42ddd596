// The action chooser of AI module 162: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_162.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_162(decision task, own record, other record)
ZEPHR_FUNC void func_8038D690_831BB0(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else {
        t.choose(0, t.roll2());
        if (t.o_u8(0x385) >= 8) {
            t.set_step(0);
            t.set_previous(0);
        }
    }
}
