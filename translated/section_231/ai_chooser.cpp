// The action chooser of AI module 231: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_231.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_231(decision task, own record, other record)
ZEPHR_FUNC void func_8038D5F8_841938(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.far(25.0f) && t.d_s16(0x98) != 0) {
        t.set(19, 3);
    } else if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.roll2() != 0) {
        t.choose(1, t.roll2());
    } else {
        t.choose(0, 1);
    }
}
