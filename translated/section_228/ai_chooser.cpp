// The action chooser of AI module 228: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_228.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_228(decision task, own record, other record)
ZEPHR_FUNC void func_8038D45C_840EDC(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.far(25.0f) && t.o_u8(0x396) == 0) {
        t.set(19, 6);
    } else if (!t.stance()) {
        if (t.roll2() == 0) t.choose(0, 1);
        else t.set(1, 35);
    } else {
        t.random_pick();
        t.add(8);
    }
}
