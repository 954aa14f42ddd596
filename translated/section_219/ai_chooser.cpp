// The action chooser of AI module 219: its rules in order, the first
// that holds is carried out; the decided class and action are copied into
// the decision task on every path.
#include <cstdint>

#include "velquora/ai_chooser.h"
#include "velquora/section_219.h"
#include "zephr/func.h"

using velquora::ai_family::ChooserTerms;

// ai_choose_action_219(decision task, own record, other record)
ZEPHR_FUNC void func_8038D470_83F230(uint8_t* rdram, zephr_context* ctx) {
    ChooserTerms t(rdram, ctx);
    if (t.stance()) {
        t.random_pick();
        t.mark(8);
    } else if (t.far(20.0f)) {
        t.set(19, 0);
    } else {
        t.choose(0, 2);
        t.keep_step();
        t.set_step(static_cast<uint8_t>(t.step() + 1));
    }
}
