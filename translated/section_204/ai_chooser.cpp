// The action chooser of AI module 204: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_204.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_204(decision task, own record, other record)
ZEPHR_FUNC void func_8038D7D8_83BAF8(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.acting()) {
        t.mark(2);
        t.choose(2, t.roll2());
    } else if (t.far(25.0f) && t.o_u8(0x396) == 0 && t.d_s16(0x98) != 0) {
        t.set(19, 6);
    } else if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.roll2() != 0) {
        t.set(1, 35);
    } else {
        t.choose(0, 1);
    }
}
