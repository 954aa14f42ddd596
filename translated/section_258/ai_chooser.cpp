// The action chooser of AI module 258: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_258.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai258_pick_decision(decision task, own record, other record)
ZEPHR_FUNC void func_8038D744_848604(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.add(8);
    } else if (t.far(25.0f) && t.d_s16(0x98) != 0) {
        t.set(19, 3);
    } else {
        t.choose(0, 1);
    }
}
